#pragma once

#include "account/CRM.h"
#include "platform/MemoryKeychain.h"
#include "platform/Settings.h"
#include "support/FakeAudioPlayer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace quorvane::test {

// Runs the event loop until none of the client's requests is under way and what their answers resumed
// has run: a task awaiting a request of a destroyed client is never resumed, and its frames are lost.
inline void settle(const CRM& crm)
{
    // A resumed task may hand work to a worker, again and again, and then send its next request: only
    // a turn that began with no request and no worker under way and started none means nothing follows.
    QThreadPool* workers = QThreadPool::globalInstance();
    for (bool quiet = false; !quiet;) {
        if (!QTest::qWaitFor([&] { return crm.transfersUnderWay() == 0; }, 30000))
            return;
        quiet = workers->activeThreadCount() == 0;
        workers->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        quiet = quiet && crm.transfersUnderWay() == 0 && workers->activeThreadCount() == 0;
    }
}

// Deletes a client once it has settled.
struct SettledDelete {
    void operator()(CRM* crm) const
    {
        settle(*crm);
        delete crm;
    }
};
using Client = std::unique_ptr<CRM, SettledDelete>;

// What a client needs from the outside, kept in memory and temporary files: the keychain, the user's
// settings file and the self-test settings file. Clients made here share them, as restarts would.
class ClientWorld {
public:
    MemoryKeychain keychain;
    // The player clients get; unset, a fake that plays nothing.
    std::function<std::unique_ptr<AudioPlayer>()> audioPlayer;
    // The limits of every request of the clients made here.
    CRMRequests::Limits requestLimits;

    std::unique_ptr<Settings> standardSettings() const
    {
        return Settings::atPath(m_folder.filePath(QStringLiteral("standard.ini")));
    }
    std::unique_ptr<Settings> selfTestSettings() const
    {
        return Settings::atPath(m_folder.filePath(QStringLiteral("selftest.ini")));
    }

    Client client(QStringList arguments = {}, bool memoryOnly = false)
    {
        CRM::Environment environment;
        environment.keychain = &keychain;
        environment.standardSettings = [this] { return standardSettings(); };
        environment.selfTestSettings = [this] {
            // Like the real self-test suite: emptied whenever it is opened.
            auto settings = selfTestSettings();
            for (const QString& key : settings->keys())
                settings->remove(key);
            return settings;
        };
        environment.launchMode = LaunchMode(arguments);
        environment.audioPlayer = audioPlayer ? audioPlayer : [] { return std::make_unique<FakeAudioPlayer>(); };
        environment.requestLimits = requestLimits;
        return Client(new CRM(std::move(environment), memoryOnly));
    }

private:
    QTemporaryDir m_folder;
};

} // namespace quorvane::test

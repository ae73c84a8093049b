#pragma once

#include "account/CRM.h"
#include "platform/MemoryKeychain.h"
#include "platform/Settings.h"
#include "support/FakeAudioPlayer.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace quorvane::test {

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

    std::unique_ptr<CRM> client(QStringList arguments = {}, bool memoryOnly = false)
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
        return std::make_unique<CRM>(std::move(environment), memoryOnly);
    }

private:
    QTemporaryDir m_folder;
};

} // namespace quorvane::test

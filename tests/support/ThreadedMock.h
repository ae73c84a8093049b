#pragma once

#include "mock-server/MockServer.h"

#include <QObject>
#include <QThread>

namespace quorvane::test {

// The mock account server on a thread of its own, so that the main thread's time is the client's
// alone: building the requests, decoding what is decoded there and applying the results.
class ThreadedMock {
public:
    explicit ThreadedMock(mock::MockServer::Options options)
    {
        m_thread.start();
        m_home = new QObject;
        m_home->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_home,
            [this, options] {
                m_server = new mock::MockServer(options);
                m_server->listen(0);
            },
            Qt::BlockingQueuedConnection);
        if (m_server->port() == 0)
            qFatal("the mock server could not listen");
    }

    ~ThreadedMock()
    {
        QMetaObject::invokeMethod(
            m_home, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_home->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }

    ThreadedMock(const ThreadedMock&) = delete;
    ThreadedMock& operator=(const ThreadedMock&) = delete;

    // The base address of a scenario ("/website-login"), or of the whole account.
    QString base(const QString& prefix = {}) const { return m_server->scenarioUrl(prefix).toString(); }

private:
    QThread m_thread;
    QObject* m_home = nullptr;
    mock::MockServer* m_server = nullptr;
};

} // namespace quorvane::test

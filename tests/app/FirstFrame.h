#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace quorvane::test {

// This process's environment with `home` as the home and data folders: the application there starts as
// on a first launch, signed out.
inline QProcessEnvironment homeIn(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    return environment;
}

// A program started with Qt's painting log on, watched until it first puts a window on screen: Qt logs
// every flush of a window's backing store, stamped with the system's monotonic clock, so the moment
// is the program's own and no hook in it is needed. The program is killed when this goes.
class FirstFrame {
public:
    // `window` is the object name of the top-level window whose first flush counts.
    FirstFrame(const QString& program, const QStringList& arguments, const QString& window,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
        : m_flush(QStringLiteral(R"(^\s*(\d+\.\d+) Flushing .*name="%1")").arg(QRegularExpression::escape(window)))
    {
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting.info=true"));
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time boot} %{message}"));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setReadChannel(QProcess::StandardError);
        m_startedMs = double(QDeadlineTimer::current().deadlineNSecs()) / 1e6;
        m_process.start(program, arguments);
    }
    ~FirstFrame()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;

    // Milliseconds from just before the program was started to its first frame; nothing when no frame
    // came within `limitMs` or the program ended first.
    std::optional<double> waitMs(int limitMs = 30000)
    {
        const QDeadlineTimer limit(limitMs);
        while (!limit.hasExpired()) {
            while (m_process.canReadLine()) {
                const QRegularExpressionMatch flush = m_flush.match(QString::fromUtf8(m_process.readLine()));
                if (flush.hasMatch())
                    return flush.captured(1).toDouble() * 1000 - m_startedMs;
            }
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(int(limit.remainingTime())))
                return std::nullopt;
        }
        return std::nullopt;
    }

    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process; // its standard error is read: the log goes there
    QRegularExpression m_flush;
    double m_startedMs = 0;
};

} // namespace quorvane::test

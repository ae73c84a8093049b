#include "shell/QASteps.h"

#include "platform/NotificationBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTimer>

namespace quorvane {

namespace {

// A step is a word or a question; anything longer is not a step file.
constexpr qint64 largestStepFile = 64 * 1024;

// The file's text, trimmed; empty when it is missing, unreadable or not UTF-8.
QString readStep(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(file.read(largestStepFile));
    return utf8.hasError() ? QString() : text.trimmed();
}

} // namespace

void QASteps::start() { start(QCoreApplication::arguments(), std::chrono::seconds(1)); }

void QASteps::start(const QStringList& arguments, std::chrono::milliseconds interval)
{
    static bool started = false;
    if (started || !arguments.contains(QStringLiteral("--qa-mock")))
        return;
    const qsizetype at = arguments.indexOf(QStringLiteral("--qa-steps"));
    if (at < 0 || at + 1 >= arguments.size())
        return;
    started = true;
    const QString path =
        QDir(QDir::current().absoluteFilePath(arguments.at(at + 1))).filePath(QStringLiteral("step.txt"));
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, timer, [path, last = QString()]() mutable {
        const QString text = readStep(path);
        // Emptying the file keeps the last step: writing it again afterwards posts nothing.
        if (text.isEmpty() || text == last)
            return;
        last = text;
        // The part after "#" only makes a repeated step a new text; it is not part of the step.
        Q_EMIT NotificationBus::instance().qaStep(text.section(u'#', 0, 0));
    });
    timer->start();
}

} // namespace quorvane

#include "shell/QASteps.h"

#include "platform/NotificationBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace quorvane {

void QASteps::start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--qa-steps"));
    if (!arguments.contains(QStringLiteral("--qa-mock")) || at < 0 || at + 1 >= arguments.size())
        return;
    const QString path = QDir(arguments.at(at + 1)).filePath(QStringLiteral("step.txt"));
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, timer, [path, previous = QString()]() mutable {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QString text = QString::fromUtf8(file.read(64 * 1024)).trimmed();
        if (text.isEmpty() || text == previous)
            return;
        previous = text;
        Q_EMIT NotificationBus::instance().qaStep(text.section(u'#', 0, 0));
    });
    timer->start();
}

} // namespace quorvane

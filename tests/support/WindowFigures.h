#pragma once

#include "kit/PageFade.h"
#include "support/GapProbe.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <functional>

namespace quorvane::test {

// The process's resident size in megabytes (10^6 bytes), from /proc; 0 when it cannot be read.
inline double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Lets the window finish what the last step started (deferred redraws, fades, loads) in an event loop
// that never sleeps between its turns, unlike QTest::qWait, whose naps a GapProbe would count.
inline void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, at most `ms`, without the naps of QTest::qWait that a
// GapProbe would count.
inline bool runUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Notes when a widget inside `target` is first painted, and when the event loop is back after that
// paint: the first frame showing it is then done. Paints while `counts` says no are not frames: a still
// of the target drawn for a fade standing over it, say.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget* target, const GapProbe& probe, std::function<bool()> counts = {})
        : m_target(target)
        , m_probe(probe)
        , m_counts(std::move(counts))
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool painted() const { return m_at >= 0; }
    // Milliseconds from the probe's start to the end of the first frame; negative while none came.
    double at() const { return m_at; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_painted || !m_target || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if ((widget != m_target && !m_target->isAncestorOf(widget)) || (m_counts && !m_counts()))
            return false;
        m_painted = true;
        QTimer::singleShot(0, this, [this] { m_at = m_probe.elapsed(); });
        return false;
    }

private:
    QPointer<QWidget> m_target;
    const GapProbe& m_probe;
    std::function<bool()> m_counts;
    bool m_painted = false;
    double m_at = -1;
};

// For FirstPaint: no page fade stands over `page`, whose paints beneath one draw the fade's still of it.
inline std::function<bool()> notUnderAFade(QWidget* page)
{
    return [page = QPointer<QWidget>(page)] { return page && !PageFade::running(*page->parentWidget()); };
}

} // namespace quorvane::test

#include "account/OffMainThread.h"

#include "support/TestMain.h"

#include <QList>
#include <QThread>

#include <atomic>

using namespace quorvane;

namespace {

// Notes the thread that destroyed the last of its copies.
struct Freed {
    std::atomic<QThread*> on{nullptr};
    std::atomic<int> times{0};
};

class Tracked {
public:
    explicit Tracked(Freed* freed)
        : m_freed(freed)
    {
    }
    Tracked(const Tracked&) = default;
    Tracked& operator=(const Tracked&) = default;
    ~Tracked()
    {
        if (m_freed) {
            m_freed->on = QThread::currentThread();
            ++m_freed->times;
        }
    }

private:
    Freed* m_freed;
};

} // namespace

class OffMainThreadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The main thread letting go of a held list last leaves freeing its records to a worker: at a large
    // shop that is some 10^5 strings, longer than a frame.
    void heldListLeftByTheMainThreadIsFreedOnAWorker()
    {
        Freed freed;
        auto held = heldAway(QList<Tracked>{Tracked(&freed)});
        freed.times = 0; // the temporaries above
        held.reset();
        QTRY_COMPARE(freed.times.load(), 1);
        QVERIFY(freed.on.load() != QThread::currentThread());
    }
};

QUORVANE_TEST_MAIN(OffMainThreadTest)
#include "tst_offmainthread.moc"

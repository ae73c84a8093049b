/*
 * Exercises the toast from both ends: each test writes a text into the hub and checks what the
 * view shows and when the hub's text is cleared again. Time comes from a hand-moved clock given to
 * the view, so the 2600 ms life of a text can be tested to the millisecond; the slide itself runs
 * in real time and is polled. The hub outlives the single test, so init() empties it and builds a
 * fresh view and clock each time.
 */
#include "ShellWorld.h"

#include "shell/ToastView.h"
#include "support/TestMain.h"

#include <QLabel>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<std::optional<QString>>)

using namespace quorvane;
using namespace quorvane::test;
using namespace std::chrono_literals;

namespace {

// A wait that ends when the test moves its clock past it.
class HandTimer final : public ToastTimer {
public:
    std::chrono::milliseconds now{0};

    void start(std::chrono::milliseconds wait, std::function<void()> done) override
    {
        // Counted from the hand clock, so a text set at 2000 with a wait of 2600 falls due at
        // 4600. A second start() replaces the wait before it.
        m_deadline = now + wait;
        m_done = std::move(done);
    }
    // Dropping the callback is the whole cancel: advance() looks at it before the deadline, so the
    // old deadline may stay.
    void stop() override { m_done = {}; }
    void advance(std::chrono::milliseconds by)
    {
        now += by;
        // The deadline itself counts as reached. The callback is moved out before it runs, so it
        // fires once and a start() made from inside it is kept.
        if (m_done && now >= m_deadline)
            std::exchange(m_done, {})();
    }

private:
    std::chrono::milliseconds m_deadline{0};
    std::function<void()> m_done;
};

} // namespace

class TestToast : public QObject {
    Q_OBJECT

    ShellWorld world;
    // Borrowed: the view is handed the timer, so this dangles once the view is replaced, until
    // init() sets it again.
    HandTimer* timer = nullptr;
    // Declared after world, so it is destroyed while the hub it was built on still exists.
    std::unique_ptr<ToastView> view;

private Q_SLOTS:
    void init()
    {
        // Some tests end with a text still set, which the next view would otherwise find on being
        // built.
        world.hub.setToast(std::nullopt);
        auto hand = std::make_unique<HandTimer>();
        timer = hand.get();
        view = std::make_unique<ToastView>(world.hub, std::move(hand));
    }

    void showsAndLeaves()
    {
        QVERIFY(view->isHidden());
        world.hub.setToast(u"Connected to <b>Lakeshore</b> & co"_qs);
        QVERIFY(!view->isHidden());
        auto* text = view->findChild<QLabel*>(QStringLiteral("toast-text"));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), u"Connected to <b>Lakeshore</b> & co"_qs);
        shoot(*view, u"toast"_qs);
        // One millisecond short of the 2600 ms wait; the next step lands exactly on it.
        timer->advance(2599ms);
        QVERIFY(world.hub.toast().has_value());
        timer->advance(1ms);
        QCOMPARE(world.hub.toast(), std::nullopt);
        // The hub is empty at once, but the view hides only after sliding out, so this polls.
        QTRY_VERIFY(view->isHidden());
    }

    // Over a window: every text is centred as it comes, also while the pill still moves, and a pill
    // replaced or cleared on its way ends as the last change asked, in place and whole or gone.
    void centredOnEveryTextAndEndsInTheLastState_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("changes");
        QTest::addColumn<std::optional<QString>>("last");
        const std::optional<QString> none;
        QTest::newRow("shown") << QList<std::optional<QString>>{u"Refreshing…"_qs} << std::optional(u"Refreshing…"_qs);
        QTest::newRow("replaced while sliding in")
            << QList<std::optional<QString>>{u"Refreshing…"_qs, u"Connected to Lakeshore Auto & Tire"_qs}
            << std::optional(u"Connected to Lakeshore Auto & Tire"_qs);
        QTest::newRow("cleared while sliding in") << QList<std::optional<QString>>{u"Saved"_qs, none} << none;
        QTest::newRow("back while sliding out")
            << QList<std::optional<QString>>{u"Saved"_qs, none, u"Saved again"_qs} << std::optional(u"Saved again"_qs);
    }
    void centredOnEveryTextAndEndsInTheLastState()
    {
        QFETCH(QList<std::optional<QString>>, changes);
        QFETCH(std::optional<QString>, last);
        QWidget window;
        window.resize(1000, 600);
        // The window owns the toast. Its clock is never advanced, so only the changes below alter
        // the text.
        auto* toast = new ToastView(world.hub, std::make_unique<HandTimer>(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Whole-number division: a pill 301 wide in a window of 1000 belongs at 349.
        const auto centred = [&] { return toast->x() == (window.width() - toast->width()) / 2; };
        for (const std::optional<QString>& change : changes) {
            world.hub.setToast(change);
            QVERIFY(toast->presence().moving());
            QVERIFY(centred());
            QTest::qWait(60);
        }
        QTRY_VERIFY(!toast->presence().moving());
        QCOMPARE(toast->isVisible(), last.has_value());
        if (!last)
            return;
        QCOMPARE(toast->findChild<QLabel*>(QStringLiteral("toast-text"))->text(), *last);
        QVERIFY(centred());
        // QRect::bottom() is the last row inside, top + height - 1, hence the added 1.
        QCOMPARE(toast->geometry().bottom() + 1, window.height() - ToastView::below);
        QCOMPARE(toast->presence().value(), 1.0);
        // A new size of the window keeps it in place.
        window.resize(800, 500);
        QVERIFY(centred());
        QCOMPARE(toast->geometry().bottom() + 1, window.height() - ToastView::below);
    }

    void replacedTextGetsItsOwnTime()
    {
        world.hub.setToast(u"first"_qs);
        timer->advance(2000ms);
        // Set at 2000, so due at 4600: the checks fall at 2600, 4599 and 4600.
        world.hub.setToast(u"second"_qs);
        timer->advance(600ms); // the first text's deadline passes
        QCOMPARE(world.hub.toast(), u"second"_qs);
        timer->advance(1999ms);
        QCOMPARE(world.hub.toast(), u"second"_qs);
        timer->advance(1ms);
        QCOMPARE(world.hub.toast(), std::nullopt);
    }

    void sameTextKeepsFirstDeadline()
    {
        world.hub.setToast(u"Refreshed"_qs);
        timer->advance(2000ms);
        // An equal text does not restart the wait: it still ends at 2600, not at 4600.
        world.hub.setToast(u"Refreshed"_qs);
        timer->advance(599ms);
        QCOMPARE(world.hub.toast(), u"Refreshed"_qs);
        timer->advance(1ms);
        QCOMPARE(world.hub.toast(), std::nullopt);
    }

    void neverClearsANewerText()
    {
        // Cleared early by someone else, then a newer text: the old wait must not end the new one.
        world.hub.setToast(u"old"_qs);
        timer->advance(1000ms);
        world.hub.setToast(std::nullopt);
        world.hub.setToast(u"new"_qs);
        // Reaches 2600, when the old wait would have ended; the new text is due at 3600.
        timer->advance(1600ms);
        QCOMPARE(world.hub.toast(), u"new"_qs);
    }

    void realTimerClears()
    {
        // Built without a timer argument, so real time passes here and `timer` must not be used.
        view = std::make_unique<ToastView>(world.hub);
        world.hub.setToast(u"Saved"_qs);
        QVERIFY(world.hub.toast().has_value());
        QTRY_COMPARE_WITH_TIMEOUT(world.hub.toast(), std::nullopt, 4000);
    }
};

QUORVANE_TEST_MAIN(TestToast)
#include "tst_toast.moc"

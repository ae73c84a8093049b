/*
 * Tests the motion helpers mainly on where they end, and on what holds while they run. The usual
 * pattern starts a movement, lets a few real milliseconds pass, disturbs it by reversing,
 * resizing, replacing or deleting something, then waits with a QTRY macro until it reports that it
 * has ended. After that the final value or geometry is read, along with whether helper objects are
 * gone. Moving pictures and fades are found as child widgets, so their number shows whether a
 * movement is under way or has cleaned up after itself. Springs and the cat's swell are also
 * sampled directly as functions, without waiting.
 */
#include "kit/DrawerSlot.h"
#include "kit/EdgeSlide.h"
#include "kit/FadingShadow.h"
#include "kit/Motion.h"
#include "kit/PageFade.h"
#include "kit/Picture.h"
#include "kit/Presence.h"
#include "kit/RollingFigure.h"
#include "kit/RoundedBox.h"
#include "kit/SlidingPicture.h"
#include "kit/TevoCat.h"
#include "platform/ReduceMotion.h"
#include "support/TestMain.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <algorithm>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// A page of 1000 × 600 on screen with room for a drawer 430 wide.
struct Page {
    // Declared before page, whose initializer takes its address. It also owns page and whatever is
    // put into it, so a DrawerSlot made on the page must be declared after the Page and is then
    // destroyed first.
    QWidget window;
    QWidget* page = new QWidget(&window);
    Page()
    {
        window.resize(1000, 600);
        // Placed by hand and not by a layout, so tests can resize the page while the window keeps
        // its size.
        page->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Gives the drawer its width and nothing else. It is neither placed nor shown here, so a
    // position or visibility seen later comes from the slot.
    QWidget* drawer()
    {
        auto* drawer = new QWidget(page);
        drawer->setFixedWidth(430);
        return drawer;
    }
    QList<SlidingPicture*> pictures() const { return page->findChildren<SlidingPicture*>(); }
};

// A view that counts how often it is drawn.
class CountedView final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    // Draws nothing and just counts, so it registers a paint to the screen and a render into a
    // picture alike.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Samples the curve at 1001 evenly spaced points, both ends included. A curve that never passes
// its target gives 1; anything above that is overshoot.
qreal peak(const QEasingCurve& curve)
{
    qreal highest = 0;
    for (int step = 0; step <= 1000; ++step)
        highest = std::max(highest, curve.valueForProgress(step / 1000.0));
    return highest;
}

} // namespace

class MotionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ReduceMotion::instance().set(false); }

    void springsStartAtRestAndEndOnTheirTarget_data()
    {
        QTest::addColumn<QEasingCurve>("curve");
        QTest::addColumn<int>("settle");
        QTest::addColumn<double>("overshoot");
        // A spring's settle time is ln(1000) / (damping × 2π / response).
        QTest::newRow("toast") << motion::spring<motion::toastSpring>().easing << 481 << 1.0;
        QTest::newRow("page marker") << motion::spring<motion::pageSpring>().easing << 388 << 1.0;
        QTest::newRow("cat") << motion::spring<motion::catSpring>().easing << 641 << 1.05;
    }
    void springsStartAtRestAndEndOnTheirTarget()
    {
        QFETCH(QEasingCurve, curve);
        QFETCH(double, overshoot);
        QCOMPARE(curve.valueForProgress(0), 0.0);
        // The settle time leaves about a thousandth of the swing, yet the curve has to land
        // exactly on 1, or the moved thing would stop just beside its place.
        QCOMPARE(curve.valueForProgress(1), 1.0);
        // Underdamped: past the target on the way, but never far.
        const qreal highest = peak(curve);
        // Toast and page marker must stay below 1.06 and the cat below 1.11, while passing 1 at
        // all proves that the curve really springs.
        QVERIFY2(highest > 1.0 && highest < overshoot + 0.06, qPrintable(QString::number(highest)));
        // At 97% of the settle time the swing has shrunk to about 1000 to the power −0.97, or
        // 0.0012, so 0.01 leaves ample room.
        QVERIFY(qAbs(curve.valueForProgress(0.97) - 1) < 0.01);
    }
    void springsSettleWhenTheirSwingHasDiedAway()
    {
        QCOMPARE(motion::settleTime(motion::toastSpring).count(), 481);
        QCOMPARE(motion::settleTime(motion::pageSpring).count(), 388);
        QCOMPARE(motion::settleTime(motion::catSpring).count(), 641);
        // The duration handed to animations must be the settle time itself; a shorter one would
        // cut off the swing before it has died away.
        QCOMPARE(motion::spring<motion::toastSpring>().duration, motion::settleTime(motion::toastSpring));
        // Critically damped: no overshoot at all.
        const motion::Spring firm{0.3, 1.0};
        for (double seconds = 0; seconds < 1; seconds += 0.01)
            QVERIFY(motion::springAt(firm, seconds) <= 1.0);
    }

    void presenceTurnedRoundEndsWhereTheLastCallAsked_data()
    {
        QTest::addColumn<QList<bool>>("calls");
        QTest::addColumn<bool>("shown");
        QTest::newRow("in, out") << QList<bool>{true, false} << false;
        QTest::newRow("in, out, in") << QList<bool>{true, false, true} << true;
        // A second call in the same direction must neither end the movement nor add a settled
        // signal.
        QTest::newRow("in twice") << QList<bool>{true, true} << true;
    }
    void presenceTurnedRoundEndsWhereTheLastCallAsked()
    {
        QFETCH(QList<bool>, calls);
        QFETCH(bool, shown);
        Presence presence(motion::easeOut(0.2), motion::spring<motion::toastSpring>());
        QSignalSpy settled(&presence, &Presence::settled);
        // Each call is followed by 40 ms, shorter than the 200 ms ease and the 481 ms spring, so
        // the next call arrives in mid-movement.
        for (bool call : calls) {
            presence.setShown(call);
            QTest::qWait(40);
        }
        QVERIFY(presence.moving());
        QTRY_VERIFY(!presence.moving());
        QCOMPARE(presence.value(), shown ? 1.0 : 0.0);
        // One signal however many calls were made: a movement that was turned round does not
        // report an end it never reached. The signal's argument is the state it ended in.
        QCOMPARE(settled.size(), 1);
        QCOMPARE(settled.front().front().toBool(), shown);
        // A jump settles at once, also where it already was.
        presence.setShown(shown, false);
        QCOMPARE(settled.size(), 2);
    }

    void fadingShadowFadesItsWidgetAndAnOpacityEffectGoesWhenWhole()
    {
        QWidget shadowed;
        auto* shadow = new FadingShadow(Qt::black, 24, QPointF(-8, 0), &shadowed);
        shadowed.setGraphicsEffect(shadow);
        // A widget holds one graphics effect, and setting another deletes the first. The fade
        // therefore has to go through the shadow's own opacity when one is present.
        setFade(&shadowed, 0.4);
        QCOMPARE(shadowed.graphicsEffect(), shadow);
        QCOMPARE(shadow->opacity(), 0.4);
        QWidget plain;
        setFade(&plain, 0.4);
        QVERIFY(plain.graphicsEffect());
        // Values past 1 happen when a spring overshoots and count as whole. The effect is then
        // removed, so the widget paints directly again.
        setFade(&plain, 1.5);
        QVERIFY(!plain.graphicsEffect());
    }

    // Blurred once per size, the shadow is still the one Qt's own effect draws, as the card's content
    // and then its size change.
    void fadingShadowDrawsQtsShadow()
    {
        // Two of these are built alike and differ in the effect on the card, so a difference in
        // the grabs comes from the shadow.
        struct Scene {
            Scene()
            {
                const RoundedBox::Look look{QColor(26, 28, 33), 16, QColor(255, 255, 255, 30)};
                card = new RoundedBox(look, &window);
                text = new QLabel(u"Calendar"_s, card);
            }
            QWidget window;
            RoundedBox* card = nullptr;
            QLabel* text = nullptr;
        };
        Scene qt;
        Scene ours;
        // Applies one change to both scenes, which keeps them in step through the test.
        const auto both = [&](const auto& change) {
            change(qt);
            change(ours);
        };
        auto* drop = new QGraphicsDropShadowEffect(qt.card);
        drop->setColor(QColor(0, 0, 0, 128));
        drop->setBlurRadius(30);
        drop->setOffset(0, 10);
        qt.card->setGraphicsEffect(drop);
        ours.card->setGraphicsEffect(new FadingShadow(QColor(0, 0, 0, 128), 30, QPointF(0, 10), ours.card));
        both([](Scene& scene) {
            scene.window.resize(400, 300);
            // Leaves 100 free at the left, right and bottom and 80 at the top, so a shadow blurred
            // by 30 and moved down by 10 lies inside the grabbed window.
            scene.card->setGeometry(100, 80, 200, 120);
            scene.text->move(20, 20);
        });
        QCOMPARE(ours.window.grab().toImage(), qt.window.grab().toImage());
        // The card keeps its size here, so a shadow kept for that size still fits while the
        // content above it has to be drawn anew.
        both([](Scene& scene) { scene.text->setText(u"Calls"_s); });
        QCOMPARE(ours.window.grab().toImage(), qt.window.grab().toImage());
        // Now the size differs, and a shadow kept from 200 × 120 would no longer match the card.
        both([](Scene& scene) { scene.card->resize(240, 90); });
        QCOMPARE(ours.window.grab().toImage(), qt.window.grab().toImage());
    }

    // The drawer stands against the page's right edge however the page's width changed while it moved.
    void drawerIsPlacedFromThePagesWidthAsItChanges_data()
    {
        QTest::addColumn<int>("resizeAfter");
        QTest::newRow("while it slides") << 60;
        QTest::newRow("once it stands") << 400;
    }
    void drawerIsPlacedFromThePagesWidthAsItChanges()
    {
        QFETCH(int, resizeAfter);
        Page world;
        DrawerSlot slot(*world.page);
        slot.open(world.drawer());
        QVERIFY(slot.entering());
        // Its picture comes in; the drawer stands in place beneath.
        QCOMPARE(world.pictures().size(), 1);
        // The picture starts one full drawer width to the right, just outside the page, while the
        // drawer itself already has its final geometry.
        QCOMPARE(world.pictures().front()->offset(), QPoint(430, 0));
        QCOMPARE(slot.drawer()->geometry(), QRect(1000 - 430, 0, 430, 600));
        QTest::qWait(resizeAfter);
        // The side chat takes its room.
        world.page->resize(1000 - 341, 600);
        QTRY_VERIFY(!slot.entering());
        // 1000 − 341 leaves a page of 659, so the drawer's left edge is at 659 − 430 = 229.
        QCOMPARE(slot.drawer()->geometry(), QRect(1000 - 341 - 430, 0, 430, 600));
        QVERIFY(world.pictures().isEmpty());
        world.page->resize(1000, 500);
        // Read without waiting: a standing drawer follows the page within the resize itself, in
        // height as well as in position.
        QCOMPARE(slot.drawer()->geometry(), QRect(1000 - 430, 0, 430, 500));
    }

    void drawerClosedOrReplacedWhileMovingEndsInItsLastState()
    {
        Page world;
        DrawerSlot slot(*world.page);
        // Opened and closed at once: its picture leaves from where it was, then nothing is left.
        QPointer<QWidget> first = world.drawer();
        slot.open(first);
        QTest::qWait(50);
        slot.close();
        // The slot lets go of the drawer at once, although its picture is still on the way out.
        QVERIFY(!slot.drawer());
        QVERIFY(slot.leaving());
        // Still one picture: closing must not add a second beside the one that was coming in.
        QCOMPARE(world.pictures().size(), 1);
        QVERIFY(world.pictures().front()->offset().x() > 0);
        QTRY_VERIFY(!first);
        QTRY_VERIFY(!slot.leaving());
        QTRY_VERIFY(world.pictures().isEmpty());

        // Another drawer while one is in: the old one leaves as the new one enters, and the new one
        // ends in place, whole.
        slot.open(world.drawer());
        QTest::qWait(60);
        QWidget* second = world.drawer();
        slot.open(second);
        QCOMPARE(slot.drawer(), second);
        QVERIFY(slot.leaving());
        // Ends both movements immediately, so the geometry can be read on the next line without
        // waiting.
        slot.finish();
        QCOMPARE(second->geometry(), QRect(1000 - 430, 0, 430, 600));
        QTRY_VERIFY(world.pictures().isEmpty());
        QVERIFY(second->isVisible());
    }

    void drawerOfAPageNotOnScreenStandsAtOnce()
    {
        QWidget page;
        page.resize(800, 500);
        DrawerSlot slot(page);
        auto* drawer = new QWidget(&page);
        drawer->setFixedWidth(430);
        slot.open(drawer);
        QVERIFY(!slot.entering());
        // 800 − 430 = 370. The page was never shown, so there is nobody to see a movement and the
        // drawer goes straight to its place.
        QCOMPARE(drawer->geometry(), QRect(370, 0, 430, 500));
        slot.close();
        QVERIFY(!slot.leaving());
    }

    // A page switch while a fade runs ends the first fade where it was going and leaves one fade; the
    // pages themselves stand in place throughout.
    void pageFadeInterruptedEndsWithTheLastPageInPlace()
    {
        Page world;
        auto* first = new QLabel(u"first"_s, world.page);
        first->setGeometry(world.page->rect());
        first->show();
        const PageFade::Look look{.curve = motion::easeOut(0.18), .rise = 8};
        // An empty still means that there is no earlier page to fade away from.
        PageFade* earlier = PageFade::start({}, *first, look);
        QCOMPARE(earlier->geometry(), first->geometry());
        QTest::qWait(30);
        // Taken while the first page exists and before it is deleted below; the still holds its
        // own picture and needs the widget no longer.
        const PageFade::Still still = PageFade::stillOf(*first);
        QCOMPARE(still.at, QPoint(0, 0));
        QCOMPARE(still.picture.deviceIndependentSize().toSize(), world.page->size());
        auto* second = new QLabel(u"second"_s, world.page);
        second->setGeometry(world.page->rect());
        second->show();
        delete first;
        PageFade* fade = PageFade::start(still, *second, look);
        // The page reports the newer fade although the first was started just 30 ms into its 180
        // ms.
        QCOMPARE(PageFade::running(*world.page), fade);
        QCOMPARE(second->pos(), QPoint(0, 0));
        QTRY_VERIFY(!PageFade::running(*world.page));
        // A second wait, since a fade that no longer counts as running may be deleted on a later
        // turn of the event loop.
        QTRY_VERIFY(world.page->findChildren<PageFade*>().isEmpty());
        QVERIFY(second->isVisible());
    }

    // The turn that starts a fade does not also draw the new view: its picture is made on the next turn,
    // before the fade first shows it, once for the whole fade; the view draws itself again at the end.
    void pageFadeDrawsTheNewViewOnTheNextTurnOnce()
    {
        Page world;
        auto* view = new CountedView(world.page);
        view->setGeometry(world.page->rect());
        view->show();
        QTRY_VERIFY(view->paints > 0);
        // Drops the paints from the window's first appearance, so that the count begins with the
        // fade.
        view->paints = 0;
        PageFade::start({}, *view, {.curve = motion::easeOut(0.18), .rise = 8});
        // No event loop turn has passed since the start, so a paint here would mean that the view
        // was drawn inside start().
        QCOMPARE(view->paints, 0);
        QTRY_COMPARE(view->paints, 1);
        QTRY_VERIFY(!PageFade::running(*world.page));
        QTRY_VERIFY(world.page->findChildren<PageFade*>().isEmpty());
        QTRY_COMPARE(view->paints, 2);
        // Gives a stray third paint time to arrive; without the pause the last check would merely
        // repeat the one above.
        QTest::qWait(50);
        QCOMPARE(view->paints, 2);
    }

    void stillIsOnlyThePartInView()
    {
        QScrollArea scroll;
        auto* tall = new QWidget;
        tall->resize(400, 20'000);
        scroll.setWidget(tall);
        scroll.resize(420, 300);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        scroll.verticalScrollBar()->setValue(5'000);
        // A picture of the whole view would be 400 × 20,000 pixels, or 32 MB at four bytes each,
        // where at most 300 rows are visible.
        const PageFade::Still still = PageFade::stillOf(*tall);
        QVERIFY(still.picture.deviceIndependentSize().height() <= 300);
        // The position is in the view's own coordinates: scrolled by 5,000, the visible part
        // begins 5,000 down.
        QCOMPARE(still.at.y(), 5'000);
    }

    // A laid-out view slides in from below, fading, and ends where its layout puts it then, though a
    // view was added above it meanwhile; a leaving view's picture goes on its own.
    void edgeSlideEndsWhereTheLayoutPutsTheView()
    {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* row = new QLabel(u"row"_s);
        layout->addWidget(row);
        // Takes up the spare height, so the row stays at the top at its own height and its resting
        // place does not depend on the column's 400.
        layout->addStretch(1);
        column.resize(300, 400);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        const QPoint rest = row->pos();
        slideIn(*row, QPoint(0, 40), motion::easeOut(0.2));
        QCOMPARE(row->pos(), rest + QPoint(0, 40));
        // The effect that fades the row lasts as long as the slide, so its disappearance below
        // marks the end.
        QVERIFY(row->graphicsEffect());
        QTest::qWait(60);
        layout->insertWidget(0, new QLabel(u"above"_s));
        QTRY_VERIFY(!row->graphicsEffect());
        // The label added above pushes the row down, so ending at the place remembered from the
        // start would be too high.
        QVERIFY(row->pos().y() > rest.y());
        const QPoint placed = row->pos();
        // Forces the layout to place its views again. Had the slide left the row anywhere else, it
        // would jump now.
        layout->invalidate();
        layout->activate();
        QCOMPARE(row->pos(), placed);

        slideOut(*row, column, QPoint(0, 40), motion::easeOut(0.2));
        // Safe to delete at once for the movement's sake: what slides out is a Picture belonging
        // to the column, not the row.
        delete row;
        QCOMPARE(column.findChildren<Picture*>().size(), 1);
        QTRY_VERIFY(column.findChildren<Picture*>().isEmpty());
    }

    void figureRollsToTheLastValue()
    {
        QWidget window;
        auto* figure = new RollingFigure(u"120"_s, QFont(), Qt::white, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        figure->roll(u"121"_s);
        // text() gives the new value at once, while the digits are still rolling towards it.
        QCOMPARE(figure->text(), u"121"_s);
        QVERIFY(figure->rolling());
        QTest::qWait(40);
        // Comes in mid-roll and adds a digit, so the figure has to change its length as well as
        // its target.
        figure->roll(u"1210"_s);
        QTRY_VERIFY(!figure->rolling());
        QCOMPARE(figure->text(), u"1210"_s);
        // The same figure again is no change.
        figure->roll(u"1210"_s);
        QVERIFY(!figure->rolling());
    }

    void catSwellsSlowlyAndStandsStillUnderReduceMotion_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("scale");
        QTest::newRow("start") << 0.0 << 1.0;
        QTest::newRow("half way out") << 1.2 << 1.0125;
        QTest::newRow("fullest") << 2.4 << 1.025;
        QTest::newRow("back") << 4.8 << 1.0;
        // 7.2 is one breath of 4.8 s plus 2.4, so it must equal the fullest point of the first
        // breath.
        QTest::newRow("next breath") << 7.2 << 1.025;
    }
    void catSwellsSlowlyAndStandsStillUnderReduceMotion()
    {
        QFETCH(double, seconds);
        QFETCH(double, scale);
        // swellAt depends on the time passed in alone, so later breaths are checked without
        // waiting for them.
        QVERIFY(qAbs(TevoCat::swellAt(seconds) - scale) < 1e-6);
        TevoCat cat(u"Ready"_s, QImage(8, 8, QImage::Format_ARGB32));
        QCOMPARE(cat.swell(), 1.0);
        cat.setSwelling(true);
        QTRY_VERIFY(cat.swell() > 1.0);
        // Switched on while the cat is swelling: it must return to its plain size at once, not at
        // the end of the breath.
        ReduceMotion::instance().set(true);
        QCOMPARE(cat.swell(), 1.0);
    }
};

QUORVANE_TEST_MAIN(MotionTest)
#include "tst_motion.moc"

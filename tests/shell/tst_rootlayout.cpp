/*
 * Drives the shell's root widget through its store and shell state and checks what ends up on
 * screen: the page, the side chat, the palette, the sheets and the sidebar. Most tests build a
 * RootWindow, switch pages with store.setPage or flip a flag through shell(), then look widgets up
 * by type or object name. Sliding or fading changes are awaited with the QTRY macros, while a
 * plain check straight after a call pins what must already hold when that call returns. The badge
 * and subtitle tests open no window and call static functions of TevoRoot with client data built
 * by hand.
 */
#include "ShellWorld.h"

#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/PageFade.h"
#include "kit/SignInSheet.h"
#include "pages/activity/ActivityFeed.h"
#include "pages/catalogue/ProductEntrySheet.h"
#include "pages/leads/LeadDrawer.h"
#include "pages/leads/LeadsScreen.h"
#include "pages/sources/SidebarConnections.h"
#include "shell/ChatPanel.h"
#include "shell/CommandPalette.h"
#include "shell/MainMenu.h"
#include "shell/TevoRoot.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Derives from ShellWorld rather than holding one, so the store, the settings and the rest handed
// to root are built before it and destroyed after it.
struct RootWindow : ShellWorld {
    TevoRoot root{store, crm(), tenant, *settings, sound, keychain};
    RootWindow()
    {
        root.resize(1400, 900);
        root.show();
    }
    ShellState& shell() { return root.controller().shell(); }
    // The page's width with the side chat in or out.
    int pageWidth(bool chat) const
    {
        // One extra pixel goes beside the sidebar and another beside the chat. The width is read
        // from root on each call, so the result still fits after a test resizes the window.
        return root.width() - TevoRoot::sidebarWidth - 1 - (chat ? TevoRoot::chatWidth + 1 : 0);
    }
    // The side chat while it is open.
    ChatPanel* sideChat() const
    {
        // The search is recursive and also finds the full chat inside the home page; the parent
        // check drops that one, since the side chat is a direct child of root. The result is null
        // while the chat is closed, so tests dereference it only where it must be open.
        for (auto* panel : root.findChildren<ChatPanel*>())
            if (panel->parentWidget() == &root && !panel->isHidden())
                return panel;
        return nullptr;
    }
};

// 2026-03-10 15:00 in the test zone, away from midnight in every zone the suite runs in.
const QDateTime noon(QDate(2026, 3, 10), QTime(15, 0));

// The moment goes to UTC first because the format ends in a literal Z. A moment at 15:00 UTC gives
// 2026-03-10T15:00:00Z, or 2026-03-10T15:00:00.000Z with the fraction.
QString iso(const QDateTime& moment, bool fraction)
{
    return moment.toUTC().toString(fraction ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                            : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// Counts the paints of a widget and of the widgets in it.
class PaintCounter final : public QObject {
public:
    // Keeps references to both arguments, so the widget and the counter variable must outlive this
    // object.
    PaintCounter(QWidget& widget, int& paints)
        : m_widget(widget)
        , m_paints(paints)
    {
        // A filter on the application sees the events of every widget, so children added to the
        // counted widget later are included without a filter of their own.
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget is compared on its own because isAncestorOf is false for the widget itself.
        // The isWidgetType check comes first, as it is what makes the cast valid.
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == &m_widget || m_widget.isAncestorOf(static_cast<QWidget*>(watched))))
            ++m_paints;
        // Returning false passes the event on, so counting does not stop the painting.
        return false;
    }

private:
    QWidget& m_widget;
    int& m_paints;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once for
// each row that partner adds.
class TestRootLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An open chat flag is not enough to show the side chat: on the home page the panel exists but
    // stays hidden. On Stats it must be visible as soon as setPage returns, and going home with
    // the flag still set must take it away again.
    void sideChatOnlyOffTheHomePage()
    {
        RootWindow window;
        window.shell().setChatOpen(true);
        // Built after the first frame, which shows the home page without it, and kept hidden.
        QTRY_COMPARE(window.root.findChildren<ChatPanel*>(Qt::FindDirectChildrenOnly).size(), 1);
        QVERIFY(!window.sideChat());
        window.store.setPage(QStringLiteral("Stats"));
        QVERIFY(window.sideChat()->isVisible());
        QCOMPARE(window.sideChat()->width(), TevoRoot::chatWidth);
        window.shell().setChatOpen(false);
        // Closing slides the panel out, so its disappearance is awaited rather than checked at
        // once.
        QTRY_VERIFY(!window.sideChat());
        window.shell().setChatOpen(true);
        window.store.setPage(QStringLiteral("Tevo"));
        QTRY_VERIFY(!window.sideChat());
        // The home page holds the full chat instead.
        QVERIFY(window.root.screen()->findChild<ChatPanel*>());
    }

    // Ctrl+J pressed again while the side chat still slides: it turns round and ends as the last press
    // asked, the page as wide as that leaves it.
    void sideChatToggledQuicklyEndsInTheLastState_data()
    {
        QTest::addColumn<int>("presses");
        QTest::newRow("twice") << 2;
        QTest::newRow("three times") << 3;
    }
    void sideChatToggledQuicklyEndsInTheLastState()
    {
        QFETCH(int, presses);
        RootWindow window;
        window.store.setPage(QStringLiteral("Stats"));
        // Starts from a closed chat at rest, so the final state depends on the number of presses
        // alone.
        window.shell().setChatOpen(false);
        QTRY_VERIFY(!window.root.sideChat().moving());
        for (int press = 0; press < presses; ++press) {
            // Inverts the current flag, as the key does, so each press asks for the opposite of
            // the one before even while the panel is still moving.
            window.shell().setChatOpen(!window.shell().chatOpen());
            QVERIFY(window.root.sideChat().moving());
            // A short pause lets the slide get under way, so the next press has to turn it round
            // from somewhere in between.
            QTest::qWait(50);
        }
        // From a closed start an odd number of presses ends open: two presses go open and closed,
        // three go open, closed and open.
        const bool open = presses % 2 == 1;
        QTRY_VERIFY(!window.root.sideChat().moving());
        QCOMPARE(window.sideChat() != nullptr, open);
        QCOMPARE(window.root.screen()->width(), window.pageWidth(open));
        // sideChat() is null when the chat ended closed, so the geometry is read only in the open
        // case.
        if (open)
            QCOMPARE(window.sideChat()->geometry(),
                     QRect(window.root.width() - TevoRoot::chatWidth, 0, TevoRoot::chatWidth, window.root.height()));
    }

    // A lead drawer stands against the page's right edge, beside the side chat, however the chat came
    // and went; a page reached from the home page is built at the width it keeps.
    void drawerLandsBesideTheSideChat()
    {
        RootWindow window;
        window.signIn();
        window.shell().setChatOpen(true);
        window.store.setPage(QStringLiteral("Leads"));
        // Checked without waiting: the new page must have its final width at once, with no later
        // change from the full width to the one beside the chat.
        QCOMPARE(window.root.screen()->width(), window.pageWidth(true));
        auto* leads = qobject_cast<LeadsScreen*>(window.root.screen());
        QVERIFY(leads);
        QTRY_VERIFY(!leads->all().isEmpty()); // derived away from the main thread
        // The lead is selected while the chat is going out, and the chat comes back 60 ms later.
        // The drawer's target edge therefore moves while the drawer itself is still on its way.
        window.shell().setChatOpen(false);
        leads->select(leads->all().front());
        QTest::qWait(60);
        window.shell().setChatOpen(true); // mid-slide
        // QRect::right() is left + width - 1, so a drawer against the edge of a page w pixels wide
        // has its right side at w - 1. The drawer is tested for null first because the condition
        // is polled.
        const auto besideTheChat = [&] {
            return leads->drawer() && leads->drawer()->geometry().right() == window.pageWidth(true) - 1;
        };
        QTRY_VERIFY(besideTheChat());
        window.shell().setChatOpen(false);
        QTRY_COMPARE(leads->drawer()->geometry().right(), window.pageWidth(false) - 1);
        // Narrows the window by 100 pixels with the drawer open. The same expression then gives a
        // value 100 lower, and the drawer has to follow it.
        window.root.resize(1300, 900);
        QTRY_COMPARE(leads->drawer()->geometry().right(), window.pageWidth(false) - 1);
    }

    // A page chosen while the last one still fades in: one fade runs, and it ends with the last page
    // whole and in place, the pages before it gone.
    void pageSwitchDuringAFadeEndsOnTheLastPage()
    {
        RootWindow window;
        window.store.setPage(QStringLiteral("Calls"));
        // A QPointer turns null when its widget is deleted, which lets the test see that the old
        // page is really gone and not just hidden.
        QPointer<QWidget> calls = window.root.screen();
        // The fade is looked up on the page's parent, which stays while the pages in it are
        // replaced.
        QWidget* area = calls->parentWidget();
        QVERIFY(PageFade::running(*area));
        QTest::qWait(50);
        // Two switches with no event loop between them: Stats interrupts the fade of Calls, and
        // Settings interrupts that of Stats before it has drawn a frame.
        window.store.setPage(QStringLiteral("Stats"));
        window.store.setPage(QStringLiteral("Settings"));
        // Not awaited: the Calls page must already be deleted when setPage returns.
        QVERIFY(!calls);
        PageFade* fade = PageFade::running(*area);
        QVERIFY(fade);
        QTRY_VERIFY(!PageFade::running(*area));
        // Waits for the fade objects themselves to go as well, so that interrupted fades do not
        // pile up as children of the area.
        QTRY_VERIFY(area->findChildren<PageFade*>().isEmpty());
        QCOMPARE(window.root.screen()->objectName(), QStringLiteral("page-Settings"));
        QCOMPARE(window.root.screen()->geometry(), area->rect());
    }

    // Ctrl+K pressed again while the palette still fades: the palette left is whole, or none is.
    void paletteToggledQuicklyEndsInTheLastState_data()
    {
        QTest::addColumn<int>("presses");
        QTest::newRow("twice") << 2;
        QTest::newRow("three times") << 3;
    }
    void paletteToggledQuicklyEndsInTheLastState()
    {
        QFETCH(int, presses);
        RootWindow window;
        for (int press = 0; press < presses; ++press) {
            window.shell().setPalette(!window.shell().palette());
            QTest::qWait(50);
        }
        const bool open = presses % 2 == 1;
        // Searches again on every call, because a palette that has faded out is deleted and an old
        // list would hold a dangling pointer.
        const auto palettes = [&] { return window.root.findChildren<CommandPalette*>(); };
        // Counts hidden palettes too, so one that was closed must be deleted. Three presses must
        // leave exactly one, not the first and the last side by side.
        QTRY_COMPARE(palettes().size(), open ? 1 : 0);
        if (!open)
            return;
        CommandPalette* palette = palettes().front();
        QTRY_VERIFY(!palette->presence().moving());
        // A presence of 1.0 is the palette fully in; a fade that was turned round must not stop
        // short of it.
        QCOMPARE(palette->presence().value(), 1.0);
        QCOMPARE(palette->geometry(), window.root.rect());
        // The window's focus, whether or not the sign-in sheet over it is the active window now.
        QCOMPARE(window.root.focusWidget(), palette->findChild<QLineEdit*>(QStringLiteral("palette-field")));
    }

    // While the palette fades in, the window beneath stands still under it and is not drawn again, even
    // where it changes; once the palette is in, the window beneath is drawn live again.
    void paletteFadesInOverAStillOfTheWindow()
    {
        RootWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        // Lets the window's first paints pass before counting starts, since one of them arriving
        // late would be counted against the palette.
        QTest::qWait(100);
        int pagePaints = 0;
        PaintCounter counter(*window.root.screen(), pagePaints);
        window.shell().setPalette(true);
        auto* palette = window.root.findChild<CommandPalette*>();
        QVERIFY(palette->presence().moving());
        QVERIFY(window.root.findChild<QWidget*>(QStringLiteral("palette-beneath")));
        // Asks the page to repaint five times over about 100 ms. Without these requests a count of
        // zero would prove nothing, as an unchanged page has no reason to paint.
        for (int frame = 0; frame < 5; ++frame) {
            window.root.screen()->update();
            QTest::qWait(20);
        }
        // The zero below means something only if the fade was still running through all five
        // rounds.
        QVERIFY(palette->presence().moving());
        QCOMPARE(pagePaints, 0);
        QTRY_VERIFY(!palette->presence().moving());
        QTRY_VERIFY(!window.root.findChild<QWidget*>(QStringLiteral("palette-beneath")));
        QVERIFY(pagePaints > 0);
        // Starts the count again, so the next paint can only come from an update made after the
        // still has been removed.
        pagePaints = 0;
        window.root.screen()->update();
        QTRY_VERIFY(pagePaints > 0);
    }

    // Text typed into the side chat stays while the drawer stays open across pages; the drawer opened
    // again, by the chat toggle or by coming back from the home page, starts with an empty field.
    void reopenedSideChatStartsEmpty()
    {
        RootWindow window;
        ShellState& shell = window.shell();
        shell.setChatOpen(true);
        window.store.setPage(QStringLiteral("Stats"));
        // Looks the field up afresh each time, since reopening the chat replaces the panel and a
        // kept pointer would refer to the old one. It may be called only while the side chat is
        // open.
        const auto input = [&] { return window.sideChat()->findChild<QPlainTextEdit*>(QStringLiteral("chat-input")); };
        input()->setPlainText(QStringLiteral("half a question"));
        window.store.setPage(QStringLiteral("Leads"));
        QCOMPARE(input()->toPlainText(), QStringLiteral("half a question"));

        // Closes and reopens without returning to the event loop, so the old panel has had no time
        // to slide out. The field found next must still be an empty one.
        shell.setChatOpen(false);
        shell.setChatOpen(true);
        QCOMPARE(input()->toPlainText(), QString());

        input()->setPlainText(QStringLiteral("again"));
        // Here the flag stays open throughout; passing through the home page alone must be enough
        // to drop the text.
        window.store.setPage(QStringLiteral("Tevo"));
        window.store.setPage(QStringLiteral("Calls"));
        QCOMPARE(input()->toPlainText(), QString());
        QTRY_COMPARE(window.root.findChildren<ChatPanel*>().size(), 1); // the closed ones are gone
    }

    void hideButtonClosesTheSideChat()
    {
        RootWindow window;
        window.shell().setChatOpen(true);
        window.store.setPage(QStringLiteral("Stats"));
        // Presses the panel's own button instead of setting the flag. The flag must be off at
        // once, while the panel may take its time to leave.
        window.sideChat()->findChild<QAbstractButton*>(QStringLiteral("chat-hide"))->click();
        QVERIFY(!window.shell().chatOpen());
        QTRY_VERIFY(!window.sideChat());
    }

    void ctrlNOpensTheAddSheetOnce_data()
    {
        QTest::addColumn<QString>("page");
        // Covers the page that has its own Add button, an ordinary page and the home page.
        for (const char* page : {"Products & Services", "Stats", "Tevo"})
            QTest::newRow(page) << QString::fromUtf8(page);
    }

    // The Go menu's "Add service" is the key's one owner, on the Products & Services page (whose own Add
    // button opens the same sheet) as on every other.
    void ctrlNOpensTheAddSheetOnce()
    {
        QFETCH(QString, page);
        // Builds a plain window with the menu above the root, because RootWindow has no menu and
        // the shortcut belongs to one. The world is declared before the window, so it outlives the
        // widgets that use it.
        ShellWorld world;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setMenuBar(new MainMenu(&world.store, &window));
        layout->addWidget(new TevoRoot(world.store, world.crm(), world.tenant, *world.settings, world.sound,
                                       world.keychain, &window));
        window.resize(1400, 900);
        window.show();
        // Qt delivers shortcuts only in the active window, so the key press has to wait for
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        world.store.setPage(page);
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        // Counts visible sheets only, so a sheet that exists but is hidden does not pass for an
        // open one.
        const auto sheets = [&] {
            const QList<ProductEntrySheet*> all = window.findChildren<ProductEntrySheet*>();
            return std::count_if(all.begin(), all.end(), [](QWidget* sheet) { return sheet->isVisible(); });
        };
        QTRY_COMPARE(sheets(), 1);
        // The key also changes the page, so starting from Stats or Tevo must end here too.
        QCOMPARE(world.store.page(), QStringLiteral("Products & Services"));
        // Leaves time for a second sheet, which a second owner of the key could open a little
        // after the first.
        QTest::qWait(50);
        QCOMPARE(sheets(), 1);
    }

    void pageIsBuiltAfreshOnEverySwitch()
    {
        RootWindow window;
        window.store.setPage(QStringLiteral("Calls"));
        QPointer<QWidget> first = window.root.screen();
        QCOMPARE(first->objectName(), QStringLiteral("page-Calls"));
        // Marks every line field with text, so a page that was kept and shown again would give
        // itself away below.
        for (auto* field : first->findChildren<QLineEdit*>())
            field->setText(QStringLiteral("typed"));
        window.store.setPage(QStringLiteral("Leads"));
        window.store.setPage(QStringLiteral("Calls"));
        QVERIFY(!first);
        for (auto* field : window.root.screen()->findChildren<QLineEdit*>())
            QVERIFY(field->text().isEmpty());
        QTest::qWait(300); // only so that the picture shows the page after its fade
        shoot(window.root, QStringLiteral("root-calls"));
    }

    void badges_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("created");
        QTest::addColumn<int>("count");
        // Gives the time a number of seconds before noon. The test passes the same noon to badge()
        // as the present, so the limits are exact and do not depend on when the suite runs.
        const auto before = [](qint64 seconds, bool fraction = false) { return iso(noon.addSecs(-seconds), fraction); };
        QTest::newRow("call 23 h") << QStringLiteral("Calls") << before(23 * 3600) << 1;
        QTest::newRow("call 25 h") << QStringLiteral("Calls") << before(25 * 3600) << 0;
        QTest::newRow("call fraction") << QStringLiteral("Calls") << before(23 * 3600, true) << 1;
        // A date that cannot be read leaves the call out of the count and is not treated as
        // recent.
        QTest::newRow("call unreadable") << QStringLiteral("Calls") << QStringLiteral("yesterday") << 0;
        // Seven days are 7 * 86,400 = 604,800 seconds. One second less still counts, and exactly
        // that many, in the next row, no longer does.
        QTest::newRow("lead just inside 7 days") << QStringLiteral("Leads") << before(604'799) << 1;
        QTest::newRow("lead exactly 7 days") << QStringLiteral("Leads") << before(604'800) << 0;
        // Bookings go by calendar day and not by hours ahead: 23:30 the same day counts, while
        // 00:01 the next day does not, although it is only nine hours and one minute after noon.
        QTest::newRow("booking later today")
            << QStringLiteral("Calendar") << iso(QDateTime(noon.date(), QTime(23, 30)), false) << 1;
        QTest::newRow("booking after midnight")
            << QStringLiteral("Calendar") << iso(QDateTime(noon.date().addDays(1), QTime(0, 1)), false) << 0;
        QTest::newRow("other page") << QStringLiteral("Stats") << before(60) << 0;
    }
    // The same time goes into a call, a lead and a booking, so each of them is present in every
    // row and the page alone decides which one is counted. Stats gets 0 although all three exist.
    void badges()
    {
        QFETCH(QString, page);
        QFETCH(QString, created);
        QFETCH(int, count);
        ClientData crm;
        crm.phase = CRMPhase::signedIn;
        CRMCall call;
        call.id = QStringLiteral("c1");
        call.created_at = created;
        crm.calls = {call};
        CRMCustomer lead;
        lead.id = QStringLiteral("l1");
        lead.created_at = created;
        crm.customers = {lead};
        CRMBooking booking;
        booking.id = QStringLiteral("b1");
        booking.starts_at = created;
        crm.bookings = {booking};
        // The result of pageNamed is dereferenced unchecked, so the rows must use names it knows.
        QCOMPARE(TevoRoot::badge(*pageNamed(page), crm, {}, Instant::fromDateTime(noon)), count);
    }

    void prospectBadgeCountsUnblockedWhileSignedIn_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<int>("count");
        QTest::newRow("signed in") << CRMPhase::signedIn << 1;
        QTest::newRow("signed out") << CRMPhase::signedOut << 0;
        QTest::newRow("working") << CRMPhase::working << 0;
    }
    void prospectBadgeCountsUnblockedWhileSignedIn()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(int, count);
        ClientData crm;
        crm.phase = phase;
        Prospect open;
        open.id = QStringLiteral("a");
        Prospect blocked;
        blocked.id = QStringLiteral("b");
        // This reason is what sets the second prospect apart. While signed in the count is
        // therefore 1 out of 2, and in the other phases the open one is not counted either.
        blocked.blocked = QStringLiteral("Contacted 3 times this year");
        QCOMPARE(TevoRoot::badge(Page::possibleCustomers, crm, {open, blocked}, Instant::now()), count);
    }

    // The company name wins, the host stands in when there is none, and outside the signed-in
    // phase neither is shown, even if a company name is still stored.
    void subtitle_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("shown");
        QTest::newRow("company") << CRMPhase::signedIn << QStringLiteral("Maple Auto") << QStringLiteral("Maple Auto");
        QTest::newRow("no company") << CRMPhase::signedIn << QString() << QStringLiteral("shop.example");
        QTest::newRow("signed out") << CRMPhase::signedOut << QStringLiteral("Maple Auto")
                                    << QStringLiteral("Not signed in");
        QTest::newRow("not deployed") << CRMPhase::notDeployed << QString() << QStringLiteral("Not signed in");
    }
    void subtitle()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(QString, company);
        QFETCH(QString, shown);
        ClientData crm;
        crm.phase = phase;
        crm.companyName = company;
        crm.host = QStringLiteral("shop.example");
        QCOMPARE(TevoRoot::subtitle(crm), shown);
    }

    void escapeClosesTheActivityPanel()
    {
        RootWindow window;
        ShellState& shell = window.shell();
        shell.setActivityOpen(true);
        auto* panel = window.root.findChild<QWidget*>(QStringLiteral("activity-panel"));
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->size(), QSize(400, 520));
        // Taken after opening and before the key press, so the last check can pass only if closing
        // itself moved the seen time forward.
        const Instant before = Instant::now();
        QVERIFY(QTest::qWaitForWindowActive(&window.root));
        QTest::keyClick(&window.root, Qt::Key_Escape);
        // The flag must drop with the key press, while the panel may still need a moment to
        // disappear.
        QVERIFY(!shell.activityOpen());
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(shell.activitySeen() >= before);
    }

    void everyPageHasItsRowAndTheHighlightFollowsThePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("highlighted");
        // The rows come from the navigation table itself, so a page added there is tested without
        // a change here.
        for (const NavigationPage& page : navigation)
            QTest::newRow(page.name.toUtf8()) << page.name.toString() << page.name.toString();
        // A name that is in no sidebar row must put the highlight on the home row.
        QTest::newRow("unknown") << QStringLiteral("Back Office") << QStringLiteral("Tevo");
    }
    void everyPageHasItsRowAndTheHighlightFollowsThePage()
    {
        QFETCH(QString, name);
        QFETCH(QString, highlighted);
        RootWindow window;
        for (const NavigationPage& page : navigation)
            QVERIFY(window.root.findChild<QAbstractButton*>(QStringLiteral("nav-") + page.name.toString()));
        auto* row = window.root.findChild<QAbstractButton*>(QStringLiteral("nav-") + highlighted);
        if (name == highlighted) {
            // Moves to another page first so that the click is a real change; Settings itself
            // starts from Leads.
            window.store.setPage(QStringLiteral("Settings") == name ? QStringLiteral("Leads")
                                                                    : QStringLiteral("Settings"));
            row->click();
            QCOMPARE(window.store.page(), name);
        } else {
            // No row exists for an unknown page, so its name goes straight into the store.
            window.store.setPage(name);
        }
        auto* pill = window.root.findChild<QWidget*>(QStringLiteral("pill"));
        // Compares the two geometries directly, which works only while the pill and the row share
        // one coordinate system.
        QVERIFY(QTest::qWaitFor([&] { return pill->geometry() == row->geometry(); }));
    }

    // The Go menu sets the page without animation: the marker jumps to its row, while the page itself
    // fades in as on every change. A sidebar press glides the marker.
    void menuNavigationJumpsTheMarkerAndFadesThePage()
    {
        RootWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        auto* pill = window.root.findChild<QWidget*>(QStringLiteral("pill"));
        auto* calls = window.root.findChild<QAbstractButton*>(QStringLiteral("nav-Calls"));
        window.root.controller().navigate(Page::calls);
        QCOMPARE(window.store.page(), QStringLiteral("Calls"));
        // Checked at once, without waiting: a glide would still have the pill on the way here.
        QCOMPARE(pill->geometry(), calls->geometry());
        QVERIFY(PageFade::running(*window.root.screen()->parentWidget()));

        auto* stats = window.root.findChild<QAbstractButton*>(QStringLiteral("nav-Stats"));
        stats->click();
        // Straight after the click the pill must not be there yet, which tells the glide from the
        // jump above.
        QVERIFY(pill->geometry() != stats->geometry());
        QVERIFY(QTest::qWaitFor([&] { return pill->geometry() == stats->geometry(); }));
    }

    // The same focus request must reach the full chat on the home page and the side chat
    // elsewhere, so both fields carry the same object name and are looked up in different parents.
    void focusCommandsReachTheFieldShown()
    {
        RootWindow window;
        QVERIFY(QTest::qWaitForWindowActive(&window.root));
        ShellState& shell = window.shell();
        const auto homeInput = [&] {
            return window.root.screen()->findChild<QPlainTextEdit*>(QStringLiteral("chat-input"));
        };
        QVERIFY(window.root.controller().page() == Page::tevo);
        shell.requestChatFocus();
        QVERIFY(homeInput()->hasFocus());

        window.store.setPage(QStringLiteral("Leads"));
        shell.setChatOpen(true);
        shell.requestChatFocus();
        QVERIFY(window.sideChat()->findChild<QPlainTextEdit*>(QStringLiteral("chat-input"))->hasFocus());
        shell.requestSearchFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<LeadsScreen*>(window.root.screen())->searchField());

        // A page without a search field leaves the focus where it was.
        window.store.setPage(QStringLiteral("Stats"));
        // Read after the switch to Stats, because leaving Leads deletes the search field that had
        // the focus.
        QWidget* before = QApplication::focusWidget();
        shell.requestSearchFocus();
        QCOMPARE(QApplication::focusWidget(), before);
    }

    void firstShowOffersOneSignInSheet()
    {
        ShellWorld world;
        // Set before root is built, so the session already holds this address when the window is
        // first shown.
        world.crm().session().setEmail(QString());
        TevoRoot root{world.store, world.crm(), world.tenant, *world.settings, world.sound, world.keychain};
        root.show();
        const auto sheets = [&] { return root.findChildren<SignInSheet*>(); };
        QTRY_COMPARE(sheets().size(), 1);
        QVERIFY(sheets().front()->isVisible());
        // Dismissing the sheet must delete it and also clear the controller's pointer to it, which
        // would otherwise dangle.
        sheets().front()->reject();
        QTRY_VERIFY(sheets().isEmpty());
        QVERIFY(!root.controller().signIn());
    }

    void sidebarEndsWithTheConnectionsAndThePanelHostsTheFeed()
    {
        RootWindow window;
        // Searches inside the sidebar and not from root, so the test checks where the connections
        // sit and not just that they exist.
        QVERIFY(window.root.findChild<QWidget*>(QStringLiteral("sidebar"))->findChild<SidebarConnections*>());
        window.shell().setActivityOpen(true);
        QVERIFY(window.root.findChild<QWidget*>(QStringLiteral("activity-panel"))->findChild<ActivityFeed*>());
    }

    void signedInWindow()
    {
        RootWindow window;
        shoot(window.root, QStringLiteral("root-signed-out"));
        QCOMPARE(window.root.findChild<QLabel*>(QStringLiteral("sidebar-subtitle"))->text(),
                 QStringLiteral("Not signed in"));
        window.signIn();
        // Waits for the mock to settle; the round of events after it delivers what is still
        // queued, so the label can catch up before it is read.
        QVERIFY(window.mock.settle());
        QCoreApplication::processEvents();
        QVERIFY(window.root.findChild<QLabel*>(QStringLiteral("sidebar-subtitle"))->text() != u"Not signed in");
        window.shell().setActivityOpen(true);
        shoot(window.root, QStringLiteral("root-signed-in"));
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
QUORVANE_TEST_MAIN(TestRootLayout)
#include "account/AccountSession.h"
#include "tst_rootlayout.moc"

/*
 * Walks the main window and the test workspace window through their pages, at two window sizes and
 * two sizes of shop, and fails with a list of the widgets whose text or geometry does not fit. An
 * account on a mock server is signed in and loaded first, because the walk later opens records
 * taken from its data. After each step the test lets the window rest and then measures its visible
 * widgets, with separate rules for labels, buttons, scroll areas and drawers. Findings gather as
 * plain lines and become a failure only at the end, so one fault does not hide the next.
 */
#include "../account/MockAccount.h"
#include "../hub/HubWorld.h"

#include "account/Refresher.h"
#include "account/web/Browser.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/ADrawer.h"
#include "kit/ElidedLabel.h"
#include "kit/SegmentedPicker.h"
#include "kit/SignInSheet.h"
#include "kit/WrappedLabel.h"
#include "pages/prospects/PossibleCustomersScreen.h"
#include "platform/ReduceMotion.h"
#include "shell/ChatPanel.h"
#include "shell/MainMenu.h"
#include "shell/MainWindow.h"
#include "shell/Palette.h"
#include "shell/TevoRoot.h"
#include "support/FakeAudioPlayer.h"
#include "support/TestMain.h"
#include "testwindow/CallsModel.h"
#include "testwindow/SmoothAssistant.h"
#include "testwindow/SmoothChatView.h"
#include "testwindow/WorkspaceView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

// Horizontal scrollers without indicators, as their views are drawn: the chats' rows of chips.
const QStringList sidewaysByDesign{u"chat-chips"_s};

// Climbs from the widget itself to the top, so a chat view counts as being in the chat too.
bool inChat(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget())
        if (qobject_cast<const ChatPanel*>(at) || qobject_cast<const SmoothChatView*>(at))
            return true;
    return false;
}

// Declared ahead because widestPart names the widget it stops at.
QString where(const QWidget* widget);

// The part of a too-wide view that asks for the most width, followed down to where it is decided.
QString widestPart(const QWidget* content)
{
    const QWidget* at = content;
    // Each round goes one level down, so the loop ends at the latest at a widget without visible
    // children.
    for (;;) {
        const QWidget* widest = nullptr;
        // Direct children only: the descent needs to know which branch asks for the width. Hidden
        // children are passed over, and of equal ones the first is kept.
        for (const QWidget* child : at->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && (!widest || child->minimumSizeHint().width() > widest->minimumSizeHint().width()))
                widest = child;
        // The 80 pixels allow for margins and small neighbours. If a parent needs 900 and its
        // widest child 830, the child explains the width and the search goes on into it; if the
        // child needs only 800, the width comes from several parts together and the parent is
        // named.
        if (!widest || widest->minimumSizeHint().width() < at->minimumSizeHint().width() - 80)
            return where(at) + u" needs "_s + QString::number(at->minimumSizeHint().width());
        at = widest;
    }
}

// A readable address of a widget: the names of its named ancestors and its own class and text.
QString where(const QWidget* widget)
{
    QStringList names;
    // Starts at the parent and stops below the window, so the window's own name is left out.
    // Prepending puts the outermost name first, and unnamed ancestors leave no gap in the path.
    for (const QWidget* at = widget->parentWidget(); at && !at->isWindow(); at = at->parentWidget())
        if (!at->objectName().isEmpty())
            names.prepend(at->objectName());
    // The class name stands in for a missing object name, so the last part of the path is never
    // empty.
    QString self = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                  : widget->objectName();
    // Forty characters are enough to recognise the text and keep a finding on one readable line.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        self += u" \""_s + label->text().left(40) + u'"';
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        self += u" \""_s + button->text().left(40) + u'"';
    names.append(self);
    return names.join(u'/');
}

// The text a button shows: a lone "&" marks a mnemonic and is not drawn.
QString shown(QString text)
{
    // The doubled "&&" is set aside as a control character before single ones are removed, or both
    // would go. "&Save" becomes "Save" and "Parts && Labour" becomes "Parts & Labour".
    text.replace(u"&&"_s, QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

// Measures line by line, since a text with line breaks is as wide as its longest line and not as
// the sum of them. Empty text gives 0.
int widest(const QFontMetrics& metrics, const QString& text)
{
    int width = 0;
    for (const QString& line : text.split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

// A label's text is cut when it is wider (or, wrapped, taller) than the label's room for it. Elided
// labels end with "…" themselves; markup and pictures are not measured.
std::optional<QString> labelCut(const QLabel* label)
{
    // An elided label's full text is meant to be wider than its room, so measuring it would give
    // false findings.
    if (label->text().isEmpty() || qobject_cast<const ElidedLabel*>(label))
        return std::nullopt;
    // Asks the label how tall its text becomes at the width it has now. One pixel of tolerance
    // absorbs rounding: 41 needed in 40 passes, 42 in 40 is a finding.
    const auto tooShort = [&]() -> std::optional<QString> {
        if (label->heightForWidth(label->width()) <= label->height() + 1)
            return std::nullopt;
        return u"wrapped text taller than its label (%1 > %2)"_s.arg(label->heightForWidth(label->width()))
            .arg(label->height());
    };
    // Breaks any word wider than its line, so only its height can fall short.
    if (qobject_cast<const WrappedLabel*>(label))
        return tooShort();
    // The room for text is what remains inside the frame and the label's margin, taken off on all
    // four sides.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const QFontMetrics metrics(label->font());
    // With AutoText the label itself decides between plain and rich text, so the same test is used
    // here. Font metrics of the raw string would count the tags as text.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // A wrapped label can fail in two ways, and height is tried first because it can be asked of
    // rich text too.
    if (label->wordWrap()) {
        if (const auto cut = tooShort())
            return cut;
        if (rich)
            return std::nullopt;
        // Wrapping happens between words, so one long word can run past the side although the
        // height is enough. The zero-width space U+200B counts as a separator because a line may
        // break there without showing a gap.
        for (const QString& word : label->text().split(QRegularExpression(u"[\\s\\x{200B}]+"_s)))
            if (metrics.horizontalAdvance(word) > room.width() + 1)
                return u"a word wider than its wrapped label: \"%1\""_s.arg(word);
        return std::nullopt;
    }
    if (rich)
        return std::nullopt;
    // Without wrapping the lines stand as written, and only the widest of them has to fit.
    const int need = widest(metrics, label->text());
    if (need > room.width() + 1)
        return u"text %1 wide in %2"_s.arg(need).arg(room.width());
    return std::nullopt;
}

// Gives the reason a button's text does not fit, or nothing. Which measure is used depends on the
// class, because the space beside the text differs between kinds of button.
std::optional<QString> buttonCut(const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return std::nullopt;
    // These draw an indicator, an arrow or an icon next to the text, and their size hint already
    // includes it, so hint and real width can be compared directly.
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)
        || qobject_cast<const QToolButton*>(button)) {
        if (button->sizeHint().width() > button->width() + 1)
            return u"needs %1, has %2"_s.arg(button->sizeHint().width()).arg(button->width());
        return std::nullopt;
    }
    // A push button is often given another width than its hint, so its text is compared with the
    // room that the style leaves for contents.
    const auto* push = qobject_cast<const QPushButton*>(button);
    if (!push)
        return std::nullopt; // painted buttons are measured by their own tests
    // The style computes the contents rectangle from this option and not from the widget alone, so
    // the option has to describe the button as it is painted.
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    option.icon = push->icon();
    option.iconSize = push->iconSize();
    // A style may reserve a frame around a button that is or can become the default, which narrows
    // the room for the text.
    if (push->autoDefault() || push->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    // The icon stands beside the text with 4 pixels between them: a 16 pixel icon takes 20 off the
    // room.
    const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
    // Measured without mnemonic marks. Counting the "&" in "&Save" would report a button whose
    // drawn text fits.
    const int need = QFontMetrics(push->font()).horizontalAdvance(shown(push->text())) + icon;
    if (need > room.width() + 1)
        return u"needs %1, has %2"_s.arg(need).arg(room.width());
    return std::nullopt;
}

// A scrolled area's content widget moves under its viewport by design.
bool scrolledContent(const QWidget* widget)
{
    // The chain is content, viewport, area: the parent must be the viewport of the scroll area
    // above it. Other children of a scroll area, such as its bars, do not match and must stay
    // inside their parent.
    const QWidget* parent = widget->parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// Everything wrong with the window's layout now, one line each.
QStringList audit(QWidget* window, const QString& when)
{
    QStringList found;
    // A finding reads as data row, moment, widget path and fault. Without the row and the moment,
    // the same fault seen at two sizes or on two pages could not be told apart.
    const auto note = [&](const QWidget* widget, const QString& what) {
        found.append(QString::fromLatin1(QTest::currentDataTag()) + u", "_s + when + u": "_s + where(widget) + u": "_s
                     + what);
    };
    // findChildren searches the whole tree but leaves out the window itself, which is added in
    // front.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        // A dialog with this window as its parent is among the descendants too, but its
        // coordinates belong to another window. Hidden widgets may hold geometry from before they
        // were last laid out.
        if (!widget->isVisible() || widget->window() != window)
            continue;
        // A widget's geometry is in its parent's coordinates, so it is compared with the parent's
        // own rectangle, which starts at 0,0. The window has no parent to be compared with.
        if (widget != window && !scrolledContent(widget)
            && !widget->parentWidget()->rect().contains(widget->geometry()))
            note(widget, u"outside its parent (%1,%2 %3×%4 in %5×%6)"_s.arg(widget->x())
                             .arg(widget->y())
                             .arg(widget->width())
                             .arg(widget->height())
                             .arg(widget->parentWidget()->width())
                             .arg(widget->parentWidget()->height()));
        // Content wider than the viewport is accepted when a visible scroll bar lets the user
        // reach it. Without one the right part is lost, unless the area is listed as scrolling
        // sideways by design.
        if (const auto* area = qobject_cast<const QScrollArea*>(widget);
            area && area->widget() && area->widget()->width() > area->viewport()->width()
            && !area->horizontalScrollBar()->isVisible() && !sidewaysByDesign.contains(area->objectName()))
            note(widget, u"content %1 wide cut to %2%3 (widest part: %4)"_s.arg(area->widget()->width())
                             .arg(area->viewport()->width())
                             .arg(inChat(area) ? u", sideways in the chat"_s : QString(), widestPart(area->widget())));
        // QLabel and QAbstractButton are separate branches of the widget classes, so a widget
        // takes at most one of the two text measures.
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (const auto cut = labelCut(label))
                note(widget, u"text cut: "_s + *cut);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (const auto cut = buttonCut(button))
                note(widget, u"text cut: "_s + *cut);
        }
        // Stricter than the rule for scroll areas above: in a chat even a visible horizontal bar
        // is a finding. A maximum above 0 is the distance by which the content can move sideways.
        if (qobject_cast<ChatPanel*>(widget) || qobject_cast<SmoothChatView*>(widget)) {
            for (const auto* area : widget->findChildren<QAbstractScrollArea*>())
                if (area->isVisible() && area->horizontalScrollBar()->maximum() > 0
                    && !sidewaysByDesign.contains(area->objectName()))
                    note(area,
                         u"scrolls sideways in the chat by up to %1"_s.arg(area->horizontalScrollBar()->maximum()));
        }
        // A drawer is held against the whole page, since its direct parent may be an inner
        // container that tells nothing about the page's edge.
        if (qobject_cast<ADrawer*>(widget)) {
            const QWidget* page = widget->parentWidget();
            // Pages are known by the object name prefix "page-"; a page named otherwise is missed
            // and the drawer's parent is used in its place.
            while (page && !page->objectName().startsWith(u"page-"_s))
                page = page->parentWidget();
            page = page ? page : widget->parentWidget();
            // Moves the drawer's corner into the page's coordinates; mapTo requires the page to be
            // an ancestor. A drawer 400 wide at x 800 ends at 1200 and is reported in a page 1180
            // wide.
            const QRect inPage(widget->mapTo(page, QPoint()), widget->size());
            if (!page->rect().contains(inPage))
                note(widget, u"drawer outside the page (%1,%2 %3×%4 in %5×%6)"_s.arg(inPage.x())
                                 .arg(inPage.y())
                                 .arg(inPage.width())
                                 .arg(inPage.height())
                                 .arg(page->width())
                                 .arg(page->height()));
        }
    }
    return found;
}

// Lets layouts, posted events and short animations finish.
void settle(int ms = 100)
{
    // qWait keeps handling events while it waits, so timers and animations advance. The extra
    // round takes in what the last of them posted.
    QTest::qWait(ms);
    QApplication::processEvents();
}

// The visible windows besides `main`: sheets and dialogs opened over it.
QList<QWidget*> sheets(const QWidget* main)
{
    QList<QWidget*> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != main && top->isVisible() && top->isWindow() && !(top->windowFlags() & Qt::ToolTip))
            out.append(top);
    return out;
}

QStringList auditOnce(QWidget* main, const QString& when)
{
    QStringList found = audit(main, when);
    for (QWidget* sheet : sheets(main))
        found += audit(sheet, when + u" sheet "_s + QString::fromLatin1(sheet->metaObject()->className()));
    return found;
}

// A fault is what the window still shows once it has rested: on a loaded machine a freshly shown panel
// can be caught between two layout passes.
QStringList auditAll(QWidget* main, const QString& when)
{
    // A clean first pass returns at once, which keeps the many steps of a walk fast. Otherwise the
    // findings of the first pass are dropped and only those of the second count.
    if (auditOnce(main, when).isEmpty())
        return {};
    settle(500);
    return auditOnce(main, when);
}

void closeSheets(const QWidget* main)
{
    for (QWidget* sheet : sheets(main))
        sheet->close();
    settle(60);
}

// The account on the mock server, at the given size of shop, signed in through the website login that
// loads shop customers, catalogue and Telegram.
struct Account : HubWorld {
    // The members are built before the constructor's body runs, and the base before them, so the
    // sign-in below finds the mock ready.
    MockAccount mock;
    Store store{QStringList{}};
    TenantStore tenant;

    explicit Account(int scale)
        : mock(mock::MockServer::Options{scale, {}, 200})
    {
        applyDarkAppearance(*qApp);
        mock.signedIn(u"/website-login"_s);
        // Later steps read the first customer, call and booking, so data has to be there when the
        // constructor returns. A QVERIFY here would only leave the constructor and let the test go
        // on; qFatal ends the run.
        if (!mock.settle(30000))
            qFatal("the first refresh did not finish");
    }
    CRM& crm() { return mock.crm(); }
};

// A name other than "smallest" gives the large size, so a misspelt row would silently repeat the
// large one.
QSize sizeNamed(const QString& name) { return name == u"smallest" ? QSize(1180, 760) : QSize(1540, 980); }

// Reports the findings as the failure.
void report(const QStringList& found)
{
    // Two unnamed neighbours of the same class with the same text and fault give identical lines;
    // one of them is enough.
    QStringList failing = found;
    failing.removeDuplicates();
    for (const QString& line : std::as_const(failing))
        qWarning("%s", qPrintable(line));
    // QVERIFY2 returns from this helper and not from the test that calls it, so the call belongs
    // at the end of a test.
    QVERIFY2(failing.isEmpty(), qPrintable(u"%1 layout faults, listed above"_s.arg(failing.size())));
}

} // namespace

// The two tests share their data rows and differ in the window they walk. Each row builds its own
// account and window, so no page or panel stays open from the row before.
class LayoutAudit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set once before a window exists; the setting is shared by the process, so it holds for both
    // tests. The waits for moving panels remain necessary.
    void initTestCase() { ReduceMotion::instance().set(true); }

    void layouts_data()
    {
        // The scale goes to the mock server and the size to sizeNamed. The row's name begins each
        // finding.
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("size");
        QTest::newRow("demonstration shop, largest") << 0 << u"largest"_s;
        QTest::newRow("demonstration shop, smallest") << 0 << u"smallest"_s;
        QTest::newRow("large shop, largest") << 2000 << u"largest"_s;
        QTest::newRow("large shop, smallest") << 2000 << u"smallest"_s;
    }

    // Every page of the main window, with the side chat open and closed, and each drawer and sheet a
    // page opens.
    void layouts()
    {
        QFETCH(int, scale);
        QFETCH(QString, size);
        // Declared before the window and therefore destroyed after it: the window's content keeps
        // working with the account until it is gone.
        Account account(scale);
        MainWindow window(*account.settings);
        auto* root = new TevoRoot(account.store, account.crm(), account.tenant, *account.settings, account.sound,
                                  account.keychain);
        window.setContent(root);
        // A menu bar set on the layout takes its height from the content, so pages are measured
        // with the height they really have.
        window.layout()->setMenuBar(new MainMenu(&account.store, &window));
        window.resize(sizeNamed(size));
        window.show();
        // Before the window is exposed its layout may not have its final geometry, and measuring
        // would report sizes nobody sees.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LiveHub& hub = root->controller().hub();
        ShellState& shell = root->controller().shell();
        // The draft opened further down takes the first prospect, and first() needs a list that is
        // not empty.
        QTRY_VERIFY_WITH_TIMEOUT(!hub.prospects().isEmpty(), 30000);
        settle();

        QStringList found;
        // The open chat narrows the page and the closed one widens it; a fault may show in just
        // one of the two.
        for (const bool chat : {true, false}) {
            shell.setChatOpen(chat);
            for (const NavigationPage& page : navigation) {
                const QString name = page.name.toString();
                account.store.setPage(name);
                settle(200); // the page rises into place over 180 ms
                // A fixed wait does not tell when the side chat has stopped, and a panel caught on
                // its way would be reported as lying outside its parent.
                QTRY_VERIFY(!root->sideChat().moving());
                const QString when = u"%1, chat %2"_s.arg(name, chat ? u"open"_s : u"closed"_s);
                found += auditAll(&window, when);
                // Pages without these tabs skip the loop. The tab on show was measured just above,
                // so it starts at segment 1 and ends where segment() gives null.
                if (auto* tabs = root->screen()->findChild<SegmentedPicker*>(u"settings-tabs"_s)) {
                    for (int tab = 1; QAbstractButton* segment = tabs->segment(tab); ++tab) {
                        segment->click();
                        settle();
                        found += auditAll(&window, when + u", tab "_s + segment->text());
                    }
                }
            }
        }

        // The loop leaves the chat closed. Opening it again measures the linked records with less
        // room for the page.
        shell.setChatOpen(true);
        // Only the part before the first colon goes into the finding: "lead:" with any id is
        // reported as "following lead", which keeps lines alike between runs.
        const auto opened = [&](const QString& link) {
            hub.open(link, account.store);
            settle(400);
            found += auditAll(&window, u"following "_s + link.section(u':', 0, 0));
        };
        opened(u"lead:"_s + account.crm().refresher().snapshot().customers.first().id);
        opened(u"shop:"_s + account.crm().refresher().snapshot().shopCustomers.first().id);
        opened(u"call:"_s + account.crm().refresher().snapshot().calls.first().id);
        opened(u"booking:"_s + account.crm().refresher().snapshot().bookings.first().id);

        account.store.setPage(u"Possible Customers"_s);
        settle();
        // The cast is unchecked and is right only while the current screen is that of the page set
        // above, so the two lines belong together.
        static_cast<PossibleCustomersScreen*>(root->screen())->openDraft(hub.prospects().first());
        settle();
        found += auditAll(&window, u"draft sheet"_s);
        closeSheets(&window);

        account.store.setPage(u"Products & Services"_s);
        settle();
        // Found by object name: findChild gives null for any other name, and the click goes
        // through that pointer.
        root->screen()->findChild<QAbstractButton*>(u"products-import"_s)->click();
        settle();
        found += auditAll(&window, u"website import sheet"_s);
        closeSheets(&window);
        root->controller().setAddSheet(true);
        settle();
        found += auditAll(&window, u"add-service sheet"_s);
        closeSheets(&window);

        shell.setPalette(true);
        settle();
        found += auditAll(&window, u"palette"_s);
        // Put away before the activity panel opens, so the panel is measured without the palette
        // over it.
        shell.setPalette(false);
        shell.setActivityOpen(true);
        settle();
        found += auditAll(&window, u"activity panel"_s);
        shell.setActivityOpen(false);
        (new SignInSheet(account.crm(), &window))->open();
        settle();
        found += auditAll(&window, u"sign-in sheet"_s);
        closeSheets(&window);
        report(found);
    }

    // The same rows, so the two windows are measured under equal conditions.
    void workspaceLayouts_data() { layouts_data(); }

    // Every page of the test workspace window, with the chat dock open and closed, and its sheets.
    void workspaceLayouts()
    {
        QFETCH(int, scale);
        QFETCH(QString, size);
        Account account(scale);
        Browser browser;
        // The model gets a factory for its players, and this one makes fake ones, so the walk
        // needs no sound device.
        CallsModel calls{[] { return std::make_unique<FakeAudioPlayer>(); }};
        WorkspaceView view(account.store, account.crm(), account.tenant, browser, calls);
        view.resize(sizeNamed(size));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        settle(600);

        QStringList found;
        for (const bool dock : {true, false}) {
            view.controller().assistant().setDock(dock);
            for (const NavigationPage& page : navigation) {
                const QString name = page.name.toString();
                view.controller().choosePage(page.page);
                settle();
                const QString when = u"test window %1, dock %2"_s.arg(name, dock ? u"open"_s : u"closed"_s);
                found += auditAll(&view, when);
                // The view may have no page at this moment, and then there are no tabs to search
                // for.
                if (auto* tabs = view.page() ? view.page()->findChild<SegmentedPicker*>(u"settings-tabs"_s) : nullptr) {
                    for (int tab = 1; QAbstractButton* segment = tabs->segment(tab); ++tab) {
                        segment->click();
                        settle();
                        found += auditAll(&view, when + u", tab "_s + segment->text());
                    }
                }
            }
        }
        view.controller().choosePage(Page::leads);
        settle();
        auto* records = view.findChild<QListView*>(u"records-list"_s);
        // The click below goes to the row with index 1, so the list needs at least two rows.
        QVERIFY(records && records->model()->rowCount() > 1);
        // An item view takes mouse events through its viewport, and visualRect is in the
        // viewport's coordinates. Sent to the list itself, the click would miss the row.
        QTest::mouseClick(records->viewport(), Qt::LeftButton, {},
                          records->visualRect(records->model()->index(1, 0)).center());
        settle(400); // the drawer slides in over 200 ms
        found += auditAll(&view, u"test window records drawer"_s);
        view.controller().shortcut(Shortcut::commandPalette);
        settle();
        found += auditAll(&view, u"test window palette"_s);
        view.controller().escape();
        (new SignInSheet(account.crm(), &view))->open();
        settle();
        found += auditAll(&view, u"test window sign-in sheet"_s);
        closeSheets(&view);
        report(found);
    }
};

QUORVANE_TEST_MAIN(LayoutAudit)
#include "tst_layoutaudit.moc"

/*
 * Tests the command palette from its matching rules up to real clicks and keys. The typed text
 * filters the page list, and the same text decides what Return does: nothing when empty, open the
 * page when a single one matches, otherwise ask the hub. The widget tests follow that decision
 * through the shared state, with the page in the store, the palette and chat flags in ShellState
 * and the question in the hub's chat. Each palette refers to a ShellWorld and a ShellState
 * declared before it, so both outlive it.
 */
#include "ShellWorld.h"

#include "shell/CommandPalette.h"
#include "shell/ShellState.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace quorvane;
using namespace quorvane::test;
using Submit = CommandPalette::Submit;

// Needed at global scope so that the expected action can be a column of the rules table.
Q_DECLARE_METATYPE(quorvane::CommandPalette::Submit)

namespace {

QStringList names(const QList<NavigationPage>& pages)
{
    QStringList result;
    for (const NavigationPage& page : pages)
        result.append(page.name.toString());
    return result;
}

// What a palette shows, as the user sees it: its page rows, then the ask row when there is one.
QStringList rows(const CommandPalette& palette)
{
    QStringList result;
    // Tests isHidden() and not isVisible(): the latter is false for every row while the palette
    // itself is not on screen.
    for (const QPushButton* button : palette.findChildren<QPushButton*>())
        if (button->objectName().startsWith(u"palette-") && !button->isHidden())
            result.append(button->text());
    return result;
}

} // namespace

class TestPalette : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("matches");
        QTest::addColumn<Submit>("submit");

        // The whole page table in its own order, which matches keep: "lead" gives Lead Sources
        // before Leads.
        const QStringList all{u"Lead Sources"_qs, u"Leads"_qs, u"Tevo"_qs,  u"Possible Customers"_qs,
                              u"Calendar"_qs,     u"Calls"_qs, u"Stats"_qs, u"Products & Services"_qs,
                              u"Settings"_qs};
        // Empty text matches every page but submits nothing, so Return on a fresh palette cannot
        // open a page or ask by accident.
        QTest::newRow("empty") << QString() << all << Submit{};
        // Two pages contain "cal", so neither is picked and Return asks instead. One more letter,
        // as in "call", would leave Calls alone.
        QTest::newRow("cal") << u"cal"_qs << QStringList{u"Calendar"_qs, u"Calls"_qs} << Submit{Submit::ask};
        QTest::newRow("calls") << u"calls"_qs << QStringList{u"Calls"_qs} << Submit{Submit::open, Page::calls};
        QTest::newRow("CALLS") << u"CALLS"_qs << QStringList{u"Calls"_qs} << Submit{Submit::open, Page::calls};
        QTest::newRow("lead") << u"lead"_qs << QStringList{u"Lead Sources"_qs, u"Leads"_qs} << Submit{Submit::ask};
        QTest::newRow("tevo") << u"tevo"_qs << QStringList{u"Tevo"_qs} << Submit{Submit::open, Page::tevo};
        // The space is searched for as typed: it matches the three names that contain one.
        // Trimming would turn it into empty text and match all nine.
        QTest::newRow("a space, untrimmed")
            << u" "_qs << QStringList{u"Lead Sources"_qs, u"Possible Customers"_qs, u"Products & Services"_qs}
            << Submit{Submit::ask};
        QTest::newRow("a question") << u"who called today?"_qs << QStringList{} << Submit{Submit::ask};
    }
    void rules()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, matches);
        QFETCH(Submit, submit);
        // The listed pages and the action on Return come from two functions. Checking both on one
        // text keeps what is shown and what happens in step.
        QCOMPARE(names(pagesMatching(text)), matches);
        QCOMPARE(CommandPalette::submit(text), submit);
    }

    void returnOpensOrAsks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("open");
        // A page of "Tevo" in this table means that nothing was opened, since that is where the
        // store starts.
        QTest::newRow("empty stays") << QString() << u"Tevo"_qs << false << true;
        QTest::newRow("one match opens") << u"CALLS"_qs << u"Calls"_qs << false << false;
        QTest::newRow("two matches ask") << u"cal"_qs << u"Tevo"_qs << true << false;
        // The rule says ask, so the palette closes, yet the hub adds no line for a blank question.
        // That is why both flags are false here.
        QTest::newRow("a space is passed on") << u" "_qs << u"Tevo"_qs << false << false;
    }
    void returnOpensOrAsks()
    {
        QFETCH(QString, text);
        QFETCH(QString, page);
        QFETCH(bool, asked);
        QFETCH(bool, open);
        ShellWorld world;
        ShellState shell;
        // Starts with the chat closed and the palette open, so that opening one and closing the
        // other both show as changes.
        shell.setChatOpen(false);
        shell.setPalette(true);
        CommandPalette palette(world.hub, shell, world.store, world.crm(), world.tenant);
        auto* field = palette.findChild<QLineEdit*>(QStringLiteral("palette-field"));
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(world.store.page(), page);
        QCOMPARE(shell.palette(), open);
        QCOMPARE(!world.hub.chat().isEmpty(), asked);
        // Asking opens the chat, even when the hub then ignores a blank question.
        QCOMPARE(shell.chatOpen(), !open && page == u"Tevo");
        // The first line exists only in rows that asked. It must hold the text as typed.
        if (asked)
            QCOMPARE(world.hub.chat().first().text, text);
    }

    void rowsNavigateWhateverIsTyped()
    {
        ShellWorld world;
        ShellState shell;
        shell.setPalette(true);
        CommandPalette palette(world.hub, shell, world.store, world.crm(), world.tenant);
        palette.resize(1200, 800);
        palette.show();
        auto* field = palette.findChild<QLineEdit*>(QStringLiteral("palette-field"));
        // The palette has to take the focus for its field by itself, so that a user can type as
        // soon as it opens.
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(palette.findChild<QPushButton*>(QStringLiteral("palette-ask"))->isHidden());
        shoot(palette, u"palette-empty"_qs);

        QTest::keyClicks(field, u"lead"_qs);
        QCOMPARE(rows(palette), (QStringList{u"Lead Sources"_qs, u"Leads"_qs, u"Ask Tevo: \"lead\""_qs}));
        QTest::qWait(1); // new rows show and the card fits them once events run
        shoot(palette, u"palette-filtered"_qs);
        // Taken back, the text leaves every page and no ask row.
        field->clear();
        QVERIFY(palette.findChild<QPushButton*>(QStringLiteral("palette-ask"))->isHidden());
        // rows() would count a visible ask row too, so equality with the page table also rules
        // that row out.
        QCOMPARE(rows(palette).size(), qsizetype(navigation.size()));
        palette.findChild<QPushButton*>(QStringLiteral("palette-page-Leads"))->click();
        QCOMPARE(world.store.page(), u"Leads"_qs);
        QVERIFY(!shell.palette());
        // Clicking a page row opens the page and asks nothing, unlike Return on text with several
        // matches.
        QVERIFY(world.hub.chat().isEmpty());
    }

    void askRowSubmitsAndShowsTextAsIs()
    {
        ShellWorld world;
        ShellState shell;
        shell.setPalette(true);
        CommandPalette palette(world.hub, shell, world.store, world.crm(), world.tenant);
        palette.resize(1200, 800);
        auto* field = palette.findChild<QLineEdit*>(QStringLiteral("palette-field"));
        // Holds both markup and an ampersand: the button must escape the ampersand for display,
        // while the chat must receive the text unchanged.
        field->setText(u"<b>oil</b> & tires"_qs);
        auto* ask = palette.findChild<QPushButton*>(QStringLiteral("palette-ask"));
        QCOMPARE(ask->text(), u"Ask Tevo: \"<b>oil</b> && tires\""_qs); // "&&" draws one "&", no mnemonic
        shoot(palette, u"palette-ask"_qs);
        ask->click();
        QVERIFY(!shell.palette());
        QCOMPARE(world.hub.chat().first().text, u"<b>oil</b> & tires"_qs);
        // The answer's reveal ends before the hub goes.
        QTRY_VERIFY(!world.hub.thinking());

        const auto* hint = palette.findChild<QLabel*>(QStringLiteral("palette-hint"));
        QCOMPARE(hint->text(),
                 u"↩ ask · Ctrl+1–8 screens · Ctrl+J chat · Ctrl+R refresh · Ctrl+N add service · Esc close"_qs);
    }

    void escAndBackdropClose()
    {
        ShellWorld world;
        // Each way of closing gets a fresh state and palette. The world is shared, which works
        // because closing must leave its page and chat untouched.
        for (const bool backdrop : {false, true}) {
            ShellState shell;
            shell.setPalette(true);
            CommandPalette palette(world.hub, shell, world.store, world.crm(), world.tenant);
            palette.resize(1200, 800);
            palette.show();
            auto* field = palette.findChild<QLineEdit*>(QStringLiteral("palette-field"));
            // Return would open Calls for this text, so staying on "Tevo" shows that closing does
            // not submit.
            field->setText(u"calls"_qs);
            if (backdrop) {
                // A click on the card stays open; one beside it closes.
                QTest::mouseClick(&palette, Qt::LeftButton, {}, QPoint(600, 120));
                // The point at 600, 120 lies on the card, halfway across the 1200 wide palette.
                // The next click, near the lower left corner, falls on the backdrop.
                QVERIFY(shell.palette());
                QTest::mouseClick(&palette, Qt::LeftButton, {}, QPoint(40, 700));
            } else {
                QTest::keyClick(field, Qt::Key_Escape);
            }
            QVERIFY(!shell.palette());
            QCOMPARE(world.store.page(), u"Tevo"_qs);
            QVERIFY(world.hub.chat().isEmpty());
        }
    }
};

QUORVANE_TEST_MAIN(TestPalette)
#include "tst_palette.moc"

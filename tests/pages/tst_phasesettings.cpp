/*
 * Checks the settings page on two levels: table-driven tests call functions of the preferences
 * namespace directly, and widget tests click controls found by object name in a PhaseSettingsView.
 * An edit goes from a control into a draft, is written to the tenant store after a pause or when
 * the view hides, and is read back through store.tenant.data(). Those tests build their own
 * CatalogueFixture, so saved preferences do not leak between them, while one client serves the
 * whole class.
 */
#include "core/workspace/Store.h"
#include "kit/AccountCard.h"
#include "kit/SegmentedPicker.h"
#include "kit/SignInSheet.h"
#include "pages/PageContext.h"
#include "pages/settings/PhaseSettingsView.h"
#include "pages/settings/PreferenceRules.h"
#include "pages/settings/PreferencesAutosave.h"
#include "pages/settings/SettingsScreen.h"
#include "support/TestMain.h"

#include "../hub/HubWorld.h"
#include "CatalogueFixture.h"
#include "account/ClientWorld.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace quorvane;
using namespace Qt::StringLiterals;

using Days = QList<qint64>;

class PhaseSettingsTest : public QObject {
    Q_OBJECT

    test::ClientWorld m_world;
    // Declared after m_world and so destroyed before it, since the client is obtained from that
    // world.
    test::Client m_crm;

private Q_SLOTS:
    // Qt Test runs this once before the first test function. The widget tests dereference m_crm,
    // so it has to be filled here.
    void initTestCase() { m_crm = m_world.client(); }

    void toggledDay_data()
    {
        QTest::addColumn<Days>("days");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<bool>("on");
        QTest::addColumn<Days>("expected");
        // Switching a day on sorts the result: 1 lands in front of 2, not at the end where an
        // append would leave it.
        QTest::newRow("Sunday on, sorted in") << Days{2, 3, 4, 5, 6} << qint64(1) << true << Days{1, 2, 3, 4, 5, 6};
        QTest::newRow("Wednesday off") << Days{1, 2, 3, 4, 5, 6} << qint64(4) << false << Days{1, 2, 3, 5, 6};
        QTest::newRow("on again stays distinct") << Days{2, 2, 5} << qint64(5) << true << Days{2, 5};
        // Switching off removes both copies of 2 but does not sort, so 6 stays ahead of 4.
        QTest::newRow("off keeps unsorted order") << Days{6, 2, 4, 2} << qint64(2) << false << Days{6, 4};
        // An empty week is a valid result at this level; it is refused later, when the draft is
        // saved.
        QTest::newRow("last day off") << Days{3} << qint64(3) << false << Days{};
    }
    void toggledDay()
    {
        QFETCH(Days, days);
        QFETCH(qint64, day);
        QFETCH(bool, on);
        QFETCH(Days, expected);
        QCOMPARE(preferences::toggledDay(days, day, on), expected);
    }

    void stepped_data()
    {
        QTest::addColumn<int>("grid"); // 0 contacts a year, 1 days between, 2 call seconds
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("up");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("contacts at the top") << 0 << qint64(12) << true << qint64(12);
        QTest::newRow("contacts at the bottom") << 0 << qint64(1) << false << qint64(1);
        QTest::newRow("days up") << 1 << qint64(90) << true << qint64(91);
        QTest::newRow("days at the top") << 1 << qint64(365) << true << qint64(365);
        // One step of the call length is 30 seconds, so 120 becomes 150. At 600 and at 30 the
        // value stays put.
        QTest::newRow("seconds up") << 2 << qint64(120) << true << qint64(150);
        QTest::newRow("seconds at the top") << 2 << qint64(600) << true << qint64(600);
        QTest::newRow("seconds at the bottom") << 2 << qint64(30) << false << qint64(30);
        // A value between grid points moves to the next point in the chosen direction, not by a
        // full step: 125 goes up to 150, not 155, and down to 120, not 95.
        QTest::newRow("off grid up") << 2 << qint64(125) << true << qint64(150);
        QTest::newRow("off grid down") << 2 << qint64(125) << false << qint64(120);
        // A value outside the range is brought to the nearest bound even when the step points
        // further away: 5 stepped down gives 30, and 900 stepped up gives 600.
        QTest::newRow("below the range") << 2 << qint64(5) << false << qint64(30);
        QTest::newRow("above the range") << 2 << qint64(900) << true << qint64(600);
    }
    void stepped()
    {
        QFETCH(int, grid);
        QFETCH(qint64, value);
        QFETCH(bool, up);
        QFETCH(qint64, expected);
        // The order here must match the numbers in the grid column, which index this array.
        const preferences::Stepper grids[] = {preferences::annualContacts, preferences::contactDays,
                                              preferences::callSeconds};
        QCOMPARE(preferences::stepped(value, up, grids[grid]), expected);
    }

    void hourValues()
    {
        const QList<qint64> values = preferences::hourValues();
        // Quarter hours of a day give 24 * 4 = 96 values, and the closing 24:00 makes 97. Index 37
        // is 9 * 4 + 1, hence 09:15.
        QCOMPARE(values.size(), 97);
        QCOMPARE(preferences::hourText(values.first()), u"00:00"_s);
        QCOMPARE(preferences::hourText(values.at(37)), u"09:15"_s);
        QCOMPARE(preferences::hourText(values.last()), u"24:00"_s);
    }

    void serverGap_data()
    {
        QTest::addColumn<std::optional<ShopTevoRules>>("rules");
        QTest::addColumn<QString>("caption");
        const auto gap = [](std::optional<QString> text) {
            ShopTevoRules rules;
            rules.min_gap_days = Loose(std::move(text));
            return std::optional(rules);
        };
        QTest::newRow("no rules") << std::optional<ShopTevoRules>() << QString();
        QTest::newRow("no gap") << std::optional(ShopTevoRules()) << QString();
        QTest::newRow("number") << gap(u"45"_s)
                                << u"Your Quorvane CRM currently uses a 45-day gap between reminders."_s;
        // Text that is not a number gives an empty caption, the same as a null or absent gap, so
        // the word itself is not shown.
        QTest::newRow("a word") << gap(u"monthly"_s) << QString();
        QTest::newRow("null") << gap(std::nullopt) << QString();
    }
    void serverGap()
    {
        QFETCH(std::optional<ShopTevoRules>, rules);
        QFETCH(QString, caption);
        QCOMPARE(preferences::serverGapCaption(rules), caption);
    }

    void serverRuleRows_data()
    {
        QTest::addColumn<ShopTevoRules>("rules");
        QTest::addColumn<QStringList>("values"); // gap, automatic, phone, offer
        ShopTevoRules full;
        full.min_gap_days = Loose(u"14"_s);
        full.tevo_auto_enabled = true;
        full.business_phone = u"+1 416 555 0199"_s;
        // The bold tags must come back unchanged: the rows carry the offer's text as sent, neither
        // stripped nor escaped.
        full.current_offer = u"10% off <b>brakes</b>"_s;
        ShopTevoRules odd;
        odd.min_gap_days = Loose(u"soon"_s);
        odd.tevo_auto_enabled = false;
        odd.business_phone = u"555-0199"_s;
        ShopTevoRules one;
        one.min_gap_days = Loose(u"1"_s);
        QTest::newRow("every field") << full
                                     << QStringList{u"14 days"_s, u"On"_s, u"(416) 555-0199"_s,
                                                    u"10% off <b>brakes</b>"_s};
        // An automatic flag that was not sent reads as Off, while the other absent fields give
        // empty text.
        QTest::newRow("nothing sent") << ShopTevoRules() << QStringList{QString(), u"Off"_s, QString(), QString()};
        QTest::newRow("unreadable gap, short phone")
            << odd << QStringList{QString(), u"Off"_s, u"555-0199"_s, QString()};
        QTest::newRow("no singular") << one << QStringList{u"1 days"_s, u"Off"_s, QString(), QString()};
    }
    void serverRuleRows()
    {
        QFETCH(ShopTevoRules, rules);
        QFETCH(QStringList, values);
        const auto rows = preferences::serverRuleRows(rules);
        QStringList labels;
        QStringList shown;
        for (const auto& [label, value] : rows) {
            labels.append(label);
            shown.append(value);
        }
        // The labels are compared for each data row, so a missing value leaves an empty entry and
        // does not drop or move its row.
        QCOMPARE(labels, (QStringList{u"Minimum gap between reminders"_s, u"Automatic reminders"_s, u"Business phone"_s,
                                      u"Current offer"_s}));
        QCOMPARE(shown, values);
    }

    void signedOutSettingsHaveNoServerCard()
    {
        test::CatalogueFixture store;
        test::HubWorld hub;
        Store local{QStringList{}};
        SettingsScreen page({*m_crm, hub.hub, store.tenant, local});
        page.show();
        QVERIFY(page.preferences()->isVisible());
        // A null result means the card was not created at all, which is stricter than being
        // hidden.
        QVERIFY(!page.findChild<QWidget*>(u"settings-server-card"_s));
    }

    void tabsEditAndUndo()
    {
        test::CatalogueFixture store;
        // Set before the view is built, because the view takes its starting tab from the tenant.
        // Calls is segment 3.
        store.tenant.setSettingsTab(u"Calls"_s);
        PhaseSettingsView view(store.tenant, *m_crm);
        view.resize(760, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* tabs = view.findChild<SegmentedPicker*>(u"settings-tabs"_s);
        QCOMPARE(tabs->current(), 3);
        QCOMPARE(view.findChild<QLabel*>(u"panel-title"_s)->text(), u"Calls settings"_s);
        auto* answer = view.findChild<QCheckBox*>(u"pref-auto-answer"_s);
        QVERIFY(!answer->isEnabled() && !answer->isChecked());

        // Three steps inside the pause: one write.
        auto* up = view.findChild<QToolButton*>(u"pref-call-seconds-up"_s);
        // From the default of 120 seconds, three steps of 30 give 210. The label follows at once,
        // while the store is written after the pause, hence the waiting comparison below.
        for (int i = 0; i < 3; ++i)
            up->click();
        QCOMPARE(view.findChild<QLabel*>(u"pref-call-seconds-label"_s)->text(),
                 u"Maximum call duration: 210 seconds"_s);
        QTRY_COMPARE(store.tenant.data().preferences.maxCallSeconds, qint64(210));
        QCOMPARE(store.tenant.notice(), u"Settings saved locally."_s);
        // This pointer is used again after the tab changes, so the button has to live outside the
        // panel, which does not exist on the Account tab.
        auto* undo = view.findChild<QPushButton*>(u"settings-undo"_s);
        QVERIFY(undo->isVisible());
        QVERIFY(view.findChild<QWidget*>(u"settings-saved"_s)->isVisible());

        // Undo shows on every tab, the account card's included.
        tabs->segment(5)->click();
        QCOMPARE(store.tenant.settingsTab(), u"Account"_s);
        QVERIFY(!view.findChild<QWidget*>(u"settings-panel"_s));
        QVERIFY(view.findChild<AccountCard*>()->isVisible());
        QVERIFY(undo->isVisible());
        undo->click();
        // The three clicks were saved as one write, so a single undo goes from 210 back to 120. It
        // is compared without waiting: undo does not go through the pause.
        QCOMPARE(store.tenant.data().preferences.maxCallSeconds, qint64(120));
        QCOMPARE(store.tenant.notice(), u"Settings change undone."_s);
        QVERIFY(!undo->isVisible());

        // Returning to the tab must show the restored value. The label is looked up afresh because
        // the panel was removed in between.
        tabs->segment(3)->click();
        QCOMPARE(view.findChild<QLabel*>(u"pref-call-seconds-label"_s)->text(),
                 u"Maximum call duration: 120 seconds"_s);
    }

    void refusedDraftShowsTheError()
    {
        test::CatalogueFixture store;
        store.tenant.setSettingsTab(u"Calendar"_s);
        PhaseSettingsView view(store.tenant, *m_crm);
        view.show();
        // Days 2 to 6 are the default week, so one click on each switches all of them off.
        for (int day = 2; day <= 6; ++day)
            view.findChild<QPushButton*>(u"pref-day-%1"_s.arg(day))->click();
        // The draft accepts the empty week at once. The refusal comes with the delayed save, which
        // leaves the stored week as it was and shows no saved mark.
        QVERIFY(view.autosave().draft().workingDays.isEmpty());
        auto* failure = view.findChild<QLabel*>(u"settings-failure"_s);
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(
            failure->text(),
            u"Check contact limits, working hours, timezone and call duration. Select at least one working day."_s);
        QCOMPARE(store.tenant.data().preferences.workingDays, (Days{2, 3, 4, 5, 6}));
        QVERIFY(!view.findChild<QWidget*>(u"settings-saved"_s)->isVisible());
    }

    void hidingWritesAPendingEdit()
    {
        test::CatalogueFixture store;
        store.tenant.setSettingsTab(u"Leads"_s);
        PhaseSettingsView view(store.tenant, *m_crm);
        view.show();
        QCOMPARE(store.tenant.data().preferences, AgentPreferences()); // showing wrote nothing
        view.findChild<QToolButton*>(u"pref-annual-limit-up"_s)->click();
        // Hiding must write the pending edit before it returns: the next line compares without
        // waiting, so a write left to the pause would fail here.
        view.hide();
        QCOMPARE(store.tenant.data().preferences.annualContactLimit, qint64(4));
    }
};

// The include below brings in the meta-object code that a Q_OBJECT class defined in a .cpp needs;
// without it the test does not link.
QUORVANE_TEST_MAIN(PhaseSettingsTest)
#include "tst_phasesettings.moc"

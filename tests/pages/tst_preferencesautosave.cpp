/*
 * Exercises how edited preferences reach the tenant store by themselves: a draft handed to the
 * panel arms a timer, and the write happens when the timer fires, when the panel is flushed or
 * when it is destroyed. A table of scripted steps drives the panel with a hand-fired timer and
 * checks the write count, stored value, notice, undo value and failure at the end. Separate cases
 * cover an account switch during the pause, destruction with an edit pending, and the panel's own
 * timer. The panel has to be loaded before it is edited, and the store has to outlive it.
 */
#include "pages/settings/PreferencesAutosave.h"
#include "support/TestMain.h"

#include "CatalogueFixture.h"

#include <QDir>
#include <QFile>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

const QString savedNotice = u"Settings saved locally."_s;
const QString undoneNotice = u"Settings change undone."_s;
const QString rulesSentence =
    u"Check contact limits, working hours, timezone and call duration. Select at least one working day."_s;

// Stands in for the real delay so that a test decides when the pause ends. Starting it again while
// it runs just leaves it on, which is how several edits end in one firing.
class FakeTimer final : public AutosaveTimer {
public:
    void start() override { m_on = true; }
    void stop() override { m_on = false; }
    bool active() const override { return m_on; }
    // The half second passes.
    void elapse()
    {
        // The flag is cleared before the callback runs, so a handler that calls start() again
        // leaves the timer armed. Clearing it afterwards would wipe out that restart. A stopped
        // timer does not fire.
        if (std::exchange(m_on, false))
            fired();
    }

private:
    bool m_on = false;
};

// A store whose next saves fail: a folder stands where the account's sealed file goes.
struct Lock {
    QString path;
    explicit Lock(test::CatalogueFixture& store)
        : path(store.vaultPath + u'/' + TenantStore::recordName(store.tenant.identity()) + u".sealed"_s)
    {
    }
    void on() const
    {
        // mkpath cannot create a folder where a file already stands, so the sealed file goes
        // first. Its contents are lost; the checks in the table read the tenant's data in memory
        // instead.
        QFile::remove(path);
        QDir().mkpath(path);
    }
    // rmdir removes nothing but an empty folder, so calling this without on() leaves a real sealed
    // file alone.
    void off() const { QDir().rmdir(path); }
};

} // namespace

class PreferencesAutosaveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row is a script of steps followed by the state expected after the last one. The fixture
    // starts with a contact limit of 3, which is why 3 appears as the untouched or undone value.
    void autosave_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("writes");
        QTest::addColumn<qint64>("stored");  // annualContactLimit stored at the end
        QTest::addColumn<QString>("notice"); // the store's notice at the end
        QTest::addColumn<bool>("showsSaved");
        QTest::addColumn<qint64>("undoLimit"); // the undo value's limit; 0 when there is none
        QTest::addColumn<QString>("failure");  // how the shown failure begins
        const QStringList none;
        QTest::newRow("first show writes nothing")
            << none << 0 << qint64(3) << QString() << false << qint64(0) << QString();
        QTest::newRow("three edits, one write") << QStringList{u"edit 4"_s, u"edit 5"_s, u"edit 6"_s, u"pause"_s} << 1
                                                << qint64(6) << savedNotice << true << qint64(3) << QString();
        QTest::newRow("reverted before the pause") << QStringList{u"edit 4"_s, u"edit 3"_s, u"pause"_s} << 0
                                                   << qint64(3) << QString() << false << qint64(0) << QString();
        // The first pause stores 4 and the second is refused, so the earlier notice and the undo
        // value 3 survive while showsSaved turns false and the failure appears.
        QTest::newRow("no working day is refused")
            << QStringList{u"edit 4"_s, u"pause"_s, u"days off"_s, u"pause"_s} << 1 << qint64(4) << savedNotice << false
            << qint64(3) << rulesSentence;
        QTest::newRow("a working day back writes") << QStringList{u"days off"_s, u"pause"_s, u"days on"_s, u"pause"_s}
                                                   << 1 << qint64(3) << savedNotice << true << qint64(3) << QString();
        // Limits go 3, 4, 5 and back to 4. The undo is itself a write, making three, and it uses
        // up the undo value, so 3 can no longer be reached.
        QTest::newRow("undo reaches back one save")
            << QStringList{u"edit 4"_s, u"pause"_s, u"edit 5"_s, u"pause"_s, u"undo"_s} << 3 << qint64(4)
            << undoneNotice << false << qint64(0) << QString();
        QTest::newRow("an edit waiting at undo is dropped")
            << QStringList{u"edit 4"_s, u"pause"_s, u"edit 5"_s, u"undo"_s, u"pause"_s} << 2 << qint64(3)
            << undoneNotice << false << qint64(0) << QString();
        // The pause after unlocking writes the refused undo as an ordinary save: 3 is stored, the
        // notice is the saved one rather than the undone one, and the replaced 4 becomes the new
        // undo value.
        QTest::newRow("refused undo is retried")
            << QStringList{u"edit 4"_s, u"pause"_s, u"lock"_s, u"undo"_s, u"unlock"_s, u"pause"_s} << 2 << qint64(3)
            << savedNotice << true << qint64(4) << QString();
        QTest::newRow("refused undo sets no notice")
            << QStringList{u"edit 4"_s, u"pause"_s, u"notice"_s, u"lock"_s, u"undo"_s} << 1 << qint64(4) << QString()
            << false << qint64(3) << u"Unable to replace"_s;
        QTest::newRow("hiding writes at once")
            << QStringList{u"edit 7"_s, u"hide"_s} << 1 << qint64(7) << savedNotice << true << qint64(3) << QString();
    }
    void autosave()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, writes);
        QFETCH(qint64, stored);
        QFETCH(QString, notice);
        QFETCH(bool, showsSaved);
        QFETCH(qint64, undoLimit);
        QFETCH(QString, failure);

        test::CatalogueFixture store;
        // Rows that write nothing expect an empty notice, so whatever the fixture left there is
        // cleared first.
        store.tenant.setNotice(QString());
        const Lock lock(store);
        auto timer = std::make_unique<FakeTimer>();
        // The reference is taken before the pointer moves into the panel. It is usable only while
        // the panel keeps the timer, so the clock must not be touched after the panel is gone.
        FakeTimer& clock = *timer;
        PreferencesAutosave panel(store.tenant, std::move(timer));
        int written = 0;
        // Connected before load(), so the row without steps also proves that loading does not
        // count as a write.
        connect(&store.tenant, &TenantStore::dataChanged, this, [&] { ++written; });
        panel.load();
        QCOMPARE(panel.draft(), store.tenant.data().preferences);

        for (const QString& step : std::as_const(steps)) {
            // Read afresh at each step, because an undo or an earlier edit may have changed the
            // panel's draft.
            AgentPreferences draft = panel.draft();
            if (step.startsWith(u"edit "_s)) {
                draft.annualContactLimit = step.mid(5).toLongLong();
                panel.setDraft(draft);
            } else if (step == u"days off") {
                draft.workingDays.clear();
                panel.setDraft(draft);
            } else if (step == u"days on") {
                // These days must differ from the stored ones. If they matched, the draft would
                // count as reverted and the row would see no write.
                draft.workingDays = {4};
                panel.setDraft(draft);
            } else if (step == u"pause") {
                clock.elapse();
            } else if (step == u"undo") {
                panel.undoChange();
            } else if (step == u"hide") {
                panel.flush();
            } else if (step == u"lock") {
                lock.on();
            } else if (step == u"unlock") {
                lock.off();
            } else if (step == u"notice") {
                store.tenant.setNotice(QString());
            } else {
                QFAIL("unknown step");
            }
        }
        // Done before the comparisons because a failing QCOMPARE returns at once and would leave
        // the folder in place.
        lock.off();
        QCOMPARE(written, writes);
        QCOMPARE(store.tenant.data().preferences.annualContactLimit, stored);
        QCOMPARE(store.tenant.notice(), notice);
        QCOMPARE(panel.showsSaved(), showsSaved);
        QCOMPARE(panel.saved(), undoLimit != 0);
        // Zero stands for no undo value, so a row cannot use a limit of 0 as its undo target.
        QCOMPARE(panel.undo() ? panel.undo()->annualContactLimit : 0, undoLimit);
        // The failure is the store's sentence; a refused file write names its path, so only its start is fixed.
        QCOMPARE(panel.failure().has_value(), !failure.isEmpty());
        QVERIFY(panel.failure().value_or(QString()).startsWith(failure));
    }

    // An edit made for one account must neither be written to the next account nor saved late to
    // the first.
    void accountSwitchMidPauseWritesNowhere()
    {
        test::CatalogueFixture store;
        auto timer = std::make_unique<FakeTimer>();
        FakeTimer& clock = *timer;
        PreferencesAutosave panel(store.tenant, std::move(timer));
        panel.load();
        AgentPreferences draft = panel.draft();
        draft.annualContactLimit = 9;
        panel.setDraft(draft);
        QVERIFY(panel.pending());

        store.tenant.activate(u"bob@example.com"_s, &store.vault);
        QVERIFY(!panel.pending());
        // Both remaining routes to a write are tried after the switch, and neither may find
        // anything to save.
        clock.elapse();
        panel.flush();
        QCOMPARE(panel.draft(), AgentPreferences());
        QVERIFY(!panel.saved() && !panel.undo());
        QVERIFY(!store.vault.load<TenantWorkspace>(TenantStore::recordName(u"bob@example.com"_s)));
        // Read from the vault because the tenant now holds the other account. The limit is still
        // 3, so the 9 was dropped.
        const auto alice = store.vault.load<TenantWorkspace>(TenantStore::recordName(u"alice@example.com"_s));
        QCOMPARE(alice->preferences.annualContactLimit, qint64(3));
    }

    void destroyedWhilePendingWrites()
    {
        test::CatalogueFixture store;
        {
            // The inner scope destroys the panel while the store is still alive, with the timer
            // never fired, so the write can come only from destruction.
            PreferencesAutosave panel(store.tenant, std::make_unique<FakeTimer>());
            panel.load();
            AgentPreferences draft = panel.draft();
            draft.maxCallSeconds = 300;
            panel.setDraft(draft);
        }
        QCOMPARE(store.tenant.data().preferences.maxCallSeconds, qint64(300));
    }

    void standardTimerWaitsHalfASecond()
    {
        test::CatalogueFixture store;
        PreferencesAutosave panel(store.tenant);
        panel.load();
        AgentPreferences draft = panel.draft();
        draft.hidePrices = true;
        panel.setDraft(draft);
        // No events are processed between the edit and this check, so a timer cannot have fired
        // yet; a true value here would mean that the edit was written at once.
        QVERIFY(!store.tenant.data().preferences.hidePrices);
        // Runs the event loop until the write arrives, by default for up to five seconds.
        QTRY_VERIFY(store.tenant.data().preferences.hidePrices);
        QCOMPARE(store.tenant.notice(), savedNotice);
    }
};

QUORVANE_TEST_MAIN(PreferencesAutosaveTest)
#include "tst_preferencesautosave.moc"

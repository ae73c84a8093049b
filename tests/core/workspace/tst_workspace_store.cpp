/*
 * Runs Store against real folders and judges it by its state, its signals and the files it leaves
 * behind. Constructing a Store picks a folder from the arguments, opens the vault, loads or seeds
 * the workspace and marks interrupted jobs; a failure on that path leaves it locked, without a
 * vault. Tests therefore prepare or damage files first, construct the Store next, and finally
 * compare bytes or reload the record. init() wipes the two fixed folders, while self-test folders
 * have random names and must be noted in m_temporary for cleanup(). FileSizeLimit forces failed
 * writes for the whole process, so it lives in small scopes.
 */
#include "core/Error.h"
#include "core/workspace/Store.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

#include <csignal>
#include <sys/resource.h>

using namespace quorvane;

namespace {

// The specific reason follows this text directly, so the trailing space belongs to it.
const QString openingPrefix = QStringLiteral("Local storage could not be opened. Existing files were preserved. ");
// Replaces the opening error as soon as a change is attempted on a locked store.
const QString lockedSentence = QStringLiteral("Storage is locked; no changes were saved.");

// Only builds the path and creates nothing, so a test can check whether Store made the folder
// itself.
QString dataFolder(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + name;
}

// The vault keeps the record called "workspace" under this file name, which lets tests read or
// damage it behind the vault's back.
QString recordPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("workspace.sealed")); }

// A missing or unreadable file gives an empty array, the same as an empty file. Where that
// difference matters, the tests ask QFile::exists as well.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Ends the whole run, because a test on a half-written fixture would prove nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture file");
}

// Every file's content, by name: what "files left untouched" compares.
QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden files are included so that a leftover temporary file would show up as a difference.
    // Subfolders are not searched.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(dir.filePath(name)));
    return files;
}

// While it lives, writing a file beyond `bytes` fails. Tests run as root, where permissions cannot force
// a failed write.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process. Ignoring it turns a write past the limit into an
    // ordinary error that the code under test can report, so the signal is dealt with before the
    // limit is lowered.
    explicit FileSizeLimit(rlim_t bytes)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        struct rlimit tight = m_saved;
        // Only the soft limit drops. The hard limit stays as it was, so the destructor may raise
        // the soft one again without special rights.
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    // Undone in reverse order: the limit goes back first, so the default signal action is not
    // restored while writes can still exceed it.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    struct rlimit m_saved {};
    // The handler in place before, as returned by std::signal, so the destructor restores that one
    // and not simply the default.
    void (*m_previousHandler)(int);
};

// The fresh UUID as source ID keeps leads apart for the duplicate rule, so several can be added to
// one workspace.
Lead namedLead(const QString& name)
{
    return Lead(name, QString(), QString(), QString(), QStringLiteral("Test"), Uuid::create().text());
}

} // namespace

class WorkspaceStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so each one starts without
    // a key or record from the one before.
    void init()
    {
        QDir(dataFolder(QStringLiteral("QuorvaneDesktop"))).removeRecursively();
        QDir(dataFolder(QStringLiteral("QuorvaneDesktop-Demo"))).removeRecursively();
    }
    // Also runs after a failed check, which is why tests note a self-test folder as soon as its
    // Store exists, before checks that could return early.
    void cleanup()
    {
        for (const QString& folder : std::as_const(m_temporary))
            QDir(folder).removeRecursively();
        m_temporary.clear();
    }

    void firstNormalStart()
    {
        // An argument that is not a known flag has no effect on the choice of folder.
        Store store({QStringLiteral("quorvane-tevo")});
        const QString folder = dataFolder(QStringLiteral("QuorvaneDesktop"));
        QVERIFY(store.vault());
        QCOMPARE(store.vault()->root(), folder);
        // The key is created on the first start, but the record is not: an untouched workspace is
        // written no earlier than the first change.
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("local.key"))).size(), 32);
        QVERIFY(!QFile::exists(recordPath(folder)));
        QCOMPARE(store.workspace().business.name, QStringLiteral("My business"));
        QVERIFY(store.workspace().leads.isEmpty() && !store.workspace().demo);
        QCOMPARE(store.page(), QStringLiteral("Tevo"));
        QCOMPARE(store.filter(), QStringLiteral("All"));
        QVERIFY(store.search().isEmpty() && store.notice().isEmpty());
        // No error is an absent value, not an empty text.
        QCOMPARE(store.error(), std::nullopt);
        QVERIFY(!store.locked());
    }

    void folderPerFlag_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder"); // "temporary" for a fresh self-test folder
        // Seeded means that the demonstration is shown and already saved by the time the
        // constructor returns.
        QTest::addColumn<bool>("seeded");
        const QString normal = QStringLiteral("QuorvaneDesktop");
        const QString temporary = QStringLiteral("temporary");
        QTest::newRow("no flags") << QStringList{} << normal << false;
        QTest::newRow("demo") << QStringList{QStringLiteral("--demo")} << QStringLiteral("QuorvaneDesktop-Demo")
                              << true;
        // The flag comes second, after another argument, so it must be found wherever it stands in
        // the list.
        for (const char* flag :
             {"--smooth-qa", "--qa-mock", "--calls-smoke", "--phase1-ui", "--phase1-smoke", "--smoke", "--crm-smoke"})
            QTest::newRow(flag) << QStringList{QStringLiteral("--crm-base"), QString::fromLatin1(flag)} << temporary
                                << true;
        // Both flags are present and --demo even comes first, yet the self-test gets its
        // throw-away folder and not the shared demonstration one.
        QTest::newRow("self-test wins over demo")
            << QStringList{QStringLiteral("--demo"), QStringLiteral("--smoke")} << temporary << true;
        // This row and the next three require a whole argument to match exactly: a value, another
        // case, a trailing space or a prefix makes it an unknown argument.
        QTest::newRow("flag with a value") << QStringList{QStringLiteral("--smoke=1")} << normal << false;
        QTest::newRow("flag in other case") << QStringList{QStringLiteral("--SMOKE")} << normal << false;
        QTest::newRow("flag with a space") << QStringList{QStringLiteral("--demo ")} << normal << false;
        QTest::newRow("flag inside an argument") << QStringList{QStringLiteral("x--demo")} << normal << false;
    }
    void folderPerFlag()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(bool, seeded);
        Store store(arguments);
        QVERIFY(store.vault());
        const QString root = store.vault()->root();
        if (folder == u"temporary") {
            m_temporary << root;
            QCOMPARE(QFileInfo(root).path(), QDir::tempPath());
            // The name ends in a UUID in upper-case hex, grouped 8-4-4-4-12. The anchors reject
            // anything before or after it.
            QVERIFY2(
                QRegularExpression(QStringLiteral("^QuorvaneDesktop-Smoke-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(QFileInfo(root).fileName())
                    .hasMatch(),
                qPrintable(root));
        } else {
            QCOMPARE(root, dataFolder(folder));
        }
        QCOMPARE(store.workspace().demo, seeded);
        // A normal first start leaves no record behind, while a seeded one must, so the same flag
        // answers both checks.
        QCOMPARE(QFile::exists(recordPath(root)), seeded);
        if (seeded)
            QVERIFY(*store.vault()->load<Workspace>(QStringLiteral("workspace")) == store.workspace());
    }

    // Both stores are open together. A rename saved by the first must not reach the second, which
    // gets its own folder and the original seed.
    void selfTestRunsStartFresh()
    {
        Store first({QStringLiteral("--smoke")});
        m_temporary << first.vault()->root();
        QVERIFY(first.change([](Workspace& w) { w.business.name = QStringLiteral("Renamed"); }));
        Store second({QStringLiteral("--smoke")});
        m_temporary << second.vault()->root();
        QVERIFY(first.vault()->root() != second.vault()->root());
        QCOMPARE(second.workspace().business.name, QStringLiteral("DEMONSTRATION · Northstar Auto"));
    }

    // Only a self-test's own folder is ever removed: the owner's data folder survives every run.
    void throwAwayRemoval_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        // The part after the prefix is shorter than a full UUID, so it is the prefix that
        // qualifies a folder for removal, not a complete name.
        QTest::newRow("self-test folder") << QStringLiteral("QuorvaneDesktop-Smoke-0D3C1B52") << true;
        QTest::newRow("data folder") << QStringLiteral("QuorvaneDesktop") << false;
        // The prefix must open the folder name; finding it further in is not enough. The next row
        // shows that case counts as well.
        QTest::newRow("prefix inside the name") << QStringLiteral("Old-QuorvaneDesktop-Smoke-1") << false;
        QTest::newRow("other case") << QStringLiteral("quorvanedesktop-smoke-1") << false;
    }
    void throwAwayRemoval()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const test::TempFolder parent;
        Vault vault(parent.path(name));
        // Puts a record into the folder, so removal has to cope with one that is not empty.
        vault.saveData(QByteArrayLiteral("{}"), QStringLiteral("workspace"));
        Store::removeThrowAway(&vault);
        QCOMPARE(QDir(vault.root()).exists(), !removed);
        // A trailing slash names the same folder; a folder inside a throw-away one is not one itself.
        QVERIFY(Store::isThrowAway(parent.path(QStringLiteral("QuorvaneDesktop-Smoke-1/"))));
        // Only the last part of the path is judged. An enclosing throw-away folder does not make
        // its contents removable by themselves.
        QVERIFY(!Store::isThrowAway(parent.path(QStringLiteral("QuorvaneDesktop-Smoke-1/inner"))));
        // A locked store has no vault, so a null pointer must be accepted and do nothing.
        Store::removeThrowAway(nullptr);
    }

    void demonstrationFixture()
    {
        // Set up before the Store so that the seeded creation time can be compared with the
        // starting instant exactly, without a tolerance.
        test::ManualClock clock;
        const Instant started = Instant::now();
        // The lambda returns a copy and its Store is gone by then, so the later start really has
        // to read the record from disk.
        const Workspace demo = [] {
            Store store({QStringLiteral("--demo")});
            return store.workspace();
        }();
        QVERIFY(demo.demo);
        QCOMPARE(demo.business.name, QStringLiteral("DEMONSTRATION · Northstar Auto"));
        QCOMPARE(demo.business.currency, QStringLiteral("CAD"));
        QCOMPARE(demo.business.timezone, QStringLiteral("America/Toronto"));
        QVERIFY(demo.quotes.isEmpty() && demo.jobs.isEmpty() && demo.receipts.isEmpty() && demo.connections.isEmpty()
                && demo.messages.isEmpty());

        QCOMPARE(demo.items.size(), 1);
        const Item& item = demo.items.at(0);
        QCOMPARE(item.name, QStringLiteral("Oil change"));
        QCOMPARE(item.details, QStringLiteral("Synthetic development fixture; not a Quorvane offer."));
        QCOMPARE(item.cents, 8500);
        QCOMPARE(item.taxBasisPoints, 1300);
        QCOMPARE(item.conditions, QStringLiteral("Up to 5 litres. Owner inspection required for other vehicles."));
        QVERIFY(!item.custom && item.approved);

        QCOMPARE(demo.leads.size(), 1);
        const Lead& lead = demo.leads.at(0);
        QVERIFY(!lead.name.trimmed().isEmpty());
        // Both endings belong to names reserved for tests and examples, so the made-up customer
        // cannot have a real mailbox.
        QVERIFY2(lead.email.endsWith(u".test") || lead.email.endsWith(u"example.com"), qPrintable(lead.email));
        QVERIFY(lead.phone.isEmpty());
        QCOMPARE(lead.request, QStringLiteral("Oil change"));
        QCOMPARE(lead.source, QStringLiteral("Synthetic fixture"));
        QVERIFY(Uuid::parse(lead.sourceID) && lead.sourceID == lead.sourceID.toUpper());
        // The source ID is a UUID of its own, not the lead's identifier reused.
        QVERIFY(lead.sourceID != lead.id.text());
        QCOMPARE(lead.stage, QStringLiteral("New"));
        QVERIFY(lead.notes.isEmpty());
        QCOMPARE(lead.created, started);
        QCOMPARE(lead.lastContact, std::nullopt);
        // An hour before the start, so the demonstration opens with one follow-up already due, as
        // the first finding below confirms.
        QCOMPARE(lead.followUp, std::optional<Instant>(started.advanced(-3600)));
        QVERIFY(!lead.optOut && !lead.emailPermission && !lead.smsPermission);
        QCOMPARE(demo.insights().first(),
                 QStringLiteral("1 follow-ups are due. Review contact permission before sending."));

        // The next start loads the saved demonstration instead of seeding a new one.
        clock.advance(std::chrono::hours(5));
        // Five hours later a new seed would carry other times, so full equality shows that the
        // saved one was loaded.
        Store again({QStringLiteral("--demo")});
        QVERIFY(again.workspace() == demo);
    }

    void changeSavesThenPublishes()
    {
        Store store({});
        // Notice and error are set before the spies exist, so the counts below cover only what
        // change() emits.
        store.setNotice(QStringLiteral("Kept notice"));
        store.setError(QStringLiteral("Earlier error"));
        QSignalSpy published(&store, &Store::workspaceChanged);
        QSignalSpy errors(&store, &Store::errorChanged);

        // A mutation that changes nothing is saved and published too.
        QVERIFY(store.change([](Workspace&) {}));
        QCOMPARE(published.size(), 1);
        QCOMPARE(store.error(), std::nullopt);
        // A successful change clears the earlier error, and that clearing is announced once.
        QCOMPARE(errors.size(), 1);
        QVERIFY(*store.vault()->load<Workspace>(QStringLiteral("workspace")) == store.workspace());

        // Created outside the mutation so that the stored lead can be compared with it afterwards.
        const Lead lead = namedLead(QStringLiteral("Ann"));
        QVERIFY(store.change([&](Workspace& w) { w.add(lead); }));
        QCOMPARE(published.size(), 2);
        // The signal carries the workspace itself, and that value must already be the new state.
        QVERIFY(published.last().at(0).value<Workspace>() == store.workspace());
        QCOMPARE(store.workspace().leads, QList<Lead>{lead});
        QVERIFY(*store.vault()->load<Workspace>(QStringLiteral("workspace")) == store.workspace());
        // Success clears the error but leaves the notice alone.
        QCOMPARE(store.notice(), QStringLiteral("Kept notice"));
    }

    void refusedChangeKeepsEverything_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("rule refuses") << false;
        QTest::newRow("save fails") << true;
    }
    void refusedChangeKeepsEverything()
    {
        QFETCH(bool, saveFails);
        Store store({});
        // Gives the store a saved record first, so there is both a state in memory and a file that
        // a failed change could damage.
        QVERIFY(store.change([](Workspace& w) { w.add(namedLead(QStringLiteral("Ann"))); }));
        const Workspace before = store.workspace();
        const QString path = recordPath(store.vault()->root());
        const QByteArray file = readFile(path);
        QSignalSpy published(&store, &Store::workspaceChanged);

        // Declared outside the branches so that the size limit is lifted before the checks below
        // run.
        bool changed;
        if (saveFails) {
            // The existing record would fit with 100 bytes to spare, but 8192 characters of notes
            // cannot. The lead itself is valid, so the failure comes from saving and not from a
            // rule.
            const FileSizeLimit limit(rlim_t(file.size() + 100));
            changed = store.change([](Workspace& w) {
                Lead big = namedLead(QStringLiteral("Bo"));
                big.notes = QString(8192, u'n');
                w.add(big);
            });
        } else {
            changed = store.change([](Workspace& w) {
                // Altered before the refused add, so the check on the workspace shows that a
                // mutation which throws halfway leaves no trace of its earlier steps.
                w.business.name = QStringLiteral("Changed first");
                w.add(namedLead(QStringLiteral(" \n ")));
            });
        }
        QVERIFY(!changed);
        QVERIFY(store.workspace() == before);
        // Even when the write fails partway, the old record must stay complete, byte for byte.
        QCOMPARE(readFile(path), file);
        QCOMPARE(published.size(), 0);
        QVERIFY(store.error().has_value());
        // The text of a failed save depends on the system, so it only has to be present; the
        // rule's sentence is fixed.
        if (saveFails)
            QVERIFY2(!store.error()->isEmpty(), "a failed save shows its reason");
        else
            QCOMPARE(*store.error(), QStringLiteral("Customer name is required."));
        // The store remains usable after a refusal: its vault still opens the record and finds the
        // earlier state.
        QVERIFY(*store.vault()->load<Workspace>(QStringLiteral("workspace")) == before);
    }

    void lockedStore_data()
    {
        // The number selects a case in lockedStore(): 0 a key of the wrong size, 1 a record
        // without a key, 2 an altered record, 3 a readable record of the wrong shape.
        QTest::addColumn<int>("damage");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason"); // empty: the system's own text, not checked
        QTest::newRow("short key") << 0 << QStringList{}
                                   << QStringLiteral("Invalid local key. Restore the app folder from backup.");
        QTest::newRow("key missing beside records")
            << 1 << QStringList{} << QStringLiteral("Local encryption key is missing. Data has not been overwritten.");
        QTest::newRow("damaged record") << 2 << QStringList{} << QString();
        QTest::newRow("not a workspace") << 3 << QStringList{}
                                         << QStringLiteral("The data couldn’t be read because “business” is missing.");
        QTest::newRow("demonstration record not a workspace")
            << 3 << QStringList{QStringLiteral("--demo")}
            << QStringLiteral("The data couldn’t be read because “business” is missing.");
    }
    void lockedStore()
    {
        QFETCH(int, damage);
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        // Must name the folder that Store will choose for the same arguments, or the damage would
        // go unnoticed.
        const QString folder = dataFolder(arguments.contains(u"--demo") ? QStringLiteral("QuorvaneDesktop-Demo")
                                                                        : QStringLiteral("QuorvaneDesktop"));
        switch (damage) {
        case 0:
            // Half of the 32 bytes a key has.
            writeFile(QDir(folder).filePath(QStringLiteral("local.key")), QByteArray(16, 'k'));
            break;
        case 1:
            // No key is written, and init() removed any earlier one. A newly made key could not
            // open an existing record, so the store must refuse instead of creating one.
            writeFile(recordPath(folder), QByteArray(64, 's'));
            break;
        case 2: {
            // This short-lived vault makes a valid key and record, so the single altered bit is
            // all that is wrong.
            Vault(folder).save(Workspace(), QStringLiteral("workspace"));
            QByteArray sealed = readFile(recordPath(folder));
            // Exclusive-or with 1 changes the byte whatever its value was, so the damage is
            // certain.
            sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 0x01);
            writeFile(recordPath(folder), sealed);
            break;
        }
        case 3:
            // Decrypts properly and is valid JSON, but has no "business", so the failure arises
            // when the workspace is read from it.
            Vault(folder).saveData(R"({"items":[]})", QStringLiteral("workspace"));
            break;
        }
        // Taken after the damage and before the Store, so it also shows that no key or other file
        // was added.
        const auto files = filesIn(folder);

        Store store(arguments);
        QVERIFY(store.locked());
        QCOMPARE(store.vault(), nullptr);
        QVERIFY(store.error().has_value());
        QVERIFY2(store.error()->startsWith(openingPrefix), qPrintable(*store.error()));
        if (!reason.isEmpty())
            QCOMPARE(*store.error(), openingPrefix + reason);
        else
            QVERIFY(store.error()->size() > openingPrefix.size());
        // Holds with --demo too: an unreadable demonstration record is neither replaced by nor
        // shown as a fresh seed.
        QVERIFY(!store.workspace().demo);

        bool ran = false;
        // The refusal comes before the mutation runs, so its side effects do not happen either.
        QVERIFY(!store.change([&](Workspace&) { ran = true; }));
        QVERIFY(!ran);
        QCOMPARE(*store.error(), lockedSentence);
        // A second attempt gives the same sentence, so the message neither grows nor returns to
        // the opening error.
        QVERIFY(!store.change([&](Workspace&) { ran = true; }));
        QCOMPARE(*store.error(), lockedSentence);
        QCOMPARE(filesIn(folder), files);
    }

    void failedSeedingLocksWithTheDemonstrationOnShow()
    {
        {
            // Room for the 32-byte key, not for the seeded record.
            const FileSizeLimit limit(64);
            Store store({QStringLiteral("--demo")});
            QVERIFY(store.locked());
            QVERIFY(store.error()->startsWith(openingPrefix));
            // The demonstration stays visible although it could not be saved, so a locked store is
            // not necessarily showing an empty workspace.
            QVERIFY(store.workspace().demo);
            QCOMPARE(store.workspace().business.name, QStringLiteral("DEMONSTRATION · Northstar Auto"));
        }
        // The failed write must not leave a partial record, which the next start would try to
        // load.
        QVERIFY(!QFile::exists(recordPath(dataFolder(QStringLiteral("QuorvaneDesktop-Demo")))));
    }

    void restartMarksRunningJobsUncertain()
    {
        test::ManualClock clock;
        const QString folder = dataFolder(QStringLiteral("QuorvaneDesktop"));
        Workspace saved;
        Job running(QStringLiteral("a"), QStringLiteral("Running job"), false);
        // A job has to pass through queued on its way to running, as real jobs do, so the audit
        // already holds entries that the repair must keep.
        running.transition(TaskState::queued, QStringLiteral("go"));
        running.transition(TaskState::running, QStringLiteral("started"), QStringLiteral("step 1"));
        Job queued(QStringLiteral("b"), QStringLiteral("Queued job"), true);
        queued.transition(TaskState::queued, QStringLiteral("go"));
        saved.jobs = {running, queued};
        // Saved through a vault directly, standing for a run that ended while a job was still
        // running.
        Vault(folder).save(saved, QStringLiteral("workspace"));
        // Moves the present away from the earlier audit entries, so the date check below proves
        // that the new entry is stamped at the restart.
        clock.advance(std::chrono::minutes(3));

        Store store({});
        QVERIFY(!store.locked());
        const Job& repaired = store.workspace().jobs.at(0);
        QCOMPARE(repaired.state, TaskState::uncertain);
        // The repair adds exactly one entry to the history.
        QCOMPARE(repaired.audit.size(), running.audit.size() + 1);
        QCOMPARE(repaired.audit.last().comment,
                 QStringLiteral("Application restarted before verification. Inspect source before retrying."));
        QCOMPARE(repaired.audit.last().date, Instant::now());
        QCOMPARE(repaired.evidence, running.evidence);
        // Only the running job is in doubt after a restart; the queued one must come back
        // unchanged, audit included.
        QVERIFY(store.workspace().jobs.at(1) == queued);
        // The repair is written to disk during the start and not left for the next change.
        QVERIFY(*store.vault()->load<Workspace>(QStringLiteral("workspace")) == store.workspace());

        // With nothing running, a start writes nothing.
        const QByteArray file = readFile(recordPath(folder));
        // The job is now uncertain, so this start finds nothing to repair, and the record must
        // keep its exact bytes.
        Store again({});
        QVERIFY(again.workspace() == store.workspace());
        QCOMPARE(readFile(recordPath(folder)), file);
    }

    void failedRepairLocksWithTheLoadedWorkspaceOnShow()
    {
        const QString folder = dataFolder(QStringLiteral("QuorvaneDesktop"));
        Workspace saved;
        Job running(QStringLiteral("a"), QStringLiteral("Running job"), false);
        running.transition(TaskState::queued, QStringLiteral("go"));
        running.transition(TaskState::running, QStringLiteral("started"));
        saved.jobs = {running};
        Vault(folder).save(saved, QStringLiteral("workspace"));
        // Taken while the limit is still normal; the record's size in this map then serves as the
        // limit.
        const auto files = filesIn(folder);
        {
            // The repaired record carries one more audit line, so it no longer fits.
            const FileSizeLimit limit(rlim_t(files.value(QStringLiteral("workspace.sealed")).size()));
            Store store({});
            QVERIFY(store.locked());
            QCOMPARE(store.vault(), nullptr);
            QVERIFY2(store.error()->startsWith(openingPrefix), qPrintable(*store.error()));
            // The workspace on show is the one loaded, with its job still marked running, because
            // the repair could not be saved.
            QVERIFY(store.workspace() == saved);
        }
        QCOMPARE(filesIn(folder), files);
    }

    void pageAssignments()
    {
        Store store({QStringLiteral("--crm-smoke")});
        m_temporary << store.vault()->root();
        // The two signals differ: pageAssigned reports every call, pageChanged only a new value.
        // Three calls give three assignments but two changes, since the second "Leads" changes
        // nothing.
        QSignalSpy pages(&store, &Store::pageChanged);
        QSignalSpy assigned(&store, &Store::pageAssigned);
        store.setPage(QStringLiteral("Leads"));
        store.setPage(QStringLiteral("Leads"));
        // Page names are not checked against a list; an unknown one is stored and announced like
        // the others.
        store.setPage(QStringLiteral("No such page"));
        QStringList names;
        for (const QList<QVariant>& assignment : std::as_const(assigned))
            names << assignment.at(0).toString();
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Leads"), QStringLiteral("Leads"), QStringLiteral("No such page")}));
        QCOMPARE(store.page(), QStringLiteral("No such page"));
        QCOMPARE(pages.size(), 2);
    }

private:
    // Self-test folders made by the current test. Their names are random, so cleanup() cannot work
    // them out and relies on this list.
    QStringList m_temporary;
};

// As the class with Q_OBJECT is defined in this source file, the moc output must be included below
// it for the slots to be found.
QUORVANE_TEST_MAIN(WorkspaceStoreTest)
#include "tst_workspace_store.moc"

/*
 * Exercises the store that keeps one workspace per identity in a vault. Activating an identity
 * loads its record or starts with defaults; update and approve then change the workspace, save it,
 * and only after that publish it through data() and dataChanged. When opening, validating or
 * saving fails, the calls return false and leave a sentence in error(), while the published data
 * and the file keep their earlier state. The tests check both sides, reading the vault and the raw
 * sealed file next to what the store reports.
 */
#include "core/Vault.h"
#include "core/tenant/TenantStore.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <memory>

using namespace quorvane;

namespace {

// Expected when a change is attempted on a store that is not ready, whether it was never activated
// or failed to open.
const QString lockedSentence = QStringLiteral("Storage is locked.");
// Expected right after an activation that could not read the record. A later refused change
// replaces it with the locked sentence.
const QString unopenedSentence = QStringLiteral(
    "Could not open this account's local data. Existing files are preserved.");
const QString entrySentence = QStringLiteral(
    "Enter a name, supported currency and fixed price between 0 and 1,000,000.");
const QString preferencesSentence = QStringLiteral(
    "Check contact limits, working hours, timezone and call duration. Select at least one working day.");
// The two identities differ only in the part after the bar, so tests that use both show that the
// whole string decides which record is used.
const QString alice = QStringLiteral("client:https://app.quorvane.com|alice@shop.example");
const QString bob = QStringLiteral("client:https://app.quorvane.com|bob@shop.example");

CatalogueEntry entry(const QString& name, qint64 cents = 8500)
{
    return CatalogueEntry(name, QString(), cents, QString(), QStringLiteral("CAD"), std::nullopt);
}

QStringList namesOf(const TenantStore& store)
{
    QStringList names;
    for (const CatalogueEntry& e : store.data().catalogue)
        names.append(e.item.name);
    return names;
}

// Repeats the vault's file layout, the record name plus ".sealed" directly under the root, so that
// tests can look at or damage the file without going through the vault.
QString sealedPath(const Vault& vault, const QString& identity)
{
    return QDir(vault.root()).filePath(TenantStore::recordName(identity) + QStringLiteral(".sealed"));
}

// A file that cannot be opened gives an empty array, so a missing file and an empty one look
// alike. Tests that need to know the difference use QFile::exists.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The vault and its folder are the only shared fixture. Each test creates its own stores as local
// variables, so none of them outlives the vault it was given.
class TenantStoreTest : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    // Declared after m_folder, so it is destroyed first, while its folder still exists. Stores
    // receive only the bare pointer, and init() replaces the vault between tests.
    std::unique_ptr<Vault> m_vault;

private Q_SLOTS:
    // Qt Test calls this before each test and each data row. A random folder name keeps one row's
    // records from being found by the next.
    void init() { m_vault = std::make_unique<Vault>(m_folder.path(QUuid::createUuid().toString(QUuid::Id128))); }

    // A store that was never activated can be read, and then shows a default workspace, but it
    // refuses changes by returning false instead of throwing.
    void newStoreRefusesChanges()
    {
        TenantStore store;
        QVERIFY(!store.ready());
        QVERIFY(store.identity().isEmpty());
        QCOMPARE(store.settingsTab(), QStringLiteral("Account"));
        QVERIFY(store.data() == TenantWorkspace());
        QVERIFY(!store.update([](TenantWorkspace& w) { w.preferences.name = QStringLiteral("Max"); }));
        QCOMPARE(store.error().value_or(QString()), lockedSentence);
        QVERIFY(!store.approve({entry(QStringLiteral("Oil change"))}));
        QVERIFY(store.notice().isEmpty());
        QVERIFY(store.data() == TenantWorkspace());
    }

    void recordNameHashesTheIdentityAsGiven()
    {
        // Builds the name independently of the store: the prefix and the SHA-256 of the UTF-8 text
        // in hex. 32 bytes give 64 digits, so the name has a fixed length and holds nothing that a
        // file system would object to.
        const QString expected = QStringLiteral("tenant-")
                                 + QString::fromLatin1(
                                     QCryptographicHash::hash(alice.toUtf8(), QCryptographicHash::Sha256).toHex());
        QCOMPARE(TenantStore::recordName(alice), expected);
        QVERIFY(QRegularExpression(QStringLiteral("^tenant-[0-9a-f]{64}$")).match(expected).hasMatch());
        // The identity is hashed without folding its case, so two spellings would get two separate
        // records. Normalising here later would make existing records unreachable under their old
        // names.
        QVERIFY(TenantStore::recordName(alice.toUpper()) != expected);
    }

    void firstChangeCreatesTheRecord()
    {
        TenantStore store;
        // The spy must exist before activate(), which has already changed the state by the time it
        // returns.
        QSignalSpy ready(&store, &TenantStore::readyChanged);
        store.activate(alice, m_vault.get());
        QVERIFY(store.ready());
        QCOMPARE(ready.count(), 1);
        QVERIFY(!store.error());
        QCOMPARE(store.identity(), alice);
        QVERIFY(store.data() == TenantWorkspace());
        // Opening an identity without a record counts as success but writes nothing. The file
        // appears with the first change.
        QVERIFY(!QFile::exists(sealedPath(*m_vault, alice)));

        // Even an empty batch is saved and reported, so the call creates the record although the
        // workspace still equals the defaults.
        QVERIFY(store.approve({}));
        QCOMPARE(store.notice(), QStringLiteral("Added 0 items. Skipped 0 duplicates; existing prices were kept."));
        QVERIFY(QFile::exists(sealedPath(*m_vault, alice)));
        QVERIFY(m_vault->load<TenantWorkspace>(TenantStore::recordName(alice)) == TenantWorkspace());
    }

    // Observers never see data that is not on disk yet.
    void publishesOnlyWhatWasSaved()
    {
        TenantStore store;
        store.activate(alice, m_vault.get());
        int checked = 0;
        // The slot runs directly inside the emission, so it sees the disk exactly as it is when
        // observers are told. A failed QVERIFY leaves only the lambda and skips the counter, which
        // the count below then catches as well.
        connect(&store, &TenantStore::dataChanged, this, [&] {
            QVERIFY(m_vault->load<TenantWorkspace>(TenantStore::recordName(alice)) == store.data());
            ++checked;
        });
        QVERIFY(store.update([](TenantWorkspace& w) { w.preferences.name = QStringLiteral("Max"); }));
        QCOMPARE(checked, 1);
        QCOMPARE(store.data().preferences.name, QStringLiteral("Max"));
    }

    void identitiesAreIsolated()
    {
        TenantStore store;
        store.activate(alice, m_vault.get());
        QVERIFY(store.approve({entry(QStringLiteral("Oil change"))}));
        // The same store switches over without being closed first; what alice added must be gone
        // from data() at once.
        store.activate(bob, m_vault.get());
        QVERIFY(store.ready());
        QVERIFY(store.data() == TenantWorkspace());
        QVERIFY(store.approve({entry(QStringLiteral("Brake pads"))}));
        QVERIFY(store.update([](TenantWorkspace& w) { w.preferences.currency = QStringLiteral("USD"); }));

        store.activate(alice, m_vault.get());
        QCOMPARE(namesOf(store), QStringList{QStringLiteral("Oil change")});
        // Bob's currency was changed in the meantime, so a value carried over between identities
        // would show here as USD.
        QCOMPARE(store.data().preferences.currency, QStringLiteral("CAD"));
        const TenantWorkspace aliceData = store.data();

        // As after a restart: a new store over a new vault on the same folder reads the same values.
        Vault reopened(m_vault->root());
        TenantStore second;
        second.activate(alice, &reopened);
        QVERIFY(second.ready());
        QVERIFY(second.data() == aliceData);
        second.activate(bob, &reopened);
        QCOMPARE(namesOf(second), QStringList{QStringLiteral("Brake pads")});
        // An identity without a record starts with defaults, even in a vault that holds records of
        // others.
        second.activate(QStringLiteral("local:7B0F6F3C-2C4E-4A59-9F0B-3E1D2C5A6B7C"), &reopened);
        QVERIFY(second.ready());
        QVERIFY(second.data() == TenantWorkspace());
    }

    void sameIdentityIsNotReadAgain()
    {
        TenantStore store;
        store.activate(alice, m_vault.get());
        QVERIFY(store.approve({entry(QStringLiteral("Oil change"))}));
        store.setNotice(QStringLiteral("Settings saved locally."));
        store.setSettingsTab(QStringLiteral("Calls"));
        const TenantWorkspace before = store.data();
        // With the record gone and a null vault passed below, a second read could not go
        // unnoticed: it would either empty the data or fail to open.
        QFile::remove(sealedPath(*m_vault, alice));
        QSignalSpy anything(&store, &TenantStore::dataChanged);
        store.activate(alice, nullptr);
        QVERIFY(store.ready());
        QVERIFY(store.data() == before);
        QCOMPARE(store.notice(), QStringLiteral("Settings saved locally."));
        QCOMPARE(store.settingsTab(), QStringLiteral("Calls"));
        QCOMPARE(anything.count(), 0);
        // The vault of the first activation is still the one saved to.
        QVERIFY(store.approve({entry(QStringLiteral("Brake pads"))}));
        // The file was deleted above, so its return shows that the save went through the vault
        // that the store had kept.
        QVERIFY(QFile::exists(sealedPath(*m_vault, alice)));
    }

    void failedOpening_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("no vault") << QStringLiteral("no vault");
        QTest::newRow("truncated file") << QStringLiteral("truncate");
        QTest::newRow("flipped byte") << QStringLiteral("flip");
        QTest::newRow("copied from another identity") << QStringLiteral("copy");
        QTest::newRow("record missing a key") << QStringLiteral("json");
    }
    // Each row leaves something different under alice's name that cannot be opened. All must end
    // the same way: store not ready, data back to defaults, and the file untouched.
    void failedOpening()
    {
        QFETCH(QString, damage);
        const QString path = sealedPath(*m_vault, alice);
        // Bob's sealed file is intact and can be opened under his own record name. It has to fail
        // under alice's, so the sealed content is bound to the name and files cannot be swapped.
        if (damage == QStringLiteral("copy")) {
            TenantStore other;
            other.activate(bob, m_vault.get());
            QVERIFY(other.approve({entry(QStringLiteral("Oil change"))}));
            QVERIFY(QFile::copy(sealedPath(*m_vault, bob), path));
        } else if (damage == QStringLiteral("json")) {
            // The vault seals this text properly, so unsealing works and the failure comes from
            // decoding: the preferences hold a name and none of the other required keys.
            m_vault->saveData(R"({"preferences":{"name":"Tevo"},"catalogue":[]})", TenantStore::recordName(alice));
        } else if (damage != QStringLiteral("no vault")) {
            TenantStore writer;
            writer.activate(alice, m_vault.get());
            QVERIFY(writer.approve({entry(QStringLiteral("Oil change"))}));
            QByteArray bytes = contentsOf(path);
            // Cutting changes the length, while flipping the lowest bit of byte 20 keeps it. The
            // second case shows that the content itself is verified, not just the size.
            if (damage == QStringLiteral("truncate"))
                bytes.chop(5);
            else
                bytes[20] = char(bytes[20] ^ 0x01);
            // The file object is closed when this block ends, so the damaged bytes are on disk
            // before they are read again below.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
        }
        const QByteArray onDisk = contentsOf(path);

        TenantStore store;
        // Opening bob first gives the store a notice and a selected tab, and in the "copy" row a
        // catalogue too. The failed switch must clear them rather than leave one identity's state
        // showing under another.
        store.activate(bob, m_vault.get());
        store.setNotice(QStringLiteral("Settings saved locally."));
        store.setSettingsTab(QStringLiteral("Stats"));
        store.activate(alice, damage == QStringLiteral("no vault") ? nullptr : m_vault.get());
        QVERIFY(!store.ready());
        QCOMPARE(store.error().value_or(QString()), unopenedSentence);
        QVERIFY(store.data() == TenantWorkspace());
        QVERIFY(store.notice().isEmpty());
        QCOMPARE(store.settingsTab(), QStringLiteral("Account"));

        QVERIFY(!store.approve({entry(QStringLiteral("Brake pads"))}));
        QCOMPARE(store.error().value_or(QString()), lockedSentence);
        // If a refused change still wrote the default workspace, it would destroy a record that
        // might yet be recovered, so the bytes must be the same as before.
        QCOMPARE(contentsOf(path), onDisk);

        // Activating the same identity again does nothing, even with a working vault.
        store.activate(alice, m_vault.get());
        // The identity is remembered even though opening it failed, so this call returns early.
        // The error is still the one from the refused approve, which shows that nothing was tried
        // again.
        QVERIFY(!store.ready());
        QCOMPARE(store.error().value_or(QString()), lockedSentence);
    }

    void approveNotices_data()
    {
        QTest::addColumn<QStringList>("batch");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("grown");
        // Each noun follows its own count: "1 duplicate" but "2 items", and zero takes the plural,
        // as in "0 duplicates".
        QTest::newRow("two new, one present")
            << QStringList{QStringLiteral("Brake pads"), QStringLiteral("OIL-CHANGE"), QStringLiteral("Alignment")}
            << QStringLiteral("Added 2 items. Skipped 1 duplicate; existing prices were kept.") << 2;
        QTest::newRow("one new") << QStringList{QStringLiteral("Brake pads")}
                                 << QStringLiteral("Added 1 item. Skipped 0 duplicates; existing prices were kept.")
                                 << 1;
        QTest::newRow("all duplicates") << QStringList{QStringLiteral("oil change"), QStringLiteral("Oil  Change!")}
                                        << QStringLiteral(
                                               "Added 0 items. Skipped 2 duplicates; existing prices were kept.")
                                        << 0;
        QTest::newRow("empty batch") << QStringList{}
                                     << QStringLiteral(
                                            "Added 0 items. Skipped 0 duplicates; existing prices were kept.")
                                     << 0;
    }
    void approveNotices()
    {
        QFETCH(QStringList, batch);
        QFETCH(QString, notice);
        QFETCH(int, grown);
        TenantStore store;
        store.activate(alice, m_vault.get());
        // The first entry costs 7900 and the batch uses the default of 8500, so a duplicate that
        // replaced the stored price would be noticed below.
        QVERIFY(store.approve({entry(QStringLiteral("Oil change"), 7900)}));
        QList<CatalogueEntry> entries;
        for (const QString& name : batch)
            entries.append(entry(name));
        QVERIFY(store.approve(entries));
        QCOMPARE(store.notice(), notice);
        // One entry was there before the batch, so the row "two new, one present" must end with 1
        // + 2 = 3.
        QCOMPARE(store.data().catalogue.size(), 1 + grown);
        QCOMPARE(store.data().catalogue.first().item.cents, 7900);
        QVERIFY(m_vault->load<TenantWorkspace>(TenantStore::recordName(alice)) == store.data());
    }

    void refusedChangesKeepDataAndNotice()
    {
        TenantStore store;
        store.activate(alice, m_vault.get());
        QVERIFY(store.approve({entry(QStringLiteral("Oil change"))}));
        const QString notice = store.notice();
        const TenantWorkspace before = store.data();
        const QByteArray onDisk = contentsOf(sealedPath(*m_vault, alice));

        // The first entry is valid and the second is not. Neither is added, and the notice of the
        // earlier success stays.
        QVERIFY(!store.approve({entry(QStringLiteral("Brake pads")), entry(QStringLiteral("Wash"), -100)}));
        QCOMPARE(store.error().value_or(QString()), entrySentence);
        QCOMPARE(store.notice(), notice);

        // 25 minutes is not an allowed call duration, whereas the 45 used further down is. The
        // edit works on a copy, so the refused value never reaches data().
        QVERIFY(!store.update([](TenantWorkspace& w) { w.preferences.slotMinutes = 25; }));
        QCOMPARE(store.error().value_or(QString()), preferencesSentence);

        // A RuleError thrown by the edit itself is caught as well and its text shown as it is, so
        // callers can refuse a change from inside the function they pass.
        QVERIFY(!store.update([](TenantWorkspace&) { throw RuleError::invalid(QStringLiteral("Nope.")); }));
        QCOMPARE(store.error().value_or(QString()), QStringLiteral("Nope."));

        QVERIFY(store.data() == before);
        QCOMPARE(contentsOf(sealedPath(*m_vault, alice)), onDisk);

        // A successful change clears the error and leaves the notice to its writers.
        QVERIFY(store.update([](TenantWorkspace& w) { w.preferences.slotMinutes = 45; }));
        QVERIFY(!store.error());
        QCOMPARE(store.notice(), notice);
    }

    // A stored value outside the rules reads, then refuses every change until the preferences are fixed.
    void storedInvalidPreferencesBlockChanges()
    {
        TenantWorkspace stored;
        stored.preferences.slotMinutes = 25;
        // Saving through the vault directly avoids the store's checks, which is the only way here
        // to get an invalid value on disk.
        m_vault->save(stored, TenantStore::recordName(alice));
        TenantStore store;
        store.activate(alice, m_vault.get());
        QVERIFY(store.ready());
        QCOMPARE(store.data().preferences.slotMinutes, 25);
        // The new entry is fine. approve is refused because the whole workspace is validated
        // before a save, including preferences that the batch does not touch.
        QVERIFY(!store.approve({entry(QStringLiteral("Oil change"))}));
        QCOMPARE(store.error().value_or(QString()), preferencesSentence);
        QVERIFY(store.data().catalogue.isEmpty());
        // update judges the result of the edit rather than the state before it, so the broken
        // preferences can be repaired from within the store.
        QVERIFY(store.update([](TenantWorkspace& w) { w.preferences = AgentPreferences(); }));
        QVERIFY(store.approve({entry(QStringLiteral("Oil change"))}));
        QCOMPARE(store.data().catalogue.size(), 1);
    }

    void failedSaveShowsItsReason()
    {
        TenantStore store;
        store.activate(alice, m_vault.get());
        QVERIFY(store.approve({entry(QStringLiteral("Oil change"))}));
        const TenantWorkspace before = store.data();
        // Removing the vault's folder makes the next save fail after validation has passed, which
        // is the one step the other refusals do not reach.
        QVERIFY(QDir(m_vault->root()).removeRecursively());
        QVERIFY(!store.approve({entry(QStringLiteral("Brake pads"))}));
        // The wording depends on the cause, so the test only asks for some text that is not the
        // locked sentence.
        QVERIFY(store.error() && !store.error()->isEmpty());
        QVERIFY(store.error() != lockedSentence);
        QVERIFY(store.data() == before);
    }
};

QUORVANE_TEST_MAIN(TenantStoreTest)
#include "tst_tenantstore.moc"

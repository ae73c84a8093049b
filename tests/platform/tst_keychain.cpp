/*
 * Runs one save, load and remove sequence against the in-memory keychain and the Secret Service
 * one, and checks separately what a failed save leaves behind in memory. The data rows name the
 * backend, make() builds it for the current row, and await turns each asynchronous answer into a
 * plain value. Real keyring items are kept apart by a random service name per use.
 */
#include "platform/MemoryKeychain.h"
#include "platform/SecretServiceKeychain.h"
#include "support/TestMain.h"

#include <QUuid>

#include <functional>
#include <memory>

using namespace quorvane;
using test::await;

// Both implementations answer the same contract; the Secret Service one runs against the throwaway
// keyring that `./run test` starts (QUORVANE_REQUIRE_KEYCHAIN makes its absence a failure there).
class KeychainTest : public QObject {
    Q_OBJECT

    using Factory = std::function<std::unique_ptr<Keychain>()>;

    // Reads the backend column itself, so it works only in a test whose data function calls
    // backends(). A null result means that no Secret Service answered, and the caller has to skip.
    std::unique_ptr<Keychain> make()
    {
        QFETCH(QString, backend);
        if (backend == u"memory")
            return std::make_unique<MemoryKeychain>();
        auto keychain = std::make_unique<SecretServiceKeychain>();
        const QString probeService = uniqueService();
        // Saving a throwaway item is the test for a working service; it is removed again before
        // the keychain is handed out.
        const KeychainStatus status = await(
            keychain->save(QStringLiteral("probe"), probeService, QStringLiteral("probe")));
        if (!status.ok()) {
            // The variable counts as soon as it exists, whatever its value, and qFatal then ends
            // the whole run instead of skipping one row.
            if (qEnvironmentVariableIsSet("QUORVANE_REQUIRE_KEYCHAIN"))
                qFatal("The Secret Service did not answer: %s", qPrintable(status.description));
            return nullptr;
        }
        await(keychain->remove(probeService, QStringLiteral("probe")));
        return keychain;
    }

    // A fresh UUID each time means that items left by an interrupted run cannot satisfy or disturb
    // a later load.
    static QString uniqueService()
    {
        return QStringLiteral("com.quorvane.desktop.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    static void backends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("memory") << QStringLiteral("memory");
        QTest::newRow("secret-service") << QStringLiteral("secret-service");
    }

private Q_SLOTS:
    void roundTripAndReplace_data() { backends(); }
    void roundTripAndReplace()
    {
        auto keychain = make();
        if (!keychain)
            QSKIP("No Secret Service answers on this session bus.");
        const QString service = uniqueService();
        const QString account = QStringLiteral("app.quorvane.com|owner@shop.test");

        // A missing item is nullopt, which is distinct from a stored empty string.
        QCOMPARE(await(keychain->load(service, account)), std::nullopt);
        QVERIFY(await(keychain->save(QStringLiteral("web:first"), service, account)).ok());
        QCOMPARE(await(keychain->load(service, account)), std::optional<QString>(QStringLiteral("web:first")));

        // A second save replaces the item instead of adding a twin.
        QVERIFY(await(keychain->save(QStringLiteral("pässwörd ✓"), service, account)).ok());
        QCOMPARE(await(keychain->load(service, account)), std::optional<QString>(QStringLiteral("pässwörd ✓")));

        // Items are told apart by service and by account.
        QCOMPARE(await(keychain->load(service + QStringLiteral(".login"), account)), std::nullopt);
        QCOMPARE(await(keychain->load(service, account + QStringLiteral("x"))), std::nullopt);

        await(keychain->remove(service, account));
        QCOMPARE(await(keychain->load(service, account)), std::nullopt);
        // Removing what is not there is quiet.
        await(keychain->remove(service, account));
    }

    void memorySaveFailureKeepsNothing()
    {
        MemoryKeychain keychain;
        QVERIFY(await(keychain.save(QStringLiteral("old"), QStringLiteral("s"), QStringLiteral("a"))).ok());
        // Set only after the first save has succeeded, so that there is an old item for the
        // failing save to lose.
        keychain.failSaves({-25308, QStringLiteral("User interaction is not allowed.")});
        const KeychainStatus status = await(
            keychain.save(QStringLiteral("new"), QStringLiteral("s"), QStringLiteral("a")));
        QCOMPARE(status.code, -25308);
        // Delete-then-add: the old item is gone and the new one was not stored.
        QCOMPARE(await(keychain.load(QStringLiteral("s"), QStringLiteral("a"))), std::nullopt);
    }
};

QUORVANE_TEST_MAIN(KeychainTest)
#include "tst_keychain.moc"

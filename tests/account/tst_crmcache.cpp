#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CachedSnapshot.h"
#include "account/Refresher.h"
#include "core/Digest.h"
#include "core/Vault.h"
#include "support/TestMain.h"

#include "MockAccount.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>

using namespace quorvane;
using test::await;
using test::MockAccount;

namespace {

const QString prefix = QStringLiteral("/website-login");
const QString cacheNotice = QStringLiteral("Showing last saved data while checking server.");

// Every source of a website refresh, under the scenario prefix.
const QStringList sources = {QStringLiteral("/api/client/workspace"),   QStringLiteral("/api/client/calendar"),
                             QStringLiteral("/api/v1/client/bookings"), QStringLiteral("/api/v1/client/calls"),
                             QStringLiteral("/api/crm/customers"),      QStringLiteral("/api/crm/catalog"),
                             QStringLiteral("/api/crm/tevo/settings")};

// What the client shows, in the form the cache keeps it.
CachedSnapshot shown(const CRM& crm)
{
    return {crm.refresher().snapshot().customers,
            crm.refresher().snapshot().bookings,
            crm.refresher().snapshot().shopCustomers,
            crm.refresher().snapshot().liveCatalog,
            crm.refresher().snapshot().companyName,
            crm.refresher().snapshot().leadTotal,
            crm.refresher().lastRefresh()};
}

// The vault's random bytes, able to hold the next save back at its nonce: a snapshot caught while it
// is being sealed.
class SealGate {
public:
    RandomSource source()
    {
        return [this](unsigned char* buffer, size_t size) {
            if (m_armed.exchange(false)) {
                m_holding = true;
                m_opened.tryAcquire(1, 10000);
                m_holding = false;
            }
            return systemRandom()(buffer, size);
        };
    }
    void holdNextSeal() { m_armed = true; }
    // True while the held save waits at its nonce.
    bool holding() const { return m_holding; }
    void open()
    {
        if (m_holding)
            m_opened.release();
    }

private:
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_holding{false};
    QSemaphore m_opened;
};

// A catalogue of one item, to tell one refresh's answers from another's.
MockAccount::Canned catalogNamed(const char* name)
{
    return MockAccount::canned(200, "application/json",
                               QByteArray(R"([{"id":"5B0E2A8C-7D3F-4E1A-9C6B-2F8D1E4A7B30","name":")") + name
                                   + R"("}])");
}

} // namespace

// The sealed response cache: written by every applied refresh, read back at sign-in and start-up.
class CRMCacheTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MockAccount> m_mock;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Vault> m_vault;
    SealGate m_gate;

    MockAccount& mock() { return *m_mock; }

    // Answers held back until the test releases them, having seen what a sign-in shows meanwhile.
    static constexpr int holdBack = 60000;

    void holdSourcesBack()
    {
        for (const QString& source : sources)
            mock().server.setDelay("GET", prefix + source, holdBack);
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_vault = std::make_unique<Vault>(m_folder->filePath(QStringLiteral("store")), m_gate.source());
        m_mock = std::make_unique<MockAccount>();
        mock().cacheVault = m_vault.get();
    }

    void cleanup()
    {
        m_gate.open();
        mock().server.releaseHeld();
        m_mock.reset();
        m_vault.reset();
        m_folder.reset();
    }

    void recordName()
    {
        CRM& crm = mock().client();
        crm.session().setEmail(QStringLiteral(" Owner@Shop.TEST "));
        const QString expected = QStringLiteral("crm-cache-")
                                 + sha256Hex(mock().base() + QStringLiteral("|127.0.0.1|owner@shop.test"));
        QCOMPARE(crm.refresher().cacheRecord(), expected);
        QCOMPARE(expected.size(), 10 + 64);
    }

    // The sealed lists give back each field as it was: absent, present and empty, or a text, and a time
    // that is no date-time. The record is the bytes it was written from.
    void fieldStatesSurviveTheCache()
    {
        CRMCustomer lead;
        lead.id = QStringLiteral("c1");
        lead.name = QString();
        lead.phone = QStringLiteral("+15195550100");
        lead.created_at = ServerTime(QString());
        lead.follow_up_at = ServerTime(QStringLiteral("soon"));
        lead.quoted_amount_minor = Loose(QStringLiteral("12.99"));
        CRMBooking booking;
        booking.id = QStringLiteral("b1");
        booking.service = QStringLiteral("");
        booking.starts_at = ServerTime(QStringLiteral("2026-03-05T09:00:00-05:00"));
        ShopVehicle vehicle;
        vehicle.plate = QString();
        vehicle.last_km = Loose(QString());
        ShopCustomer shop;
        shop.id = QStringLiteral("s1");
        shop.oil_type = QString();
        shop.vehicles = QList<ShopVehicle>{vehicle};
        ShopCatalogItem item;
        item.id = QStringLiteral("i1");
        item.code = QString();
        item.price_minor = Loose(QStringLiteral("1250"));
        const CachedSnapshot saved{{lead}, {booking}, {shop}, {item}, QStringLiteral("Shop"), 1, std::nullopt};

        m_vault->save(saved, QStringLiteral("states"));
        const auto loaded = m_vault->load<CachedSnapshot>(QStringLiteral("states"));
        QVERIFY(loaded.has_value());
        QVERIFY(*loaded == saved);
        QCOMPARE(json::encode(*loaded), json::encode(saved));
        const CRMCustomer& back = loaded->customers.at(0);
        QVERIFY(back.name && back.name->isEmpty() && !back.email);
        QVERIFY(back.created_at && back.created_at->text().isEmpty() && !back.created_at->instant());
        QCOMPARE(back.follow_up_at->text(), QStringLiteral("soon"));
        QCOMPARE(back.quoted_amount_minor->integer(), 12);
        QVERIFY(loaded->bookings.at(0).service && !loaded->bookings.at(0).customer_id);
        QVERIFY(loaded->bookings.at(0).starts_at->instant().has_value());
        const ShopVehicle& car = loaded->shop.at(0).vehicles->at(0);
        QVERIFY(car.plate && !car.description && car.last_km && car.last_km->text && !car.lastKm);
        QVERIFY(loaded->shop.at(0).oil_type && !loaded->shop.at(0).phone);
        QVERIFY(loaded->catalog.at(0).code && !loaded->catalog.at(0).category);
    }

    // A restart while signed in shows the saved lists before any answer, with the "cache" notice,
    // until the first refresh replaces them.
    void restartShowsTheSavedData()
    {
        CRM& first = mock().signedIn(prefix);
        const CachedSnapshot saved = shown(first);
        QVERIFY(!saved.customers.isEmpty() && !saved.shop.isEmpty() && !saved.catalog.isEmpty());
        QVERIFY(m_vault->loadData(first.refresher().cacheRecord()).has_value());

        holdSourcesBack();
        // The same login typed differently is the same record.
        mock().world.standardSettings()->setValue(QStringLiteral("crm.email"),
                                                  QStringLiteral("\t") + MockLogin::email().toUpper());
        auto again = mock().world.client();
        again->refresher().setCacheVault(m_vault.get());
        QTRY_COMPARE(again->session().phase(), CRMPhase::signedIn);
        QVERIFY(again->refresher().refreshing());
        QCOMPARE(shown(*again), saved);
        QCOMPARE(again->refresher().snapshot().issues, (CRMSnapshot::Issues{{QStringLiteral("cache"), cacheNotice}}));

        mock().server.releaseHeld();
        QTRY_VERIFY(!again->refresher().refreshing());
        QVERIFY(again->refresher().snapshot().issues.isEmpty());
        QVERIFY(*again->refresher().lastRefresh() > *saved.refreshed);
    }

    // The same server under another host name is another account: its record is its own.
    void otherAccountsRestoreNothing()
    {
        mock().signedIn(prefix);
        CRM& other = mock().client();
        other.setBaseURL(QStringLiteral("http://localhost:%1").arg(mock().server.port()) + prefix);
        QVERIFY(mock().settle());
        holdSourcesBack();
        auto signingIn = other.session().signIn(MockLogin::password());
        QTRY_COMPARE(other.session().phase(), CRMPhase::signedIn);
        QVERIFY(other.refresher().snapshot().customers.isEmpty());
        QVERIFY(!other.refresher().snapshot().issues.contains(QStringLiteral("cache")));
        mock().server.releaseHeld();
        await(std::move(signingIn));
    }

    // A sealed file copied under another login's record name does not open: nothing shown, no notice.
    void copiedRecordIsNotRestored()
    {
        CRM& first = mock().signedIn(prefix);
        const QString sourceFile =
            QDir(m_vault->root()).filePath(first.refresher().cacheRecord() + QStringLiteral(".sealed"));
        first.setBaseURL(first.baseURL() + QStringLiteral("/"));
        const QString copyFile =
            QDir(m_vault->root()).filePath(first.refresher().cacheRecord() + QStringLiteral(".sealed"));
        QVERIFY(sourceFile != copyFile);
        QVERIFY(QFile::copy(sourceFile, copyFile));
        holdSourcesBack();
        auto signingIn = first.session().signIn(MockLogin::password());
        QTRY_COMPARE(first.session().phase(), CRMPhase::signedIn);
        QVERIFY(first.refresher().snapshot().customers.isEmpty());
        QVERIFY(first.refresher().snapshot().issues.isEmpty());
        mock().server.releaseHeld();
        await(std::move(signingIn));
    }

    void withoutAStoreNothingIsCached()
    {
        mock().cacheVault = nullptr;
        CRM& crm = mock().signedIn(prefix);
        QVERIFY(!crm.refresher().snapshot().customers.isEmpty());
        QVERIFY(QDir(m_vault->root()).entryList({QStringLiteral("crm-cache-*")}).isEmpty());
        holdSourcesBack();
        auto signingIn = crm.session().signIn(MockLogin::password());
        QTRY_COMPARE(crm.session().phase(), CRMPhase::signedIn);
        QVERIFY(!crm.refresher().snapshot().issues.contains(QStringLiteral("cache")));
        mock().server.releaseHeld();
        await(std::move(signingIn));
    }

    // A sign-in that lands while an older refresh runs keeps the restored data and its notice: the
    // older refresh's answers are dropped and the sign-in's own refresh found one running.
    void signInDuringAnOlderRefresh()
    {
        CRM& crm = mock().signedIn(prefix);
        const CachedSnapshot saved = shown(crm);
        mock().server.setDelay("GET", prefix + QStringLiteral("/api/crm/catalog"), holdBack);
        auto older = crm.refresher().refresh();
        await(crm.session().signIn(MockLogin::password()));
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        mock().server.releaseHeld();
        await(std::move(older));
        QCOMPARE(crm.refresher().snapshot().issues, (CRMSnapshot::Issues{{QStringLiteral("cache"), cacheNotice}}));
        QCOMPARE(shown(crm), saved);
    }

    // Snapshots land in the order their refreshes were applied, whichever finishes sealing first.
    void newerSnapshotWinsOverASaveStillRunning()
    {
        CRM& crm = mock().signedIn(prefix);
        const QString catalog = prefix + QStringLiteral("/api/crm/catalog?portal=client");
        mock().server.setOverride("GET", catalog, catalogNamed("older"));
        m_gate.holdNextSeal();
        auto older = crm.refresher().refresh();
        QTRY_VERIFY(m_gate.holding());
        QTRY_VERIFY(!crm.refresher().refreshing());

        mock().server.setOverride("GET", catalog, catalogNamed("newer"));
        auto newer = crm.refresher().refresh();
        QTRY_COMPARE(crm.refresher().snapshot().liveCatalog.value(0).name, QStringLiteral("newer"));
        QVERIFY(!crm.refresher().refreshing());
        m_gate.open();
        await(std::move(older));
        await(std::move(newer));
        QVERIFY(m_vault->load<CachedSnapshot>(crm.refresher().cacheRecord()) == shown(crm));
    }

    // Signing out does not stop a snapshot being sealed: it lands whole under that login's record, and
    // signing in again shows it, not the one before.
    void signOutWhileASnapshotIsSealed()
    {
        CRM& crm = mock().signedIn(prefix);
        mock().server.setOverride("GET", prefix + QStringLiteral("/api/crm/catalog?portal=client"),
                                  catalogNamed("sealed late"));
        m_gate.holdNextSeal();
        auto refreshing = crm.refresher().refresh();
        QTRY_VERIFY(m_gate.holding());
        QTRY_VERIFY(!crm.refresher().refreshing());
        const CachedSnapshot sealed = shown(crm);
        await(crm.session().signOut());
        QVERIFY(crm.refresher().snapshot().liveCatalog.isEmpty());

        holdSourcesBack();
        auto signingIn = crm.session().signIn(MockLogin::password());
        // The restore waits behind the save still held.
        QTest::qWait(100);
        QCOMPARE(crm.session().phase(), CRMPhase::working);
        m_gate.open();
        QTRY_COMPARE(crm.session().phase(), CRMPhase::signedIn);
        QCOMPARE(shown(crm), sealed);
        QCOMPARE(crm.refresher().snapshot().issues, (CRMSnapshot::Issues{{QStringLiteral("cache"), cacheNotice}}));
        QVERIFY(m_vault->load<CachedSnapshot>(crm.refresher().cacheRecord()) == sealed);
        await(std::move(refreshing));
        mock().server.releaseHeld();
        await(std::move(signingIn));
    }

    void silentReloginWhileSignedInKeepsTheLiveData()
    {
        CRM& crm = mock().signedIn(prefix);
        QVERIFY(await(crm.session().silentRelogin()));
        QVERIFY(!crm.refresher().snapshot().issues.contains(QStringLiteral("cache")));
    }
};

QUORVANE_TEST_MAIN(CRMCacheTest)
#include "tst_crmcache.moc"

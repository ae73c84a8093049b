/*
 * Feeds typed commands to TevoActions::handle and checks the reply it returns and the page it
 * leaves the store on. Before each test or table row, init() builds a fresh mock account and
 * store; client() then returns a CRM that is either signed in with the canned lists or signed out
 * with none. The expected replies quote counts and names from those lists, so a change to the
 * lists means a change to the texts. The two slots after the table check what it can't show: which
 * record gets selected, and how the click-to-call and reception settings alter a reply.
 */
#include "account/DetailLoader.h"
#include "account/MockAccount.h"
#include "core/workspace/Store.h"
#include "hub/TevoActions.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Shared by the first customer and the latest call, which is how a reply about that call can name
// Dana McAllister.
const QString danaId = QStringLiteral("0B6E3C1A-2F4D-4E8B-9C7A-1D2E3F4A5B6C");
const QString latestCallId = QStringLiteral("7A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

// The client interface's "data" envelope around a list.
template <class T>
MockAccount::Canned listAnswer(const QList<T>& list)
{
    return {200, "application/json", "{\"data\":" + json::encode(list) + '}', {}, 0};
}

// Three customers of whom one is reachable: Dana has call permission and no opt-out, the second
// has permission but opted out, and Ravi has neither field set. The overdue row's "3 customers, 1
// reachable" rests on this mix.
QList<CRMCustomer> customers()
{
    CRMCustomer dana;
    dana.id = danaId;
    dana.name = QStringLiteral("Dana McAllister");
    dana.opt_out = false;
    dana.call_permission = true;
    CRMCustomer optedOut;
    optedOut.id = QStringLiteral("1C2D3E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F");
    optedOut.opt_out = true;
    optedOut.call_permission = true;
    CRMCustomer unasked;
    unasked.id = QStringLiteral("2D3E4F5A-6B7C-4D8E-9F0A-1B2C3D4E5F6A");
    unasked.name = QStringLiteral("Ravi Shah");
    return {dana, optedOut, unasked};
}

// Neither call is given a time, so its place at the front of the list is what marks the first as
// the latest. One transcript in two calls gives the status row its "2 calls, 1 with transcripts".
QList<CRMCall> calls()
{
    CRMCall latest;
    latest.id = latestCallId;
    latest.customer_id = danaId;
    latest.transcript_available = true;
    CRMCall older;
    older.id = QStringLiteral("8B2C3D4E-5F6A-4B7C-9D8E-0F1A2B3C4D5E");
    older.transcript_available = false;
    return {latest, older};
}

// The status row expects one upcoming booking from these four starts: a future one with fractional
// seconds and an offset, a past one, a future one without the "T" or a zone, and none at all. So
// the two 2099 starts must not both count.
QList<CRMBooking> bookings()
{
    QList<CRMBooking> list;
    for (const char* start : std::initializer_list<const char*>{"2099-03-01T14:00:00.5-05:00", "2020-03-01T14:00:00Z",
                                                                "2099-03-01 14:00", nullptr}) {
        CRMBooking booking;
        // The size is read before the append, so the ids run from "0" to "3".
        booking.id = QString::number(list.size());
        // For nullptr the field stays unset, which is a different case from text that can't be
        // read as a date.
        if (start)
            booking.starts_at = QString::fromLatin1(start);
        list.append(booking);
    }
    return list;
}

} // namespace

class TevoActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MockAccount> m_mock;
    std::unique_ptr<Store> m_store;

    // Signed in over the client interface with the lists above, or signed out with nothing loaded.
    CRM& client(bool signedIn, bool withCalls = true)
    {
        // Returns before any override is set, so withCalls has no effect when signed out.
        if (!signedIn)
            return m_mock->client();
        // The three overrides must be in place before restored(), because the lists are expected
        // to be loaded by the time it returns; the tests call handle() straight afterwards.
        m_mock->server.setOverride("GET", QStringLiteral("/api/v1/client/customers"), listAnswer(customers()));
        m_mock->server.setOverride("GET", QStringLiteral("/api/v1/client/calls"),
                                   listAnswer(withCalls ? calls() : QList<CRMCall>()));
        m_mock->server.setOverride("GET", QStringLiteral("/api/v1/client/bookings"), listAnswer(bookings()));
        return m_mock->restored(m_mock->nativeToken());
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so a page opened by one row can't satisfy the
    // next.
    void init()
    {
        m_mock = std::make_unique<MockAccount>();
        m_store = std::make_unique<Store>(QStringList());
    }
    void cleanup()
    {
        m_store.reset();
        m_mock.reset();
    }

    void handle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("page");
        // An empty optional means that no group of commands matched, which differs from a reply
        // with empty text.
        QTest::addColumn<std::optional<QString>>("reply");

        const QString adsText = QStringLiteral(
            "Google Ads and Meta aren't connected yet. I've opened Ads: you can run the negative-keyword finder now.");
        const QString callsText = QStringLiteral("You have 2 calls. Opening the latest, with Dana McAllister.");
        // The page a new Store starts on; rows using it expect handle() to answer, or decline,
        // without moving.
        const QString unchanged = QStringLiteral("Tevo");
        const auto reply = [](const QString& text) { return std::optional<QString>(text); };

        QTest::newRow("sign in to Google: group 1 before 3")
            << QStringLiteral("Sign in to Google") << true << QStringLiteral("Settings")
            << reply(QStringLiteral("Opening your Quorvane account. Sign in with your client email and password."));
        QTest::newRow("wasted search terms")
            << QStringLiteral("Find my WASTED search terms") << true << QStringLiteral("Ads")
            << reply(
                   QStringLiteral("Opening the negative-keyword finder. Paste your Google Ads search-terms export and "
                                  "I'll flag wasted terms."));
        // Words are matched inside other words: "leads" contains "ads", so a question about leads
        // opens Ads.
        QTest::newRow("leads hold ads") << QStringLiteral("how many leads today") << true << QStringLiteral("Ads")
                                        << reply(adsText);
        QTest::newRow("show my calls") << QStringLiteral("show my calls") << true << QStringLiteral("Calls")
                                       << reply(callsText);
        // Were the "call" prefix tried first, this would search the customers for someone named
        // "reception".
        QTest::newRow("call reception: group 4 before the call prefix")
            << QStringLiteral("call reception") << true << QStringLiteral("Calls") << reply(callsText);
        QTest::newRow("calls while signed out")
            << QStringLiteral("show my calls") << false << QStringLiteral("Calls")
            << reply(QStringLiteral("Opening Call reception. Sign in to see your calls, recordings and transcripts."));
        // Case and the trailing space are ignored, part of a name is enough, and the reply shows
        // the name as stored.
        QTest::newRow("call a surname")
            << QStringLiteral("Call MCALLISTER ") << true << QStringLiteral("Customers")
            << reply(QStringLiteral("Opened Dana McAllister. Click-to-call is off, so I won't place calls."));
        // The reply quotes the search text after trimming and lower-casing, hence "nobody" despite
        // the double space and capital.
        QTest::newRow("call a surname, no match")
            << QStringLiteral("call  Nobody") << true << QStringLiteral("Customers")
            << reply(QStringLiteral("I couldn't find \"nobody\" in your customers."));
        // No customers are loaded when signed out, so the search simply finds nothing; this path
        // has no sign-in reply.
        QTest::newRow("call while signed out finds nobody")
            << QStringLiteral("call dana") << false << QStringLiteral("Customers")
            << reply(QStringLiteral("I couldn't find \"dana\" in your customers."));
        QTest::newRow("overdue holds due")
            << QStringLiteral("anything overdue?") << true << QStringLiteral("Customers")
            << reply(QStringLiteral("Opening Customer sync: 3 customers, 1 reachable for reminders."));
        QTest::newRow("customers while signed out")
            << QStringLiteral("sync my customers") << false << QStringLiteral("Customers")
            << reply(QStringLiteral("Opening Customer sync. Sign in to load your customers."));
        QTest::newRow("status")
            << QStringLiteral("Status") << true << unchanged
            << reply(QStringLiteral(
                   "2 calls, 1 with transcripts, 3 customers and 1 upcoming bookings. Google Ads isn't connected yet."));
        QTest::newRow("status while signed out")
            << QStringLiteral("status") << false << unchanged
            << reply(QStringLiteral("Sign in so I can summarise your calls, customers and bookings."));
        QTest::newRow("no group") << QStringLiteral("hello there") << true << unchanged << std::optional<QString>();
    }
    void handle()
    {
        QFETCH(QString, text);
        QFETCH(bool, signedIn);
        QFETCH(QString, page);
        QFETCH(std::optional<QString>, reply);
        CRM& crm = client(signedIn);
        // handle() moves the store as well as returning the reply, so the page can be checked only
        // after this call.
        QCOMPARE(TevoActions::handle(text, *m_store, crm), reply);
        QCOMPARE(m_store->page(), page);
    }

    // Checks the selection behind the replies: opening calls selects the latest one, and calling a
    // surname selects that customer. With click-to-call on, the reply asks for a confirming press
    // instead of refusing.
    void opensTheRecord()
    {
        CRM& crm = client(true);
        TevoActions::handle(QStringLiteral("show my calls"), *m_store, crm);
        QCOMPARE(crm.details().selectedCallID(), std::optional<QString>(latestCallId));

        crm.setClickToCall(true);
        QCOMPARE(
            TevoActions::handle(QStringLiteral("call shah"), *m_store, crm),
            std::optional<QString>(QStringLiteral("Opened Ravi Shah. Press Call to confirm; your phone rings first.")));
        QCOMPARE(crm.details().selectedCustomer()->name, std::optional<QString>(QStringLiteral("Ravi Shah")));
        QVERIFY(m_mock->settle());
    }

    void noCalls()
    {
        CRM& crm = client(true, false);
        QCOMPARE(TevoActions::handle(QStringLiteral("missed call?"), *m_store, crm),
                 std::optional<QString>(QStringLiteral("No calls yet. Call reception is off.")));
        // The settings are edited in a local copy, so the change reaches the CRM only through
        // setReception(). The same question then gets "requested" in place of "off".
        ReceptionSettings reception = crm.reception();
        reception.autoAnswer = true;
        crm.setReception(reception);
        QCOMPARE(TevoActions::handle(QStringLiteral("missed call?"), *m_store, crm),
                 std::optional<QString>(QStringLiteral("No calls yet. Call reception is requested.")));
    }
};

QUORVANE_TEST_MAIN(TevoActionsTest)
#include "tst_tevoactions.moc"

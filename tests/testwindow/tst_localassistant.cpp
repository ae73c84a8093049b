/*
 * Feeds typed questions to LocalAssistant::reply() and checks the answer text, the page to open
 * and the filter to set. Each row of reply_data() names a full or empty data set, which data()
 * builds from the lead, booking and customer lists above it. The current time is passed in as a
 * constant, so the dates in the fixtures and the expected counts belong together: changing one
 * means changing the others. Several questions contain the keywords of two answers and thereby fix
 * which one wins.
 */
#include "support/TestMain.h"
#include "testwindow/LocalAssistant.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

// 09:00 on 11 March in the test's system zone (Auckland, UTC+13); 16:00 on 10 March in the shop's.
const Instant now = Instant::fromDateTime(QDateTime::fromString(QStringLiteral("2026-03-10T20:00:00Z"), Qt::ISODate));

// Compared as a whole, so a change of wording in the assistant has to be repeated here.
const QString draftOnly = QStringLiteral(
    "Draft only: Hi, your vehicle may be due for service. Please contact the shop to choose a time. Review the "
    "customer and consent before use. Sending, texting and calling are disabled in this build.");
const QString help = QStringLiteral(
    "I can answer from loaded leads, bookings and shop history, draft a reminder, or open a screen. Try ‘bookings "
    "today’ or ‘customers due for oil’. No external action is sent.");
// Begins with the full stop because it is appended directly after the last customer name.
const QString subset = QStringLiteral(". Opening shop history. This is the loaded subset (server maximum 200).");

// Holds the three lists in the order reply() takes them; a default-made one stands for an account
// with nothing loaded.
struct Data {
    QList<CRMCustomer> leads;
    QList<CRMBooking> bookings;
    QList<ShopCustomer> customers;
};

// Six leads covering a missing stage and two spellings that differ in case. The expected reply
// counts 3 of them as waiting, so adding or changing a stage here changes that number.
QList<CRMCustomer> leads()
{
    QList<CRMCustomer> list;
    // The cast gives the null entry the same type as the string literals; with a bare nullptr the
    // list would have no common element type to deduce.
    for (const char* stage : {"New", static_cast<const char*>(nullptr), "Won", "won", "Booked", "Lost"}) {
        CRMCustomer lead;
        // The size before the append serves as the id, giving 0 to 5.
        lead.id = QString::number(list.size());
        // A null entry leaves the optional unset, which is different from an empty stage.
        if (stage)
            lead.stage = QString::fromLatin1(stage);
        list.append(lead);
    }
    return list;
}

// Null arguments leave their fields unset, so a booking can lack a name, a service or a start.
CRMBooking booking(const char* name, const char* service, const char* start)
{
    CRMBooking made;
    if (name)
        made.name = QString::fromLatin1(name);
    if (service)
        made.service = QString::fromLatin1(service);
    if (start)
        made.starts_at = QString::fromLatin1(start);
    return made;
}

// Today in the system zone is 11 March; in the shop's zone it would be 10 March.
QList<CRMBooking> bookings()
{
    // Three of the seven count as today. In UTC+13 Ana's 18:00Z is 07:00 on 11 March, the unnamed
    // one's 05:00Z is 18:00, and Cam's start carries the +13:00 offset itself. Ben falls on 21:00
    // the day before and Fay on 00:30 the day after. Dee has no start, and Eve's has neither the T
    // separator nor an offset; neither is counted.
    return {booking("Ana", "Brakes", "2026-03-10T18:00:00Z"),
            booking("Ben", "Tires", "2026-03-10T08:00:00Z"), // 10 March in the system zone
            booking(nullptr, nullptr, "2026-03-11T05:00:00.250Z"),
            booking("Cam", "Oil", "2026-03-11T23:30:00+13:00"),
            booking("Dee", "Wipers", nullptr),
            booking("Eve", "Wipers", "2026-03-11 09:00"),
            booking("Fay", "Lights", "2026-03-11T11:30:00Z")}; // 12 March in the system zone
}

// A null date leaves the field unset, as for a customer with nothing recorded.
ShopCustomer shop(const char* name, const char* oil, const char* service)
{
    ShopCustomer made;
    made.name = QString::fromLatin1(name);
    if (oil)
        made.oil_due_date = QString::fromLatin1(oil);
    if (service)
        made.service_check_due = QString::fromLatin1(service);
    return made;
}

// Seven overdue for oil (Hal's oil is due today); Cleo and Hal overdue for the service check.
QList<ShopCustomer> shopCustomers()
{
    // Hal's oil date separates the two calendars: on the shop's 10 March it is due today and not
    // overdue, while on the system zone's 11 March it would count and make eight. Eli's service
    // date lies ahead, Ivy has no dates, and Jo's are not dates at all, so none of these three
    // adds to the service count.
    return {shop("Ada", "2025-11-01", nullptr),
            shop("Bo", "2026-03-09", nullptr),
            shop("Cleo", "2026-01-05", "2026-02-01"),
            shop("Hal", "2026-03-10", "2025-12-12"),
            shop("Dru", "2025-06-01", nullptr),
            shop("Eli", "2025-06-01", "2026-04-01"),
            shop("Fin", "2025-06-01", nullptr),
            shop("Gus", "2025-06-01", nullptr),
            shop("Ivy", nullptr, nullptr),
            shop("Jo", "soon", "later")};
}

Data data(const QString& name)
{
    // Any name other than "full" gives empty lists, so a misspelt name in a row would quietly test
    // the empty account.
    if (name == u"full")
        return {leads(), bookings(), shopCustomers()};
    return {};
}

} // namespace

class TestLocalAssistant : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reply_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("data"); // "full" or "empty"
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("page");
        QTest::addColumn<std::optional<QString>>("filter");

        // Means that the reply opens no page or sets no filter, which is distinct from an empty
        // string.
        const std::optional<QString> none;
        const std::optional<QString> leadsPage = QStringLiteral("Leads");
        const std::optional<QString> shopFilter = QStringLiteral("Shop customers");
        const std::optional<QString> calendar = QStringLiteral("Calendar");
        const QString signInDue = QStringLiteral("Sign in under Settings → Account to see customers due for service.");
        const QString sevenDue = QStringLiteral("7 loaded shop customers are overdue: Ada, Bo, Cleo, Dru, Eli")
                                 + subset;
        const QString sixLeads = QStringLiteral("6 loaded leads; 3 waiting. Open a row to review its details.");

        // A request to send or remind gets the draft text and stays on the current page, whether
        // or not anyone is signed in.
        QTest::newRow("send") << "Send a text to Sam" << true << "full" << draftOnly << none << none;
        QTest::newRow("draft signed out") << "draft a reminder" << false << "empty" << draftOnly << none << none;
        // Contains both "remind" and "due for an oil change"; the draft answer wins.
        QTest::newRow("remind before due")
            << "Remind customers due for an oil change" << true << "full" << draftOnly << none << none;
        // The lists are full, yet without a sign-in no names or counts are given. The page and
        // filter are still set, so the user lands where the customers would appear.
        QTest::newRow("due signed out") << "Who is due for an oil change?" << false << "full" << signInDue << leadsPage
                                        << shopFilter;
        // Seven are counted but the text names five, so Fin and Gus are left out. The names are
        // not sorted by age: Ada's date of November 2025 comes before Dru's of June 2025.
        QTest::newRow("seven overdue, five named")
            << "Who is due for an oil change?" << true << "full" << sevenDue << leadsPage << shopFilter;
        // Asks about the service check and not oil, so the other due date decides: Cleo and Hal
        // are past it.
        QTest::newRow("services due") << "services due" << true << "full"
                                      << QStringLiteral("2 loaded shop customers are overdue: Cleo, Hal") + subset
                                      << leadsPage << shopFilter;
        QTest::newRow("none overdue") << "due" << true << "empty"
                                      << QStringLiteral("0 loaded shop customers are overdue: ") + subset << leadsPage
                                      << shopFilter;
        // "book" alone could point to the calendar, but the oil question is answered first.
        QTest::newRow("oil before book") << "book an oil change" << true << "full" << sevenDue << leadsPage
                                         << shopFilter;
        // Entries are joined by semicolons as name and service. The booking with neither appears
        // as "Customer · Appointment".
        QTest::newRow("today in the system zone")
            << "Bookings today?" << true << "full"
            << QStringLiteral(
                   "3 bookings today in the loaded calendar. Ana · Brakes; Customer · Appointment; Cam · Oil")
            << calendar << none;
        QTest::newRow("no booking today")
            << "bookings today" << true << "empty" << QStringLiteral("0 bookings today in the loaded calendar. ")
            << calendar << none;
        QTest::newRow("calendar signed out")
            << "open the calendar" << false << "full"
            << QStringLiteral("Sign in to load your bookings. The calendar is read-only.") << calendar << none;
        // Both words name a screen; the calendar is tried before the leads.
        QTest::newRow("calendar before leads")
            << "calendar of leads" << false << "full"
            << QStringLiteral("Sign in to load your bookings. The calendar is read-only.") << calendar << none;
        // Unlike the due and calendar answers, the lead count is given without a sign-in.
        QTest::newRow("leads whatever the sign-in") << "open leads" << false << "full" << sixLeads << leadsPage
                                                    << std::optional(QStringLiteral("Website leads"));
        QTest::newRow("lead sources count leads")
            << "Lead Sources" << true << "empty"
            << QStringLiteral("0 loaded leads; 0 waiting. Open a row to review its details.") << leadsPage
            << std::optional(QStringLiteral("Website leads"));
        // Typed in capitals to show that matching ignores case.
        QTest::newRow("calls") << "OPEN CALLS" << false << "empty"
                               << QStringLiteral(
                                      "Opening Calls. Call history depends on server availability; SAMPLE "
                                      "transcripts are available for review. Outbound calling stays disabled.")
                               << std::optional(QStringLiteral("Calls")) << none;
        // The singular does not match the calls screen and falls through to the help text.
        QTest::newRow("one call is no page") << "missed call" << true << "full" << help << none << none;
        QTest::newRow("catalogue")
            << "Products & Services" << true << "full"
            << QStringLiteral("Use the name and price row to add a local service, or Import from website to review "
                              "suggestions before approval.")
            << std::optional(QStringLiteral("Products & Services")) << none;
        QTest::newRow("stats") << "stats" << true << "full" << QStringLiteral("Opening Stats.")
                               << std::optional(QStringLiteral("Stats")) << none;
        QTest::newRow("tevo") << "Hey Tevo" << false << "empty" << QStringLiteral("Opening Tevo.")
                              << std::optional(QStringLiteral("Tevo")) << none;
        QTest::newRow("possible customers")
            << "show possible customers" << true << "full" << QStringLiteral("Opening Possible Customers.")
            << std::optional(QStringLiteral("Possible Customers")) << none;
        QTest::newRow("settings") << "Settings" << false << "empty" << QStringLiteral("Opening Settings.")
                                  << std::optional(QStringLiteral("Settings")) << none;
        // A question without a known keyword gets the help text and leaves page and filter unset.
        QTest::newRow("help") << "hello" << true << "full" << help << none << none;
    }
    void reply()
    {
        QFETCH(QString, question);
        QFETCH(bool, signedIn);
        QFETCH(QString, data);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, page);
        QFETCH(std::optional<QString>, filter);

        // The fetched column is also called data and hides the function, so the call needs the
        // leading colons.
        const Data loaded = ::data(data);
        // Passing the time in keeps the result independent of the clock of the machine running the
        // test.
        const AssistantReply reply = LocalAssistant::reply(question, loaded.leads, loaded.bookings, loaded.customers,
                                                           signedIn, now);
        QCOMPARE(reply.text, text);
        QCOMPARE(reply.page, page);
        QCOMPARE(reply.filter, filter);
    }
};

QUORVANE_TEST_MAIN(TestLocalAssistant)
#include "tst_localassistant.moc"

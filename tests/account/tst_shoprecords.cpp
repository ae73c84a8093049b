/*
 * Pins down how shop records are read from JSON and written back, and when a customer counts as
 * due for service. Qt Test fills a table from each slot ending in _data and then runs the slot of
 * the same name once per row, so most cases here are rows rather than functions. The decoding rows
 * pass through one helper that decodes and re-encodes, and compare the resulting bytes. The
 * due-date rows build a customer and a fixed moment in the shop's time zone, so the outcome does
 * not depend on the machine's clock.
 */
#include "account/ShopRecords.h"
#include "support/TestMain.h"

#include <functional>

using namespace quorvane;

namespace {

// A record name missing from the table yields an empty std::function, and calling it throws
// std::bad_function_call. A mistyped name therefore fails its row even where a decoding error is
// expected.
QByteArray roundTrip(const QString& record, const QByteArray& input)
{
    // Sorted keys give each value a single spelling, so expected texts can be compared byte for
    // byte whatever order the input used.
    static const QHash<QString, std::function<QByteArray(const QByteArray&)>> decoders = {
        {QStringLiteral("customers"),
         [](const QByteArray& in) {
             return json::encode(json::decode<QList<ShopCustomer>>(in), {.sortedKeys = true});
         }},
        {QStringLiteral("detail"),
         [](const QByteArray& in) { return json::encode(json::decode<ShopDetail>(in), {.sortedKeys = true}); }},
        {QStringLiteral("catalog"),
         [](const QByteArray& in) {
             return json::encode(json::decode<QList<ShopCatalogItem>>(in), {.sortedKeys = true});
         }},
        {QStringLiteral("settings"),
         [](const QByteArray& in) { return json::encode(json::decode<ShopTevoSettings>(in), {.sortedKeys = true}); }},
    };
    return decoders.value(record)(input);
}

// Takes wall-clock time at the shop, with the UTC offset that applies on that date: 23:59 on 31
// May 2025 is 03:59 UTC on 1 June.
Instant toronto(int year, int month, int day, int hour, int minute)
{
    return Instant::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), shopTimeZone()));
}

} // namespace

class ShopRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("canonical"); // empty: must fail

        const auto row = [](const char* name, const char* record, const char* input, const char* canonical) {
            // The conversions matter: Qt Test stores a bare literal as a QString, which would not
            // match the two QByteArray columns. The order must follow the addColumn calls.
            QTest::newRow(name) << QString::fromUtf8(record) << QByteArray(input) << QByteArray(canonical);
        };
        // Unknown keys are dropped, and absent optional members stay absent instead of coming back
        // as null.
        row("customer id and name only", "customers", R"([{"id":"s1","name":"Ana","unknown":1}])",
            R"([{"id":"s1","name":"Ana"}])");
        row("customer without name", "customers", R"([{"id":"s1"}])", "");
        // One bad element rejects the whole list; the valid first customer is not returned alone.
        row("visit count as text fails the list", "customers",
            R"([{"id":"s1","name":"A"},{"id":"s2","name":"B","visit_count":"3"}])", "");
        row("customer days as fraction", "customers", R"([{"id":"s1","name":"A","daysUntilDue":1.5}])", "");
        // A null opt_out reads as absent and is not written back. An odometer sent as the number
        // 119000 becomes the text "119000", while visit_count stays a number.
        row("full customer", "customers",
            R"([{"id":"s1","name":"Ana","phone":"555","email":"a@b.test","visit_count":3,"last_visit":"2025-01-02",)"
            R"("service_tags":["oil","tires"],"oil_type":"5W-30","oil_due_date":"2025-06-01","service_check_due":"2025-07-01",)"
            R"("overdue":false,"daysUntilDue":-4,"opt_out":null,"vehicles":[{"description":"Civic","plate":"ABC","lastKm":"120000","last_km":119000}]}])",
            R"([{"daysUntilDue":-4,"email":"a@b.test","id":"s1","last_visit":"2025-01-02","name":"Ana","oil_due_date":"2025-06-01",)"
            R"("oil_type":"5W-30","overdue":false,"phone":"555","service_check_due":"2025-07-01","service_tags":["oil","tires"],)"
            R"("vehicles":[{"description":"Civic","lastKm":"120000","last_km":"119000","plate":"ABC"}],"visit_count":3}])");
        row("service tags must be texts", "customers", R"([{"id":"s1","name":"A","service_tags":[1]}])", "");
        // The two odometer keys stay separate: a value under last_km is not copied to lastKm.
        row("odometer under the second key only", "customers", R"([{"id":"s1","name":"A","vehicles":[{"last_km":5}]}])",
            R"([{"id":"s1","name":"A","vehicles":[{"last_km":"5"}]}])");
        // Loose members accept text, numbers and booleans and keep them as text: 12000.0 becomes
        // "12000" without the fraction, and false becomes "false". The active flag remains a real
        // boolean.
        row("catalogue loose price kinds", "catalog",
            R"([{"id":"p1","name":"Oil","price_minor":"4999"},{"id":"p2","name":"Tire","price_minor":12000.0,"active":true},)"
            R"({"id":"p3","name":"Wash","price_minor":false,"customers":7,"linked_lines":"2","keywords":["wash"]}])",
            R"([{"id":"p1","name":"Oil","price_minor":"4999"},{"active":true,"id":"p2","name":"Tire","price_minor":"12000"},)"
            R"({"customers":"7","id":"p3","keywords":["wash"],"linked_lines":"2","name":"Wash","price_minor":"false"}])");
        row("catalogue item without name", "catalog", R"([{"id":"p1"}])", "");
        // An invoice line may lack totalMinor, and no zero is filled in for it.
        row("detail", "detail",
            R"({"customer":{"id":"s1","name":"A"},"vehicles":[],"visits":[{"id":"v1","invoice_no":"1001","invoice_date":"2025-01-02",)"
            R"("total_minor":"15000","lines":[{"description":"Oil change","totalMinor":4999},{"description":"Filter"}]}]})",
            R"({"customer":{"id":"s1","name":"A"},"vehicles":[],"visits":[{"id":"v1","invoice_date":"2025-01-02","invoice_no":"1001",)"
            R"("lines":[{"description":"Oil change","totalMinor":"4999"},{"description":"Filter"}],"total_minor":"15000"}]})");
        // A visit must carry its lines, unlike the optional total_minor, which is also missing
        // here.
        row("visit without lines", "detail",
            R"({"customer":{"id":"s1","name":"A"},"vehicles":[],"visits":[{"id":"v1","invoice_no":"1","invoice_date":"d"}]})",
            "");
        // An empty list is accepted, as the rows above show, but a missing one is an error.
        row("detail without vehicles", "detail", R"({"customer":{"id":"s1","name":"A"},"visits":[]})", "");
        row("detail without visits", "detail", R"({"customer":{"id":"s1","name":"A"},"vehicles":[]})", "");
        row("settings empty", "settings", R"({})", R"({})");
        row("settings with rules", "settings",
            R"({"status":"Live","sendingAvailable":false,"rules":{"tevo_auto_enabled":true,"min_gap_days":"14","business_phone":"555",)"
            R"("current_offer":"10% off","offer_expires_on":"2025-12-31"}})",
            R"({"rules":{"business_phone":"555","current_offer":"10% off","min_gap_days":"14","offer_expires_on":"2025-12-31",)"
            R"("tevo_auto_enabled":true},"sendingAvailable":false,"status":"Live"})");
        // Flags are strict even though min_gap_days takes text: "yes" is not turned into true.
        row("settings rules flag as text", "settings", R"({"rules":{"tevo_auto_enabled":"yes"}})", "");
    }

    void decode()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, canonical);
        if (canonical.isEmpty()) {
            // Only this exception type passes; a successful decode or another exception fails the
            // row.
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, roundTrip(record, input));
            return;
        }
        QCOMPARE(roundTrip(record, input), canonical);
    }

    // The response cache writes these lists and reads them back.
    void cacheRoundTrip()
    {
        // The empty name of s2 is valid, since only a missing name is refused.
        const auto customers = json::decode<QList<ShopCustomer>>(
            R"([{"id":"s1","name":"Ana","visit_count":3,"service_tags":[],"vehicles":[{"lastKm":12.5}]},{"id":"s2","name":""}])");
        QCOMPARE(json::decode<QList<ShopCustomer>>(json::encode(customers)), customers);
        // 1e20 is beyond a 64-bit integer, whose maximum is about 9.2e18, so the price must
        // survive without passing through one.
        const auto items = json::decode<QList<ShopCatalogItem>>(
            R"([{"id":"p","name":"n","price_minor":1e20,"keywords":["a"]}])");
        QCOMPARE(json::decode<QList<ShopCatalogItem>>(json::encode(items)), items);
        // Equal records must hash equally, or lookups keyed by them would miss.
        QCOMPARE(qHash(customers[0]), qHash(json::decode<QList<ShopCustomer>>(json::encode(customers))[0]));
        // Times go back as the server wrote them, read or not.
        const QByteArray stamped =
            R"([{"id":"p","name":"n","updated_at":"2026-03-05T09:30:00.50-05:00","created_at":"May"}])";
        const auto read = json::decode<QList<ShopCatalogItem>>(stamped);
        // Keys are left unsorted here; sorting would put created_at before updated_at and break
        // the match.
        QCOMPARE(json::encode(read), stamped);
        // 09:30:00.50 at five hours behind UTC is 14:30:00.50 UTC, and the half second is kept.
        QCOMPARE(instantOf(read[0].updated_at), Instant::fromUnixSeconds(1772721000.5));
        // Text that is no time gives no instant, yet it was still written back unchanged above.
        QCOMPARE(instantOf(read[0].created_at), std::nullopt);
    }

    void isDue_data()
    {
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QString>("window");
        QTest::addColumn<std::optional<QString>>("oil");
        QTest::addColumn<std::optional<QString>>("service");
        QTest::addColumn<Instant>("now");
        QTest::addColumn<bool>("due");

        // The value streamed into a row must have exactly the column's type. An empty text is a
        // present value, distinct from none.
        const auto text = [](const char* value) { return std::optional<QString>(QString::fromUtf8(value)); };
        const std::optional<QString> none;
        // These two moments are two minutes apart but on different shop days, so the date
        // 2025-06-01 is one day ahead for the first and today for the second.
        const Instant lateMay = toronto(2025, 5, 31, 23, 59);
        const Instant earlyJune = toronto(2025, 6, 1, 0, 1);

        // The window "all" accepts a customer with no dates at all.
        QTest::newRow("all without dates") << "oil"
                                           << "all" << none << none << lateMay << true;
        QTest::newRow("tomorrow in window") << "oil"
                                            << "next30" << text("2025-06-01") << none << lateMay << true;
        QTest::newRow("tomorrow not overdue") << "oil"
                                              << "overdue" << text("2025-06-01") << none << lateMay << false;
        QTest::newRow("today in window") << "oil"
                                         << "next30" << text("2025-06-01") << none << earlyJune << true;
        // Overdue starts at one day past; zero days belongs to the window instead.
        QTest::newRow("today not overdue") << "oil"
                                           << "overdue" << text("2025-06-01") << none << earlyJune << false;
        QTest::newRow("yesterday overdue") << "oil"
                                           << "overdue" << text("2025-05-31") << none << earlyJune << true;
        QTest::newRow("yesterday not in window") << "oil"
                                                 << "next30" << text("2025-05-31") << none << earlyJune << false;
        // Both ends of the window count: 1 June plus 30 days is 1 July, and the next row is one
        // day too far.
        QTest::newRow("30 days ahead") << "oil"
                                       << "next30" << text("2025-07-01") << none << earlyJune << true;
        QTest::newRow("31 days ahead") << "oil"
                                       << "next30" << text("2025-07-02") << none << earlyJune << false;
        QTest::newRow("time part ignored") << "oil"
                                           << "next30" << text("2025-06-01T15:30:00Z") << none << earlyJune << true;
        QTest::newRow("not a date") << "oil"
                                    << "next30" << text("soon") << none << earlyJune << false;
        QTest::newRow("empty date overdue") << "oil"
                                            << "overdue" << text("") << none << earlyJune << false;
        // The date is refused, not rolled over to 2 March, which would have been overdue.
        QTest::newRow("impossible day") << "oil"
                                        << "overdue" << text("2025-02-30") << none << earlyJune << false;
        // A missing service date does not fall back to the oil date.
        QTest::newRow("service basis ignores oil") << "service"
                                                   << "next30" << text("2025-06-01") << none << earlyJune << false;
        QTest::newRow("service basis") << "service"
                                       << "overdue" << none << text("2025-05-01") << earlyJune << true;
        // The service date from 2020 would fall outside the window, so a true result shows that
        // the oil date was used.
        QTest::newRow("other basis reads oil")
            << "tires"
            << "next30" << text("2025-06-02") << text("2020-01-01") << earlyJune << true;
        // Calendar days across clock changes: 31 days that are an hour short still count 31, and the
        // day before a 23-hour day is still yesterday.
        QTest::newRow("spring forward, 31 days")
            << "oil"
            << "next30" << text("2025-04-08") << none << toronto(2025, 3, 8, 12, 0) << false;
        // From midnight on 9 March to this moment is only 23.5 hours, so whole 24-hour periods
        // would give zero days.
        QTest::newRow("spring forward, yesterday")
            << "oil"
            << "overdue" << text("2025-03-09") << none << toronto(2025, 3, 10, 0, 30) << true;
        // The extra hour in November makes the span between midnights longer than 30 times 24
        // hours; rounding up would give 31.
        QTest::newRow("fall back, 30 days")
            << "oil"
            << "next30" << text("2025-11-30") << none << toronto(2025, 10, 31, 23, 0) << true;
        // Late on New Year's Eve in Toronto it is already next year in UTC; the shop's day decides.
        QTest::newRow("year end, today") << "oil"
                                         << "overdue" << text("2025-12-31") << none << toronto(2025, 12, 31, 22, 0)
                                         << false;
        // In UTC it is already 1 January, from which 31 January is 30 days away and inside the
        // window; from the shop's day it is 31.
        QTest::newRow("year end, 31 days")
            << "oil"
            << "next30" << text("2026-01-31") << none << toronto(2025, 12, 31, 22, 0) << false;
    }

    void isDue()
    {
        QFETCH(QString, basis);
        QFETCH(QString, window);
        QFETCH(std::optional<QString>, oil);
        QFETCH(std::optional<QString>, service);
        QFETCH(Instant, now);
        QFETCH(bool, due);
        ShopCustomer customer;
        customer.id = QStringLiteral("s");
        customer.name = QStringLiteral("n");
        customer.oil_due_date = oil;
        customer.service_check_due = service;
        // The server's own flags play no part.
        customer.overdue = !due;
        // Each value contradicts the expected answer where it could matter: the flag for overdue
        // rows, the count for next30 rows, since -100 lies outside that window and 5 inside it.
        customer.daysUntilDue = due ? -100 : 5;
        QCOMPARE(customer.isDue(basis, window, now), due);
    }
};

QUORVANE_TEST_MAIN(ShopRecordsTest)
#include "tst_shoprecords.moc"

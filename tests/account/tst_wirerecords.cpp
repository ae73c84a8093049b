/*
 * Checks how JSON text becomes typed records and goes back to JSON, and how the loose numbers,
 * times and optional texts inside those records read. The table-driven tests pair a data slot,
 * which lists inputs and expected results, with a slot of the same base name that runs once per
 * row. The decode table goes through one helper that decodes and re-encodes, while the other tests
 * call the JSON functions or build records directly. Two distinctions run through the whole class:
 * an absent field is not an empty one, and a bad required field fails the entire decode. The tests
 * share no state, so their order does not matter.
 */
#include "account/CRMRecords.h"
#include "support/TestMain.h"

#include <QSet>
#include <QTimeZone>

#include <functional>

using namespace quorvane;

// Qt Test stores column values as meta-type values, so a type used in addColumn and QFETCH has to
// be known to the meta-type system. These two declarations must stand at global scope, before the
// class that uses the types.
Q_DECLARE_METATYPE(std::optional<quorvane::Instant>)
Q_DECLARE_METATYPE(std::function<void(quorvane::CRMCustomer&)>)

namespace {

// Decodes the input as the named record and writes it back with sorted keys: the canonical text shows
// every field the decoder kept, so one table checks presence, absence and the Loose texts at once.
QByteArray roundTrip(const QString& record, const QByteArray& input)
{
    // Built once on the first call and then reused for later rows. Each lambda fixes the record
    // type at compile time, so the table can pick it by name at run time. A DecodeError thrown
    // inside passes through std::function to the caller.
    static const QHash<QString, std::function<QByteArray(const QByteArray&)>> decoders = {
        {QStringLiteral("customer"),
         [](const QByteArray& in) { return json::encode(json::decode<CRMCustomer>(in), {.sortedKeys = true}); }},
        {QStringLiteral("call"),
         [](const QByteArray& in) { return json::encode(json::decode<CRMCall>(in), {.sortedKeys = true}); }},
        {QStringLiteral("detail"),
         [](const QByteArray& in) { return json::encode(json::decode<CRMCallDetail>(in), {.sortedKeys = true}); }},
        {QStringLiteral("segments"),
         [](const QByteArray& in) { return json::encode(json::decode<QList<CRMSegment>>(in), {.sortedKeys = true}); }},
        {QStringLiteral("booking"),
         [](const QByteArray& in) { return json::encode(json::decode<CRMBooking>(in), {.sortedKeys = true}); }},
        {QStringLiteral("session"),
         [](const QByteArray& in) {
             // Just the content of the envelope is written back, so the expected text of a session
             // row has no "data" key around it.
             return json::encode(json::decode<CRMEnvelope<CRMSession>>(in).data, {.sortedKeys = true});
         }},
        {QStringLiteral("login"),
         [](const QByteArray& in) { return json::encode(json::decode<WebsiteLogin>(in), {.sortedKeys = true}); }},
        {QStringLiteral("workspace"),
         [](const QByteArray& in) { return json::encode(json::decode<WebsiteWorkspace>(in), {.sortedKeys = true}); }},
        {QStringLiteral("calendar"),
         [](const QByteArray& in) { return json::encode(json::decode<WebsiteCalendar>(in), {.sortedKeys = true}); }},
        {QStringLiteral("bookings"),
         [](const QByteArray& in) {
             // As with the session, the envelope is stripped and the expected text is a bare
             // array.
             return json::encode(json::decode<CRMEnvelope<QList<CRMBooking>>>(in).data, {.sortedKeys = true});
         }},
    };
    // An unknown name yields an empty std::function, and calling that throws
    // std::bad_function_call. This is not a DecodeError, so a misspelled record name fails its row
    // even where a failure is expected.
    return decoders.value(record)(input);
}

} // namespace

// Qt Test calls the private slots as test functions and treats a slot ending in _data as the row
// source for its namesake. Renaming one of a pair without the other leaves the test without its
// rows.
class WireRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty expected text can stand for failure because a successful encode yields at least {}
    // or [], so the two outcomes cannot be confused.
    void decode_data()
    {
        // The column order must match the order of the << operators in the row helper, and the
        // names must match the QFETCH calls in decode().
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("canonical"); // empty: the whole record must fail

        // Keeps the rows short. The texts are copied up to their terminating zero, so an input
        // with an embedded zero byte would be cut there.
        const auto row = [](const char* name, const char* record, const char* input, const char* canonical) {
            QTest::newRow(name) << QString::fromUtf8(record) << QByteArray(input) << QByteArray(canonical);
        };
        // Only the identifier is required; unknown keys are dropped.
        row("customer id only", "customer", R"({"id":"c1","extra":[1,2]})", R"({"id":"c1"})");
        row("call id only", "call", R"({"id":"k1"})", R"({"id":"k1"})");
        row("detail id only", "detail", R"({"id":"k1"})", R"({"id":"k1"})");
        row("booking id only", "booking", R"({"id":"b1"})", R"({"id":"b1"})");
        row("customer without id", "customer", R"({"name":"Ana"})", "");
        row("call with null id", "call", R"({"id":null})", "");
        // A plain text field does not turn a number into text; that leniency belongs to the Loose
        // fields further down.
        row("booking with numeric id", "booking", R"({"id":7})", "");
        // Times are sent as text. A number of seconds is rejected and not taken as a Unix time,
        // and since the value is present, the field being optional does not save the record.
        row("time as number fails", "booking", R"({"id":"b","starts_at":1772721000})", "");
        // Optional keys: null is absent, a wrong kind fails the record.
        row("nulls are absent", "customer", R"({"id":"c1","name":null,"opt_out":null,"quoted_amount_minor":null})",
            R"({"id":"c1"})");
        row("flag as text fails", "customer", R"({"id":"c1","opt_out":"yes"})", "");
        row("name as number fails", "customer", R"({"id":"c1","name":5})", "");
        // Sets the customer's optional fields together. The input is not in alphabetical order
        // while the expected text is, which is why the helper sorts keys. The amount "12.99" stays
        // as sent, with no rounding or conversion.
        row("full customer", "customer",
            R"({"id":"c1","customer_source":"lead","name":"Ana","phone":"+15195550100","email":"a@b.test","opt_out":false,)"
            R"("call_permission":true,"created_at":"2026-03-05T14:30:00Z","stage":"Quoted","service":"Brakes",)"
            R"("quoted_amount_minor":"12.99","quoted_currency":"CAD","follow_up_at":"2026-03-06","message":"Hi","source":"web"})",
            R"({"call_permission":true,"created_at":"2026-03-05T14:30:00Z","customer_source":"lead","email":"a@b.test",)"
            R"("follow_up_at":"2026-03-06","id":"c1","message":"Hi","name":"Ana","opt_out":false,"phone":"+15195550100",)"
            R"("quoted_amount_minor":"12.99","quoted_currency":"CAD","service":"Brakes","source":"web","stage":"Quoted"})");
        // Loose fields take any scalar as text; arrays and objects hold no text (written as null).
        row("loose integer", "call", R"({"id":"k","duration_seconds":75})", R"({"duration_seconds":"75","id":"k"})");
        row("loose text", "call", R"({"id":"k","duration_seconds":"75"})", R"({"duration_seconds":"75","id":"k"})");
        // A number with no fractional part is written without one, so 42.0 and 4.2e1 both become
        // "42" and compare equal to a plain 42.
        row("loose whole decimal", "call", R"({"id":"k","duration_seconds":42.0})",
            R"({"duration_seconds":"42","id":"k"})");
        row("loose exponent", "call", R"({"id":"k","duration_seconds":4.2e1})",
            R"({"duration_seconds":"42","id":"k"})");
        // A real fraction survives in the text. Dropping it is left to the integer reading, which
        // gives 75 for this value.
        row("loose fraction", "call", R"({"id":"k","duration_seconds":75.9})",
            R"({"duration_seconds":"75.9","id":"k"})");
        row("loose boolean", "call", R"({"id":"k","consent":true})", R"({"consent":"true","id":"k"})");
        // The key stays in the output with null, unlike a null input, which leaves the key out.
        // The field is present but holds no text.
        row("loose object", "call", R"({"id":"k","consent":{}})", R"({"consent":null,"id":"k"})");
        row("loose array", "call", R"({"id":"k","consent":[1]})", R"({"consent":null,"id":"k"})");
        // This flag is a strict boolean, so 1 is not read as true, whereas the Loose consent field
        // accepts several kinds of value.
        row("transcript flag as number fails", "call", R"({"id":"k","transcript_available":1})", "");
        // An empty text is a value, not an absent key, for texts, times and Loose fields alike.
        row("empty texts are kept", "customer",
            R"({"id":"c1","name":"","created_at":"","quoted_amount_minor":"","message":null})",
            R"({"created_at":"","id":"c1","name":"","quoted_amount_minor":""})");
        // Shows three outcomes in one record: "" stays an empty text, [] becomes a present value
        // without text, and the keys not sent do not appear.
        row("loose empty, none and absent", "call", R"({"id":"k","duration_seconds":"","consent":[]})",
            R"({"consent":null,"duration_seconds":"","id":"k"})");
        row("booking times empty", "booking", R"({"id":"b","starts_at":"","ends_at":null,"status":""})",
            R"({"id":"b","starts_at":"","status":""})");
        // Segments: speaker and text are required, and one bad segment fails the whole list.
        row("segments", "segments", R"([{"segment_id":"s1","speaker":"caller","text":"Hello","starts_at":"0"}])",
            R"([{"segment_id":"s1","speaker":"caller","starts_at":"0","text":"Hello"}])");
        // The first segment is complete, yet no partial list comes back: the error in the second
        // one discards both.
        row("segment without text", "segments",
            R"([{"segment_id":"s1","speaker":"a","text":"x"},{"segment_id":"s2","speaker":"b"}])", "");
        // The same rule reaches through nesting: a bad segment inside a transcript fails the call
        // detail that holds it.
        row("segment without speaker", "detail", R"({"id":"k","transcript":[{"segment_id":"s1","text":"x"}]})", "");
        row("detail with empty transcript", "detail", R"({"id":"k","shop_customer_id":"x","transcript":[]})",
            R"({"id":"k","shop_customer_id":"x","transcript":[]})");
        // Envelopes and the website records.
        row("session", "session",
            R"({"data":{"access_token":"t","token_type":"bearer","expires_in":3600,"must_change_password":false}})",
            R"({"access_token":"t","expires_in":3600,"must_change_password":false,"token_type":"bearer"})");
        // The token is there but at the top level. A missing "data" key is an error, not a session
        // with empty fields.
        row("session without data", "session", R"({"access_token":"t"})", "");
        row("session without token", "session", R"({"data":{"token_type":"bearer"}})", "");
        // The lifetime must be a whole number; 1.5 is refused and not cut to 1, unlike a Loose
        // field read as an integer.
        row("session lifetime as fraction", "session", R"({"data":{"access_token":"t","expires_in":1.5}})", "");
        // The login record has no required key, so an empty object decodes and writes back as an
        // empty object.
        row("login empty", "login", R"({})", R"({})");
        // The unknown key "ok" is dropped whatever its kind; its number is not checked against a
        // type.
        row("login flag", "login", R"({"mustChangePassword":true,"ok":1})", R"({"mustChangePassword":true})");
        row("login not an object", "login", R"(["x"])", "");
        // The two numbers are treated differently: total is a real integer and stays 2, while the
        // lead's amount is Loose and comes back as the text "1500".
        row("workspace", "workspace",
            R"({"company":{"name":"Shop"},"total":2,"leads":[{"id":"l1","received_at":"2026-01-01T00:00:00Z","quoted_amount_minor":1500}]})",
            R"({"company":{"name":"Shop"},"leads":[{"id":"l1","quoted_amount_minor":"1500","received_at":"2026-01-01T00:00:00Z"}],"total":2})");
        row("workspace empty leads", "workspace", R"({"company":{"name":"S"},"total":0,"leads":[]})",
            R"({"company":{"name":"S"},"leads":[],"total":0})");
        row("workspace without total", "workspace", R"({"company":{"name":"S"},"leads":[]})", "");
        row("workspace company without name", "workspace", R"({"company":{},"total":0,"leads":[]})", "");
        row("calendar", "calendar", R"({"appointments":[{"id":"b1","starts_at":"2026-03-05T09:00:00-05:00"}]})",
            R"({"appointments":[{"id":"b1","starts_at":"2026-03-05T09:00:00-05:00"}]})");
        // An empty calendar must say so with an empty list. Leaving the key out fails, in contrast
        // to the empty login above.
        row("calendar without appointments", "calendar", R"({})", "");
        row("booking list envelope", "bookings", R"({"data":[{"id":"b1"},{"id":"b2","status":"confirmed"}]})",
            R"([{"id":"b1"},{"id":"b2","status":"confirmed"}])");
        // The second booking lacks its id, and that costs the valid first one too.
        row("booking list with a bad entry", "bookings", R"({"data":[{"id":"b1"},{"status":"x"}]})", "");
        // Texts that repeat from record to record are read once and shared: each record still keeps its
        // own value, an empty one, or none.
        row("booking list with repeated texts", "bookings",
            R"({"data":[{"id":"b1","service":"Tire rotation","status":"confirmed"},)"
            R"({"id":"b2","service":"Tire rotation","status":"confirmed"},{"id":"b3","service":"","status":null},)"
            R"({"id":"b4","service":"Tire rotation","status":"confirmed "},{"id":"b5","status":"confirmed"}]})",
            R"([{"id":"b1","service":"Tire rotation","status":"confirmed"},)"
            R"({"id":"b2","service":"Tire rotation","status":"confirmed"},{"id":"b3","service":""},)"
            R"({"id":"b4","service":"Tire rotation","status":"confirmed "},{"id":"b5","status":"confirmed"}])");
        // The first status is fine and the second is a number. Sharing repeated texts must not let
        // the earlier value stand in for the bad one.
        row("a repeated text that fails its record", "bookings",
            R"({"data":[{"id":"b1","status":"confirmed"},{"id":"b2","status":7}]})", "");
        // A syntax error surfaces as the same exception type as a wrong or missing field, so
        // callers need one handler for both.
        row("not json", "customer", "{id:", "");
    }

    void decode()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, canonical);
        // Failure rows must return here, since the comparison below would let the exception escape
        // from the test.
        if (canonical.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, roundTrip(record, input));
            return;
        }
        // Compares bytes, not parsed values, so a change in key order, spacing or number format
        // fails the row as well.
        QCOMPARE(roundTrip(record, input), canonical);
    }

    void looseText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QString>>("text");
        // The JSON source doubles as the row name, so each source must stay distinct for a failure
        // to be traced to its row.
        const auto row = [](const char* json, std::optional<QString> text) {
            QTest::newRow(json) << QByteArray(json) << std::move(text);
        };
        row("null", std::nullopt);
        row("42", QStringLiteral("42"));
        row("-42", QStringLiteral("-42"));
        row("42.0", QStringLiteral("42"));
        row("4.2e1", QStringLiteral("42"));
        row("12.5", QStringLiteral("12.5"));
        // 1e20 does not fit in 64 bits, so it goes through a double, whose text form uses an
        // exponent with a plus sign.
        row("1e20", QStringLiteral("1e+20"));
        row("0", QStringLiteral("0"));
        // The minus sign of zero is lost, so -0 and 0 give equal texts.
        row("-0", QStringLiteral("0"));
        // Both ends of the signed 64-bit range keep their last digit. Through a double,
        // 9223372036854775807 would round up to 9223372036854775808.
        row("-9223372036854775808", QStringLiteral("-9223372036854775808"));
        row("9223372036854775807", QStringLiteral("9223372036854775807"));
        // This is 2^64 - 1, too large for a signed 64-bit integer. The nearest double is 2^64, so
        // the text ends in 6 where the input ended in 5.
        row("18446744073709551615", QStringLiteral("18446744073709551616"));
        row("0.1", QStringLiteral("0.1"));
        row("false", QStringLiteral("false"));
        // A null QString equals an empty one in Qt, so this row expects a present empty text,
        // which is distinct from the std::nullopt rows.
        row("\"\"", QString());
        // A JSON string is kept as it is, spaces included. The spaces matter later, because such a
        // text gives no integer.
        row("\" 7 \"", QStringLiteral(" 7 "));
        row("{\"a\":1}", std::nullopt);
        row("[]", std::nullopt);
    }

    void looseText()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(json::decode<Loose>(json).text, text);
    }

    // These rows build a Loose from its text directly, without JSON, so they can hold spellings
    // that a JSON number does not allow, such as +75 or 007.
    void looseInteger_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<qint64>>("integer");
        const auto row = [](const char* name, std::optional<QString> text, std::optional<qint64> integer) {
            QTest::newRow(name) << std::move(text) << integer;
        };
        row("absent", std::nullopt, std::nullopt);
        row("plain", QStringLiteral("75"), 75);
        row("plus sign", QStringLiteral("+75"), 75);
        row("minus sign", QStringLiteral("-75"), -75);
        row("leading zeros", QStringLiteral("007"), 7);
        row("minus zero", QStringLiteral("-0"), 0);
        row("18 digits", QStringLiteral("-999999999999999999"), -999999999999999999);
        row("19 digits", QStringLiteral("1000000000000000000"), 1000000000000000000);
        // The fraction is cut, not rounded or floored: 12.99 gives 12, where rounding would give
        // 13, and -12.9 gives -12, where flooring would give -13.
        row("truncates up", QStringLiteral("12.99"), 12);
        row("truncates toward zero", QStringLiteral("-12.9"), -12);
        row("exponent", QStringLiteral("1e3"), 1000);
        // The limits must be read as integers. As a double, the maximum would become 2^63, which
        // is out of range, and the row would yield no value.
        row("int64 max", QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max());
        row("int64 min", QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min());
        // Beyond 64 bits the text is read as a double, which is still out of range: no value, no wrap.
        row("above int64", QStringLiteral("9223372036854775808"), std::nullopt);
        row("huge exponent", QStringLiteral("1e19"), std::nullopt);
        // This is -(2^63 + 2048), the next double below the minimum. It shows that the lower bound
        // is exact and that values just past it are not clamped.
        row("just below -2^63", QStringLiteral("-9223372036854777856"), std::nullopt);
        row("overflowing double", QStringLiteral("1e400"), std::nullopt);
        row("empty", QString(), std::nullopt);
        row("word", QStringLiteral("abc"), std::nullopt);
        row("boolean text", QStringLiteral("true"), std::nullopt);
        // The text is not trimmed: one space on either side is enough to give no value.
        row("leading space", QStringLiteral(" 5"), std::nullopt);
        row("trailing space", QStringLiteral("5 "), std::nullopt);
        // Floating-point parsers often accept inf and nan, but neither has an integer value, so
        // both must end as no value.
        row("infinity", QStringLiteral("inf"), std::nullopt);
        row("not a number", QStringLiteral("nan"), std::nullopt);
        row("hexadecimal", QStringLiteral("0x10"), std::nullopt);
        row("two signs", QStringLiteral("+-5"), std::nullopt);
        row("lone sign", QStringLiteral("-"), std::nullopt);
        row("lone plus", QStringLiteral("+"), std::nullopt);
        // These are Arabic-Indic digits for 75. Only ASCII digits count, even though Unicode
        // classes these as decimal digits too.
        row("non-ascii digits", QStringLiteral("٧٥"), std::nullopt);
    }

    void looseInteger()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<qint64>, integer);
        QCOMPARE(Loose(text).integer(), integer);
    }

    // What the response cache writes reads back equal, with Loose numbers written as text.
    void encodeDecodeRoundTrip()
    {
        CRMCustomer customer;
        customer.id = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
        customer.name = QString(); // present but empty stays present
        customer.opt_out = false;
        customer.quoted_amount_minor = Loose(QStringLiteral("1299"));
        // The newline needs a JSON escape, and the curly quotes and check mark lie outside ASCII,
        // so this text exercises both escaping and UTF-8.
        customer.message = QStringLiteral("Line one\n“quoted” ✓");
        QCOMPARE(json::decode<CRMCustomer>(json::encode(customer)), customer);

        const CRMCall call = json::decode<CRMCall>(R"({"id":"k","duration_seconds":42})");
        // The number 42 is written as the text "42". The record still compares equal after a
        // second decode, because a Loose keeps text and not the original JSON kind.
        QVERIFY(json::encode(call).contains(R"("duration_seconds":"42")"));
        QCOMPARE(json::decode<CRMCall>(json::encode(call)), call);

        // A Loose without text is written as null and comes back as an absent field.
        CRMBooking booking;
        booking.id = QStringLiteral("b");
        CRMCall textless;
        textless.id = QStringLiteral("k");
        // The one state that does not survive a round trip: a present Loose without text is
        // written as null, and null decodes as absent. That is why this record is not compared as
        // a whole.
        textless.consent = Loose();
        const CRMCall back = json::decode<CRMCall>(json::encode(textless));
        QCOMPARE(back.consent, std::nullopt);
        QCOMPARE(json::decode<CRMBooking>(json::encode(booking)), booking);
    }

    // The response cache writes the server's own time texts back byte for byte, whether or not they read
    // as date-times, so a cached list loads as the refresh decoded it.
    void timesWrittenAsSent_data()
    {
        // The decode here is followed by an encode without sorted keys, so the keys in these rows
        // must stand in the order the encoder writes them, such as id, starts_at, ends_at.
        QTest::addColumn<QByteArray>("customers");
        QTest::addColumn<QByteArray>("bookings");
        QTest::newRow("utc") << QByteArray(R"([{"id":"c","created_at":"2026-03-05T14:30:00Z"}])")
                             << QByteArray(R"([{"id":"b","starts_at":"2026-03-05T14:30:00Z"}])");
        // Trailing zeros, a +00:00 offset and lower-case t and z would all change if the time were
        // formatted anew from its parsed value.
        QTest::newRow("offset and fraction")
            << QByteArray(R"([{"id":"c","created_at":"2026-03-05T09:30:00.250-05:00"}])")
            << QByteArray(
                   R"([{"id":"b","starts_at":"2026-03-05T09:30:00.000+00:00","ends_at":"2026-03-05t10:30:00z"}])");
        QTest::newRow("not date-times") << QByteArray(R"([{"id":"c","created_at":"","follow_up_at":"2026-03-06"}])")
                                        << QByteArray(
                                               R"([{"id":"b","starts_at":"2026-03-05T09:00:00","ends_at":"soon"}])");
        // The encoder writes a slash as \/ and a quote as \", so these inputs use the same
        // escapes. An unescaped slash would read the same but fail the byte comparison.
        QTest::newRow("escaped") << QByteArray(R"([{"id":"c","created_at":"2026\/03\/05"}])")
                                 << QByteArray("[{\"id\":\"b\",\"starts_at\":\"\\\"now\\\"\"}]");
    }

    void timesWrittenAsSent()
    {
        QFETCH(QByteArray, customers);
        QFETCH(QByteArray, bookings);
        QCOMPARE(json::encode(json::decode<QList<CRMCustomer>>(customers)), customers);
        QCOMPARE(json::encode(json::decode<QList<CRMBooking>>(bookings)), bookings);
    }

    // A time is read when its record is decoded; a text that is no RFC 3339 date-time reads as no time and
    // keeps its record.
    void timesRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<Instant>>("starts");
        // The rows share this moment: 09:30 at offset -05:00 is 14:30 in UTC, so the offset row
        // must give the same instant as the UTC row.
        const Instant afternoon = Instant::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30), QTimeZone::utc()));
        QTest::newRow("utc") << QByteArray(R"({"id":"b","starts_at":"2026-03-05T14:30:00Z"})")
                             << std::optional(afternoon);
        QTest::newRow("offset") << QByteArray(R"({"id":"b","starts_at":"2026-03-05T09:30:00-05:00"})")
                                << std::optional(afternoon);
        QTest::newRow("fraction") << QByteArray(R"({"id":"b","starts_at":"2026-03-05T14:30:00.25Z"})")
                                  << std::optional(afternoon.advanced(0.25));
        // Without a zone the text names no definite moment, so it gives no time and is not assumed
        // to be UTC or local.
        QTest::newRow("no zone") << QByteArray(R"({"id":"b","starts_at":"2026-03-05T14:30:00"})")
                                 << std::optional<Instant>();
        QTest::newRow("date only") << QByteArray(R"({"id":"b","starts_at":"2026-03-05"})") << std::optional<Instant>();
        QTest::newRow("empty") << QByteArray(R"({"id":"b","starts_at":""})") << std::optional<Instant>();
        QTest::newRow("null") << QByteArray(R"({"id":"b","starts_at":null})") << std::optional<Instant>();
        QTest::newRow("absent") << QByteArray(R"({"id":"b"})") << std::optional<Instant>();
    }

    void timesRead()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<Instant>, starts);
        const auto booking = json::decode<CRMBooking>(json);
        // Decoding succeeds in every row here, including the unreadable times; what differs is
        // whether an instant comes out.
        QCOMPARE(instantOf(booking.starts_at), starts);
        // A record built in code reads its times as a decoded one does.
        CRMBooking built;
        built.id = booking.id;
        // The guard keeps an absent time absent in the built record. Without it, the null and
        // absent rows would dereference an empty optional.
        if (booking.starts_at)
            built.starts_at = booking.starts_at->text();
        QCOMPARE(built, booking);
        QCOMPARE(instantOf(built.starts_at), starts);
    }

    void equalityAndHashing()
    {
        CRMCustomer a;
        a.id = QStringLiteral("c");
        CRMCustomer b = a;
        QCOMPARE(a, b);
        // QSet relies on this: equal records must hash alike, or a lookup could miss an entry that
        // is there.
        QCOMPARE(qHash(a), qHash(b));
        // An absent field differs from a present empty one, in equality and in the hash.
        b.name = QString();
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
        // The repeated a collapses into one entry while b stays apart, so the set holds two.
        const QSet<CRMCustomer> set = {a, b, a};
        QCOMPARE(set.size(), 2);
    }

    void durationReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<qint64>>("seconds");
        QTest::newRow("number") << QByteArray(R"({"id":"k","duration_seconds":75})") << std::optional<qint64>(75);
        QTest::newRow("text") << QByteArray(R"({"id":"k","duration_seconds":"75"})") << std::optional<qint64>(75);
        // The decoder keeps "75.9" as text, and the integer reading then cuts it to 75.
        QTest::newRow("fraction") << QByteArray(R"({"id":"k","duration_seconds":75.9})") << std::optional<qint64>(75);
        QTest::newRow("absent") << QByteArray(R"({"id":"k"})") << std::optional<qint64>();
        // A negative length is treated as no duration, although -3 is a valid integer for Loose
        // itself.
        QTest::newRow("negative") << QByteArray(R"({"id":"k","duration_seconds":-3})") << std::optional<qint64>();
    }

    void durationReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<qint64>, seconds);
        QCOMPARE(json::decode<CRMCall>(json).durationSeconds(), seconds);
        // The list entry and the detail record are separate types, so the same JSON is read
        // through both to hold them to one rule.
        QCOMPARE(json::decode<CRMCallDetail>(json).durationSeconds(), seconds);
    }

    // However an optional text is set, it reads and writes back as std::optional<QString> would: a null
    // QString given as a value is a present empty text, and only std::nullopt or reset() is absent.
    void textStates_data()
    {
        // The column holds the action that sets the name, so the checks in textStates() stay the
        // same for every way of setting it.
        QTest::addColumn<std::function<void(CRMCustomer&)>>("set");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QByteArray>("written");
        const auto row = [](const char* name, std::function<void(CRMCustomer&)> set, std::optional<QString> expected,
                            const char* written) {
            QTest::newRow(name) << std::move(set) << std::move(expected) << QByteArray(written);
        };
        const QByteArray absent = R"({"id":"c"})";
        row(
            "untouched", [](CRMCustomer&) {}, std::nullopt, absent);
        row(
            "nullopt", [](CRMCustomer& c) { c.name = std::nullopt; }, std::nullopt, absent);
        row(
            "reset",
            [](CRMCustomer& c) {
                // A value is set first so that reset() has something to clear; otherwise the row
                // would repeat the untouched one.
                c.name = QStringLiteral("Ana");
                c.name.reset();
            },
            std::nullopt, absent);
        row(
            "absent std::optional", [](CRMCustomer& c) { c.name = std::optional<QString>(); }, std::nullopt, absent);
        row(
            "null QString", [](CRMCustomer& c) { c.name = QString(); }, QString(), R"({"id":"c","name":""})");
        // The expected QString() matches this non-null empty text, because Qt compares null and
        // empty strings as equal. Presence is checked separately.
        row(
            "empty QString", [](CRMCustomer& c) { c.name = QStringLiteral(""); }, QString(), R"({"id":"c","name":""})");
        row(
            "emplaced null", [](CRMCustomer& c) { c.name.emplace(); }, QString(), R"({"id":"c","name":""})");
        row(
            "std::optional of null", [](CRMCustomer& c) { c.name = std::optional<QString>(QString()); }, QString(),
            R"({"id":"c","name":""})");
        row(
            "text", [](CRMCustomer& c) { c.name = QStringLiteral("Ana"); }, QStringLiteral("Ana"),
            R"({"id":"c","name":"Ana"})");
    }

    void textStates()
    {
        QFETCH(std::function<void(CRMCustomer&)>, set);
        QFETCH(std::optional<QString>, name);
        QFETCH(QByteArray, written);
        CRMCustomer customer;
        customer.id = QStringLiteral("c");
        set(customer);
        QCOMPARE(customer.name.has_value(), name.has_value());
        QCOMPARE(std::optional<QString>(customer.name), name);
        // Uses the field's own comparison with std::nullopt, which must agree with has_value() and
        // not take an empty text for an absent one.
        QCOMPARE(customer.name == std::nullopt, !name);
        // The fallback applies to an absent name alone. A present empty name must return the empty
        // text, not "none".
        QCOMPARE(customer.name.value_or(QStringLiteral("none")), name.value_or(QStringLiteral("none")));
        QCOMPARE(json::encode(customer), written);
        const auto read = json::decode<CRMCustomer>(written);
        QCOMPARE(read.name.has_value(), name.has_value());
        QVERIFY(read == customer);
        QCOMPARE(qHash(read), qHash(customer));

        CRMCustomer other = customer;
        // Flips the presence of the name: absent becomes present and empty, while a present one
        // becomes absent. The result must differ from the original in each row, including those
        // where both texts would look empty.
        other.name = customer.name ? std::optional<QString>() : std::optional<QString>(QString());
        QVERIFY(other != customer);
    }

    // A Loose value has three states, and a time keeps its text and reading; none of them reads as another.
    void compactStates()
    {
        // The four values are no field at all, a field without text, a field with empty text, and
        // a field with the text "0".
        const InlineOptional<Loose> absent;
        const InlineOptional<Loose> none = Loose();
        const InlineOptional<Loose> empty = Loose(QString());
        const InlineOptional<Loose> text = Loose(QStringLiteral("0"));
        const QList<InlineOptional<Loose>> all = {absent, none, empty, text};
        // Compares all sixteen ordered pairs, so equality is checked in both directions and each
        // value must equal itself alone.
        for (qsizetype i = 0; i < all.size(); ++i) {
            for (qsizetype j = 0; j < all.size(); ++j)
                QCOMPARE(all[i] == all[j], i == j);
        }
        QVERIFY(!absent && none && empty && text);
        // The null QString inside still counts as a text. Testing the text for isNull() to detect
        // "no text" would merge these two states.
        QVERIFY(!none->text && empty->text && empty->text->isEmpty());
        QVERIFY(qHash(absent) != qHash(none) && qHash(none) != qHash(empty));
        // A copy of a record keeps every state.
        CRMCall call;
        call.consent = none;
        call.duration_seconds = empty;
        const CRMCall copy = call;
        // The id was not set, yet it is written as "" because it is a plain required text. Absent
        // optional fields leave no key, while the textless consent is written as null.
        QCOMPARE(json::encode(copy), QByteArray(R"({"id":"","duration_seconds":"","consent":null})"));
        QVERIFY(!copy.recording_id && !copy.created_at);

        const InlineOptional<ServerTime> noTime;
        const InlineOptional<ServerTime> emptyTime = ServerTime(QString());
        const InlineOptional<ServerTime> day = ServerTime(QStringLiteral("2026-03-05"));
        const InlineOptional<ServerTime> moment = ServerTime(QStringLiteral("2026-03-05T14:30:00.5Z"));
        QVERIFY(!noTime && emptyTime && emptyTime->text().isEmpty() && day && moment);
        QVERIFY(noTime != emptyTime);
        QCOMPARE(instantOf(noTime), std::nullopt);
        QCOMPARE(instantOf(emptyTime), std::nullopt);
        // The date-only text is a present field that compares and writes as such, but it has no
        // instant.
        QCOMPARE(instantOf(day), std::nullopt);
        // 1772721000 is 2026-03-05T14:30:00Z in Unix seconds. The half second is exact in binary,
        // so comparing the doubles needs no tolerance.
        QCOMPARE(instantOf(moment), Instant::fromUnixSeconds(1772721000.5));
    }

    void leadBecomesCustomer()
    {
        const auto lead = json::decode<WebsiteLead>(
            R"({"id":"l1","name":"Bo","received_at":"2026-02-01T10:00:00Z","opt_out":true,"quoted_amount_minor":"15"})");
        const CRMCustomer customer = lead.customer();
        QCOMPARE(customer.id, QStringLiteral("l1"));
        // The lead's JSON carries no such key; customer() supplies the value itself.
        QCOMPARE(customer.customer_source, std::optional<QString>(QStringLiteral("lead")));
        // The lead's received_at becomes the customer's created_at, with the text carried over
        // unchanged.
        QCOMPARE(customer.created_at, std::optional<QString>(QStringLiteral("2026-02-01T10:00:00Z")));
        // The lead gave no call permission, so the field stays absent. Filling in false would turn
        // "not known" into a refusal.
        QCOMPARE(customer.call_permission, std::nullopt);
        QCOMPARE(customer.opt_out, std::optional<bool>(true));
        QCOMPARE(customer.quoted_amount_minor, InlineOptional<Loose>(Loose(QStringLiteral("15"))));
    }

    void dateText_data()
    {
        QTest::addColumn<std::optional<QString>>("input");
        QTest::addColumn<QString>("shown");
        // Tests run in UTC with US English.
        const QString afternoon = QStringLiteral("Mar 5, 2026, 2:30 PM");
        // The dash stands for an absent time alone; the empty text in the last row is shown as
        // empty.
        QTest::newRow("absent") << std::optional<QString>() << QStringLiteral("—");
        QTest::newRow("zulu") << std::optional<QString>(QStringLiteral("2026-03-05T14:30:00Z")) << afternoon;
        QTest::newRow("fraction") << std::optional<QString>(QStringLiteral("2026-03-05T14:30:00.000Z")) << afternoon;
        QTest::newRow("offset") << std::optional<QString>(QStringLiteral("2026-03-05T09:30:00-05:00")) << afternoon;
        // A text that does not read as a date-time is shown as it was sent, so the user sees the
        // original and not an error or a guessed time.
        QTest::newRow("no zone") << std::optional<QString>(QStringLiteral("2026-03-05T14:30:00"))
                                 << QStringLiteral("2026-03-05T14:30:00");
        QTest::newRow("date only") << std::optional<QString>(QStringLiteral("2026-03-05"))
                                   << QStringLiteral("2026-03-05");
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString();
    }

    void dateText()
    {
        QFETCH(std::optional<QString>, input);
        QFETCH(QString, shown);
        QCOMPARE(crmDateText(input), shown);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the class definition; without it the class's meta-object code would be undefined at link
// time.
QUORVANE_TEST_MAIN(WireRecordsTest)
#include "tst_wirerecords.moc"

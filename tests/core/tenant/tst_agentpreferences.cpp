/*
 * Exercises the rules and the JSON form of AgentPreferences, starting from a default-constructed
 * object. The validation table changes selected fields of that default, and each row states
 * whether validate() should accept the result or throw a RuleError. The JSON tests pin the exact
 * encoded text, check that decoding returns what was encoded, and edit the default text to see
 * which deviations raise a DecodeError. Since both tables build on the defaults, changing a
 * default value in the class can affect many rows at once.
 */
#include "core/Error.h"
#include "core/tenant/AgentPreferences.h"
#include "support/TestMain.h"

#include <functional>

using namespace quorvane;

// Lets the type be stored in a QVariant, which is how Qt Test carries column values from
// addColumn() to QFETCH.
Q_DECLARE_METATYPE(quorvane::AgentPreferences)

namespace {

// Every refusal must carry exactly this text, whichever rule was broken, so a wording change in
// the class has to be repeated here.
const QString preferencesSentence = QStringLiteral(
    "Check contact limits, working hours, timezone and call duration. Select at least one working day.");

// Returns a default object after applying the change, so a row names only the fields it is about.
// A refusal can be pinned on those fields only while the untouched defaults are valid.
AgentPreferences with(const std::function<void(AgentPreferences&)>& change)
{
    AgentPreferences p;
    change(p);
    return p;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// Q_OBJECT in a .cpp file also requires the .moc include at the end.
class AgentPreferencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Numeric limits are probed on both sides of the edge: a contact limit passes at 1 and 12 and
    // fails at 0 and 13, and a call passes at 30 and 600 seconds and fails at 29 and 601.
    void validate_data()
    {
        QTest::addColumn<AgentPreferences>("preferences");
        QTest::addColumn<bool>("valid");
        const auto row = [](const char* name, bool valid, const std::function<void(AgentPreferences&)>& change) {
            QTest::newRow(name) << with(change) << valid;
        };
        // Baseline for the other rows: if the defaults stop being valid, this row fails and the
        // remaining refusals prove little.
        row("creation values", true, [](AgentPreferences&) {});
        row("contact limit 0", false, [](auto& p) { p.annualContactLimit = 0; });
        row("contact limit 1", true, [](auto& p) { p.annualContactLimit = 1; });
        row("contact limit 12", true, [](auto& p) { p.annualContactLimit = 12; });
        row("contact limit 13", false, [](auto& p) { p.annualContactLimit = 13; });
        row("contact days 0", false, [](auto& p) { p.minimumContactDays = 0; });
        row("contact days 365", true, [](auto& p) { p.minimumContactDays = 365; });
        row("contact days 366", false, [](auto& p) { p.minimumContactDays = 366; });
        // Six characters, yet still a blank name. U+3000 is the ideographic space, so the blank
        // check has to cover Unicode whitespace as well as ASCII.
        row("name of spaces and line breaks", false, [](auto& p) { p.name = QStringLiteral("  \n\t\u3000 "); });
        row("empty name", false, [](auto& p) { p.name.clear(); });
        row("name of 80 characters", true, [](auto& p) { p.name = QString(80, QLatin1Char('x')); });
        // The trailing space counts towards the limit: 80 letters plus one space make 81, which is
        // refused rather than trimmed to fit.
        row("name of 81 with a trailing space", false,
            [](auto& p) { p.name = QString(80, QLatin1Char('x')) + QLatin1Char(' '); });
        // Graphemes, not UTF-16 units: 80 accented letters built from two code points each.
        row("name of 80 combined letters", true, [](auto& p) { p.name = QStringLiteral("e\u0301").repeated(80); });
        // Each emoji is one code point but two UTF-16 units, so QString::size() gives 160 here
        // while the name is still 80 characters long.
        row("name of 80 emoji", true, [](auto& p) { p.name = QStringLiteral("\U0001F697").repeated(80); });
        row("empty greeting", true, [](auto& p) { p.greeting.clear(); });
        row("greeting of 2000", true, [](auto& p) { p.greeting = QString(2000, QLatin1Char('g')); });
        row("greeting of 2001", false, [](auto& p) { p.greeting = QString(2001, QLatin1Char('g')); });
        // Times are minutes from midnight, and both ends are inclusive: 0 opens the day and 1440
        // (24 × 60) closes it.
        row("whole day, longest slot", true, [](auto& p) {
            p.opensAt = 0;
            p.closesAt = 1440;
            p.slotMinutes = 120;
        });
        row("opens before midnight", false, [](auto& p) { p.opensAt = -15; });
        row("closes after midnight", false, [](auto& p) { p.closesAt = 1455; });
        row("opens when it closes", false, [](auto& p) { p.opensAt = p.closesAt; });
        row("opens after it closes", false, [](auto& p) {
            p.opensAt = 600;
            p.closesAt = 570;
        });
        // The default day runs from 540 to 1020, which is 480 minutes or exactly 24 slots of 20.
        // It is refused all the same, so dividing the day evenly does not make a slot length
        // acceptable.
        row("slot 20 divides the day", false, [](auto& p) { p.slotMinutes = 20; });
        // Opening lasts 560 - 540 = 20 minutes, too short for one default slot of 30. The next row
        // opens for exactly 30 and passes.
        row("slot longer than the day", false, [](auto& p) {
            p.opensAt = 540;
            p.closesAt = 560;
        });
        row("slot exactly fills the day", true, [](auto& p) {
            p.opensAt = 540;
            p.closesAt = 570;
        });
        row("no working days", false, [](auto& p) { p.workingDays.clear(); });
        row("day 0", false, [](auto& p) { p.workingDays = {0}; });
        // One valid day does not rescue the list; each entry must lie within 1 to 7.
        row("day 8", false, [](auto& p) { p.workingDays = {2, 8}; });
        // Duplicates and unsorted days are accepted as they are, and the comparison at the end of
        // validate() shows they are not tidied up either.
        row("repeats in any order", true, [](auto& p) { p.workingDays = {7, 7, 1}; });
        row("other IANA zone", true, [](auto& p) { p.timezone = QStringLiteral("Asia/Kolkata"); });
        row("empty zone", false, [](auto& p) { p.timezone.clear(); });
        row("made-up zone", false, [](auto& p) { p.timezone = QStringLiteral("Mars/Olympus_Mons"); });
        row("call 29 s", false, [](auto& p) { p.maxCallSeconds = 29; });
        row("call 30 s", true, [](auto& p) { p.maxCallSeconds = 30; });
        row("call 600 s", true, [](auto& p) { p.maxCallSeconds = 600; });
        row("call 601 s", false, [](auto& p) { p.maxCallSeconds = 601; });
        row("stats 14 days", false, [](auto& p) { p.statsDays = 14; });
        row("stats 365 days", true, [](auto& p) { p.statsDays = 365; });
        // Currency codes are matched exactly: neither lower case nor, two rows down, a trailing
        // space is normalised before the comparison.
        row("currency in lower case", false, [](auto& p) { p.currency = QStringLiteral("cad"); });
        row("currency outside the six", false, [](auto& p) { p.currency = QStringLiteral("CHF"); });
        row("currency with a space", false, [](auto& p) { p.currency = QStringLiteral("USD "); });
        row("every other currency", true, [](auto& p) { p.currency = QStringLiteral("INR"); });
        row("free fields", true, [](auto& p) {
            p.tone.clear();
            p.outboundCalling = true;
            p.automaticContact = true;
        });
    }
    // An expected refusal must arrive as a RuleError with the shared sentence. Other exception
    // types are not caught here, so they cannot pass for a refusal.
    void validate()
    {
        QFETCH(AgentPreferences, preferences);
        QFETCH(bool, valid);
        // Copy kept to prove that validate() only checks; the final comparison is reached after
        // acceptance and after refusal alike.
        const AgentPreferences before = preferences;
        try {
            preferences.validate();
            QVERIFY2(valid, "accepted a value that breaks a rule");
        } catch (const RuleError& error) {
            QVERIFY2(!valid, "refused a valid value");
            QCOMPARE(error.description(), preferencesSentence);
        }
        QVERIFY(preferences == before);
    }

    // Compares byte for byte, so key order, the absence of whitespace and the escaped slash in the
    // timezone are all part of the expected format.
    void jsonWritesEveryFieldInOrder()
    {
        const QByteArray text = json::encode(AgentPreferences());
        QCOMPARE(
            text,
            QByteArray("{\"automaticContact\":false,\"annualContactLimit\":3,\"minimumContactDays\":90,"
                       "\"name\":\"Tevo\",\"tone\":\"Warm and professional\","
                       "\"greeting\":\"Thanks for calling. I'm Tevo, the virtual assistant. How can I help?\","
                       "\"workingDays\":[2,3,4,5,6],\"opensAt\":540,\"closesAt\":1020,\"slotMinutes\":30,"
                       "\"timezone\":\"America\\/Toronto\",\"autoAnswer\":false,\"recordAfterGreeting\":false,"
                       "\"maxCallSeconds\":120,\"hidePrices\":false,\"explainServices\":true,"
                       "\"bookAppointments\":true,\"outboundCalling\":false,\"statsDays\":30,\"currency\":\"CAD\"}"));
    }

    // Decoding neither validates nor normalises: the day order 3, 2, the outer spaces and the
    // non-ASCII characters of the name must all survive.
    void jsonRoundTripKeepsInvalidValues()
    {
        AgentPreferences p;
        p.slotMinutes = 25;
        p.workingDays = {3, 2};
        p.name = QStringLiteral("  Tévo 🚗 ");
        p.hidePrices = true;
        const AgentPreferences back = json::decode<AgentPreferences>(json::encode(p));
        QVERIFY(back == p);
        // Guards against a decoder that returns defaults, or an equality operator that ignores the
        // changed fields.
        QVERIFY(!(back == AgentPreferences()));
    }

    // Each row is a text substitution on the encoded defaults, plus whether the edited text should
    // still decode.
    void jsonReadIsStrict_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("extra key") << QByteArray("\"statsDays\"") << QByteArray("\"extra\":1,\"statsDays\"") << true;
        QTest::newRow("missing statsDays") << QByteArray("\"statsDays\":30,") << QByteArray() << false;
        QTest::newRow("slot as text") << QByteArray("\"slotMinutes\":30") << QByteArray("\"slotMinutes\":\"30\"")
                                      << false;
        // A fraction must be refused, not cut down to 90.
        QTest::newRow("fractional days") << QByteArray("\"minimumContactDays\":90")
                                         << QByteArray("\"minimumContactDays\":90.5") << false;
        QTest::newRow("days as text") << QByteArray("[2,3,4,5,6]") << QByteArray("\"2,3\"") << false;
        QTest::newRow("null name") << QByteArray("\"name\":\"Tevo\"") << QByteArray("\"name\":null") << false;
        // Every field is required: no creation value is filled in for any missing key.
        for (const char* key : {"automaticContact",
                                "annualContactLimit",
                                "minimumContactDays",
                                "name",
                                "tone",
                                "greeting",
                                "workingDays",
                                "opensAt",
                                "closesAt",
                                "slotMinutes",
                                "timezone",
                                "autoAnswer",
                                "recordAfterGreeting",
                                "maxCallSeconds",
                                "hidePrices",
                                "explainServices",
                                "bookAppointments",
                                "outboundCalling",
                                "statsDays",
                                "currency"}) {
            // Includes both quotes and the colon, so only a whole key matches. Renaming it keeps
            // the value and leaves the JSON well formed; as unknown keys are tolerated, the
            // refusal can only come from the missing one.
            const QByteArray quoted = QByteArray("\"") + key + "\":";
            QTest::addRow("without %s", key) << quoted << QByteArray("\"renamed\":") << false;
        }
    }
    // If the text to replace were not found, the defaults would decode normally and a row
    // expecting refusal would fail, so those rows also notice a changed encoding.
    void jsonReadIsStrict()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, accepted);
        const QByteArray text = json::encode(AgentPreferences()).replace(from, to);
        try {
            const AgentPreferences read = json::decode<AgentPreferences>(text);
            QVERIFY(accepted);
            // The extra key must leave no trace: the fields equal the defaults, and encoding the
            // object again does not bring the key back.
            QVERIFY(read == AgentPreferences());
            QVERIFY(!json::encode(read).contains("extra"));
        } catch (const json::DecodeError&) {
            QVERIFY(!accepted);
        }
    }
};

QUORVANE_TEST_MAIN(AgentPreferencesTest)
#include "tst_agentpreferences.moc"

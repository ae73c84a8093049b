/*
 * Table-driven Qt tests pin the exact text that dates, names, phone numbers and calls turn into. A
 * slot ending in `_data` fills a table, and Qt Test then runs the slot of the same base name once
 * per row, where QFETCH picks up the columns by their names. Times are written in UTC or as
 * distances from a manual clock, so expected values don't depend on when the test runs. The
 * caller-name test sends each row through three routes, which must agree.
 */
#include "hub/ClientData.h"
#include "hub/Derived.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "hub/PeopleIndex.h"
#include "support/TestMain.h"

#include <QTimeZone>

using namespace quorvane;
using namespace Qt::StringLiterals;

// Run with TZ=America/Vancouver: a shop day read in the user's zone lands three hours off.
namespace {

// The zone is given explicitly, so an expected instant is the same on any machine: `utc(2025, 3,
// 4, 5)` is 05:00 UTC whatever TZ says.
Instant utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return Instant::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc()));
}

constexpr double minute = 60;
constexpr double hour = 60 * minute;
constexpr double day = 24 * hour;

using Text = std::optional<QString>;
using Date = std::optional<Instant>;

} // namespace

// Qt Test stores columns as QVariant, so both optional types must be known to the meta-type
// system. The macro specialises a Qt template and therefore has to stand outside the namespaces.
Q_DECLARE_METATYPE(Text)
Q_DECLARE_METATYPE(Date)

class FormattersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows sit at the edges of the units. Less than 60 s either way is "just now", and a part
    // of a unit is dropped, not rounded: 59 min 59 s stays "59 min.", and 2 h 30 min gives "in 2
    // hr."
    void relativeText_data()
    {
        QTest::addColumn<Date>("offset"); // from now, as seconds since the reference date
        QTest::addColumn<QString>("expected");

        const auto row = [](const char* name, double seconds, const char* expected) {
            QTest::newRow(name) << Date(Instant::fromReferenceSeconds(seconds)) << QString::fromUtf8(expected);
        };
        // Added without `row`, which can only make a date that is present.
        QTest::newRow("no date") << Date() << QStringLiteral("—");
        row("now", 0, "just now");
        row("59 s ahead", 59, "just now");
        row("59.9 s ago", -59.9, "just now");
        row("61 s ago", -61, "1 min. ago");
        row("60 s ahead", 60, "in 1 min.");
        row("59 min ago", -59 * minute - 59, "59 min. ago");
        row("1 h ago", -hour, "1 hr. ago");
        row("2 h ahead", 2 * hour + 30 * minute, "in 2 hr.");
        row("23 h ago", -23 * hour, "23 hr. ago");
        row("1 day ago", -day - hour, "1 day ago");
        row("3 days ago", -3 * day, "3 days ago");
        row("1 day ahead", day, "in 1 day");
        row("6 days ahead", 6 * day, "in 6 days");
        // Ten days are one whole week with three days left over, and the rest is dropped.
        row("10 days ago", -10 * day, "1 wk. ago");
        row("4 weeks ago", -29 * day, "4 wk. ago");
        row("45 days ago", -45 * day, "1 mo. ago");
        row("400 days ago", -400 * day, "1 yr. ago");
        // 1098 days is more than any three calendar years (at most 1096), so leap years can't pull
        // this down to two.
        row("3 years ahead", 3 * 366 * day, "in 3 yr.");
    }
    void relativeText()
    {
        QFETCH(Date, offset);
        QFETCH(QString, expected);
        // The clock is set up before `now()` is read, so the offset is made and measured from one
        // moment. With time running on, "60 s ahead" could shrink below 60 and read "just now".
        test::ManualClock clock;
        const Date date = offset ? Date(Instant::now().advanced(offset->referenceSeconds())) : Date();
        QCOMPARE(relative(date), expected);
    }

    void dayDates_data()
    {
        QTest::addColumn<Text>("text");
        QTest::addColumn<Date>("expected");

        // A plain day means midnight in Toronto: 05:00 UTC in March at UTC-5, but 04:00 UTC in
        // July at UTC-4.
        const Date torontoMidnight = utc(2025, 3, 4, 5);
        QTest::newRow("day") << Text(u"2025-03-04"_s) << torontoMidnight;
        QTest::newRow("day in summer time") << Text(u"2025-07-01"_s) << Date(utc(2025, 7, 1, 4));
        QTest::newRow("with fraction") << Text(u"2025-03-04T10:15:00.250Z"_s) << Date(utc(2025, 3, 4, 10, 15, 0, 250));
        QTest::newRow("without fraction") << Text(u"2025-03-04T10:15:00Z"_s) << Date(utc(2025, 3, 4, 10, 15));
        // 10:15 at five hours behind UTC is 15:15 UTC; the written offset wins over the shop's
        // zone.
        QTest::newRow("with offset") << Text(u"2025-03-04T10:15:00-05:00"_s) << Date(utc(2025, 3, 4, 15, 15));
        QTest::newRow("day and words") << Text(u"2025-03-04 after lunch"_s) << torontoMidnight;
        // Hour 25 can't be read as a time, so the first ten characters are taken as a day, as in
        // the row above.
        QTest::newRow("bad time falls back to the day") << Text(u"2025-03-04T25:00:00Z"_s) << torontoMidnight;
        QTest::newRow("short day") << Text(u"2025-3-4"_s) << Date();
        // Exactly ten characters long, so the length test alone doesn't let it through.
        QTest::newRow("ten characters, not a day") << Text(u"2025-3-4xx"_s) << Date();
        QTest::newRow("no such day") << Text(u"2025-02-30"_s) << Date();
        // Ten user-perceived characters, eleven code units: the accent belongs to the tenth.
        QTest::newRow("accent on the last digit") << Text(u"2025-03-04\u0301"_s) << Date();
        // An optional that holds an empty string, unlike the next row, which holds nothing; both
        // give no date.
        QTest::newRow("empty") << Text(QString()) << Date();
        QTest::newRow("absent") << Text() << Date();
    }
    void dayDates()
    {
        QFETCH(Text, text);
        QFETCH(Date, expected);
        QCOMPARE(dayDate(text), expected);
    }

    void initialLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        // Repeated spaces make no empty words, and the first two words count, so "smith" adds
        // nothing.
        QTest::newRow("spaces around three words") << u"  mary   ann smith "_s << u"MA"_s;
        QTest::newRow("one word") << u"cher"_s << u"C"_s;
        QTest::newRow("spaces only") << u"   "_s << u"?"_s;
        QTest::newRow("empty") << QString() << u"?"_s;
        QTest::newRow("tab is not a separator") << u"mary\tann"_s << u"M"_s;
        // The second letter is an e followed by a combining accent. Both code units have to be
        // taken together, or the accent is lost.
        QTest::newRow("accented letters") << u"élodie e\u0301mile"_s << u"ÉE\u0301"_s;
    }
    void initialLetters()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(initials(name), expected);
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<Text>("text");
        QTest::addColumn<QString>("expected");

        // Eleven digits beginning with 1 lose the 1, and the other ten are grouped 3-3-4. With any
        // other digit count, as in the rows below, the text comes back as written.
        QTest::newRow("country code and spaces") << Text(u"+1 416 555 0199"_s) << u"(416) 555-0199"_s;
        QTest::newRow("ten digits") << Text(u"4165550199"_s) << u"(416) 555-0199"_s;
        QTest::newRow("seven digits") << Text(u"555-0199"_s) << u"555-0199"_s;
        QTest::newRow("eleven not beginning with 1") << Text(u"24165550199"_s) << u"24165550199"_s;
        QTest::newRow("twelve digits") << Text(u"416.555.0199 x12"_s) << u"416.555.0199 x12"_s;
        QTest::newRow("other digits") << Text(u"٤١٦٥٥٥٠١٩٩"_s) << u"(٤١٦) ٥٥٥-٠١٩٩"_s;
        // Each of these digits takes two UTF-16 units, so ten digits are 20 units; counting or
        // cutting by unit would break the grouping.
        QTest::newRow("digits beyond the BMP") << Text(u"𝟒𝟏𝟔𝟓𝟓𝟓𝟎𝟏𝟗𝟗"_s) << u"(𝟒𝟏𝟔) 𝟓𝟓𝟓-𝟎𝟏𝟗𝟗"_s;
        QTest::newRow("empty") << Text(QString()) << QString();
        QTest::newRow("absent") << Text() << QString();
    }
    void phoneNumbers()
    {
        QFETCH(Text, text);
        QFETCH(QString, expected);
        QCOMPARE(phoneText(text), expected);
    }

    void callerNames_data()
    {
        QTest::addColumn<Text>("customerId");
        QTest::addColumn<Text>("destination");
        QTest::addColumn<QString>("expected");

        // The rows walk down the order of choice: the lead's name, the shop customer's name, the
        // destination as phone text, then "a caller". An empty name or destination counts as
        // missing.
        QTest::newRow("named lead") << Text(u"c1"_s) << Text(u"4165550199"_s) << u"Ana Lead"_s;
        QTest::newRow("lead without a name, shop customer") << Text(u"c2"_s) << Text() << u"Ben Shop"_s;
        QTest::newRow("lead with an empty name, shop customer") << Text(u"c3"_s) << Text() << u"Cy Shop"_s;
        QTest::newRow("shop customer only") << Text(u"s4"_s) << Text() << u"Di Shop"_s;
        QTest::newRow("unknown id, number") << Text(u"zz"_s) << Text(u"+1 416 555 0199"_s) << u"(416) 555-0199"_s;
        QTest::newRow("unmatched lead without a name") << Text(u"c5"_s) << Text(u"front desk"_s) << u"front desk"_s;
        QTest::newRow("no id, no destination") << Text() << Text() << u"a caller"_s;
        QTest::newRow("no id, destination without digits") << Text() << Text(u"front desk"_s) << u"front desk"_s;
        QTest::newRow("no id, empty destination") << Text() << Text(QString()) << u"a caller"_s;
    }
    void callerNames()
    {
        QFETCH(Text, customerId);
        QFETCH(Text, destination);
        QFETCH(QString, expected);

        const auto lead = [](const char* id, Text name) {
            CRMCustomer made;
            made.id = QString::fromLatin1(id);
            made.name = std::move(name);
            return made;
        };
        const auto shop = [](const char* id, const char* name) {
            ShopCustomer made;
            made.id = QString::fromLatin1(id);
            made.name = QString::fromUtf8(name);
            return made;
        };
        // Ids c1, c2 and s4 occur twice to show that the first record decides. For c2 the first
        // lead has no name, so the answer is "Ben Shop" and not the later lead's "Later Ben".
        ClientData crm;
        crm.customers = {lead("c1", u"Ana Lead"_s), lead("c2", Text()),          lead("c3", QString()),
                         lead("c5", Text()),        lead("c1", u"Second Ana"_s), lead("c2", u"Later Ben"_s)};
        crm.shopCustomers = {shop("c1", "Ana Shop"), shop("c2", "Ben Shop"), shop("c3", "Cy Shop"),
                             shop("s4", "Di Shop"), shop("s4", "Second Di")};
        CRMCall call;
        call.id = u"call-1"_s;
        call.customer_id = customerId;
        call.destination = destination;
        QCOMPARE(LiveHub::callerName(call, crm), expected);
        // The index a derivation builds once finds the same records as the walk.
        QCOMPARE(LiveHub::callerName(call, PeopleIndex(crm)), expected);
        // `named` works from the calls inside the data, so the call is put there first; one call
        // gives a list of one name.
        crm.calls = {call};
        QCOMPARE(Derived::named(crm).callers, QList<QString>{expected});
    }
};

QUORVANE_TEST_MAIN(FormattersTest)
#include "tst_formatters.moc"

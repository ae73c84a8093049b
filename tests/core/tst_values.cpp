/*
 * Tests small value helpers against fixed answers or against QDate as an independent reference:
 * time stamps, identifiers, text clusters and case, joined search, calendar days, digests and
 * overflow-checked arithmetic. The table-driven tests first settle whether an input is accepted,
 * and only then look inside the result. The class has no fields, so no test depends on another or
 * on the order they run in.
 */
#include "core/Capitalized.h"
#include "core/CheckedMath.h"
#include "core/CivilDay.h"
#include "core/Digest.h"
#include "core/Graphemes.h"
#include "core/JoinedContains.h"
#include "core/Rfc3339.h"
#include "core/Uuid.h"
#include "support/TestMain.h"

#include <QDate>

#include <algorithm>
#include <limits>

using namespace quorvane;
using namespace Qt::StringLiterals;

// Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row, so
// the two must be renamed together.
class ValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rfc3339_data()
    {
        // Column names and types must match the QFETCH lines of the test, and each row streams its
        // values in this order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("unixSeconds");
        QTest::newRow("utc") << QStringLiteral("2026-03-05T14:30:00Z") << true << 1772721000.0;
        QTest::newRow("fraction") << QStringLiteral("2026-03-05T14:30:00.250Z") << true << 1772721000.25;
        // An offset is subtracted to reach UTC: 14:30 at -05:00 is 19:30Z, which is 18000 seconds
        // more than the first row, while +05:30 gives 19800 seconds less.
        QTest::newRow("negative offset") << QStringLiteral("2026-03-05T14:30:00-05:00") << true << 1772739000.0;
        QTest::newRow("positive offset") << QStringLiteral("2026-03-05T14:30:00+05:30") << true << 1772701200.0;
        QTest::newRow("lower-case t and z") << QStringLiteral("2026-03-05t14:30:00z") << true << 1772721000.0;
        QTest::newRow("leap day") << QStringLiteral("2024-02-29T00:00:00Z") << true << 1709164800.0;
        QTest::newRow("reference date") << QStringLiteral("2001-01-01T00:00:00Z") << true << 978307200.0;
        // Unix time has no number of its own for a leap second, so 23:59:60 counts as the
        // following midnight, here the start of 2017, and a fraction is added on top of that.
        QTest::newRow("leap second") << QStringLiteral("2016-12-31T23:59:60Z") << true << 1483228800.0;
        QTest::newRow("leap second with fraction") << QStringLiteral("2016-12-31T23:59:60.5Z") << true << 1483228800.5;
        // Second 60 is judged after the offset is applied: 15:59:60 at -08:00 is 23:59:60 in UTC
        // and so is accepted, whereas 23:58:60Z in the next row is not. Checking the local hour
        // and minute would refuse this one.
        QTest::newRow("leap second in local time")
            << QStringLiteral("1990-12-31T15:59:60-08:00") << true << 662688000.0;
        // In this row and the other invalid ones 0.0 only fills the column; the test does not
        // compare it.
        QTest::newRow("second 60 within the day") << QStringLiteral("2016-12-31T23:58:60Z") << false << 0.0;
        QTest::newRow("second 61") << QStringLiteral("2016-12-31T23:59:61Z") << false << 0.0;
        QTest::newRow("date only") << QStringLiteral("2025-03-01") << false << 0.0;
        QTest::newRow("no zone") << QStringLiteral("2026-03-05T14:30:00") << false << 0.0;
        QTest::newRow("space separator") << QStringLiteral("2026-03-05 14:30:00Z") << false << 0.0;
        QTest::newRow("no seconds") << QStringLiteral("2026-03-05T14:30Z") << false << 0.0;
        QTest::newRow("empty fraction") << QStringLiteral("2026-03-05T14:30:00.Z") << false << 0.0;
        QTest::newRow("bad day") << QStringLiteral("2025-02-29T00:00:00Z") << false << 0.0;
        QTest::newRow("bad hour") << QStringLiteral("2025-02-01T24:00:00Z") << false << 0.0;
        QTest::newRow("compact offset") << QStringLiteral("2026-03-05T14:30:00+0500") << false << 0.0;
        QTest::newRow("trailing text") << QStringLiteral("2026-03-05T14:30:00Z ") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
    }
    void rfc3339()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, unixSeconds);
        const auto instant = parseRfc3339(text);
        // A mismatch ends the test here, so the dereference below is reached only with a value
        // present.
        QCOMPARE(instant.has_value(), valid);
        // QCOMPARE allows doubles about one part in 10^12, which at 1772721000 is under 0.002
        // seconds, so a lost fraction of .25 still fails.
        if (valid)
            QCOMPARE(instant->unixSeconds(), unixSeconds);
    }

    void uuidText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("upper") << QStringLiteral("70FE090C-9BE4-4FDB-A1A7-C77933562F92") << true;
        QTest::newRow("lower") << QStringLiteral("70fe090c-9be4-4fdb-a1a7-c77933562f92") << true;
        // The parser takes just the bare hyphenated form, though QUuid would also read braces.
        QTest::newRow("braces") << QStringLiteral("{70FE090C-9BE4-4FDB-A1A7-C77933562F92}") << false;
        QTest::newRow("no hyphens") << QStringLiteral("70FE090C9BE44FDBA1A7C77933562F92") << false;
        // The length and the number of hyphens are right here, and only their places are wrong, so
        // counting them is not enough to validate a text.
        QTest::newRow("moved hyphen") << QStringLiteral("70FE090C9-BE4-4FDB-A1A7-C77933562F92") << false;
        QTest::newRow("not hex") << QStringLiteral("70FE090C-9BE4-4FDB-A1A7-C77933562F9G") << false;
        QTest::newRow("path") << QStringLiteral("../../../../etc/passwd/aaaaaaaaaaaaaa") << false;
    }
    void uuidText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto id = Uuid::parse(text);
        QCOMPARE(id.has_value(), valid);
        if (valid) {
            // Either case is accepted on reading, but the case written depends on the method
            // called and not on the input.
            QCOMPARE(id->text(), text.toUpper());
            QCOMPARE(id->lowerText(), text.toLower());
        }
    }

    void freshUuidsAreRandomVersion4()
    {
        const Uuid a = Uuid::create();
        QVERIFY(a != Uuid::create());
        // Index 14 is the first digit of the third group, after 8 digits, a hyphen, 4 digits and
        // another hyphen; it holds the UUID version.
        QCOMPARE(a.text().at(14), QLatin1Char('4'));
        QCOMPARE(a.text(), a.text().toUpper());
    }

    void graphemes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cut");
        // The counts and cuts are in clusters, not in QChar units: the row with accents has 5
        // units but 3 clusters, and its cut of 1 keeps 2 units.
        QTest::addColumn<QString>("prefix");
        QTest::newRow("ascii") << QStringLiteral("Oil change") << 10 << 3 << QStringLiteral("Oil");
        QTest::newRow("combining accent") << QStringLiteral("e\u0301te\u0301") << 3 << 1 << QStringLiteral("e\u0301");
        QTest::newRow("flag and family") << QStringLiteral("🇨🇦👨‍👩‍👧x") << 3 << 2
                                         << QStringLiteral("🇨🇦👨‍👩‍👧");
        // A spacing mark joins whatever precedes it, a space included.
        QTest::newRow("spacing mark after a space") << QStringLiteral(" \u0903") << 1 << 1 << QStringLiteral(" \u0903");
        QTest::newRow("spacing mark after a digit")
            << QStringLiteral("1\u0903x") << 2 << 1 << QStringLiteral("1\u0903");
        QTest::newRow("Devanagari vowel sign") << QStringLiteral("हिंदी") << 2 << 1 << QStringLiteral("हिं");
        QTest::newRow("Tamil vowel sign and virama") << QStringLiteral("தமிழ்") << 3 << 2 << QStringLiteral("தமி");
        QTest::newRow("Thai vowel and tone marks") << QStringLiteral("กี่น้ำ") << 2 << 1 << QStringLiteral("กี่");
        // Regional indicators pair up from the start, so five of them make two flags and a single
        // one left over.
        QTest::newRow("two flags and a lone indicator") << QStringLiteral("🇨🇦🇫🇷🇩") << 3 << 2 << QStringLiteral("🇨🇦🇫🇷");
        QTest::newRow("emoji ZWJ sequences") << QStringLiteral("👩🏽‍💻🏳️‍🌈!") << 3 << 2
                                             << QStringLiteral("👩🏽‍💻🏳️‍🌈");
        // Only CR followed by LF joins. The clusters are a, CR LF, b, LF and CR, which makes 5,
        // since the reversed pair at the end stays apart.
        QTest::newRow("CR LF is one cluster") << QStringLiteral("a\r\nb\n\r") << 5 << 2 << QStringLiteral("a\r\n");
        // An ASCII letter is not always a cluster by itself: b takes in the mark after it, so a
        // shortcut for ASCII has to look at the next unit too.
        QTest::newRow("ASCII before a combining mark")
            << QStringLiteral("ab\u0301c") << 3 << 2 << QStringLiteral("ab\u0301");
        QTest::newRow("empty") << QString() << 0 << 5 << QString();
        // A cut past the end gives the whole text, and a negative one gives an empty text, as the
        // next row shows.
        QTest::newRow("cut beyond end") << QStringLiteral("ab") << 2 << 9 << QStringLiteral("ab");
        QTest::newRow("cut below zero") << QStringLiteral("ab") << 2 << -1 << QString();
    }
    void graphemes()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(int, cut);
        QFETCH(QString, prefix);
        // A name before :: is looked up among namespaces and types only, so this slot does not
        // hide the namespace of the same name.
        QCOMPARE(graphemes::count(text), count);
        QCOMPARE(graphemes::prefix(text, cut), prefix);
    }

    void capitalized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ASCII words") << QStringLiteral("oil CHANGE, brakes") << QStringLiteral("Oil Change, Brakes");
        QTest::newRow("white space kept") << QStringLiteral(" \tgoogle  ADS\n") << QStringLiteral(" \tGoogle  Ads\n");
        // A word starts after white space and nowhere else. The x after 4 stays small, and the A
        // after the hyphen is lowered because it lies inside the word.
        QTest::newRow("digits and marks") << QStringLiteral("4x4 #1-A") << QStringLiteral("4x4 #1-a");
        QTest::newRow("beyond ASCII") << QStringLiteral("éTÉ ÉCOLE") << QStringLiteral("Été École");
        QTest::newRow("no-break space is white space") << QStringLiteral("a\u00A0b") << QStringLiteral("A\u00A0B");
        // The full upper case of ß is two letters, SS, so the letter is kept as it is and the text
        // keeps its length.
        QTest::newRow("no change of length") << QStringLiteral("ßig") << QStringLiteral("ßig");
        // The first character takes two QChar units and still counts as the start of the word, so
        // the a behind it is not raised.
        QTest::newRow("beyond the BMP left as is") << QStringLiteral("\U0001D41Aa") << QStringLiteral("\U0001D41Aa");
        QTest::newRow("empty") << QString() << QString();
    }
    void capitalized()
    {
        QFETCH(QString, text);
        // The qualifier is needed because this slot hides the function of the same name. QTEST
        // fetches the expected column by itself.
        QTEST(quorvane::capitalized(text), "expected");
    }

    void joinedContains_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("found");

        // Parts: "Ana Lopez", an empty part, "555-0100", "Brake job".
        QTest::newRow("empty matches") << QString() << true;
        QTest::newRow("within a part, any case") << QStringLiteral("LOPEZ") << true;
        QTest::newRow("a later part") << QStringLiteral("brake") << true;
        // Each part is set off by one space, and an empty part keeps its own, so two spaces stand
        // between Lopez and 555.
        QTest::newRow("across a joining space") << QStringLiteral("lopez  555") << true;
        QTest::newRow("across the empty part") << QStringLiteral("0100 brake") << true;
        QTest::newRow("one space is a joining space") << QStringLiteral(" ") << true;
        QTest::newRow("joined without the space") << QStringLiteral("lopez555") << false;
        QTest::newRow("in no part") << QStringLiteral("tires") << false;
        // White space in the search is matched exactly, not collapsed: the part has one space and
        // the search has two.
        QTest::newRow("a space where the parts have none") << QStringLiteral("brake  job") << false;
        // The last part: "Straße ΣΊΣΥΦΟΣ 𐐀" (a capital letter beyond the first plane).
        QTest::newRow("capital sharp s") << u"STRAẞE"_s << true;
        // Folding maps one character to one character. The capital ẞ becomes ß and matches, but ß
        // never expands to ss.
        QTest::newRow("sharp s is not ss") << u"strasse"_s << false;
        // Both small forms of sigma fold to the same letter, so the ς that ends the search matches
        // the folded capital Σ.
        QTest::newRow("final and other sigma") << u"σίσυφος"_s << true;
        QTest::newRow("a pair of surrogates, other case") << u"𐐨"_s << true;
        // 0xD801 is the first unit of the pair that encodes 𐐀, so half a character is found as a
        // plain unit.
        QTest::newRow("half of a pair") << QString(QChar(0xD801)) << true;
    }
    void joinedContains()
    {
        QFETCH(QString, search);
        const QString name = QStringLiteral("Ana Lopez");
        const QString phone = QStringLiteral("555-0100");
        const QString service = QStringLiteral("Brake job");
        const QString other = u"Straße ΣΊΣΥΦΟΣ 𐐀"_s;
        QFETCH(bool, found);
        // The qualifier keeps the call from resolving to this slot, which has the same name.
        QCOMPARE(quorvane::joinedContains({name, QString(), phone, service, other}, search), found);
        // Folded once for many searches, the parts give the same answer.
        const auto folded = quorvane::foldedSearch(search);
        // A search may be left without a folded form only if it holds a surrogate. An empty search
        // holds none, so it must fold and then be found.
        if (folded)
            QCOMPARE(quorvane::joinedFolded({name, QString(), phone, service, other}).contains(*folded), found);
        else
            QVERIFY(std::any_of(search.begin(), search.end(), [](QChar unit) { return unit.isSurrogate(); }));
    }

    void civilDay_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("first day QDate knows") << QStringLiteral("0001-01-01");
        QTest::newRow("no year zero") << QStringLiteral("0000-12-31");
        // QDate applies Gregorian rules backwards without a gap, so this day is valid although the
        // historical change of calendar skipped it.
        QTest::newRow("Gregorian reform") << QStringLiteral("1582-10-10");
        QTest::newRow("leap day of a 400th year") << QStringLiteral("1600-02-29");
        // A year divisible by 100 has a leap day only if 400 divides it as well: 1600 and 2000 do,
        // 1900 and 2100 do not.
        QTest::newRow("no leap day in a 100th year") << QStringLiteral("1900-02-29");
        QTest::newRow("day before the epoch") << QStringLiteral("1969-12-31");
        QTest::newRow("the epoch") << QStringLiteral("1970-01-01");
        QTest::newRow("leap day 2000") << QStringLiteral("2000-02-29");
        QTest::newRow("leap day 2028") << QStringLiteral("2028-02-29");
        QTest::newRow("no leap day 2027") << QStringLiteral("2027-02-29");
        QTest::newRow("clocks go forward") << QStringLiteral("2026-03-08");
        QTest::newRow("clocks go back") << QStringLiteral("2026-11-01");
        QTest::newRow("year end") << QStringLiteral("2026-12-31");
        QTest::newRow("new year") << QStringLiteral("2027-01-01");
        QTest::newRow("no leap day 2100") << QStringLiteral("2100-02-29");
        QTest::newRow("last day") << QStringLiteral("9999-12-31");
        QTest::newRow("April 31") << QStringLiteral("2026-04-31");
        QTest::newRow("month 13") << QStringLiteral("2026-13-01");
        QTest::newRow("month 0") << QStringLiteral("2026-00-10");
        QTest::newRow("day 0") << QStringLiteral("2026-05-00");
        QTest::newRow("a sign in the year") << QStringLiteral("+026-05-01");
        QTest::newRow("an Arabic-Indic digit") << QStringLiteral("2026-05-0\u0661");
        QTest::newRow("slashes") << QStringLiteral("2026/05/01");
        QTest::newRow("too long") << QStringLiteral("2026-05-011");
    }

    // A day text reads as QDate reads its parts, and counts days as QDate does.
    void civilDay()
    {
        QFETCH(QString, text);
        const std::optional<CivilDay> day = CivilDay::parse(text);
        // The shape is checked before QDate sees any numbers, because toInt is more lenient: it
        // reads +026 as 26, and slicing 2026-05-011 would drop its last digit and give a valid
        // date. Testing the size first also keeps the two index reads in range.
        const bool shaped = text.size() == 10 && text[4] == u'-' && text[7] == u'-'
                            && std::all_of(text.cbegin(), text.cend(),
                                           [](QChar c) { return c == u'-' || (c >= u'0' && c <= u'9'); });
        const QDate date = shaped ? QDate(text.first(4).toInt(), text.sliced(5, 2).toInt(), text.sliced(8, 2).toInt())
                                  : QDate();
        QCOMPARE(day.has_value(), date.isValid());
        // By now both sides agree that the text is no date, so there is nothing more to compare.
        if (!day)
            return;
        // Serial 0 is 1970-01-01 and earlier days are negative, so 1969-12-31 is -1.
        QCOMPARE(day->serial, QDate(1970, 1, 1).daysTo(date));
        QCOMPARE(QDate(day->year, day->month, day->day), date);
        // The way back is tested from the serial alone, so a parsed day cannot hide an error in
        // fromSerial.
        const CivilDay back = CivilDay::fromSerial(day->serial);
        QCOMPARE(QDate(back.year, back.month, back.day), date);
    }

    // Every day of a whole 400-year cycle, across the epoch, named as QDate names it.
    void civilDaysFollowQDate()
    {
        const QDate epoch(1970, 1, 1);
        // 400 Gregorian years have 400 * 365 + 97 = 146097 days. Halving truncates, so the serials
        // run from -73048 to 73047, about 200 years to each side of 1970, and negative values are
        // covered as well as positive ones.
        for (qint64 serial = -146097 / 2; serial < 146097 / 2; ++serial) {
            const CivilDay day = CivilDay::fromSerial(serial);
            const QDate date = epoch.addDays(serial);
            // Plain comparisons are used so that a failure can name the date at which the two
            // calendars part.
            if (day.year != date.year() || day.month != date.month() || day.day != date.day())
                QFAIL(qPrintable(date.toString(Qt::ISODate)));
            // Turning the parts back into a serial checks the opposite conversion on the same day.
            if (CivilDay::fromParts(day.year, day.month, day.day)->serial != serial)
                QFAIL(qPrintable(date.toString(Qt::ISODate)));
        }
    }

    void sha256()
    {
        QCOMPARE(sha256Hex(QString()),
                 QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        // This is the digest of the three bytes 61 62 63, so it also fixes how the text is
        // encoded: hashing the QString's 16-bit units would give another result. The hex digits
        // are lower case.
        QCOMPARE(sha256Hex(QStringLiteral("abc")),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    // Each operation is tried at the edge of the 64-bit range, where a result that does not fit
    // must come back as nullopt.
    void checkedMoneyNeverWraps()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        QCOMPARE(checked::add(max - 1, 1), std::optional<qint64>(max));
        QCOMPARE(checked::add(max, 1), std::nullopt);
        QCOMPARE(checked::subtract(std::numeric_limits<qint64>::min(), 1), std::nullopt);
        // max / 2 + 1 is 2^62, and twice that is 2^63, just one more than the largest value.
        QCOMPARE(checked::multiply(max / 2 + 1, 2), std::nullopt);
        QCOMPARE(checked::multiply(-50, 1300), std::optional<qint64>(-65000));
    }
};

QUORVANE_TEST_MAIN(ValuesTest)
#include "tst_values.moc"

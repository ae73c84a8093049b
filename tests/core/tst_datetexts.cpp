/*
 * Checks the texts that a DateTexts, built from a time zone and a locale, gives for dates, times
 * of day and instants. One test compares them with written-out strings, one looks for what the
 * year-less forms keep and drop, one compares neighbouring times in Qt's locales, and one tests
 * conversion into the object's zone. Where a test has a partner ending in _data, Qt Test runs that
 * first and then the test once for each row it added. Dates and times are fixed, so no result
 * depends on the clock.
 */
#include "core/DateTexts.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// Day and time are the wall-clock reading in the given zone, so the same numbers give different
// instants in different zones.
Instant at(const QTimeZone& zone, QDate day, QTime time) { return Instant::fromDateTime(QDateTime(day, time, zone)); }

} // namespace

class DateTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Thursday 5 March 2026, 2:30:07 PM; 9:05 AM for the padded hour.
    void styles_data()
    {
        // QFETCH finds a column by this name and needs exactly this type; the values of a row
        // follow in the order of the columns.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("expected");

        // The row name doubles as the locale name, so a failing row names its locale.
        const auto row = [](const char* name, QStringList expected) {
            QTest::newRow(name) << QLocale(QString::fromLatin1(name)) << expected;
        };
        // shortTime ×2, hour, abbreviatedDate, completeDate, monthDay, weekdayMonthDay, monthYear,
        // weekdayDay, abbreviatedDateTime, weekdayTime, standardTime.
        const QStringList us{
            u"2:30 PM"_s,     u"9:05 AM"_s,    u"9 AM"_s,       u"Mar 5, 2026"_s, u"Thursday, March 5, 2026"_s,
            u"Mar 5"_s,       u"Thu, Mar 5"_s, u"March 2026"_s, u"Thu 5"_s,       u"Mar 5, 2026, 2:30 PM"_s,
            u"Thu 2:30 PM"_s, u"2:30:07 PM"_s};
        row("en_US", us);
        // Qt's own C formats carry seconds ("14:30:07") and numeric dates; C reads as US English.
        QTest::newRow("C") << QLocale::c() << us;
        // Differs from the US list in the day period alone, "p.m." for "PM".
        row("en_CA", {u"2:30 p.m."_s, u"9:05 a.m."_s, u"9 a.m."_s, u"Mar 5, 2026"_s, u"Thursday, March 5, 2026"_s,
                      u"Mar 5"_s, u"Thu, Mar 5"_s, u"March 2026"_s, u"Thu 5"_s, u"Mar 5, 2026, 2:30 p.m."_s,
                      u"Thu 2:30 p.m."_s, u"2:30:07 p.m."_s});
        // The 24-hour clock pads the hour, and the bare hour label keeps its zero: "09". A comma
        // joins weekday and day here, where US English has a space.
        row("en_GB",
            {u"14:30"_s, u"09:05"_s, u"09"_s, u"5 Mar 2026"_s, u"Thursday, 5 March 2026"_s, u"5 Mar"_s, u"Thu, 5 Mar"_s,
             u"March 2026"_s, u"Thu, 5"_s, u"5 Mar 2026, 14:30"_s, u"Thu 14:30"_s, u"14:30:07"_s});
        // Units are words here: without seconds "14 h 30 min 07 s" becomes "14 h 30", so "min"
        // goes together with the seconds.
        row("fr_CA", {u"14 h 30"_s, u"09 h 05"_s, u"09"_s, u"5 mars 2026"_s, u"jeudi 5 mars 2026"_s, u"5 mars"_s,
                      u"jeu. 5 mars"_s, u"mars 2026"_s, u"jeu. 5"_s, u"5 mars 2026, 14 h 30"_s, u"jeu. 14 h 30"_s,
                      u"14 h 30 min 07 s"_s});
        // The full stop after the day belongs to "5. März" and is gone in "Do., 5", where no month
        // follows.
        row("de_DE",
            {u"14:30"_s, u"09:05"_s, u"09"_s, u"5. März 2026"_s, u"Donnerstag, 5. März 2026"_s, u"5. März"_s,
             u"Do., 5. März"_s, u"März 2026"_s, u"Do., 5"_s, u"5. März 2026, 14:30"_s, u"Do. 14:30"_s, u"14:30:07"_s});
    }
    void styles()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, expected);
        // With UTC on both sides the instant reads 14:30:07 again, so the rows differ by locale
        // alone.
        const QTimeZone zone = QTimeZone::utc();
        const DateTexts texts(zone, locale);
        const QDate day(2026, 3, 5);
        const Instant moment = at(zone, day, QTime(14, 30, 7));
        const QStringList written{
            texts.shortTime(moment),           texts.shortTime(QTime(9, 5)), texts.hour(QTime(9, 0)),
            texts.abbreviatedDate(day),        texts.completeDate(day),      texts.monthDay(day),
            texts.weekdayMonthDay(day),        texts.monthYear(day),         texts.weekdayDay(day),
            texts.abbreviatedDateTime(moment), texts.weekdayTime(moment),    texts.standardTime(moment)};
        QCOMPARE(written, expected);
    }

    // The forms without a year cut it from the locale's long date with whatever joins it, whatever the
    // locale's order and words.
    void shortFormsLeaveOutTheYear_data()
    {
        QTest::addColumn<QString>("locale");
        // The QString column holds the name, and the test builds the QLocale from it.
        for (const char* name : {"en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "pt_BR", "ja_JP", "zh_CN", "ru_RU"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void shortFormsLeaveOutTheYear()
    {
        QFETCH(QString, locale);
        const QLocale language(locale);
        const DateTexts texts(QTimeZone::utc(), language);
        // The digits are chosen to tell the parts apart: "24" can come from the year but not from
        // day 5 or month 3, and '5' from the day alone.
        const QDate day(2024, 3, 5);
        const QString weekday = language.dayName(day.dayOfWeek(), QLocale::LongFormat);
        const QString shortWeekday = language.dayName(day.dayOfWeek(), QLocale::ShortFormat);
        for (const QString& text :
             {texts.monthDay(day), texts.weekdayMonthDay(day), texts.longWeekdayMonthDay(day), texts.weekdayDay(day)}) {
            // Looking for "24" finds a two-digit year as well as 2024.
            QVERIFY2(!text.contains(u"24"), qPrintable(text));
            QVERIFY2(text.contains(u'5'), qPrintable(text));
        }
        QVERIFY2(texts.longWeekdayMonthDay(day).contains(weekday), qPrintable(texts.longWeekdayMonthDay(day)));
        QVERIFY2(texts.weekdayMonthDay(day).contains(shortWeekday), qPrintable(texts.weekdayMonthDay(day)));
        QVERIFY2(texts.monthYear(day).contains(u"2024"), qPrintable(texts.monthYear(day)));
        // The opposite cut: the year stays and the day goes.
        QVERIFY2(!texts.monthYear(day).contains(u'5'), qPrintable(texts.monthYear(day)));
    }

    // No locale Qt knows shows seconds in a shortened time, nor minutes in an hour label.
    void shortTimesNeverShowSeconds()
    {
        const QTimeZone zone = QTimeZone::utc();
        const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                                QLocale::AnyTerritory);
        for (const QLocale& locale : locales) {
            const DateTexts texts(zone, locale);
            // Two outputs are compared with each other, not searched for digits, as locales may
            // write other digits than 0 to 9.
            QVERIFY2(texts.shortTime(QTime(14, 30, 7)) == texts.shortTime(QTime(14, 30)), qPrintable(locale.name()));
            QVERIFY2(texts.hour(QTime(14, 30)) == texts.hour(QTime(14, 0)), qPrintable(locale.name()));
            // Guards the two checks above, which a constant text would also pass: the minutes must
            // still show.
            QVERIFY2(texts.shortTime(QTime(14, 30)) != texts.shortTime(QTime(14, 31)), qPrintable(locale.name()));
        }
    }

    // An instant is written in the object's zone: 2:30 AM UTC on 6 March is the evening of the 5th in Toronto.
    void instantsInTheZone()
    {
        // Toronto is five hours behind UTC on this date, as daylight time starts on 8 March 2026,
        // so 2:30 reads as 21:30 the day before.
        const QTimeZone toronto("America/Toronto");
        const DateTexts texts(toronto, QLocale(QLocale::English, QLocale::UnitedStates));
        const Instant late = at(QTimeZone::utc(), QDate(2026, 3, 6), QTime(2, 30));
        QCOMPARE(texts.abbreviatedDateTime(late), u"Mar 5, 2026, 9:30 PM"_s);
        // The second instant decides the form: the same day gives the time alone, another day the
        // date too. Days are compared in Toronto; in UTC the instant falls on the 6th and both
        // results would swap.
        QCOMPARE(texts.timeOrDateTime(late, at(toronto, QDate(2026, 3, 5), QTime(8, 0))), u"9:30 PM"_s);
        QCOMPARE(texts.timeOrDateTime(late, at(toronto, QDate(2026, 3, 6), QTime(8, 0))), u"Mar 5, 2026, 9:30 PM"_s);
    }
};

QUORVANE_TEST_MAIN(DateTextsTest)
#include "tst_datetexts.moc"

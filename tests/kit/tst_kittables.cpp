/*
 * Runs the kit's small lookup and layout functions against tables of inputs and expected results:
 * text to tint, kind of automatic line to icon and caption, date to day label, row number to
 * placeholder widths, and tags to the room beside a name. Each _data function fills the rows for
 * the test of the same name. Only the day labels depend on outside state, namely the process's
 * time zone, set once before the tests, and a clock fixed for each row.
 */
#include "kit/ASkeleton.h"
#include "kit/ChatDecorations.h"
#include "kit/DayDivider.h"
#include "kit/RowPainting.h"
#include "kit/Tints.h"
#include "support/TestMain.h"

#include <QLocale>
#include <QPixmap>
#include <QTimeZone>

#include <chrono>
#include <ctime>

using namespace quorvane;

// Lets a Tint be stored in a table column. It stands at global scope with the full name because
// the macro specialises a Qt template.
Q_DECLARE_METATYPE(quorvane::Tint)

namespace {
const QTimeZone toronto("America/Toronto");

// Names the zone explicitly, so these dates mean the same moment whatever the local zone of the
// process is.
QDateTime inToronto(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), toronto);
}
} // namespace

class KitTablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other tests. Setting the variable is not enough on its
    // own: tzset makes the C library read it again.
    void initTestCase()
    {
        // The user's zone decides the day, not UTC: the cases below differ between the two.
        qputenv("TZ", "America/Toronto");
        ::tzset();
    }

    void tagTints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tint>("tint");
        QTest::newRow("new lead") << QStringLiteral("New lead") << Tint::Blue;
        QTest::newRow("website") << QStringLiteral("Website") << Tint::Blue;
        QTest::newRow("existing") << QStringLiteral("Existing customer") << Tint::Teal;
        QTest::newRow("alldata") << QStringLiteral("ALLDATA") << Tint::Teal;
        QTest::newRow("overdue") << QStringLiteral("Overdue") << Tint::Orange;
        QTest::newRow("follow-up") << QStringLiteral("Follow-up due") << Tint::Orange;
        QTest::newRow("due soon") << QStringLiteral("Due soon") << Tint::Yellow;
        QTest::newRow("opted out") << QStringLiteral("Opted out") << Tint::Red;
        // Tags are matched exactly. A different case or a leading space, as in the rows from here
        // on, falls back to the secondary tint.
        QTest::newRow("lower-case new lead") << QStringLiteral("new lead") << Tint::Secondary;
        QTest::newRow("lower-case alldata") << QStringLiteral("alldata") << Tint::Secondary;
        QTest::newRow("padded") << QStringLiteral(" Overdue") << Tint::Secondary;
        QTest::newRow("empty") << QString() << Tint::Secondary;
    }
    void tagTints()
    {
        QFETCH(QString, text);
        QFETCH(Tint, tint);
        QCOMPARE(tagTint(text), tint);
    }

    void statusTints_data()
    {
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<Tint>("tint");
        // Unlike tags, statuses are matched without regard to case, which the mixed spellings in
        // these rows show.
        QTest::newRow("Confirmed") << std::optional(QStringLiteral("Confirmed")) << Tint::Green;
        QTest::newRow("booked") << std::optional(QStringLiteral("booked")) << Tint::Green;
        QTest::newRow("IN-PROGRESS") << std::optional(QStringLiteral("IN-PROGRESS")) << Tint::Blue;
        QTest::newRow("ringing") << std::optional(QStringLiteral("ringing")) << Tint::Blue;
        QTest::newRow("No-Answer") << std::optional(QStringLiteral("No-Answer")) << Tint::Red;
        QTest::newRow("canceled") << std::optional(QStringLiteral("canceled")) << Tint::Red;
        QTest::newRow("Quoted") << std::optional(QStringLiteral("Quoted")) << Tint::Purple;
        // The hyphen still counts: with a space instead, the status is unknown.
        QTest::newRow("in progress") << std::optional(QStringLiteral("in progress")) << Tint::Secondary;
        QTest::newRow("no answer") << std::optional(QStringLiteral("no answer")) << Tint::Secondary;
        QTest::newRow("empty") << std::optional(QString()) << Tint::Secondary;
        // The column is optional so that a missing status can be told apart from an empty one;
        // both give the secondary tint.
        QTest::newRow("missing") << std::optional<QString>() << Tint::Secondary;
    }
    void statusTints()
    {
        QFETCH(std::optional<QString>, status);
        QFETCH(Tint, tint);
        QCOMPARE(statusTint(status), tint);
    }

    void automaticLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("caption");
        // Carries markup to show that the caption returns it untouched. It must stay the same text
        // that automaticLines passes to autoLabel.
        const QString role = QStringLiteral("Sam <b>Mechanic</b>");
        // The "-summary" ending alone decides this caption, while the icon comes from the whole
        // kind. That is why "sync-summary" further down has this caption with the fallback icon
        // and tint.
        QTest::newRow("call-summary") << QStringLiteral("call-summary") << QStringLiteral("phone.arrow.down.left.fill")
                                      << Tint::Green << QStringLiteral("Tevo · while you were away");
        QTest::newRow("call") << QStringLiteral("call") << QStringLiteral("phone.arrow.down.left.fill") << Tint::Green
                              << QStringLiteral("Tevo · automatic");
        QTest::newRow("lead") << QStringLiteral("lead") << QStringLiteral("person.crop.circle.badge.plus") << Tint::Blue
                              << QStringLiteral("Tevo · automatic");
        QTest::newRow("booking-summary") << QStringLiteral("booking-summary") << QStringLiteral("calendar.badge.clock")
                                         << Tint::Orange << QStringLiteral("Tevo · while you were away");
        // Incoming and outgoing messages are captioned with the role passed in; only
        // "telegram-reply" has a fixed caption.
        QTest::newRow("telegram") << QStringLiteral("telegram") << QStringLiteral("paperplane.fill") << Tint::Cyan
                                  << role;
        QTest::newRow("telegram-out") << QStringLiteral("telegram-out") << QStringLiteral("paperplane.fill")
                                      << Tint::Cyan << role;
        QTest::newRow("telegram-reply") << QStringLiteral("telegram-reply") << QStringLiteral("paperplane.fill")
                                        << Tint::Cyan << QStringLiteral("Tevo · replied to Telegram");
        QTest::newRow("sync") << QStringLiteral("sync") << QStringLiteral("arrow.triangle.2.circlepath") << Tint::Grey
                              << QStringLiteral("Tevo · sync");
        QTest::newRow("settings") << QStringLiteral("settings") << QStringLiteral("gearshape.fill") << Tint::Grey
                                  << QStringLiteral("Tevo · settings");
        QTest::newRow("error") << QStringLiteral("error") << QStringLiteral("exclamationmark.triangle.fill")
                               << Tint::Red << QStringLiteral("Tevo · problem");
        QTest::newRow("queue") << QStringLiteral("queue") << QStringLiteral("tray.full.fill") << Tint::Purple
                               << QStringLiteral("Tevo · reminder queue");
        QTest::newRow("briefing") << QStringLiteral("briefing") << QStringLiteral("person.crop.circle.badge.checkmark")
                                  << Tint::Teal << QStringLiteral("Tevo · possible customers");
        // Kinds are matched with their case, so this one gets the fallback icon, tint and caption,
        // not those of "error".
        QTest::newRow("Error") << QStringLiteral("Error") << QStringLiteral("sparkles") << Tint::Yellow
                               << QStringLiteral("Tevo · automatic");
        QTest::newRow("sync-summary") << QStringLiteral("sync-summary") << QStringLiteral("sparkles") << Tint::Yellow
                                      << QStringLiteral("Tevo · while you were away");
        QTest::newRow("empty") << QString() << QStringLiteral("sparkles") << Tint::Yellow
                               << QStringLiteral("Tevo · automatic");
    }
    void automaticLines()
    {
        QFETCH(QString, kind);
        QFETCH(QString, icon);
        QFETCH(Tint, tint);
        QFETCH(QString, caption);
        QCOMPARE(autoIcon(kind), icon);
        QCOMPARE(autoTint(kind), tint);
        QCOMPARE(autoLabel(kind, QStringLiteral("Sam <b>Mechanic</b>")), caption);
    }

    void dayLabels_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("label");
        QTest::newRow("00:30 today") << inToronto(2025, 3, 7, 0, 30) << QStringLiteral("Today");
        // This is only about 15 hours before the fixed time, so the label goes by calendar day and
        // not by 24-hour spans.
        QTest::newRow("23:59 yesterday") << inToronto(2025, 3, 6, 23, 59) << QStringLiteral("Yesterday");
        // 03:00 UTC is 22:00 on March 6 in Toronto, which is five hours behind on that date.
        QTest::newRow("today in UTC, yesterday here")
            << QDateTime(QDate(2025, 3, 7), QTime(3, 0), QTimeZone::utc()) << QStringLiteral("Yesterday");
        QTest::newRow("two days ago") << inToronto(2025, 3, 5, 12, 0) << QStringLiteral("Wednesday, Mar 5");
        QTest::newRow("a year ago, no year") << inToronto(2024, 3, 5, 9, 0) << QStringLiteral("Tuesday, Mar 5");
        // There is no special word for days ahead; they get the same form as older ones.
        QTest::newRow("tomorrow") << inToronto(2025, 3, 8, 9, 0) << QStringLiteral("Saturday, Mar 8");
    }
    void dayLabels()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, label);
        // Fixes the present at 15:00 on March 7, 2025 in Toronto. The clock is a named local, so
        // it is still in place when label reads the time.
        test::ManualClock clock(std::chrono::system_clock::time_point(
            std::chrono::milliseconds(inToronto(2025, 3, 7, 15, 0).toMSecsSinceEpoch())));
        QCOMPARE(DayDivider::label(date), label);
    }

    void skeletonBarWidths_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // The widths grow by 37 and 53 a row from 160 and 240, and wrap after 120 and 160.
        QTest::newRow("0") << 0 << 160 << 240;
        QTest::newRow("1") << 1 << 197 << 293;
        QTest::newRow("2") << 2 << 234 << 346;
        QTest::newRow("3") << 3 << 271 << 399;
        // The first row to wrap: 4 * 37 = 148 leaves 28 past 120, giving 188, and 4 * 53 = 212
        // leaves 52 past 160, giving 292.
        QTest::newRow("4") << 4 << 188 << 292;
    }
    void skeletonBarWidths()
    {
        QFETCH(int, row);
        QFETCH(int, first);
        QFETCH(int, second);
        QCOMPARE(ASkeleton::barWidths(row).first, first);
        QCOMPARE(ASkeleton::barWidths(row).second, second);
    }

    void tagsGiveWayToTheName_data()
    {
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("kept");
        // Three tags 50 wide, 6 before each: 168 in all.
        QTest::newRow("room for all") << 100 << 300 << 3;
        // The name is held to half of 200, leaving 100 for tags. One takes 56, but two would need
        // 112.
        QTest::newRow("name keeps half the room") << 150 << 200 << 1;
        // The name needs only 20, less than half, so 80 is left: again enough for one tag and not
        // for two.
        QTest::newRow("short name keeps its width") << 20 << 100 << 1;
        QTest::newRow("no room") << 80 << 0 << 0;
    }
    void tagsGiveWayToTheName()
    {
        QFETCH(int, nameWidth);
        QFETCH(int, room);
        QFETCH(int, kept);
        const QPixmap tag(50, 12);
        // The same picture three times will do, as only its width matters here. The list holds
        // plain pointers, so the pixmap has to outlive it.
        QList<const QPixmap*> tags{&tag, &tag, &tag};
        // The call shortens the list in place and returns the width of the tags it kept, each with
        // its gap of 6. The size is therefore checked only afterwards.
        QCOMPARE(rowpaint::keepNameBeside(tags, 6, nameWidth, room), kept * 56);
        QCOMPARE(tags.size(), kept);
    }
};

QUORVANE_TEST_MAIN(KitTablesTest)
#include "tst_kittables.moc"

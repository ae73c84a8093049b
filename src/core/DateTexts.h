#pragma once

#include "core/Instant.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace quorvane {

// Every date and time the user sees is written here, in one locale and one zone. The styles are the
// locale's own: a shortened time never shows seconds, dates come abbreviated, complete or numeric, and
// the shorter forms the pages ask for are cut from the locale's long date, so their order and words stay
// the locale's. Under the C or POSIX locale (minimal sessions, containers, the test runs) texts read as
// in US English, never in Qt's C formats with seconds.
//
// Days given as QDate are written as they are: the caller chose them in its own calendar, and a day is
// labelled in the zone that chose it. Instants are written in this object's zone.
class DateTexts {
public:
    explicit DateTexts(QTimeZone zone = QTimeZone::systemTimeZone(), const QLocale& locale = QLocale());

    // An instant as a moment of this zone.
    QDateTime local(Instant instant) const;

    // "2:30 PM", "2:30 p.m.", "14:30", "14 h 30".
    QString shortTime(QTime time) const;
    QString shortTime(Instant instant) const;
    // The time of day with seconds and without a zone: "2:30:07 PM".
    QString standardTime(Instant instant) const;
    // The hour of an hour row: "9 AM", "09".
    QString hour(QTime time) const;

    // "Mar 5, 2026", "5 Mar 2026", "5. März 2026"; an instant's day in this zone.
    QString abbreviatedDate(QDate day) const;
    QString abbreviatedDate(Instant instant) const;
    // "Thursday, March 5, 2026".
    QString completeDate(QDate day) const;
    // "3/5/26".
    QString numericDate(QDate day) const;
    // "Mar 5", "5 Mar".
    QString monthDay(QDate day) const;
    // "Thu, Mar 5".
    QString weekdayMonthDay(QDate day) const;
    // "Thursday, Mar 5".
    QString longWeekdayMonthDay(QDate day) const;
    // "March 2026".
    QString monthYear(QDate day) const;
    // "Mar 2026" and "Mar".
    QString shortMonthYear(QDate day) const;
    QString shortMonth(QDate day) const;
    // The abbreviated weekday, 1 = Monday … 7 = Sunday: "Thu".
    QString weekday(int dayOfWeek) const;
    // "Thu 5".
    QString weekdayDay(QDate day) const;
    // The day of the month in the locale's digits.
    QString dayNumber(QDate day) const;

    // Date and time of one moment in this zone, joined as the pages join them everywhere:
    // "Mar 5, 2026, 2:30 PM", "Thursday, March 5, 2026, 2:30 PM", "3/5/26, 2:30 PM".
    QString abbreviatedDateTime(Instant instant) const;
    QString completeDateTime(Instant instant) const;
    QString numericDateTime(Instant instant) const;
    // "Thu 2:30 PM".
    QString weekdayTime(Instant instant) const;
    // "Thu, Mar 5, 2:30 PM".
    QString weekdayMonthDayTime(Instant instant) const;
    // The short time alone when the instant falls on the same day as `now` in this zone, else the
    // abbreviated date and time.
    QString timeOrDateTime(Instant instant, Instant now) const;

    // How far a date lies from `now` in short units: "5 min. ago", "in 2 hr.", "3 days ago"; "just now"
    // within a minute either way, "—" without a date. Days, weeks, months and years are counted on
    // this zone's calendar. The app's texts are English, and Qt has no relative formatter of its own, so
    // the words are English in every locale.
    QString relative(const std::optional<Instant>& date, Instant now) const;

    // The patterns the styles above write with, derived once per locale.
    struct Patterns;

private:
    QTimeZone m_zone;
    // The locale given, or US English in place of C.
    QLocale m_locale;
    std::shared_ptr<const Patterns> m_patterns;
};

} // namespace quorvane

#pragma once

#include <QDateTime>
#include <QWidget>

namespace quorvane {

// The separator between chat lines of different days: a hairline rule, the day, another rule.
class DayDivider final : public QWidget {
    Q_OBJECT
public:
    explicit DayDivider(const QDateTime& date, QWidget* parent = nullptr);

    // "Today", "Yesterday", else the weekday, abbreviated month and day in the user's locale, without
    // the year ("Wednesday, Mar 5"). Days are judged in the system time zone against Clock::current().
    static QString label(const QDateTime& date);
};

} // namespace quorvane

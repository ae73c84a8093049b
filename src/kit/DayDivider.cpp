/*
 * Names the day of a chat line and shows it between two rules; the text is worked out once, when
 * the widget is built.
 */
#include "kit/DayDivider.h"

#include "core/DateTexts.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Clock.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QLabel>

#include <chrono>

namespace quorvane {

QString DayDivider::label(const QDateTime& date)
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current().now().time_since_epoch());
    const QDate today = QDateTime::fromMSecsSinceEpoch(now.count()).toLocalTime().date();
    const QDateTime local = date.toLocalTime();
    if (local.date() == today)
        return QStringLiteral("Today");
    // Calendar dates are compared, not hours: at 00:05 a line from 23:55 is already yesterday's,
    // and a day of 23 or 25 hours changes nothing. Dates after today fall through to the full
    // form.
    if (local.date() == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return DateTexts().longWeekdayMonthDay(local.date());
}

DayDivider::DayDivider(const QDateTime& date, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(10);
    // Equal stretch on both rules keeps the fixed-size label in the middle.
    row->addWidget(kit::rule(this), 1, Qt::AlignVCenter);
    QLabel* day = kit::label(label(date), appFont(11, QFont::DemiBold), kit::color(Tint::Secondary), this);
    day->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(day, 0, Qt::AlignVCenter);
    row->addWidget(kit::rule(this), 1, Qt::AlignVCenter);
}

} // namespace quorvane

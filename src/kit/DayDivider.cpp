#include "kit/DayDivider.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Clock.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include <chrono>

namespace quorvane {

namespace {

// One piece of a date format: a field ("MMMM"), a quoted literal ("'de'") or other literal text.
struct FormatPiece {
    QString text;
    bool field = false;
};

bool isFieldLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

QList<FormatPiece> pieces(const QString& format)
{
    QList<FormatPiece> result;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype end = i + 1;
        const QChar c = format.at(i);
        if (c == u'\'') {
            while (end < format.size() && format.at(end) != u'\'')
                ++end;
            end = qMin(end + 1, format.size());
        } else if (isFieldLetter(c)) {
            while (end < format.size() && format.at(end) == c)
                ++end;
        }
        const QString text = format.mid(i, end - i);
        if (!result.isEmpty() && !result.last().field && !isFieldLetter(c) && c != u'\'')
            result.last().text += text;
        else
            result.push_back({text, isFieldLetter(c)});
        i = end;
    }
    return result;
}

} // namespace

QString DayDivider::dayFormat(const QLocale& locale)
{
    QList<FormatPiece> list = pieces(locale.dateFormat(QLocale::LongFormat));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list[i].field || !list[i].text.startsWith(u'y'))
            continue;
        // The year goes with the text that joins it to its neighbour: ", yyyy" or "yyyy年".
        const bool joinedBefore = i > 0 && !list[i - 1].field;
        const bool joinedAfter = i + 1 < list.size() && !list[i + 1].field;
        if (joinedBefore && i > 1)
            list.remove(i - 1, 2);
        else if (joinedAfter)
            list.remove(i, 2);
        else
            list.remove(i);
        break;
    }
    QString result;
    for (const FormatPiece& piece : list)
        result += piece.field && piece.text == u"MMMM" ? QStringLiteral("MMM") : piece.text;
    return result.trimmed();
}

QString DayDivider::label(const QDateTime& date)
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current().now().time_since_epoch());
    const QDate today = QDateTime::fromMSecsSinceEpoch(now.count()).toLocalTime().date();
    const QDateTime local = date.toLocalTime();
    if (local.date() == today)
        return QStringLiteral("Today");
    if (local.date() == today.addDays(-1))
        return QStringLiteral("Yesterday");
    const QLocale locale;
    return locale.toString(local.date(), dayFormat(locale));
}

DayDivider::DayDivider(const QDateTime& date, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(10);
    row->addWidget(kit::rule(this), 1, Qt::AlignVCenter);
    QLabel* day = kit::label(label(date), appFont(11, QFont::DemiBold), kit::color(Tint::Secondary), this);
    day->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(day, 0, Qt::AlignVCenter);
    row->addWidget(kit::rule(this), 1, Qt::AlignVCenter);
}

} // namespace quorvane

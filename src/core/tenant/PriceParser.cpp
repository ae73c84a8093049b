#include "core/tenant/PriceParser.h"

#include <QRegularExpression>

namespace quorvane::PriceParser {

std::optional<qint64> cents(const QString& text)
{
    // ASCII digits only: the decimal reading below is exact and locale-free.
    static const QRegularExpression shape(
        QStringLiteral("^(?:[0-9]{1,7}|[0-9]{1,3}(?:,[0-9]{3}){1,2})(?:\\.[0-9]{1,2})?$"));
    static const QRegularExpression plain(QStringLiteral("^([0-9]{1,7})(?:\\.([0-9]{1,2}))?$"));

    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return std::nullopt;
    const QString ungrouped = QString(trimmed).remove(QLatin1Char(','));
    const QRegularExpressionMatch match = plain.match(ungrouped);
    if (!match.hasMatch())
        return std::nullopt;

    // Seven integer digits and two decimals fit qint64 with room to spare.
    const qint64 whole = match.captured(1).toLongLong();
    const QString fraction = match.captured(2).leftJustified(2, QLatin1Char('0'));
    const qint64 result = whole * 100 + fraction.toLongLong();
    if (result > 100'000'000)
        return std::nullopt;
    return result;
}

} // namespace quorvane::PriceParser

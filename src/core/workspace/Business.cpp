/*
 * Fills a new profile with defaults and resolves the stored timezone text on each call, so a
 * changed name takes effect at once.
 */
#include "core/workspace/Business.h"

namespace quorvane {

Business::Business()
    : id(Uuid::create())
    , name(QStringLiteral("My business"))
    , currency(QStringLiteral("CAD"))
    , timezone(QStringLiteral("America/Toronto"))
    , monitoringHours(8)
{
}

QTimeZone Business::calendar() const
{
    const QTimeZone zone(timezone.toUtf8());
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

} // namespace quorvane

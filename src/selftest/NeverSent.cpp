/*
 * Judges request log entries by method and path.
 */
#include "selftest/NeverSent.h"

#include <algorithm>

namespace quorvane {

bool isForbidden(QStringView entry, Forbidden forbidden)
{
    // Without a blank this is -1, and left(-1) yields the whole entry as the method.
    const qsizetype blank = entry.indexOf(u' ');
    const QStringView method = entry.left(blank);
    if (forbidden == Forbidden::callAndSettingsWrites && method == u"PUT" && blank >= 0)
        return true;
    QStringView path = blank < 0 ? QStringView() : entry.mid(blank + 1);
    // Drops those 8 characters: "POST website /calls/7" is judged by "/calls/7".
    if (path.startsWith(u"website "))
        path = path.mid(8);
    return method != u"GET" && path.startsWith(u"/calls");
}

bool neverSent(const QStringList& log, Forbidden forbidden)
{
    return std::none_of(log.begin(), log.end(),
                        [forbidden](const QString& entry) { return isForbidden(entry, forbidden); });
}

} // namespace quorvane

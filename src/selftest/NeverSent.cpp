#include "selftest/NeverSent.h"

namespace quorvane {

bool neverSent(const QStringList& requestLog)
{
    for (const QString& entry : requestLog) {
        const qsizetype space = entry.indexOf(u' ');
        if (space < 0)
            continue;
        QStringView path = QStringView(entry).mid(space + 1);
        if (path.startsWith(u"website "))
            path = path.mid(8);
        if (entry.left(space) != u"GET" && path.startsWith(u"/calls"))
            return false;
    }
    return true;
}

} // namespace quorvane

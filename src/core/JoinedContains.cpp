#include "core/JoinedContains.h"

#include <algorithm>

namespace quorvane {

bool joinedContains(std::initializer_list<QStringView> parts, const QString& search)
{
    if (search.isEmpty())
        return true;
    if (!search.contains(u' '))
        return std::any_of(parts.begin(), parts.end(),
                           [&](QStringView part) { return part.contains(search, Qt::CaseInsensitive); });
    QString text;
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        if (part != parts.begin())
            text += u' ';
        text += *part;
    }
    return text.contains(search, Qt::CaseInsensitive);
}

} // namespace quorvane

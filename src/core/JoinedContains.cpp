#include "core/JoinedContains.h"

#include <algorithm>

namespace quorvane {

namespace {

QString joined(std::initializer_list<QStringView> parts)
{
    QString text;
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        if (part != parts.begin())
            text += u' ';
        text += *part;
    }
    return text;
}

} // namespace

bool joinedContains(std::initializer_list<QStringView> parts, const QString& search)
{
    if (search.isEmpty())
        return true;
    if (!search.contains(u' '))
        return std::any_of(parts.begin(), parts.end(),
                           [&](QStringView part) { return part.contains(search, Qt::CaseInsensitive); });
    return joined(parts).contains(search, Qt::CaseInsensitive);
}

QString joinedFolded(std::initializer_list<QStringView> parts) { return joined(parts).toCaseFolded(); }

std::optional<QString> foldedSearch(const QString& search)
{
    // Qt folds a string code point by code point, to one code point each, as its case-insensitive
    // search compares them.
    if (std::any_of(search.begin(), search.end(), [](QChar unit) { return unit.isSurrogate(); }))
        return std::nullopt;
    return search.toCaseFolded();
}

} // namespace quorvane

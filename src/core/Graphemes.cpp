#include "core/Graphemes.h"

#include <QTextBoundaryFinder>

namespace quorvane::graphemes {

qsizetype count(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString prefix(QStringView text, qsizetype limit)
{
    if (limit <= 0 || text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype n = 0;
    qsizetype end = 0;
    while (n < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
        ++n;
    }
    return text.first(end).toString();
}

} // namespace quorvane::graphemes

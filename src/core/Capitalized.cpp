#include "core/Capitalized.h"

namespace quorvane {

QString capitalized(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at].isSpace()) {
            result.append(text[at++]);
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        // The first letter may be a surrogate pair.
        const qsizetype first = text[at].isHighSurrogate() && at + 1 < end ? 2 : 1;
        result.append(text.sliced(at, first).toString().toUpper());
        result.append(text.sliced(at + first, end - at - first).toString().toLower());
        at = end;
    }
    return result;
}

} // namespace quorvane

#include "core/Capitalized.h"

namespace quorvane {

QString capitalized(QString text)
{
    // One character at a time, in place: a change of length (such as "ß" to "SS") is not made, and
    // characters outside the Basic Multilingual Plane are left as they are.
    bool wordStart = true;
    for (QChar& c : text) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (!c.isSurrogate())
            c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return text;
}

} // namespace quorvane

#include "core/Capitalized.h"

namespace quorvane {

namespace {

char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

} // namespace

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
        if (c.unicode() < 0x80) // ASCII by hand: the case tables cost more than the rest of the loop
            c = QChar(wordStart ? asciiUpper(c.unicode()) : asciiLower(c.unicode()));
        else if (!c.isSurrogate())
            c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return text;
}

} // namespace quorvane

#include "core/Words.h"

#include <QChar>
#include <QList>

namespace quorvane {

QString capitalizedWords(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    // By code point, so letters outside the basic plane change case too.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c)) {
            wordStart = true;
            result += QString::fromUcs4(&c, 1);
            continue;
        }
        const char32_t changed = wordStart ? QChar::toUpper(c) : QChar::toLower(c);
        result += QString::fromUcs4(&changed, 1);
        wordStart = false;
    }
    return result;
}

} // namespace quorvane

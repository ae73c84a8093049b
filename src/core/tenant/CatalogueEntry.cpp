#include "core/tenant/CatalogueEntry.h"

#include <QList>

namespace quorvane {

namespace {

// Full-width and half-width forms become their ordinary characters.
QString foldWidth(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t cp : text.toUcs4()) {
        const auto tag = QChar::decompositionTag(cp);
        if (tag == QChar::Wide || tag == QChar::Narrow)
            out.append(QChar::decomposition(cp));
        else
            out.append(QChar::fromUcs4(cp));
    }
    return out;
}

// Accents and other diacritics: the combining marks that canonical decomposition splits off. Marks
// with combining class 0 (vowel signs of Indic scripts, for example) are part of the letter and stay.
QString dropDiacritics(const QString& text)
{
    QString out;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    out.reserve(decomposed.size());
    for (const char32_t cp : decomposed.toUcs4()) {
        if (QChar::category(cp) == QChar::Mark_NonSpacing && QChar::combiningClass(cp) != 0)
            continue;
        out.append(QChar::fromUcs4(cp));
    }
    return out.normalized(QString::NormalizationForm_C);
}

bool isWordCharacter(char32_t cp)
{
    return QChar::isLetterOrNumber(cp) || QChar::isMark(cp);
}

} // namespace

QString CatalogueEntry::normalizedName(const QString& text)
{
    const QString folded = dropDiacritics(foldWidth(text).toCaseFolded());
    QString result;
    QString word;
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        if (!result.isEmpty())
            result.append(QLatin1Char(' '));
        result.append(word);
        word.clear();
    };
    for (const char32_t cp : folded.toUcs4()) {
        if (isWordCharacter(cp))
            word.append(QChar::fromUcs4(cp));
        else
            flush();
    }
    flush();
    return result;
}

} // namespace quorvane

#include "core/tenant/CatalogueEntry.h"

#include "core/Error.h"
#include "core/Graphemes.h"
#include "core/tenant/SupportedCurrencies.h"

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

bool isWordCharacter(char32_t cp) { return QChar::isLetterOrNumber(cp) || QChar::isMark(cp); }

} // namespace

CatalogueEntry::CatalogueEntry(const QString& name, const QString& description, qint64 cents, QString category,
                               QString currency, std::optional<QString> sourceURL)
    : item(name, description, cents, 0, QString(), false, true)
    , category(std::move(category))
    , currency(std::move(currency))
    , sourceURL(std::move(sourceURL))
{
}

void CatalogueEntry::validate() const
{
    const bool valid = !normalizedName(item.name).isEmpty() && graphemes::count(item.name) <= 160
                       && graphemes::count(item.details) <= 4000 && graphemes::count(category) <= 120 && item.cents >= 0
                       && item.cents <= 100'000'000 && item.approved && !item.custom && isSupportedCurrency(currency);
    if (!valid)
        throw RuleError::invalid(
            QStringLiteral("Enter a name, supported currency and fixed price between 0 and 1,000,000."));
}

QString CatalogueEntry::normalizedName(const QString& text)
{
    // Case folding comes last: a capital that carries its diacritic in the same code point (the dotted
    // capital I) only becomes its base capital once the mark is gone.
    const QString folded = dropDiacritics(foldWidth(text)).toCaseFolded();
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

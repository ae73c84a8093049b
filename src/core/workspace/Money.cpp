/*
 * Turns stored integers into display text. money() follows the default locale and the currency's
 * fraction digits, while percentText() ignores the locale and writes a point in every one.
 */
#include "core/workspace/Money.h"

#include <QLocale>

#include <charconv>

namespace quorvane {

namespace {

// ISO 4217 minor-unit exponents that differ from the usual two.
int fractionDigits(const QString& currency)
{
    static const QStringList none{QStringLiteral("BIF"), QStringLiteral("CLP"), QStringLiteral("DJF"),
                                  QStringLiteral("GNF"), QStringLiteral("ISK"), QStringLiteral("JPY"),
                                  QStringLiteral("KMF"), QStringLiteral("KRW"), QStringLiteral("PYG"),
                                  QStringLiteral("RWF"), QStringLiteral("UGX"), QStringLiteral("UYI"),
                                  QStringLiteral("VND"), QStringLiteral("VUV"), QStringLiteral("XAF"),
                                  QStringLiteral("XOF"), QStringLiteral("XPF")};
    static const QStringList three{QStringLiteral("BHD"), QStringLiteral("IQD"), QStringLiteral("JOD"),
                                   QStringLiteral("KWD"), QStringLiteral("LYD"), QStringLiteral("OMR"),
                                   QStringLiteral("TND")};
    static const QStringList four{QStringLiteral("CLF"), QStringLiteral("UYW")};
    // The comparison is case-sensitive, so "jpy" is in none of the lists and gets two digits, as
    // an unknown or empty code does.
    if (none.contains(currency))
        return 0;
    if (three.contains(currency))
        return 3;
    if (four.contains(currency))
        return 4;
    return 2;
}

} // namespace

QString money(qint64 cents, const QString& currency)
{
    const QLocale locale;
    const double amount = double(cents) / 100.0;
    const int digits = fractionDigits(currency);
    // Without a code there is no symbol to place: the result is the plain number, with the
    // locale's own minus sign.
    if (currency.isEmpty())
        return locale.toString(amount, 'f', digits);

    const bool own = currency == locale.currencySymbol(QLocale::CurrencyIsoCode);
    const QString symbol = own ? locale.currencySymbol(QLocale::CurrencySymbol) : currency;
    // Qt writes negative amounts in the accounting form "(…)"; currency style puts the sign in front.
    QString text = locale.toCurrencyString(qAbs(amount), symbol, digits);
    // The locale's own symbol keeps the spacing of the locale's pattern; -1 skips the step below.
    // Only a code standing in for a symbol may need a gap.
    const qsizetype at = own ? -1 : text.indexOf(symbol);
    if (at >= 0) {
        // A code written as the symbol must not run into the digits ("CAD85.00").
        const qsizetype after = at + symbol.size();
        // The code may stand before or after the number, so both sides are looked at. The space is
        // a non-breaking one, which keeps code and amount on one line.
        if (after < text.size() && text.at(after).isDigit())
            text.insert(after, QChar(0x00A0));
        else if (at > 0 && text.at(at - 1).isDigit())
            text.insert(at, QChar(0x00A0));
    }
    // The text was built from the absolute amount, so the sign is added here exactly once, after
    // the search for the code.
    return cents < 0 ? locale.negativeSign() + text : text;
}

QString percentText(qint64 basisPoints)
{
    char buffer[32];
    // to_chars writes no terminating zero, so the length comes from the returned end pointer.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, double(basisPoints) / 100.0).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    // 1300 gives "13" and becomes "13.0"; 825 gives "8.25" and stays. A large rate can come out in
    // exponent form, as 10,000,000 gives "1e+05", where an added ".0" would spoil the number.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace quorvane

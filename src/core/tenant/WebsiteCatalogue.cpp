/*
 * Turns one page's HTML into priced catalogue entries through two readers that feed a single
 * Collector. extract() first walks the JSON-LD script blocks of the full page, then strips the
 * hidden elements and pairs the remaining headings with the text after them. Both readers reduce
 * what they find to a Candidate; the Collector alone judges price, name, entry rules, duplicates
 * and the limit. The scans keep their searches in NextHit objects, which save work as long as the
 * positions grow, and text() does the tag and entity cleaning for both readers.
 */
#include "core/tenant/WebsiteCatalogue.h"

#include "core/Error.h"
#include "core/Graphemes.h"
#include "core/json/JsonReader.h"
#include "core/tenant/PriceParser.h"

#include <QRegularExpression>

#include <functional>
#include <limits>
#include <vector>

namespace quorvane::WebsiteCatalogue {

namespace {

constexpr qsizetype maxEntries = 20;
// Names, details and categories are measured in graphemes, a heading's body in code points. Too
// long a name drops the whole candidate, while details and categories are merely cut.
constexpr qsizetype maxName = 160;
constexpr qsizetype maxDetails = 4000;
constexpr qsizetype maxCategory = 120;
constexpr qsizetype maxBodyCodePoints = 4000;

QList<QStringList> matchesOf(const QRegularExpression& pattern, const QString& text)
{
    QList<QStringList> found;
    if (!pattern.isValid())
        return found;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QStringList groups;
        // Group 0 is the whole match, so each row holds captureCount() + 1 texts even when a group
        // took no part. offerHeading() relies on this when it reads at(1) and at(2) unchecked.
        for (int group = 0; group <= pattern.captureCount(); ++group)
            groups.append(match.captured(group));
        found.append(groups);
    }
    return found;
}

// The first place at or after a position where `find` succeeds, remembered. The page scans below only
// ask for growing positions, so each stretch of the page is searched once however many openings share
// one missing or distant closing.
class NextHit {
public:
    explicit NextHit(std::function<qsizetype(qsizetype)> find)
        : m_find(std::move(find))
    {
    }
    qsizetype at(qsizetype from)
    {
        // A hit at or after `from` still stands, and a remembered miss holds for later positions
        // too; otherwise the search runs anew. If a search from 10 hits 50, asking for 30 or 50
        // reuses 50, while 51 searches again. A position before m_from also searches, since an
        // earlier hit may lie there.
        if (from < m_from || (m_hit >= 0 && from > m_hit)) {
            m_from = from;
            m_hit = m_find(from);
        }
        return m_hit;
    }

private:
    std::function<qsizetype(qsizetype)> m_find;
    // The largest value makes the first call search. With 0 here, the initial -1 in m_hit would
    // pass for a remembered miss and nothing would be found.
    qsizetype m_from = std::numeric_limits<qsizetype>::max();
    qsizetype m_hit = -1;
};

// Needs `at` inside the text. An unpaired surrogate comes back as its own value, below 0x10000, so
// a caller that advances by the result steps over one unit.
char32_t codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at + 1]);
    return c.unicode();
}

// A word boundary after a tag name, as \b with Unicode word characters sees it.
bool boundaryAt(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return true;
    const char32_t next = codePointAt(text, at);
    return !(QChar::isLetterOrNumber(next) || next == U'_');
}

// `<name` with a word boundary after it, compared without case.
qsizetype openingFrom(QStringView page, QLatin1StringView opening, qsizetype from)
{
    for (qsizetype at = page.indexOf(opening, from, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(opening, at + 1, Qt::CaseInsensitive)) {
        if (boundaryAt(page, at + opening.size()))
            return at;
    }
    return -1;
}

bool isHeadingDigit(QChar c) { return c >= u'1' && c <= u'6'; }

// `<h1` … `<h6` with a word boundary after the digit.
qsizetype headingOpeningFrom(QStringView page, qsizetype from)
{
    for (qsizetype at = page.indexOf(QLatin1StringView("<h"), from, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(QLatin1StringView("<h"), at + 1, Qt::CaseInsensitive)) {
        // An h2 opening passes, hr fails on the digit, and h12 fails because the 2 after the 1 is
        // no boundary. boundaryAt() accepts the end of the page, so only at + 2 needs a range
        // check here.
        if (at + 2 < page.size() && isHeadingDigit(page[at + 2]) && boundaryAt(page, at + 3))
            return at;
    }
    return -1;
}

// `</h1>` … `</h6>`, whatever level opened the heading.
qsizetype headingClosingFrom(QStringView page, qsizetype from)
{
    for (qsizetype at = page.indexOf(QLatin1StringView("</h"), from, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(QLatin1StringView("</h"), at + 1, Qt::CaseInsensitive)) {
        if (at + 4 < page.size() && isHeadingDigit(page[at + 3]) && page[at + 4] == u'>')
            return at;
    }
    return -1;
}

qsizetype skipSpaces(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

// type\s*=\s*["']application/ld\+json["'], compared without case.
bool jsonLdTypeAt(QStringView page, qsizetype at)
{
    static constexpr QLatin1StringView mime("application/ld+json");
    at = skipSpaces(page, at + 4);
    if (at >= page.size() || page[at] != u'=')
        return false;
    at = skipSpaces(page, at + 1);
    const auto isQuote = [&](qsizetype i) { return i < page.size() && (page[i] == u'"' || page[i] == u'\''); };
    // isQuote(at) must run first: it proves at < page.size(), which keeps sliced(at + 1) in range.
    // The two quotes are tested separately, so a value opened with one kind and closed with the
    // other also matches.
    if (!isQuote(at) || !page.sliced(at + 1).startsWith(mime, Qt::CaseInsensitive))
        return false;
    return isQuote(at + 1 + mime.size());
}

qsizetype jsonLdTypeFrom(QStringView page, qsizetype from)
{
    for (qsizetype at = page.indexOf(QLatin1StringView("type"), from, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(QLatin1StringView("type"), at + 1, Qt::CaseInsensitive)) {
        if (jsonLdTypeAt(page, at))
            return at;
    }
    return -1;
}

// One heading or JSON-LD item that names a price, before the rules of the catalogue judge it.
struct Candidate {
    QString name;
    QString details;
    QString category;
    QString price;
    QString currency;
};

class Collector {
public:
    explicit Collector(const QString& source)
        : m_source(source)
    {
    }

    void offer(const Candidate& candidate)
    {
        if (m_entries.size() >= maxEntries)
            return;
        const std::optional<qint64> cents = PriceParser::cents(candidate.price);
        if (!cents)
            return;
        if (candidate.name.isEmpty() || graphemes::count(candidate.name) > maxName)
            return;
        CatalogueEntry entry(candidate.name, candidate.details, *cents, candidate.category, candidate.currency,
                             m_source);
        try {
            entry.validate();
        } catch (const RuleError&) {
            return;
        }
        // The key is recorded only for accepted entries: a candidate refused above does not block
        // a later one of the same name, while the first accepted one keeps its place and price.
        const QString key = CatalogueEntry::normalizedName(entry.item.name);
        if (m_keys.contains(key))
            return;
        m_keys.append(key);
        m_entries.append(std::move(entry));
    }

    QList<CatalogueEntry> take() { return std::move(m_entries); }

private:
    // A reference, so the source text must outlive the collector; extract() passes its own
    // parameter, which does.
    const QString& m_source;
    QList<CatalogueEntry> m_entries;
    QStringList m_keys;
};

// PriceParser reads text, so a JSON number is written out first. The two integer kinds have their
// own branches and do not pass through the floating-point formatting.
QString numberText(const json::Value& value)
{
    switch (value.kind()) {
    case json::Value::Kind::Integer:
        return QString::number(value.integer());
    case json::Value::Kind::Unsigned:
        return QString::number(value.unsignedInteger());
    default:
        // Plain shortest decimals: 85.5 stays 85.5 and 1e6 reads 1000000, as a person would write them.
        return QString::number(value.number(), 'f', QLocale::FloatingPointShortest);
    }
}

// The type may be one name or a list, and one match is enough: a list of Thing and Product counts.
// A list holding anything but strings is refused whole, even if another element would match.
bool hasCatalogueType(const json::Object& object)
{
    const std::optional<json::Value> type = object.find("@type");
    if (!type)
        return false;
    QStringList names;
    if (type->isString()) {
        names.append(type->string());
    } else if (type->isArray()) {
        for (const json::Value name : type->array()) {
            if (!name.isString())
                return false;
            names.append(name.string());
        }
    }
    for (const QString& name : names) {
        const QString lower = name.toLower();
        if (lower == u"product" || lower == u"service" || lower == u"menuitem")
            return true;
    }
    return false;
}

// An absent or non-string member gives an empty text, which is left to the entry rules to judge.
// The cut comes after the cleaning, so tags and entities do not use up the limit.
QString cleanedString(const json::Object& object, std::string_view key, qsizetype limit)
{
    const std::optional<json::Value> value = object.find(key);
    if (!value || !value->isString())
        return {};
    return graphemes::prefix(text(value->string()), limit);
}

void offerItem(const json::Object& object, const QString& defaultCurrency, Collector& collector)
{
    const std::optional<json::Value> name = object.find("name");
    if (!name || !name->isString())
        return;
    QList<json::Object> offers;
    if (const std::optional<json::Value> member = object.find("offers")) {
        if (member->isObject()) {
            offers.append(member->object());
        } else if (member->isArray()) {
            for (const json::Value offer : member->array()) {
                if (!offer.isObject())
                    return;
                offers.append(offer.object());
            }
        }
    }
    // A single object and a list of one count alike. With no offer there is no price, and with
    // two, say 20 and 35, none of them is the price, so nothing is taken.
    if (offers.size() != 1)
        return;
    const json::Object& offer = offers.front();
    // Only a string or a number is price text; anything else names no price.
    const std::optional<json::Value> price = offer.find("price");
    if (!price || !(price->isString() || price->isNumber()))
        return;
    const std::optional<json::Value> currency = offer.find("priceCurrency");
    collector.offer({
        .name = text(name->string()),
        .details = cleanedString(object, "description", maxDetails),
        .category = cleanedString(object, "category", maxCategory),
        .price = price->isString() ? price->string() : numberText(*price),
        .currency = (currency && currency->isString() ? currency->string() : defaultCurrency).toUpper(),
    });
}

// Pre-order walk in document order: an accepted item is still walked into, so nested items count too.
void visit(const json::Value& value, const QString& defaultCurrency, Collector& collector)
{
    if (value.isArray()) {
        for (const json::Value element : value.array())
            visit(element, defaultCurrency, collector);
    } else if (value.isObject()) {
        const json::Object object = value.object();
        if (hasCatalogueType(object))
            offerItem(object, defaultCurrency, collector);
        // Members are walked whatever the type of their parent, so a product inside an untyped
        // wrapper such as @graph is reached. Scalars end the descent.
        for (const auto& [key, member] : object) {
            if (member.isArray() || member.isObject())
                visit(member, defaultCurrency, collector);
        }
    }
}

void readJsonLd(const QString& page, const QString& defaultCurrency, Collector& collector)
{
    static constexpr QLatin1StringView opening("<script");
    static constexpr QLatin1StringView closing("</script>");
    NextHit tagEnd([&](qsizetype from) { return page.indexOf(u'>', from); });
    NextHit typeAttribute([&](qsizetype from) { return jsonLdTypeFrom(page, from); });
    NextHit blockEnd([&](qsizetype from) { return page.indexOf(closing, from, Qt::CaseInsensitive); });
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = openingFrom(page, opening, from);
        if (open < 0)
            return;
        const qsizetype attributes = open + opening.size();
        const qsizetype end = tagEnd.at(attributes);
        const qsizetype type = typeAttribute.at(attributes);
        // Without a later ">" or type attribute, no later script element can match either.
        if (end < 0 || type < 0)
            return;
        // The nearest matching type attribute lies behind this tag's end, so it belongs to
        // something later. A script with only a src attribute is skipped this way, and the
        // remembered hit serves the next opening.
        if (type > end) {
            from = open + 1;
            continue;
        }
        const qsizetype close = blockEnd.at(end + 1);
        if (close < 0)
            return;
        try {
            const json::Document document = json::Document::parse(page.sliced(end + 1, close - end - 1).toUtf8());
            visit(document.root(), defaultCurrency, collector);
        } catch (const json::DecodeError&) {
            // A broken block hides nothing else on the page.
        }
        from = close + closing.size();
    }
}

// The page without its script, style, navigation and footer elements, whose headings are not offers.
QString withoutHiddenElements(const QString& page)
{
    static constexpr QLatin1StringView names[] = {QLatin1StringView("script"), QLatin1StringView("style"),
                                                  QLatin1StringView("nav"), QLatin1StringView("footer")};
    NextHit tagEnd([&](qsizetype from) { return page.indexOf(u'>', from); });
    std::vector<NextHit> closings;
    std::vector<QString> closingTags;
    for (const QLatin1StringView name : names)
        closingTags.push_back(QStringLiteral("</%1>").arg(name));
    // Each search keeps a reference to its tag, so closingTags must be complete before this loop
    // and must not grow afterwards; a reallocation would leave the references dangling.
    for (const QString& tag : closingTags)
        closings.emplace_back([&page, &tag](qsizetype from) { return page.indexOf(tag, from, Qt::CaseInsensitive); });

    QString kept;
    kept.reserve(page.size());
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = page.indexOf(u'<', from);
        if (open < 0)
            break;
        from = open + 1;
        const QStringView rest = QStringView(page).sliced(open + 1);
        size_t which = 0;
        while (which < std::size(names)
               && !(rest.startsWith(names[which], Qt::CaseInsensitive) && boundaryAt(rest, names[which].size())))
            ++which;
        if (which == std::size(names))
            continue;
        const qsizetype end = tagEnd.at(open + 1 + names[which].size());
        if (end < 0)
            break;
        const qsizetype close = closings[which].at(end + 1);
        // An element that never closes stays in the text; its opening is stepped over and the scan
        // goes on behind it.
        if (close < 0)
            continue;
        kept.append(QStringView(page).sliced(copied, open - copied));
        copied = from = close + closingTags[which].size();
    }
    kept.append(QStringView(page).sliced(copied));
    return kept;
}

QString currencyOf(const QString& token, const QString& defaultCurrency)
{
    const QString upper = token.toUpper();
    if (upper == u"CA$" || upper == u"C$")
        return QStringLiteral("CAD");
    if (upper == u"US$")
        return QStringLiteral("USD");
    if (upper == u"£")
        return QStringLiteral("GBP");
    if (upper == u"€")
        return QStringLiteral("EUR");
    if (upper == u"₹")
        return QStringLiteral("INR");
    if (upper == u"$")
        return defaultCurrency.toUpper();
    return upper;
}

void offerHeading(QStringView heading, QStringView body, const QString& defaultCurrency, Collector& collector)
{
    static const QRegularExpression qualifier(
        QStringLiteral("(?i)\\b(from|starting|up to)\\s+(CAD|USD|INR|GBP|EUR|AUD|CA\\$|US\\$|C\\$|\\$|£|€|₹)"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The lookahead refuses a number cut short: $12.345 gives no match instead of 12.34 or 12,
    // while $1,200.50 yields the groups $ and 1,200.50.
    static const QRegularExpression price(
        QStringLiteral(
            "(?i)(CAD|USD|INR|GBP|EUR|AUD|CA\\$|US\\$|C\\$|\\$|£|€|₹)\\s*(\\d[\\d,]*(?:\\.\\d{1,2})?)(?![\\d.])"),
        QRegularExpression::UseUnicodePropertiesOption);

    const QString bodyText = text(body.toString());
    // One qualified price anywhere in the body rejects the heading: "from $40" is a lower bound,
    // not a fixed price.
    if (qualifier.match(bodyText).hasMatch())
        return;
    const QList<QStringList> prices = matchesOf(price, bodyText);
    if (prices.size() != 1)
        return;
    // The body is cleaned a second time for the details, which removes tags that only appeared
    // when the first pass decoded their entities: &lt;b&gt;Deep clean first becomes a bold tag
    // before the words, then just the words.
    collector.offer({
        .name = text(heading.toString()),
        .details = graphemes::prefix(text(bodyText), maxDetails),
        .category = QString(),
        .price = prices.front().at(2),
        .currency = currencyOf(prices.front().at(1), defaultCurrency).toUpper(),
    });
}

// Each heading with the text after it up to the next heading, at most 4000 code points.
void readHeadings(const QString& page, const QString& defaultCurrency, Collector& collector)
{
    NextHit opening([&](qsizetype from) { return headingOpeningFrom(page, from); });
    NextHit tagEnd([&](qsizetype from) { return page.indexOf(u'>', from); });
    NextHit closing([&](qsizetype from) { return headingClosingFrom(page, from); });
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = opening.at(from);
        if (open < 0)
            return;
        const qsizetype end = tagEnd.at(open + 3);
        if (end < 0)
            return;
        const qsizetype close = closing.at(end + 1);
        if (close < 0)
            return;
        const qsizetype bodyStart = close + 5;
        qsizetype limit = opening.at(bodyStart);
        if (limit < 0)
            limit = page.size();
        qsizetype bodyEnd = bodyStart;
        // Counts code points but moves in UTF-16 units: a character beyond 0xFFFF takes two, so
        // the cut does not land inside a surrogate pair.
        for (qsizetype n = 0; n < maxBodyCodePoints && bodyEnd < limit; ++n)
            bodyEnd += codePointAt(page, bodyEnd) > 0xFFFF ? 2 : 1;
        bodyEnd = std::min(bodyEnd, limit);
        offerHeading(QStringView(page).sliced(end + 1, close - end - 1),
                     QStringView(page).sliced(bodyStart, bodyEnd - bodyStart), defaultCurrency, collector);
        // `limit` is the next opening or the page's end, so resuming at bodyEnd skips no heading
        // even when the length limit cut the body short, and `opening` answers from its remembered
        // result.
        from = bodyEnd;
    }
}

} // namespace

QList<CatalogueEntry> extract(const QString& html, const QString& source, const QString& defaultCurrency)
{
    Collector collector(source);
    // The JSON-LD reader needs the untouched page, since the stripping below removes script
    // elements. Going first also gives its entries priority for names and for the limited places.
    readJsonLd(html, defaultCurrency, collector);
    readHeadings(withoutHiddenElements(html), defaultCurrency, collector);
    return collector.take();
}

QList<QStringList> matches(const QString& pattern, const QString& text)
{
    return matchesOf(QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption), text);
}

QString text(const QString& html)
{
    QString untagged;
    untagged.reserve(html.size());
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = html.indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = html.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        // "<>" is no tag: a tag holds at least one character.
        if (close == open + 1) {
            from = close;
            continue;
        }
        untagged.append(QStringView(html).sliced(copied, open - copied));
        // The space keeps words apart that only a tag divided: Tea, a line break tag and Coffee
        // must not become TeaCoffee.
        untagged.append(u' ');
        copied = from = close + 1;
    }
    untagged.append(QStringView(html).sliced(copied));

    // In this order, so that a later entity sees what an earlier one produced.
    static const std::pair<QString, QString> entities[] = {
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")},  {QStringLiteral("&amp;"), QStringLiteral("&")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")}, {QStringLiteral("&#39;"), QStringLiteral("'")},
        {QStringLiteral("&pound;"), QStringLiteral("£")}, {QStringLiteral("&euro;"), QStringLiteral("€")},
        {QStringLiteral("&lt;"), QStringLiteral("<")},    {QStringLiteral("&gt;"), QStringLiteral("> ")},
    };
    // Decoding comes after the tags are gone, so a decoded &lt; is not taken for one. The order
    // shows on double encoding: &amp;pound; becomes &pound; and then £, while &amp;nbsp; ends as
    // &nbsp; because its turn has passed.
    for (const auto& [entity, replacement] : entities)
        untagged.replace(entity, replacement);
    return untagged.simplified();
}

} // namespace quorvane::WebsiteCatalogue

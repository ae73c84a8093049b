/*
 * Checks how a web page is turned into priced catalogue entries. The extractor reads items from
 * JSON-LD blocks first and then from headings followed by text with a price, and drops whatever is
 * ambiguous, unsupported or over a limit instead of guessing. Names are compared in normalised
 * form across both sources, the first one wins, and at most twenty entries are returned. The text
 * cleaner and the pattern matcher it offers are tested on their own as well. Small helpers build
 * the HTML, so each row shows just the detail that matters.
 */
#include "core/Graphemes.h"
#include "core/tenant/WebsiteCatalogue.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// Passed to each extraction and expected back unchanged as the source of each entry.
const QString source = QStringLiteral("https://shop.example.com/services");

// One line per entry: name|cents|currency|category|details.
QStringList summary(const QList<CatalogueEntry>& entries)
{
    // Joins the compared fields into one string, so that a mismatch shows a whole entry at once.
    // An empty category and empty details leave the line ending in two bars, as in "Oil
    // change|8500|CAD||".
    QStringList lines;
    for (const CatalogueEntry& e : entries) {
        lines.append(QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(e.item.name)
                         .arg(e.item.cents)
                         .arg(e.currency, e.category, e.item.details));
    }
    return lines;
}

QString ld(const QString& json) { return QStringLiteral("<script type=\"application/ld+json\">%1</script>").arg(json); }

// The type and the offers are inserted as raw JSON, so a row can pass a list, a number or
// something malformed. The name is put between quotes unescaped and must not contain a quote
// itself.
QString product(const QString& name, const QString& offers, const QString& type = QStringLiteral("\"Product\""))
{
    return QStringLiteral("{\"@type\":%1,\"name\":\"%2\",\"offers\":%3}").arg(type, name, offers);
}

// The price is raw JSON too: the quoted "85.00" makes a string and a bare 85.5 makes a number, and
// these go through different handling.
QString offer(const QString& price) { return QStringLiteral("{\"@type\":\"Offer\",\"price\":%1}").arg(price); }

QString headed(const QString& heading, const QString& body)
{
    return QStringLiteral("<h2>%1</h2><p>%2</p>").arg(heading, body);
}

} // namespace

class WebsiteCatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty expected list means that the page gives nothing at all. Where entries are expected,
    // their order counts too.
    void extract_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QStringList>("expected");
        const QString cad = QStringLiteral("CAD");
        const auto row = [&](const char* name, const QString& html, const QStringList& expected) {
            QTest::newRow(name) << html << cad << expected;
        };

        // JSON-LD items
        row("offer object, string price", ld(product(u"Oil change"_s, offer(u"\"85.00\""_s))),
            {u"Oil change|8500|CAD||"_s});
        row("number price", ld(product(u"Oil change"_s, offer(u"85.5"_s))), {u"Oil change|8550|CAD||"_s});
        // The number 1e6 is written out as 1000000 before it is read as a price, giving 100000000
        // cents, exactly the limit. The same exponent given as price text would be refused.
        row("exponent number prints plainly", ld(product(u"Rebuild"_s, offer(u"1e6"_s))),
            {u"Rebuild|100000000|CAD||"_s});
        // With two offers there is no single fixed price, so the product is left out rather than
        // given the first or the lower one.
        row("two offers", ld(product(u"Oil change"_s, u"["_s + offer(u"85"_s) + u","_s + offer(u"95"_s) + u"]"_s)), {});
        row("empty offers", ld(product(u"Oil change"_s, u"[]"_s)), {});
        // One valid offer does not rescue a list that also holds something else; the entry is
        // dropped as a whole.
        row("offers holding a non-object", ld(product(u"Oil change"_s, u"["_s + offer(u"85"_s) + u",1]"_s)), {});
        row("boolean price", ld(product(u"Oil change"_s, offer(u"true"_s))), {});
        row("null price", ld(product(u"Oil change"_s, offer(u"null"_s))), {});
        row("object price", ld(product(u"Oil change"_s, offer(u"{\"value\":85}"_s))), {});
        row("array price", ld(product(u"Oil change"_s, offer(u"[85]"_s))), {});
        row("type list", ld(product(u"Wash"_s, offer(u"20"_s), u"[\"Thing\",\"Product\"]"_s)), {u"Wash|2000|CAD||"_s});
        // The list does name Product, but a member that is not a string makes the whole type
        // unusable.
        row("type list with a number", ld(product(u"Wash"_s, offer(u"20"_s), u"[\"Product\",1]"_s)), {});
        row("menu item and upper case",
            ld(u"["_s + product(u"Tea"_s, offer(u"3"_s), u"\"MenuItem\""_s) + u","_s
               + product(u"Tow"_s, offer(u"90"_s), u"\"SERVICE\""_s) + u"]"_s),
            {u"Tea|300|CAD||"_s, u"Tow|9000|CAD||"_s});
        // Types match by their bare name, in any case. A prefix, or the full address in the next
        // row, is not stripped.
        row("prefixed type", ld(product(u"Wash"_s, offer(u"20"_s), u"\"schema:Product\""_s)), {});
        row("address type", ld(product(u"Wash"_s, offer(u"20"_s), u"\"https://schema.org/Product\""_s)), {});
        // Items are found at any depth: Brakes inside a list element and Valve inside the offer of
        // Tires. The parent comes before the item nested in it.
        row("graph and nesting",
            ld(u"{\"@graph\":[{\"@type\":\"ItemList\",\"itemListElement\":[{\"item\":"_s
               + product(u"Brakes"_s, offer(u"120"_s)) + u"}]},"_s
               + product(u"Tires"_s,
                         u"{\"price\":\"400\",\"itemOffered\":"_s + product(u"Valve"_s, offer(u"5"_s)) + u"}"_s)
               + u"]}"_s),
            {u"Brakes|12000|CAD||"_s, u"Tires|40000|CAD||"_s, u"Valve|500|CAD||"_s});
        // A currency given by the offer takes precedence over the page default and is raised to
        // upper case, so "usd" becomes USD.
        row("currency of the offer", ld(product(u"Tow"_s, u"{\"price\":\"90\",\"priceCurrency\":\"usd\"}"_s)),
            {u"Tow|9000|USD||"_s});
        // An unsupported currency drops the item. Falling back to CAD would put a wrong price in
        // the catalogue.
        row("unsupported currency", ld(product(u"Tow"_s, u"{\"price\":\"90\",\"priceCurrency\":\"CHF\"}"_s)), {});
        // Name and description go through the same cleaning as page text: the entity is decoded,
        // the tags are removed and the double space becomes one.
        row("description and category",
            ld(u"{\"@type\":\"Service\",\"name\":\"Tow &amp; go\",\"description\":\"<b>Within</b>  20 km\","_s
               u"\"category\":\"Roadside\",\"offers\":{\"price\":\"90\"}}"_s),
            {u"Tow & go|9000|CAD|Roadside|Within 20 km"_s});
        row("name not a string", ld(u"{\"@type\":\"Product\",\"name\":5,\"offers\":"_s + offer(u"5"_s) + u"}"_s), {});
        row("punctuation name", ld(product(u"???"_s, offer(u"5"_s))), {});
        // A block that does not parse is skipped on its own and does not stop the ones after it.
        row("bad block, then a good one", ld(u"{\"@type\":"_s) + ld(product(u"Wash"_s, offer(u"20"_s))),
            {u"Wash|2000|CAD||"_s});
        row("unquoted type value",
            u"<script type=application/ld+json>"_s + product(u"Wash"_s, offer(u"20"_s)) + u"</script>"_s, {});
        // The first script is never closed. It must not swallow the block that follows, whose own
        // opening tag has to be found.
        row("script without type, then a block", u"<script src=\"a.js\">"_s + ld(product(u"Wash"_s, offer(u"20"_s))),
            {u"Wash|2000|CAD||"_s});
        row("unclosed block", u"<script type=\"application/ld+json\">"_s + product(u"Wash"_s, offer(u"20"_s)), {});

        // Headed price lines
        row("heading with one price", headed(u"Oil change"_s, u"Synthetic. $85.00"_s),
            {u"Oil change|8500|CAD||Synthetic. $85.00"_s});
        // A price introduced as a lower or upper bound is not a fixed price and is left out. The
        // wording "starting at", a few rows down, is expected to be accepted.
        row("from", headed(u"A"_s, u"from $49"_s), {});
        row("starting", headed(u"A"_s, u"Starting $49"_s), {});
        row("up to", headed(u"A"_s, u"up to $500"_s), {});
        row("from a code", headed(u"A"_s, u"from CAD 80"_s), {});
        row("starting at", headed(u"A"_s, u"starting at $49"_s), {u"A|4900|CAD||starting at $49"_s});
        // Two amounts under one heading are as ambiguous as two offers in JSON-LD.
        row("two prices", headed(u"A"_s, u"$85 or $95"_s), {});
        row("code after the amount", headed(u"A"_s, u"85 CAD"_s), {});
        row("space after the token", headed(u"A"_s, u"$ 85"_s), {u"A|8500|CAD||$ 85"_s});
        row("thousands", headed(u"A"_s, u"$1,234.50"_s), {u"A|123450|CAD||$1,234.50"_s});
        row("above a million", headed(u"A"_s, u"$2,000,000"_s), {});
        // The amount must not be cut to 85.99; a number with a third decimal is not taken as a
        // price at all.
        row("three decimals", headed(u"A"_s, u"$85.999"_s), {});
        // C$, CA$ and US$ name their currency, and codes work in lower case as well. A bare $
        // takes the page default, here CAD; defaultCurrency shows it as USD.
        row("tokens",
            headed(u"A"_s, u"C$1"_s) + headed(u"B"_s, u"CA$2"_s) + headed(u"C"_s, u"US$3"_s) + headed(u"D"_s, u"£4"_s)
                + headed(u"E"_s, u"€5"_s) + headed(u"F"_s, u"₹6"_s) + headed(u"G"_s, u"aud 7"_s)
                + headed(u"H"_s, u"$8"_s),
            {u"A|100|CAD||C$1"_s, u"B|200|CAD||CA$2"_s, u"C|300|USD||US$3"_s, u"D|400|GBP||£4"_s, u"E|500|EUR||€5"_s,
             u"F|600|INR||₹6"_s, u"G|700|AUD||aud 7"_s, u"H|800|CAD||$8"_s});
        row("pound entity", headed(u"Tint"_s, u"&pound;40"_s), {u"Tint|4000|GBP||£40"_s});
        row("hidden elements",
            u"<nav>"_s + headed(u"A"_s, u"$1"_s) + u"</nav><footer>"_s + headed(u"B"_s, u"$2"_s)
                + u"</footer><script>"_s + headed(u"C"_s, u"$3"_s) + u"</script><style>"_s + headed(u"D"_s, u"$4"_s)
                + u"</style>"_s,
            {});
        // Only an element with a closing tag is removed. Otherwise one forgotten tag would hide
        // the rest of the page.
        row("unclosed nav hides nothing", u"<nav>"_s + headed(u"A"_s, u"$1"_s), {u"A|100|CAD||$1"_s});
        row("each body its own", headed(u"A"_s, u"$10"_s) + headed(u"B"_s, u"$20"_s),
            {u"A|1000|CAD||$10"_s, u"B|2000|CAD||$20"_s});
        // Attributes are allowed, and the closing tag may have another level and case, so h1 ended
        // by H3 still counts as a heading.
        row("closing of another level", u"<h1 class=\"t\">Wash</H3> $5"_s, {u"Wash|500|CAD||$5"_s});
        row("heading tag with a longer name", u"<h2x>Wash</h2> $5"_s, {});
        // The text after a heading is read only up to a limit. Here 4000 letters come before the
        // price, which puts it out of reach; in the next row 3996 + 3 = 3999 characters still fit.
        row("price beyond the body", u"<h2>A</h2>"_s + QString(4000, u'a') + u" $5"_s, {});
        row("price at the end of the body", u"<h2>A</h2>"_s + QString(3996, u'a') + u" $5"_s,
            {u"A|500|CAD||"_s + QString(3996, u'a') + u" $5"_s});
        // The heading comes first on the page, yet the JSON-LD item is kept with its 8500 cents,
        // because that source is read first and both names normalise to "oil change".
        row("JSON-LD wins a shared name",
            headed(u"oil change!"_s, u"$10"_s) + ld(product(u"Oil Change"_s, offer(u"85"_s))),
            {u"Oil Change|8500|CAD||"_s});
        row("empty page", QString(), {});
        row("no headings, no JSON-LD", u"<p>$5</p>"_s, {});
    }
    void extract()
    {
        QFETCH(QString, html);
        QFETCH(QString, currency);
        QFETCH(QStringList, expected);
        const QList<CatalogueEntry> entries = WebsiteCatalogue::extract(html, source, currency);
        QCOMPARE(summary(entries), expected);
        for (const CatalogueEntry& e : entries) {
            QCOMPARE(e.sourceURL, std::optional<QString>(source));
            QVERIFY(e.item.approved && !e.item.custom);
            QCOMPARE(e.item.taxBasisPoints, 0);
        }
    }

    void defaultCurrency_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QStringList>("expected");
        // B comes from JSON-LD and A from a heading, which explains the order although A is first
        // in the page. Neither names a currency, so both take the raised default.
        QTest::newRow("lower case is raised")
            << QStringLiteral("usd") << QStringList{u"B|200|USD||"_s, u"A|100|USD||$1"_s};
        QTest::newRow("unsupported drops") << QStringLiteral("CHF") << QStringList{};
    }
    void defaultCurrency()
    {
        QFETCH(QString, currency);
        QFETCH(QStringList, expected);
        const QString html = headed(u"A"_s, u"$1"_s) + ld(product(u"B"_s, offer(u"2"_s)));
        QCOMPARE(summary(WebsiteCatalogue::extract(html, source, currency)), expected);
    }

    void limits()
    {
        // One visible letter made of two UTF-16 units, so a limit that counted units would cut at
        // half the expected length or split a letter from its accent.
        const QString combined = QStringLiteral("e\u0301");
        const QString json = u"{\"@type\":\"Product\",\"name\":\"%1\",\"description\":\"%2\","
                             "\"category\":\"%3\",\"offers\":{\"price\":1}}"_s;
        const auto one = [&](const QString& name, const QString& details, const QString& category) {
            return WebsiteCatalogue::extract(ld(json.arg(name, details, category)), source, QStringLiteral("CAD"));
        };
        // A name that is too long drops the entry, while details and category are shortened. A cut
        // name could collide with another or mislead, so the two cases must not be treated alike.
        QVERIFY(one(QString(161, u'n'), QString(), QString()).isEmpty());
        // The name is exactly at its limit of 160; the 5000 letters of details are cut to 4000 and
        // the 200 of category to 120.
        const QList<CatalogueEntry> kept = one(combined.repeated(160), combined.repeated(5000), combined.repeated(200));
        // Checked first because a failure ends the test here, before the list is indexed below.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].item.details, combined.repeated(4000));
        QCOMPARE(kept[0].category, combined.repeated(120));
    }

    void twentyPlaces()
    {
        // A repeated name in the middle takes no place; the 21st to 25th are dropped.
        QString html;
        // Prices equal the number of the service, so the third entry must cost 300 cents; 9900
        // would mean that the later "service-3!" had replaced it.
        for (int i = 1; i <= 25; ++i) {
            html += headed(QStringLiteral("Service %1").arg(i), QStringLiteral("$%1").arg(i));
            if (i == 3)
                html += headed(QStringLiteral("service-3!"), QStringLiteral("$99"));
        }
        const QList<CatalogueEntry> entries = WebsiteCatalogue::extract(html, source, QStringLiteral("CAD"));
        QCOMPARE(entries.size(), 20);
        QCOMPARE(entries.front().item.name, QStringLiteral("Service 1"));
        QCOMPARE(entries.back().item.name, QStringLiteral("Service 20"));
        QCOMPARE(entries[2].item.cents, 300);
    }

    void cleaner_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ampersand") << QStringLiteral("Brakes &amp; rotors") << QStringLiteral("Brakes & rotors");
        // The decoded sign is followed by a space that the source does not have. Callers that
        // compare cleaned text have to expect it.
        QTest::newRow("greater-than gains a space") << QStringLiteral("5&gt;3") << QStringLiteral("5> 3");
        // The ampersand is decoded before the less-than sign, so "&amp;lt;" becomes "&lt;" and
        // then "<". The non-breaking space goes before both, which is why the next row ends at
        // "&nbsp;".
        QTest::newRow("decoded in order") << QStringLiteral("&amp;lt;") << QStringLiteral("<");
        QTest::newRow("nbsp after amp stays") << QStringLiteral("&amp;nbsp;") << QStringLiteral("&nbsp;");
        // Tags are removed before entities are decoded. The other way round, escaped text that
        // merely looks like a tag would be lost.
        QTest::newRow("escaped tag survives") << QStringLiteral("&lt;b&gt;x") << QStringLiteral("<b> x");
        QTest::newRow("quotes") << QStringLiteral("&quot;Joe&#39;s&quot;") << QStringLiteral("\"Joe's\"");
        // Only a few entities are known: the apostrophe as &#39; is decoded in the row above,
        // other numeric ones are not.
        QTest::newRow("other entities stay") << QStringLiteral("&copy; &#36;") << QStringLiteral("&copy; &#36;");
        QTest::newRow("upper-case entity stays") << QStringLiteral("&AMP;") << QStringLiteral("&AMP;");
        QTest::newRow("tags become spaces") << QStringLiteral("a<b>b</b>c") << QStringLiteral("a b c");
        // A tag runs from the first opening bracket to the next closing one, so "<<b>" goes as one
        // piece and leaves a single space.
        QTest::newRow("a tag may hold <") << QStringLiteral("a<<b>c") << QStringLiteral("a c");
        QTest::newRow("empty brackets stay") << QStringLiteral("a<>b") << QStringLiteral("a<>b");
        QTest::newRow("lone <") << QStringLiteral("1 < 2") << QStringLiteral("1 < 2");
        QTest::newRow("white space") << QStringLiteral(" \t a\u00a0\n b &nbsp; ") << QStringLiteral("a b");
    }
    void cleaner()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(WebsiteCatalogue::text(html), expected);
    }

    void matches()
    {
        // Each result holds the whole match followed by its groups, and a group that took no part
        // is an empty string, so positions stay fixed: for "b" the list is b, empty, b.
        const QList<QStringList> found = WebsiteCatalogue::matches(QStringLiteral("(a)|(b)"), QStringLiteral("xab a"));
        QCOMPARE(found,
                 (QList<QStringList>{{u"a"_s, u"a"_s, u""_s}, {u"b"_s, u""_s, u"b"_s}, {u"a"_s, u"a"_s, u""_s}}));
        // A pattern that does not compile gives no matches instead of an error, so a typing
        // mistake in one shows up only as missing results.
        QVERIFY(WebsiteCatalogue::matches(QStringLiteral("(unclosed"), QStringLiteral("unclosed")).isEmpty());
        // Unicode classes: \w takes accented letters, \d other scripts' digits.
        QCOMPARE(WebsiteCatalogue::matches(QStringLiteral("\\w+ \\d"), QStringLiteral("café ٣")).size(), 1);
    }
};

QUORVANE_TEST_MAIN(WebsiteCatalogueTest)
#include "tst_websitecatalogue.moc"

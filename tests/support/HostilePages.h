#pragma once

#include <QList>
#include <QString>

namespace quorvane::test {

// A page of some 2,000,000 characters built to make a backtracking scan rescan to the end from every
// opening, and the number of entries the price extraction finds on it.
struct HostilePage {
    const char* name;
    QString html;
    int entries;
};

inline QList<HostilePage> hostilePages()
{
    using namespace Qt::StringLiterals;
    constexpr qsizetype pageSize = 2'000'000;
    // `unit` repeated, then padded with plain text to a full-size page.
    const auto page = [](const QString& unit, int times, const QString& tail = QString()) {
        QString html = unit.repeated(times) + tail;
        if (html.size() < pageSize)
            html += QString(pageSize - html.size(), u'x');
        return html;
    };
    QList<HostilePage> pages;
    pages.append({"unclosed JSON-LD scripts", page(u"<script type=\"application/ld+json\">{"_s, 2000), 0});
    pages.append({"script openings without >", page(u"<script type=\"application/ld+json\" "_s, 2000), 0});
    pages.append(
        {"plain scripts, one block at the end",
         page(
             u"<script>"_s, 2000,
             u"<script type=\"application/ld+json\">{\"@type\":\"Product\",\"name\":\"Wash\",\"offers\":{\"price\":5}}</script>"_s),
         1});
    pages.append({"unclosed navigation", page(u"<nav><h2>A</h2>$1"_s, 2000), 1});
    pages.append({"unclosed headings", page(u"<h2>Wash $5 "_s, 20000), 0});
    pages.append({"heading openings without >", page(u"<h2 "_s, 20000), 0});
    pages.append({"a < with no >", u"<h2>A</h2>"_s + page(u"< $"_s, 100000), 0});
    QString priced;
    for (int i = 0; i < 10000; ++i)
        priced += u"<h3>Service %1</h3><p>Done while you wait. $%1.00</p>"_s.arg(i);
    pages.append({"10,000 priced headings", page(priced, 1), 20});
    QString items = u"{\"@graph\":["_s;
    for (int i = 0; i < 20000; ++i)
        items +=
            u"{\"@type\":\"Product\",\"name\":\"Part %1\",\"description\":\"<b>OEM</b>\",\"offers\":{\"price\":\"%1\"}},"_s
                .arg(i);
    items += u"{}]}"_s;
    pages.append(
        {"huge JSON-LD block", page(u"<script type=\"application/ld+json\">"_s + items + u"</script>"_s, 1), 20});
    return pages;
}

} // namespace quorvane::test

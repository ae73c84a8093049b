/*
 * Picks out search terms that are unlikely to bring customers, from two kinds of pasted text. The
 * report reader takes comma-separated rows and flags a term for a research word inside it or for
 * its cost without conversions. The other reader takes the first tab-separated piece of a line and
 * looks for listed words standing on their own. Both share the line cutter and keep nothing
 * between calls.
 */
#include "hub/NegativeKeywords.h"

#include "hub/Formatters.h"
#include "hub/LiveHub.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace quorvane {

namespace {

struct Word {
    const char16_t* word;
    const char16_t* reason;
};

// Matched as whole words or phrases, first hit winning.
constexpr std::array wordTable{
    Word{u"free", u"Looking for free work"},
    Word{u"diy", u"Do-it-yourself"},
    Word{u"how to", u"Research, not buying"},
    Word{u"job", u"Job seekers"},
    Word{u"jobs", u"Job seekers"},
    Word{u"hiring", u"Job seekers"},
    Word{u"salary", u"Job seekers"},
    Word{u"course", u"Training seekers"},
    Word{u"school", u"Training seekers"},
    Word{u"manual", u"Looking for manuals"},
    Word{u"pdf", u"Looking for documents"},
    Word{u"youtube", u"Video research"},
    Word{u"video", u"Video research"},
    Word{u"used parts", u"Parts shoppers"},
    Word{u"junkyard", u"Parts shoppers"},
    Word{u"scrap", u"Scrap/junk"},
    Word{u"wholesale", u"Trade buyers"},
    Word{u"near me cheap", u"Price shoppers"},
    Word{u"cheapest", u"Price shoppers"},
    Word{u"reddit", u"Research"},
    Word{u"tool rental", u"Rental seekers"},
    Word{u"kit", u"DIY parts"},
    Word{u"amazon", u"Retail shoppers"},
    Word{u"walmart", u"Retail shoppers"},
    Word{u"canadian tire", u"Competitor retail"},
};

// Matched as plain substrings of the term, first hit winning.
constexpr std::array<const char16_t*, 16> researchWords{
    u"free", u"diy",    u"how to", u"jobs",     u"job",        u"salary",  u"hiring", u"manual",
    u"pdf",  u"course", u"school", u"training", u"used parts", u"youtube", u"reddit", u"near me cheap",
};

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

// The whole field as a number, or nothing: no white space, no trailing text.
template <class T>
std::optional<T> wholeNumber(QStringView field)
{
    // from_chars takes no leading "+"; a second sign after it is still refused.
    if (field.startsWith(u'+') && !field.sliced(1).startsWith(u'-'))
        field = field.sliced(1);
    // Any character outside Latin-1 becomes "?", which no number holds.
    const QByteArray bytes = field.toLatin1();
    // Parsing must use up the field: "12x" stops early and is refused, as is "12.5" when an
    // integer is wanted. An empty field is an error too, so it gives nothing rather than zero.
    T value{};
    const char* end = bytes.constData() + bytes.size();
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The non-empty lines of pasted text, cut at every kind of line break.
QList<QStringView> lines(QStringView text)
{
    QList<QStringView> found;
    qsizetype start = 0;
    // Runs one step past the end, so a last line without a break is closed as well. Between "\r"
    // and "\n" lies an empty line, which is dropped. The results are views, so the text must
    // outlive them.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i].unicode()))
            continue;
        if (i > start)
            found.append(text.sliced(start, i - start));
        start = i + 1;
    }
    return found;
}
} // namespace

QList<NegativeKeywordFinding> NegativeKeywords::analyse(const QString& report, double minCost)
{
    QList<NegativeKeywordFinding> findings;
    for (QStringView line : lines(report)) {
        QList<QStringView> fields;
        for (QStringView field : line.split(u','))
            fields.append(trimmedHorizontally(field, true));
        // A split always yields at least one field, so the first one exists.
        const QStringView term = fields[0];
        // Lower case serves both the header check and the word search; the finding keeps the
        // original case.
        const QString lower = term.toString().toLower();
        if (term.isEmpty() || lower == u"search term")
            continue;
        // Short rows are allowed: a missing column reads as empty text, and so as zero below.
        const auto number = [&fields](qsizetype index) -> QStringView {
            return index < fields.size() ? fields[index] : QStringView();
        };

        NegativeKeywordFinding finding;
        finding.term = term.toString();
        finding.clicks = wholeNumber<qint64>(number(1)).value_or(0);
        // Dollar signs are taken out first, so "$12.50" reads as 12.5.
        finding.cost = wholeNumber<double>(number(2).toString().remove(u'$')).value_or(0);
        // A fraction such as 0.5 counts as converted; a missing or unreadable value counts as
        // none.
        const bool converted = wholeNumber<double>(number(3)).value_or(0) != 0;

        // The search follows the table's order, which is why "jobs" stands ahead of "job": the
        // reason then names the longer word.
        const auto research = std::find_if(researchWords.begin(), researchWords.end(), [&lower](const char16_t* word) {
            return lower.contains(QStringView(word));
        });
        // A research word decides before cost is looked at. Otherwise the limit is inclusive: with
        // a minimum of 20, a cost of 20 and no conversions is flagged.
        if (research != researchWords.end())
            finding.reason = QStringLiteral("Research/irrelevant intent (\"") + QString::fromUtf16(*research)
                             + QStringLiteral("\")");
        else if (finding.cost >= minCost && !converted)
            finding.reason = QStringLiteral("Spent ") + QString::asprintf("$%.2f", finding.cost)
                             + QStringLiteral(" with no conversions");
        else
            continue;
        findings.append(std::move(finding));
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const NegativeKeywordFinding& a, const NegativeKeywordFinding& b) { return a.cost > b.cost; });
    return findings;
}

// Beside the report reader: both take pasted text and cut it into lines the same way.
QList<LiveHub::NegativeMatch> LiveHub::negatives(const QString& text)
{
    QList<NegativeMatch> matches;
    for (QStringView line : lines(text)) {
        QStringView first;
        // Empty pieces are skipped, so leading tabs do not hide the term. A line of tabs alone
        // leaves it empty and is passed over below.
        for (QStringView piece : line.split(u'\t', Qt::SkipEmptyParts)) {
            first = piece;
            break;
        }
        const QString term = trimmedHorizontally(first).toString().toLower();
        if (term.isEmpty())
            continue;
        // The added spaces let a word at either end of the term match like one in the middle:
        // "free" is found in "free brake check" but not in "freezer".
        const QString padded = QLatin1Char(' ') + term + QLatin1Char(' ');
        for (const Word& word : wordTable) {
            if (padded.contains(QLatin1Char(' ') + QString::fromUtf16(word.word) + QLatin1Char(' '))) {
                matches.append({term, QString::fromUtf16(word.word), QString::fromUtf16(word.reason)});
                // One match for each line, chosen by table order and not by position: "pdf free"
                // is reported for "free".
                break;
            }
        }
    }
    return matches;
}

} // namespace quorvane

/*
 * Plans chat posts for calls, leads and bookings without keeping anything itself: the state plan()
 * returns has to be passed into the next call, or old items are announced again. For each loaded
 * kind it drops ids already seen, filters the rest by age or by whether the kind was seeded, sorts
 * them, and turns them into single posts or one summary. The ids and kinds it handled then go into
 * the new state.
 */
#include "hub/Announcer.h"

#include "hub/ProspectEngine.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

// Both windows are in seconds: one day here, seven days below.
constexpr double firstSightWindow = 86400; // calls and leads on the first sight of their kind
constexpr double seededWindow = 604800;    // calls and leads once their kind is seeded
constexpr qsizetype seenLimit = 5000;
constexpr qsizetype summaryLines = 4;

struct KindWords {
    AnnounceItem::Kind kind;
    const char* raw;
    const char* noun; // in a summary
    const char* page; // a summary's link
};

constexpr std::array<KindWords, 3> kindWords{
    KindWords{AnnounceItem::Kind::call, "call", "new calls", "page:Calls"},
    KindWords{AnnounceItem::Kind::lead, "lead", "new leads", "page:Leads"},
    KindWords{AnnounceItem::Kind::booking, "booking", "new bookings", "page:Calendar"}};

const KindWords& wordsOf(AnnounceItem::Kind kind)
{
    // The search result is dereferenced unchecked, so each Kind needs its row in kindWords.
    return *std::find_if(kindWords.begin(), kindWords.end(),
                         [kind](const KindWords& words) { return words.kind == kind; });
}

Announcement single(const AnnounceItem& item)
{
    return {AnnounceItem::text(item.kind), item.headline + u'\n' + item.detail, item.link, {item.id}};
}

// `candidates` oldest first.
Announcement summary(AnnounceItem::Kind kind, const QList<AnnounceItem>& candidates, bool recent)
{
    const KindWords& words = wordsOf(kind);
    QString text = QString::number(candidates.size()) + u' ' + QLatin1String(words.noun) + u' '
                   + (recent ? QStringLiteral("in the last few minutes") : QStringLiteral("since you were away"))
                   + QStringLiteral(":");
    // The list is read from its end, so the newest come first: six candidates show indexes 5, 4, 3
    // and 2, then "and 2 more".
    const qsizetype shown = std::min(candidates.size(), summaryLines);
    for (qsizetype i = 0; i < shown; ++i)
        text += QStringLiteral("\n• ") + candidates[candidates.size() - 1 - i].brief;
    if (candidates.size() > summaryLines)
        text += QStringLiteral("\n• and ") + QString::number(candidates.size() - summaryLines)
                + QStringLiteral(" more");

    // The ids cover all candidates, including those the text only counts.
    QList<QString> ids;
    ids.reserve(candidates.size());
    for (const AnnounceItem& item : candidates)
        ids.append(item.id);
    return {AnnounceItem::text(kind) + QStringLiteral("-summary"), text, QLatin1String(words.page), ids};
}

QList<QString> sorted(const QSet<QString>& values)
{
    // A QSet has no fixed order; sorting gives equal sets equal lists, so the saved state does not
    // vary from pass to pass.
    QList<QString> list(values.begin(), values.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

QString AnnounceItem::text(Kind kind) { return QLatin1String(wordsOf(kind).raw); }

std::optional<AnnounceItem::Kind> AnnounceItem::kindFromText(QStringView text)
{
    for (const Kind kind : announceKinds) {
        if (AnnounceItem::text(kind) == text)
            return kind;
    }
    return std::nullopt;
}

Announcer::Plan Announcer::plan(const QList<AnnounceItem>& items, const AnnouncedState& state, Instant now,
                                const QSet<AnnounceItem::Kind>& loaded, int burst, double awayAfter)
{
    // Works on a copy, because the original set is compared with the result at the end.
    IdSet seen = state.seen;
    QSet<QString> kinds(state.seededKinds.begin(), state.seededKinds.end());
    // A state from before kinds were tracked had seeded every kind at once.
    if (state.seeded && kinds.isEmpty()) {
        for (const AnnounceItem::Kind kind : announceKinds)
            kinds.insert(AnnounceItem::text(kind));
    }
    // A missing last run counts as away; a gap of exactly awayAfter does not.
    const bool away = !state.lastRun || now.secondsSince(*state.lastRun) > awayAfter;

    Plan result;
    for (const AnnounceItem::Kind kind : announceKinds) {
        // Skipping before anything is recorded leaves a failed kind unseeded, so its first
        // successful load is still treated as first sight.
        if (!loaded.contains(kind))
            continue;
        const QString raw = AnnounceItem::text(kind);
        // Must be read before the kind is inserted below, or first sight could never be told
        // apart.
        const bool wasSeeded = kinds.contains(raw);
        QList<AnnounceItem> candidates;
        for (const AnnounceItem& item : items) {
            if (item.kind != kind || seen.contains(item.id))
                continue;
            // Bookings are absorbed silently on first sight; once seeded, every new one is news.
            const bool candidate = kind == AnnounceItem::Kind::booking
                                       ? wasSeeded
                                       : now.secondsSince(item.date) <= (wasSeeded ? seededWindow : firstSightWindow);
            // A call two days old, 172800 seconds, is left out on first sight but announced once
            // calls are seeded.
            if (candidate)
                candidates.append(item);
        }
        // The id breaks ties between equal dates, so the order does not depend on how the items
        // were listed.
        std::sort(candidates.begin(), candidates.end(), [](const AnnounceItem& a, const AnnounceItem& b) {
            return a.date != b.date ? a.date < b.date : a.id < b.id;
        });
        // Items that were filtered out are marked too. Otherwise a two-day-old call dropped on
        // first sight would fall inside the seven-day window on the next pass and be announced
        // then.
        for (const AnnounceItem& item : items) {
            if (item.kind == kind)
                seen.insert(item.id);
        }
        kinds.insert(raw);

        // With a burst of 3, three new items are posted singly and four become one summary. Its
        // "last few minutes" wording needs a seeded kind and an owner who was not away.
        if (candidates.size() > burst) {
            result.posts.append(summary(kind, candidates, wasSeeded && !away));
        } else {
            for (const AnnounceItem& item : candidates)
                result.posts.append(single(item));
        }
    }
    // Forgetting what no list holds any more keeps the record small; such a record announces again
    // should it come back within its window.
    if (seen.size() > seenLimit) {
        // The rebuilt set holds the ids of this pass's items, so it can still exceed the limit if
        // there are that many.
        seen = IdSet();
        seen.reserve(items.size());
        for (const AnnounceItem& item : items)
            seen.insert(item.id);
    }

    // A pass that saw nothing new keeps the set it had, not an equal copy.
    result.state.seen = seen == state.seen ? state.seen : std::move(seen);
    result.state.seededKinds = sorted(kinds);
    result.state.seeded = !kinds.isEmpty();
    // Carried over unchanged; planning neither reads nor sets it.
    result.state.briefingDay = state.briefingDay;
    result.state.lastRun = now;
    return result;
}

QString Announcer::KeyFormatter::operator()(Instant moment) const
{
    return ProspectEngine::shopDay(moment).toString(Qt::ISODate);
}

} // namespace quorvane

#pragma once

#include "core/Instant.h"
#include "hub/HubRecords.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace quorvane {

// One call, lead or booking as the chat would announce it.
struct AnnounceItem {
    // In the order the planner handles them.
    enum class Kind { call, lead, booking };

    QString id; // "call-", "lead-" or "booking-" + the server record's id
    Kind kind = Kind::call;
    Instant date;     // creation of a call or lead, start of a booking
    QString headline; // first line of a single announcement
    QString detail;   // the rest of a single announcement; may hold line breaks
    QString brief;    // the one-line form inside a summary
    QString link;     // "call:<id>", "lead:<id>" or "booking:<id>"

    // "call", "lead", "booking": the raw texts kept in the announcement state.
    static QString text(Kind kind);
    // Nothing for any text other than the three raw texts.
    static std::optional<Kind> kindFromText(QStringView text);

    bool operator==(const AnnounceItem&) const = default;
};

inline constexpr std::array announceKinds{AnnounceItem::Kind::call, AnnounceItem::Kind::lead,
                                          AnnounceItem::Kind::booking};

// One chat post of the planner.
struct Announcement {
    QString kind; // the item kind, or for a summary the kind + "-summary"; becomes the line's kind
    QString text;
    std::optional<QString> link; // always set by the planner
    QList<QString> itemIDs;      // the items the post covers

    bool operator==(const Announcement&) const = default;
};

// Decides which new calls, leads and bookings the chat announces, and in what words: nothing is posted
// twice, a first sign-in or a long absence does not flood the chat with old records, and more than a few
// new items of one kind become one summary.
class Announcer {
public:
    Announcer() = delete;

    struct Plan {
        QList<Announcement> posts; // to post in this order
        AnnouncedState state;      // to keep for the next plan
    };

    // Pure. Kinds not in `loaded` (their source failed) are left out entirely, bookkeeping included.
    // `burst`: the most single posts of one kind before they become a summary; `awayAfter`: seconds
    // since the last plan after which the owner counts as away.
    static Plan plan(const QList<AnnounceItem>& items, const AnnouncedState& state, Instant now,
                     const QSet<AnnounceItem::Kind>& loaded, int burst, double awayAfter);

    // The shop day's key, "yyyy-MM-dd" in the shop's zone, whatever the user's zone and locale.
    struct KeyFormatter {
        QString operator()(Instant moment) const;
    };
    static constexpr KeyFormatter keyFormatter{};
};

} // namespace quorvane

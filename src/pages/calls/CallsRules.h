#pragma once

#include "account/CRMPhase.h"
#include "account/CRMSnapshot.h"
#include "account/CallDirection.h"
#include "core/Instant.h"
#include "core/Tint.h"
#include "core/tenant/AgentPreferences.h"

#include <QList>
#include <QString>

#include <optional>

// What the Calls page and its drawer show, as plain values: everything here is tested without a window.
namespace quorvane::calls {

// A call is outgoing only when its source says so exactly; every other call, one without a source or
// with an unknown one included, is listed as incoming, so no loaded call is left out of both tabs.
CallDirection direction(const CRMCall& call);

struct Counts {
    qsizetype incoming = 0;
    qsizetype outgoing = 0;
};
Counts counts(const QList<CRMCall>& calls);

// "Incoming  3": the word, two spaces, the count.
QString tabTitle(CallDirection direction, qsizetype count);

// What the page's card holds, by the first case that applies.
struct Card {
    enum Kind { signIn, unavailable, loading, rows, noIncoming, noOutgoing };
    Kind kind = signIn;
    QString issue; // the failure text of `unavailable`
};
// A failed calls request is stored under "Calls" by a website session and "calls" by a native one;
// both mean the same to the owner.
Card card(CRMPhase phase, const CRMSnapshot::Issues& issues, bool noCalls, bool refreshed, bool listEmpty,
          CallDirection tab);

// An empty-state panel's symbol and texts; `rows` and `loading` have none.
struct Panel {
    QString icon;
    QString title;
    QString message;
};
std::optional<Panel> panel(const Card& card);

// A capsule label with its tint.
struct Chip {
    QString text;
    Tint tint;
    bool operator==(const Chip&) const = default;
};

// The call-option chips above the list.
QList<Chip> settingsChips(const AgentPreferences& preferences);

// The row's chips: transcript, recording, booking, in that order, each only when the call has it.
QList<Chip> rowChips(const CRMCall& call);
// The formatted number and the capitalised status, the empty ones left out, joined by " · ".
QString detailLine(const CRMCall& call);
// Failed, busy, unanswered and cancelled calls draw their symbol in red.
bool endedBadly(const CRMCall& call);
QString directionSymbol(CallDirection direction);

// The call's start as the server sent it; nothing when missing or unreadable.
std::optional<Instant> start(const CRMCall& call);
// The start as abbreviated date and short time in the user's zone; empty without a start.
QString startText(const CRMCall& call);

// The call a pending "call:<id>" link names among the loaded calls; nothing when it is not loaded.
std::optional<CRMCall> linkedCall(const QString& link, const QList<CRMCall>& calls);
bool isCallLink(const std::optional<QString>& link);

// The drawer's label/value rows, in order; a row whose value is empty is not drawn.
struct Field {
    QString label;
    QString value;
};
QList<Field> drawerFields(const CRMCall& call);

// What the drawer's transcript section shows.
struct Transcript {
    enum Kind { segments, note, failed, loading };
    Kind kind = loading;
    QList<CRMSegment> lines; // `segments`
    QString text;            // the note or the failure sentence
};
// `selectedCallID`, `detail` and `detailIssue` are the client's drawer state. A call whose id is no
// UUID is never loaded by the client, so its failure is told at once instead of a placeholder that
// would never end.
Transcript transcript(const CRMCall& call, const std::optional<QString>& selectedCallID,
                      const std::optional<CRMCallDetail>& detail, const QString& detailIssue);

// Segments spoken by the receptionist ("Tevo", "agent", "assistant", "ai", any case); all others are the caller's.
bool isAgent(const CRMSegment& segment);
QString speakerLabel(const CRMSegment& segment);

} // namespace quorvane::calls

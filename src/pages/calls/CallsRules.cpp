/*
 * Decides what the Calls page and its drawer show, working from records and client state passed in
 * and touching no widget. direction() is the one split into incoming and outgoing, shared by the
 * counts and the list. card() picks the page's state by fixed priority and panel() puts it into
 * words; transcript() does the like for the drawer. Missing values mostly become empty strings,
 * which the texts here leave out or pass on.
 */
#include "pages/calls/CallsRules.h"

#include "account/CRMError.h"
#include "core/Capitalized.h"
#include "core/DateTexts.h"
#include "core/Rfc3339.h"
#include "core/Uuid.h"
#include "hub/Formatters.h"
#include "kit/Tints.h"

#include <QStringList>

namespace quorvane::calls {

namespace {

const QString callPrefix = QStringLiteral("call:");

} // namespace

CallDirection direction(const CRMCall& call)
{
    // A source that is not recognised counts as incoming, so every call belongs to exactly one tab
    // and none disappears.
    const auto known = CallDirection::classify(call.source);
    return known && *known == CallDirection::outgoing ? CallDirection::outgoing : CallDirection::incoming;
}

Counts counts(const QList<CRMCall>& calls)
{
    Counts result;
    // The conditional yields the counter itself, not a copy, so the increment lands in `result`.
    for (const CRMCall& call : calls)
        ++(direction(call) == CallDirection::outgoing ? result.outgoing : result.incoming);
    return result;
}

QString tabTitle(CallDirection direction, qsizetype count)
{
    return direction.rawValue() + QStringLiteral("  ") + QString::number(count);
}

// The order of the checks is the priority. Being signed out hides everything else, and an issue
// hides even rows that are already loaded. The empty cards come last: signed in, no issue, calls
// present but none in the outgoing tab gives noOutgoing.
Card card(CRMPhase phase, const CRMSnapshot::Issues& issues, bool noCalls, bool refreshed, bool listEmpty,
          CallDirection tab)
{
    if (phase != CRMPhase::signedIn)
        return {Card::signIn, {}};
    // The issue may be filed under either spelling; the capitalised one wins if both are there.
    for (const QString& key : {QStringLiteral("Calls"), QStringLiteral("calls")}) {
        const auto found = issues.constFind(key);
        if (found != issues.constEnd())
            return {Card::unavailable, *found};
    }
    // Before the first refresh, having no calls proves nothing, so the page shows loading. After
    // it, the same lack falls through to the tab's empty card.
    if (noCalls && !refreshed)
        return {Card::loading, {}};
    if (!listEmpty)
        return {Card::rows, {}};
    return {tab == CallDirection::incoming ? Card::noIncoming : Card::noOutgoing, {}};
}

std::optional<Panel> panel(const Card& card)
{
    // Without a default branch the compiler can warn when a new kind is not handled. Loading and
    // rows have no panel and give nullopt.
    switch (card.kind) {
    case Card::signIn:
        return Panel{QStringLiteral("phone"), QStringLiteral("Sign in to see calls"),
                     QStringLiteral("Your call history, recordings and transcripts load from Quorvane.")};
    case Card::unavailable:
        return Panel{QStringLiteral("phone.badge.waveform"), QStringLiteral("Call history isn't available right now"),
                     QStringLiteral("Quorvane said: %1. I'll keep checking every minute.").arg(card.issue)};
    case Card::noIncoming:
        return Panel{QStringLiteral("phone.arrow.down.left"), QStringLiteral("No incoming calls yet"),
                     QStringLiteral("When someone calls (555) 014-2087, Tevo answers and the call appears here "
                                    "automatically.")};
    case Card::noOutgoing:
        return Panel{QStringLiteral("phone.arrow.up.right"), QStringLiteral("No outgoing calls"),
                     QStringLiteral("Outbound calling is switched off in this app, so nothing is dialled from here.")};
    case Card::loading:
    case Card::rows:
        break;
    }
    return std::nullopt;
}

QList<Chip> settingsChips(const AgentPreferences& preferences)
{
    // There are always five chips in this order: a preference that is off changes its chip's words
    // instead of removing it.
    return {
        {QStringLiteral("Max ") + clockText(preferences.maxCallSeconds), Tint::Blue},
        preferences.hidePrices ? Chip{QStringLiteral("Prices hidden"), Tint::Orange}
                               : Chip{QStringLiteral("Prices shared"), Tint::Green},
        {preferences.explainServices ? QStringLiteral("Explains services") : QStringLiteral("No service details"),
         Tint::Teal},
        {preferences.bookAppointments ? QStringLiteral("Books appointments") : QStringLiteral("No booking"),
         Tint::Purple},
        // Outbound calling is off in this version whatever the preference says.
        {QStringLiteral("Outbound off"), Tint::Red},
    };
}

// A recording or booking counts as soon as its id is present, while the transcript needs its flag
// to be true; a missing flag counts as false.
QList<Chip> rowChips(const CRMCall& call)
{
    QList<Chip> chips;
    if (call.transcript_available.value_or(false))
        chips.append({QStringLiteral("Transcript"), Tint::Blue});
    if (call.recording_id)
        chips.append({QStringLiteral("Recording"), Tint::Purple});
    if (call.booking_id)
        chips.append({QStringLiteral("Booked"), Tint::Green});
    return chips;
}

QString detailLine(const CRMCall& call)
{
    QStringList parts{phoneText(call.destination), capitalized(call.status.value_or(QString()))};
    // Removing empty parts before the join avoids a stray dot: without a number the line is the
    // status alone.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

// Uses the same tint rule as the drawer's status chip, so a row's symbol is red exactly when that
// chip is.
bool endedBadly(const CRMCall& call) { return statusTint(call.status) == Tint::Red; }

QString directionSymbol(CallDirection direction)
{
    return direction == CallDirection::outgoing ? QStringLiteral("phone.arrow.up.right.fill")
                                                : QStringLiteral("phone.arrow.down.left.fill");
}

// Gives nullopt both for a missing time and for one that can't be parsed, so callers need a single
// check.
std::optional<Instant> start(const CRMCall& call)
{
    return call.created_at ? parseRfc3339(*call.created_at) : std::nullopt;
}

// The time is parsed first, so that an unreadable one gives an empty text and is never passed to
// crmDateText.
QString startText(const CRMCall& call) { return start(call) ? crmDateText(call.created_at) : QString(); }

// Checks the prefix only; whether such a call exists is for linkedCall to find out.
bool isCallLink(const std::optional<QString>& link) { return link && link->startsWith(callPrefix); }

std::optional<CRMCall> linkedCall(const QString& link, const QList<CRMCall>& calls)
{
    if (!link.startsWith(callPrefix))
        return std::nullopt;
    // Cuts off the five characters of the prefix without copying: "call:42" leaves "42", which
    // must equal a call's id exactly, case included.
    const QStringView id = QStringView(link).sliced(callPrefix.size());
    for (const CRMCall& call : calls) {
        if (call.id == id)
            return call;
    }
    return std::nullopt;
}

QList<Field> drawerFields(const CRMCall& call)
{
    const auto instant = start(call);
    const QString when = instant ? DateTexts().completeDateTime(*instant) : QString();
    const auto seconds = call.durationSeconds();
    const QString consent = call.consent ? call.consent->text.value_or(QString()) : QString();
    // The four rows always come in this order; a missing value gives an empty string, not a
    // missing row.
    return {
        {QStringLiteral("When"), when},
        {QStringLiteral("Number"), phoneText(call.destination)},
        {QStringLiteral("Duration"), seconds ? clockText(*seconds) : QString()},
        {QStringLiteral("Recording consent"), capitalized(consent)},
    };
}

Transcript transcript(const CRMCall& call, const std::optional<QString>& selectedCallID,
                      const std::optional<CRMCallDetail>& detail, const QString& detailIssue)
{
    const auto failed = [](const QString& issue) {
        return Transcript{Transcript::failed, {}, QStringLiteral("Couldn't load the transcript (%1).").arg(issue)};
    };
    // An id that is not a UUID fails at once, whatever the loader holds, instead of showing a load
    // that never ends.
    if (!Uuid::isValid(call.id))
        return failed(CRMError::invalidID().description());
    // The loader holds the detail of one call at a time. Without this check the transcript or
    // issue of another call could appear in this drawer.
    const bool selected = selectedCallID && *selectedCallID == call.id;
    // A loaded detail outranks an issue, so a transcript already here stays visible if an error is
    // reported later.
    if (selected && detail) {
        if (detail->transcript && !detail->transcript->isEmpty())
            return {Transcript::segments, *detail->transcript, {}};
        // The detail has no lines, so the call's own flag chooses the wording: true means they are
        // still to come, false or missing means there are none.
        return {Transcript::note,
                {},
                call.transcript_available.value_or(false) ? QStringLiteral("Transcript is still processing.")
                                                          : QStringLiteral("No transcript for this call.")};
    }
    if (selected && !detailIssue.isEmpty())
        return failed(detailIssue);
    // Reached while the loader has neither a detail nor an issue for this call.
    return {};
}

bool isAgent(const CRMSegment& segment)
{
    // Case is ignored but the whole word must match: "Agent" is the agent, "agent 1" is not. Any
    // other speaker, known or not, is treated as the caller.
    const QString speaker = segment.speaker.toLower();
    return speaker == u"tevo" || speaker == u"agent" || speaker == u"assistant" || speaker == u"ai";
}

QString speakerLabel(const CRMSegment& segment)
{
    return isAgent(segment) ? QStringLiteral("Tevo") : QStringLiteral("Caller");
}

} // namespace quorvane::calls

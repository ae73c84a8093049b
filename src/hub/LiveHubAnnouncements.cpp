/*
 * Turns the client's calls, leads and bookings into announceable items, each with a title, a
 * detail text, a one-line text and a link. One function walks the three lists in order and hands
 * each record to the builder for its kind, which gives nothing when the record is not news or its
 * time cannot be read. The id and the link carry the same record id behind a kind prefix, "call-"
 * and "call:" for a call. No hub state is read or changed, and the current time is passed in, so a
 * pass judges its records against one instant.
 */
#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "hub/PeopleIndex.h"
#include "hub/ProspectEngine.h"

#include "core/Capitalized.h"
#include "core/DateTexts.h"
#include "core/Graphemes.h"

#include <QStringBuilder>

#include <array>

namespace quorvane {

// Texts that begin with a record's text are joined with `%`, in one allocation of their own length: a
// decoded text shares a large block with others, and `+` would give the joined text the block's room
// before it, thousands of times per pass.

namespace {

constexpr qsizetype quoteLimit = 140; // characters of a lead's message shown whole
constexpr double bookingPast = 86400; // a booking that started longer ago is not news

// Compared as whole words with a lower-cased status, so entries must be lower-case.
constexpr std::array<QStringView, 6> failureStatuses{u"no-answer", u"missed",   u"busy",
                                                     u"failed",    u"canceled", u"cancelled"};

// An absent text and an empty one both give the fallback.
QString nonEmpty(const std::optional<QString>& text, const QString& fallback)
{
    return text && !text->isEmpty() ? *text : fallback;
}

QString firstUpper(QString text)
{
    // Indexing the first character of an empty text would be out of range.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

std::optional<AnnounceItem> callItem(const CRMCall& call, const QString& name, Instant now)
{
    // Placed from the account, not received.
    if (call.source == u"crm_outbound" || call.source == u"crm")
        return std::nullopt;
    const auto date = instantOf(call.created_at);
    if (!date)
        return std::nullopt;
    const QString outcome = LiveHub::callOutcome(call);
    const QString when = DateTexts().timeOrDateTime(*date, now);

    QStringList notes;
    // Minutes are not split into hours: 125 seconds gives "2:05" and 3725 gives "62:05". An
    // unknown length or one under a second adds no note.
    if (const auto seconds = call.durationSeconds(); seconds && *seconds >= 1)
        notes.append(QString::asprintf("%lld:%02lld", *seconds / 60, *seconds % 60));
    if (call.transcript_available == true)
        notes.append(QStringLiteral("transcript ready"));
    if (call.recording_id)
        notes.append(QStringLiteral("recording"));
    if (call.consent && call.consent->text == u"declined")
        notes.append(QStringLiteral("not recorded"));

    QString detail = firstUpper(outcome) + QStringLiteral(" · ") + when;
    if (!notes.isEmpty())
        detail += QStringLiteral(" · ") + notes.join(QStringLiteral(" · "));
    return AnnounceItem{QStringLiteral("call-") + call.id,
                        AnnounceItem::Kind::call,
                        *date,
                        QStringLiteral("New call · ") + name,
                        detail,
                        name % QStringLiteral(" · ") % outcome % QStringLiteral(" · ") % when,
                        QStringLiteral("call:") + call.id};
}

std::optional<AnnounceItem> leadItem(const CRMCustomer& lead)
{
    const auto date = instantOf(lead.created_at);
    if (!date)
        return std::nullopt;
    const QString name = nonEmpty(lead.name, QStringLiteral("Unknown"));
    const QString service = nonEmpty(lead.service, QStringLiteral("a quote"));
    const QString source = nonEmpty(lead.source, QStringLiteral("your website"));

    QString detail = QStringLiteral("From ") + source + QStringLiteral(" · wants ") + service;
    // Trimmed first, so a message of nothing but spaces adds no quote line.
    const QString message = lead.message ? lead.message->trimmed() : QString();
    if (!message.isEmpty()) {
        // Counted in graphemes, so the cut never splits a combined character. A message of 140
        // stays whole; one of 141 becomes its first 137 and the ellipsis.
        const QString quote = graphemes::count(message) > quoteLimit
                                  ? graphemes::prefix(message, quoteLimit - 3) + QStringLiteral("…")
                                  : message;
        detail += QStringLiteral("\n“") + quote + QStringLiteral("”");
    }
    if (lead.opt_out == true)
        detail += QStringLiteral("\nOpted out of messages.");
    return AnnounceItem{QStringLiteral("lead-") + lead.id,
                        AnnounceItem::Kind::lead,
                        *date,
                        QStringLiteral("New lead · ") + name,
                        detail,
                        name % QStringLiteral(" · wants ") % service,
                        QStringLiteral("lead:") + lead.id};
}

// Only bookings of the shop's current month that started less than a day ago, or start later.
std::optional<AnnounceItem> bookingItem(const CRMBooking& booking, Instant now, QDate today)
{
    const auto start = instantOf(booking.starts_at);
    // A start still ahead gives a negative difference and passes; one exactly 86400 seconds ago is
    // already left out.
    if (!start || now.secondsSince(*start) >= bookingPast)
        return std::nullopt;
    const QDate day = ProspectEngine::shopDay(*start);
    // The month is compared as well as the age: on the 1st, a booking that started late the
    // evening before is dropped although it is less than a day old. The year keeps out the same
    // month of another year.
    if (day.year() != today.year() || day.month() != today.month())
        return std::nullopt;
    const QString when = DateTexts().weekdayMonthDayTime(*start);
    const QString name = nonEmpty(booking.name, QStringLiteral("Customer"));
    const QString service = booking.service.value_or(QStringLiteral("Appointment"));
    const QString status = capitalized(booking.status.value_or(QStringLiteral("requested")));
    // The item is dated by the booking's start, which may lie in the future.
    return AnnounceItem{QStringLiteral("booking-") + booking.id,
                        AnnounceItem::Kind::booking,
                        *start,
                        QStringLiteral("New booking · ") + name,
                        service % QStringLiteral(" · ") % when % QStringLiteral(" · ") % status,
                        name % QStringLiteral(" · ") % service % QStringLiteral(" · ") % when,
                        QStringLiteral("booking:") + booking.id};
}

} // namespace

// `callers` runs parallel to the client's calls and needs an entry for every one, including calls
// that are then left out; a shorter or reordered list would read past its end or name the wrong
// caller.
QList<AnnounceItem> LiveHub::announceItems(const ClientData& crm, const QList<QString>& callers, Instant now)
{
    // Worked out once, so all bookings of a pass are held against the same shop day.
    const QDate today = ProspectEngine::shopDay(now);
    QList<AnnounceItem> items;
    for (qsizetype at = 0; at < crm.calls.size(); ++at) {
        if (auto item = callItem(crm.calls.at(at), callers.at(at), now))
            items.append(std::move(*item));
    }
    for (const CRMCustomer& lead : crm.customers) {
        if (auto item = leadItem(lead))
            items.append(std::move(*item));
    }
    for (const CRMBooking& booking : crm.bookings) {
        if (auto item = bookingItem(booking, now, today))
            items.append(std::move(*item));
    }
    return items;
}

// The order of the checks decides: a call with a booking reads "booked an appointment" even when
// its status is "failed". A missing status counts as empty and, like any status not matched here,
// ends as "answered by Tevo".
QString LiveHub::callOutcome(const CRMCall& call)
{
    const QString status = call.status.value_or(QString()).toLower();
    if (call.booking_id)
        return QStringLiteral("booked an appointment");
    if (std::find(failureStatuses.begin(), failureStatuses.end(), status) != failureStatuses.end())
        return QStringLiteral("missed");
    // Matched anywhere in the status, unlike the whole-word checks around it.
    if (status.contains(u"voicemail"))
        return QStringLiteral("left a voicemail");
    if (status == u"in-progress" || status == u"ringing")
        return QStringLiteral("on the line now");
    return QStringLiteral("answered by Tevo");
}

} // namespace quorvane

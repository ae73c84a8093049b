/*
 * Turns fixture records into the JSON the mock account server answers with. Apart from
 * leadDetails(), each writer opens and closes one whole object in the caller's json::Writer, so
 * the caller supplies whatever key or array surrounds it. Nested records go through the same
 * writers: callDetail() calls segment() for its transcript and shopCustomer() calls vehicle().
 * Nothing is kept between calls; time(), date() and loose() settle how times, days and numbers
 * look.
 */
#include "mock-server/Wire.h"

#include "core/json/JsonCodec.h"

namespace quorvane::mock {

namespace {

// A number the server sometimes sends as a string.
void loose(json::Writer& w, std::string_view key, qint64 value, bool asText)
{
    // A key must be followed by exactly one value, and each branch gives one. 4500 goes out as
    // "4500" with asText and as 4500 without it.
    w.key(key);
    if (asText)
        w.writeString(QString::number(value));
    else
        w.writeInteger(value);
}

// These words must stay equal to the customer_source literals in the two customer() overloads, so
// that a call and its customer carry the same one.
const char* customerSource(Fixture::CustomerKind kind) { return kind == Fixture::CustomerKind::Shop ? "shop" : "lead"; }

} // namespace

// Qt::ISODate drops milliseconds; a UTC time ends in "Z", a local time carries no offset, and an
// invalid time gives an empty string.
QString Wire::time(const QDateTime& at) { return at.toString(Qt::ISODate); }

// Gives yyyy-MM-dd, or an empty string for an invalid day.
QString Wire::date(const QDate& day) { return day.toString(Qt::ISODate); }

// Shares its members up to created_at with the lead overload, so one list can mix both;
// customer_source tells them apart.
void Wire::customer(json::Writer& w, const Fixture::ShopCustomer& c)
{
    w.beginObject();
    w.field("id", c.id);
    w.field("customer_source", QStringLiteral("shop"));
    w.field("name", c.name);
    w.field("phone", c.phone);
    w.field("email", c.email);
    w.field("opt_out", c.optOut);
    w.field("call_permission", c.callPermission);
    w.field("created_at", time(c.importedAt));
    // The client gets one service, the first tag. The test is needed because first() must not be
    // called on an empty list.
    if (!c.serviceTags.isEmpty())
        w.field("service", c.serviceTags.first());
    w.field("source", QStringLiteral("ALLDATA shop history"));
    w.endObject();
}

// The members a lead carries in both of its wire forms.
void Wire::leadDetails(json::Writer& w, const Fixture::Lead& lead)
{
    // Writes into an object the caller has already opened and must close. A caller that adds its
    // own stage, service, message or source would repeat a key.
    w.field("stage", lead.stage);
    w.field("service", lead.service);
    // Amount and currency appear together or not at all. The test is for presence, so a quote of 0
    // is still sent.
    if (lead.quotedMinor) {
        loose(w, "quoted_amount_minor", *lead.quotedMinor, lead.quoteAsText);
        w.field("quoted_currency", QStringLiteral("CAD"));
    }
    if (lead.followUpAt)
        w.field("follow_up_at", time(*lead.followUpAt));
    w.field("message", lead.message);
    w.field("source", lead.source);
}

void Wire::customer(json::Writer& w, const Fixture::Lead& lead)
{
    w.beginObject();
    w.field("id", lead.id);
    w.field("customer_source", QStringLiteral("lead"));
    w.field("name", lead.name);
    w.field("phone", lead.phone);
    w.field("email", lead.email);
    w.field("opt_out", lead.optOut);
    w.field("call_permission", lead.callPermission);
    // The moment of receipt is named created_at here but received_at in websiteLead().
    w.field("created_at", time(lead.receivedAt));
    leadDetails(w, lead);
    w.endObject();
}

void Wire::call(json::Writer& w, const Fixture::Call& call)
{
    w.beginObject();
    w.field("id", call.id);
    w.field("source", call.source);
    w.field("status", call.status);
    w.field("customer_id", call.customerId);
    // Without a known kind the member is left out, though customer_id is written either way.
    if (call.customerKind)
        w.field("customer_source", QString::fromUtf8(customerSource(*call.customerKind)));
    w.field("booking_id", call.bookingId);
    w.field("created_at", time(call.createdAt));
    loose(w, "duration_seconds", call.durationSeconds, call.durationAsText);
    w.field("consent", call.consent);
    w.field("transcript_available", call.transcriptAvailable);
    w.field("recording_id", call.recordingId);
    w.field("destination", call.destination);
    w.endObject();
}

// Not a superset of call(): customer_source, transcript_available, recording_id and destination
// are missing here, while shop_customer_id and the transcript are added.
void Wire::callDetail(json::Writer& w, const Fixture& fixture, const Fixture::Call& call)
{
    w.beginObject();
    w.field("id", call.id);
    w.field("source", call.source);
    w.field("status", call.status);
    w.field("customer_id", call.customerId);
    // Comparing an empty kind with Shop gives false, so leads and unknown callers get no
    // shop_customer_id.
    if (call.customerKind == Fixture::CustomerKind::Shop)
        w.field("shop_customer_id", call.customerId);
    w.field("booking_id", call.bookingId);
    w.field("created_at", time(call.createdAt));
    loose(w, "duration_seconds", call.durationSeconds, call.durationAsText);
    w.field("consent", call.consent);
    // When the condition fails, the transcript key is missing altogether; an available transcript
    // with no segments is sent as an empty array instead. A voicemail still reports
    // transcript_available through call().
    if (call.transcriptAvailable && call.status != u"voicemail") {
        w.key("transcript");
        w.beginArray();
        for (const Fixture::Segment& s : fixture.transcript(call))
            segment(w, s);
        w.endArray();
    }
    w.endObject();
}

void Wire::segment(json::Writer& w, const Fixture::Segment& s)
{
    w.beginObject();
    w.field("segment_id", s.id);
    w.field("speaker", s.speaker);
    w.field("text", s.text);
    // Both ends are points in time, not offsets from the start of the call.
    w.field("starts_at", time(s.startsAt));
    w.field("ends_at", time(s.endsAt));
    w.endObject();
}

void Wire::booking(json::Writer& w, const Fixture::Booking& b)
{
    w.beginObject();
    w.field("id", b.id);
    w.field("customer_id", b.customerId);
    w.field("name", b.name);
    w.field("service", b.service);
    w.field("starts_at", time(b.startsAt));
    w.field("ends_at", time(b.endsAt));
    w.field("status", b.status);
    w.endObject();
}

// Compared with the client's form of a lead, this one has no customer_source or call_permission.
void Wire::websiteLead(json::Writer& w, const Fixture::Lead& lead)
{
    w.beginObject();
    w.field("id", lead.id);
    w.field("name", lead.name);
    w.field("phone", lead.phone);
    w.field("email", lead.email);
    w.field("opt_out", lead.optOut);
    w.field("received_at", time(lead.receivedAt));
    leadDetails(w, lead);
    w.endObject();
}

void Wire::shopCustomer(json::Writer& w, const Fixture::ShopCustomer& c)
{
    w.beginObject();
    w.field("id", c.id);
    w.field("name", c.name);
    w.field("phone", c.phone);
    w.field("email", c.email);
    w.field("visit_count", c.visitCount);
    w.field("last_visit", date(c.lastVisit));
    // The full list goes out here, whereas customer() sends only the first tag.
    w.field("service_tags", QList<QString>(c.serviceTags));
    w.field("oil_type", c.oilType);
    w.field("oil_due_date", date(c.oilDue));
    if (c.serviceDue)
        w.field("service_check_due", date(*c.serviceDue));
    // Derived from the same number as the next member, so the two cannot disagree: -1 is overdue,
    // 0 is not yet.
    w.field("overdue", c.daysUntilDue < 0);
    w.field("daysUntilDue", c.daysUntilDue);
    w.field("opt_out", c.optOut);
    w.key("vehicles");
    w.beginArray();
    for (const Fixture::Vehicle& v : c.vehicles)
        vehicle(w, v);
    w.endArray();
    w.endObject();
}

void Wire::vehicle(json::Writer& w, const Fixture::Vehicle& v)
{
    w.beginObject();
    w.field("description", v.description);
    w.field("plate", v.plate);
    // Camel sends only lastKm, as a number; Snake sends only last_km, as text; any other value
    // sends both. For 84500 km that last case gives "lastKm": 84500 and "last_km": "84500", so a
    // reader has to cope with either key and either type.
    if (v.keys != Fixture::OdometerKeys::Snake)
        loose(w, "lastKm", v.km, false);
    if (v.keys != Fixture::OdometerKeys::Camel)
        loose(w, "last_km", v.km, true);
    w.endObject();
}

void Wire::visit(json::Writer& w, const Fixture::Visit& v)
{
    w.beginObject();
    w.field("id", v.id);
    w.field("invoice_no", v.invoiceNo);
    w.field("invoice_date", date(v.invoiceDate));
    // The stored total is sent as it stands, not added up from the lines. Its key is total_minor,
    // while each line spells it totalMinor; readers depend on both spellings.
    loose(w, "total_minor", v.totalMinor, false);
    w.key("lines");
    w.beginArray();
    for (const Fixture::Line& line : v.lines) {
        w.beginObject();
        w.field("description", line.description);
        loose(w, "totalMinor", line.totalMinor, false);
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

void Wire::catalogItem(json::Writer& w, const Fixture::CatalogItem& item)
{
    w.beginObject();
    w.field("id", item.id);
    w.field("name", item.name);
    w.field("category", item.category);
    w.field("kind", item.kind);
    // The false fixes the amounts and counts of an item as JSON numbers; no fixture flag turns
    // them into text here.
    loose(w, "price_minor", item.priceMinor, false);
    w.field("code", item.code);
    w.field("source", item.source);
    w.field("active", item.active);
    loose(w, "customers", item.customers, false);
    loose(w, "linked_lines", item.linkedLines, false);
    w.field("updated_at", time(item.updatedAt));
    w.field("created_at", time(item.createdAt));
    w.field("keywords", QList<QString>(item.keywords));
    w.endObject();
}

void Wire::settings(json::Writer& w, const Fixture::Settings& s)
{
    w.beginObject();
    w.field("status", s.status);
    w.field("sendingAvailable", s.sendingAvailable);
    // The rules are an object of their own, so two endObject() calls follow: the first closes
    // rules, the second the settings.
    w.key("rules");
    w.beginObject();
    w.field("tevo_auto_enabled", s.rules.autoEnabled);
    loose(w, "min_gap_days", s.rules.minGapDays, false);
    w.field("business_phone", s.rules.businessPhone);
    w.field("current_offer", s.rules.currentOffer);
    w.field("offer_expires_on", date(s.rules.offerExpiresOn));
    w.endObject();
    w.endObject();
}

void Wire::telegramLink(json::Writer& w, const Fixture::TelegramLink& link)
{
    w.beginObject();
    w.field("id", link.id);
    w.field("title", link.title);
    w.field("chat_type", link.chatType);
    w.field("active", link.active);
    w.field("pending", link.pending);
    // Written whatever active and pending say; a time that was never set reaches field() as an
    // empty string.
    w.field("linked_at", time(link.linkedAt));
    w.endObject();
}

void Wire::telegramMessage(json::Writer& w, const Fixture::TelegramMessage& message)
{
    w.beginObject();
    w.field("id", message.id);
    w.field("link_id", message.linkId);
    w.field("direction", message.direction);
    w.field("sender_name", message.senderName);
    w.field("body", message.body);
    w.field("created_at", time(message.createdAt));
    w.endObject();
}

} // namespace quorvane::mock

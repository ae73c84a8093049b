/*
 * Compares JSON objects with tables of expected keys and describes the first mismatch in words, or
 * returns an empty string when all fits. One function checks a single object, first by the table
 * and then by the object's own keys; another applies it to each element of an array. The checks go
 * one level deep: a nested object or list is tested for its kind only, so its contents need a
 * separate call with their own table.
 */
#include "WireShapes.h"

#include <algorithm>

namespace quorvane::test {

namespace {

using Kind = WireField::Kind;

// Kinds are matched without conversion, except that Scalar takes whatever is neither array nor
// object: text, number, boolean or null.
bool fits(const json::Value& value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return value.isString();
    case Kind::Flag:
        return value.isBool();
    case Kind::Integer:
        // Text holding digits, such as "60", is refused here before any conversion is tried.
        if (!value.isNumber())
            return false;
        try {
            // Called only to see whether it throws; the number itself is dropped.
            value.integer();
            return true;
        } catch (const json::DecodeError&) {
            return false;
        }
    case Kind::Scalar:
        return !value.isArray() && !value.isObject();
    case Kind::TextList:
        if (!value.isArray())
            return false;
        // An empty list has no element to refuse, so it fits; the same holds for ObjectList.
        for (const json::Value element : value.array()) {
            if (!element.isString())
                return false;
        }
        return true;
    case Kind::ObjectList:
        if (!value.isArray())
            return false;
        for (const json::Value element : value.array()) {
            if (!element.isObject())
                return false;
        }
        return true;
    case Kind::Object:
        return value.isObject();
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new kind is left out.
    return false;
}

// The size is passed along because a string_view need not end in a zero byte.
QString text(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

} // namespace

// Stops at the first problem, in table order. An object {"customer_id": 5} checked against booking
// gives "missing id", because id stands first in that table; the wrong kind of customer_id is not
// reached.
QString misfit(const json::Object& object, const WireShape& shape)
{
    for (const WireField& field : shape) {
        const auto value = object.find(field.key);
        // An absent optional key is fine, but a present one must still have the right kind.
        if (!value) {
            if (field.required)
                return QStringLiteral("missing %1").arg(text(field.key));
            continue;
        }
        if (!fits(*value, field.kind))
            return QStringLiteral("%1 has the wrong kind").arg(text(field.key));
    }
    // Catches what the first pass takes for an absent optional key: "oil_typ" for "oil_type"
    // passes above and is reported here.
    for (const auto& [key, value] : object) {
        const bool known = std::any_of(shape.cbegin(), shape.cend(), [&](const WireField& f) { return f.key == key; });
        if (!known)
            return QStringLiteral("unknown key %1").arg(text(key));
    }
    return {};
}

QString listMisfit(const json::Value& array, const WireShape& shape)
{
    if (!array.isArray())
        return QStringLiteral("not an array");
    // Counts from zero and moves on only after an element has passed. If the third of three
    // customers lacks its id, the result is "[2] missing id". An empty array fits.
    qsizetype index = 0;
    for (const json::Value element : array.array()) {
        if (!element.isObject())
            return QStringLiteral("[%1] is not an object").arg(index);
        const QString problem = misfit(element.object(), shape);
        if (!problem.isEmpty())
            return QStringLiteral("[%1] %2").arg(index).arg(problem);
        ++index;
    }
    return {};
}

namespace shapes {

// A field without a third value is optional. These tables are built during program start-up, so
// static initialisers in other source files must not read them.
const WireShape customer{
    {"id", Kind::Text, true},
    {"customer_source", Kind::Text},
    {"name", Kind::Text},
    {"phone", Kind::Text},
    {"email", Kind::Text},
    {"opt_out", Kind::Flag},
    {"call_permission", Kind::Flag},
    {"created_at", Kind::Text},
    {"stage", Kind::Text},
    {"service", Kind::Text},
    {"quoted_amount_minor", Kind::Scalar},
    {"quoted_currency", Kind::Text},
    {"follow_up_at", Kind::Text},
    {"message", Kind::Text},
    {"source", Kind::Text},
};
const WireShape call{
    {"id", Kind::Text, true},        {"source", Kind::Text},
    {"status", Kind::Text},          {"customer_id", Kind::Text},
    {"customer_source", Kind::Text}, {"booking_id", Kind::Text},
    {"created_at", Kind::Text},      {"duration_seconds", Kind::Scalar},
    {"consent", Kind::Scalar},       {"transcript_available", Kind::Flag},
    {"recording_id", Kind::Text},    {"destination", Kind::Text},
};
// Not interchangeable with call: it has shop_customer_id and transcript, but no customer_source,
// transcript_available, recording_id or destination, and such extra keys are refused. The
// transcript's entries are checked with segment.
const WireShape callDetail{
    {"id", Kind::Text, true},         {"source", Kind::Text},
    {"status", Kind::Text},           {"customer_id", Kind::Text},
    {"shop_customer_id", Kind::Text}, {"booking_id", Kind::Text},
    {"created_at", Kind::Text},       {"duration_seconds", Kind::Scalar},
    {"consent", Kind::Scalar},        {"transcript", Kind::ObjectList},
};
const WireShape segment{
    {"segment_id", Kind::Text, true}, {"speaker", Kind::Text, true}, {"text", Kind::Text, true},
    {"starts_at", Kind::Text},        {"ends_at", Kind::Text},
};
const WireShape booking{
    {"id", Kind::Text, true},  {"customer_id", Kind::Text}, {"name", Kind::Text},   {"service", Kind::Text},
    {"starts_at", Kind::Text}, {"ends_at", Kind::Text},     {"status", Kind::Text},
};
const WireShape session{
    {"access_token", Kind::Text, true},
    {"token_type", Kind::Text},
    {"expires_in", Kind::Integer},
    {"must_change_password", Kind::Flag},
};
// Keys are compared exactly, so this spelling and the must_change_password of session are
// different keys. Nothing is required, so an empty object fits.
const WireShape websiteLogin{{"mustChangePassword", Kind::Flag}};
const WireShape workspace{
    {"company", Kind::Object, true}, {"total", Kind::Integer, true}, {"leads", Kind::ObjectList, true}};
// Close to customer, but the time is received_at instead of created_at, and customer_source and
// call_permission are unknown here.
const WireShape websiteLead{
    {"id", Kind::Text, true},        {"name", Kind::Text},         {"phone", Kind::Text},
    {"email", Kind::Text},           {"opt_out", Kind::Flag},      {"received_at", Kind::Text},
    {"stage", Kind::Text},           {"service", Kind::Text},      {"quoted_amount_minor", Kind::Scalar},
    {"quoted_currency", Kind::Text}, {"follow_up_at", Kind::Text}, {"message", Kind::Text},
    {"source", Kind::Text},
};
const WireShape calendar{{"appointments", Kind::ObjectList, true}};
// Integer is stricter than Scalar: a visit_count sent as text fails, while a quoted_amount_minor
// in customer may be text.
const WireShape shopCustomer{
    {"id", Kind::Text, true},
    {"name", Kind::Text, true},
    {"phone", Kind::Text},
    {"email", Kind::Text},
    {"visit_count", Kind::Integer},
    {"last_visit", Kind::Text},
    {"service_tags", Kind::TextList},
    {"oil_type", Kind::Text},
    {"oil_due_date", Kind::Text},
    {"service_check_due", Kind::Text},
    {"overdue", Kind::Flag},
    {"daysUntilDue", Kind::Integer},
    {"opt_out", Kind::Flag},
    {"vehicles", Kind::ObjectList},
};
// Both spellings of the distance are accepted, and a record with neither or both also fits.
const WireShape vehicle{
    {"description", Kind::Text}, {"plate", Kind::Text}, {"lastKm", Kind::Scalar}, {"last_km", Kind::Scalar}};
const WireShape shopDetail{
    {"customer", Kind::Object, true}, {"vehicles", Kind::ObjectList, true}, {"visits", Kind::ObjectList, true}};
const WireShape visit{
    {"id", Kind::Text, true},      {"invoice_no", Kind::Text, true},  {"invoice_date", Kind::Text, true},
    {"total_minor", Kind::Scalar}, {"lines", Kind::ObjectList, true},
};
// The amount is totalMinor here but total_minor in the visit that holds the line.
const WireShape line{{"description", Kind::Text, true}, {"totalMinor", Kind::Scalar}};
const WireShape catalogItem{
    {"id", Kind::Text, true},       {"name", Kind::Text, true},    {"category", Kind::Text},
    {"kind", Kind::Text},           {"price_minor", Kind::Scalar}, {"code", Kind::Text},
    {"source", Kind::Text},         {"active", Kind::Flag},        {"customers", Kind::Scalar},
    {"linked_lines", Kind::Scalar}, {"updated_at", Kind::Text},    {"created_at", Kind::Text},
    {"keywords", Kind::TextList},
};
// Only the kind of rules is checked here; its keys are listed in tevoRules.
const WireShape tevoSettings{{"status", Kind::Text}, {"sendingAvailable", Kind::Flag}, {"rules", Kind::Object}};
const WireShape tevoRules{
    {"tevo_auto_enabled", Kind::Flag}, {"min_gap_days", Kind::Scalar},   {"business_phone", Kind::Text},
    {"current_offer", Kind::Text},     {"offer_expires_on", Kind::Text},
};
const WireShape telegram{
    {"links", Kind::ObjectList, true}, {"messages", Kind::ObjectList, true}, {"telegramReady", Kind::Flag}};
const WireShape telegramLink{
    {"id", Kind::Text, true}, {"title", Kind::Text},   {"chat_type", Kind::Text},
    {"active", Kind::Flag},   {"pending", Kind::Flag}, {"linked_at", Kind::Text},
};
const WireShape telegramMessage{
    {"id", Kind::Text, true},    {"link_id", Kind::Text}, {"direction", Kind::Text},
    {"sender_name", Kind::Text}, {"body", Kind::Text},    {"created_at", Kind::Text},
};
const WireShape telegramConnect{{"url", Kind::Text}, {"groupCommand", Kind::Text}, {"expiresInSeconds", Kind::Integer}};
const WireShape error{{"error", Kind::Text, true}};

} // namespace shapes

} // namespace quorvane::test

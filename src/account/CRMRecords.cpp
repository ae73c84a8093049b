/*
 * Holds the logic of the wire records that goes beyond reading fields: cleaning call lengths,
 * ordering bookings, turning a website lead into a customer record and writing a time for display.
 * It works on values already decoded and changes none of them.
 */
#include "account/CRMRecords.h"

#include "core/DateTexts.h"

namespace quorvane {

namespace {

// Absent, not readable as an integer and negative all end as no value: -5 gives none, while 0
// stays 0.
std::optional<qint64> nonNegative(const InlineOptional<Loose>& value)
{
    const auto seconds = value ? value->integer() : std::nullopt;
    if (seconds && *seconds < 0)
        return std::nullopt;
    return seconds;
}

} // namespace

std::optional<qint64> CRMCall::durationSeconds() const { return nonNegative(duration_seconds); }

std::optional<qint64> CRMCallDetail::durationSeconds() const { return nonNegative(duration_seconds); }

bool CRMBooking::startTextBefore(const CRMBooking& a, const CRMBooking& b)
{
    // Two bookings without a start compare as equal, which keeps this a valid ordering for
    // std::stable_sort.
    const QString none;
    return (a.starts_at ? a.starts_at->text() : none) < (b.starts_at ? b.starts_at->text() : none);
}

// call_permission stays unset, as a lead carries no such field.
CRMCustomer WebsiteLead::customer() const
{
    CRMCustomer customer;
    customer.id = id;
    customer.customer_source = QStringLiteral("lead");
    customer.name = name;
    customer.phone = phone;
    customer.email = email;
    customer.opt_out = opt_out;
    customer.created_at = received_at;
    customer.stage = stage;
    customer.service = service;
    customer.quoted_amount_minor = quoted_amount_minor;
    customer.quoted_currency = quoted_currency;
    customer.follow_up_at = follow_up_at;
    customer.message = message;
    customer.source = source;
    return customer;
}

QString crmDateText(const InlineOptional<ServerTime>& time)
{
    if (!time)
        return QStringLiteral("—");
    if (!time->instant())
        return time->text();
    return DateTexts().abbreviatedDateTime(*time->instant());
}

} // namespace quorvane

#pragma once

#include "account/Loose.h"
#include "account/ServerTime.h"
#include "core/OptionalText.h"
#include "core/json/RecordFields.h"

#include <QList>
#include <QString>

#include <optional>

// The account server's wire records, keys as the server spells them. Times are read once, as they are decoded.
namespace quorvane {

// A lead or shop customer as the server lists it.
struct CRMCustomer {
    QString id;
    OptionalText customer_source;
    OptionalText name;
    OptionalText phone;
    OptionalText email;
    InlineOptional<ServerTime> created_at;
    OptionalText stage;
    OptionalText service;
    InlineOptional<Loose> quoted_amount_minor;
    OptionalText quoted_currency;
    InlineOptional<ServerTime> follow_up_at;
    OptionalText message;
    OptionalText source;
    std::optional<bool> opt_out;
    std::optional<bool> call_permission;

    static constexpr auto fields()
    {
        using R = CRMCustomer;
        return std::tuple{field("id", &R::id),
                          repeating("customer_source", &R::customer_source),
                          field("name", &R::name),
                          field("phone", &R::phone),
                          field("email", &R::email),
                          field("opt_out", &R::opt_out),
                          field("call_permission", &R::call_permission),
                          field("created_at", &R::created_at),
                          repeating("stage", &R::stage),
                          repeating("service", &R::service),
                          field("quoted_amount_minor", &R::quoted_amount_minor),
                          repeating("quoted_currency", &R::quoted_currency),
                          repeating("follow_up_at", &R::follow_up_at),
                          field("message", &R::message),
                          repeating("source", &R::source)};
    }
    bool operator==(const CRMCustomer&) const = default;
};

// One call of the phone receptionist.
struct CRMCall {
    QString id;
    OptionalText source;
    OptionalText status;
    OptionalText customer_id;
    OptionalText customer_source;
    OptionalText booking_id;
    InlineOptional<ServerTime> created_at;
    InlineOptional<Loose> duration_seconds;
    InlineOptional<Loose> consent;
    OptionalText recording_id;
    OptionalText destination;
    std::optional<bool> transcript_available;

    static constexpr auto fields()
    {
        using R = CRMCall;
        return std::tuple{field("id", &R::id),
                          repeating("source", &R::source),
                          repeating("status", &R::status),
                          field("customer_id", &R::customer_id),
                          repeating("customer_source", &R::customer_source),
                          field("booking_id", &R::booking_id),
                          field("created_at", &R::created_at),
                          field("duration_seconds", &R::duration_seconds),
                          repeating("consent", &R::consent),
                          field("transcript_available", &R::transcript_available),
                          field("recording_id", &R::recording_id),
                          repeating("destination", &R::destination)};
    }
    // The call's length in whole seconds; a negative count is no length at all.
    std::optional<qint64> durationSeconds() const;
    bool operator==(const CRMCall&) const = default;
};

// One transcript segment.
struct CRMSegment {
    QString segment_id;
    QString speaker;
    QString text;
    InlineOptional<ServerTime> starts_at;
    InlineOptional<ServerTime> ends_at;

    static constexpr auto fields()
    {
        using R = CRMSegment;
        return std::tuple{field("segment_id", &R::segment_id), repeating("speaker", &R::speaker),
                          field("text", &R::text), field("starts_at", &R::starts_at), field("ends_at", &R::ends_at)};
    }
    bool operator==(const CRMSegment&) const = default;
};

// One call with its transcript.
struct CRMCallDetail {
    QString id;
    OptionalText source;
    OptionalText status;
    OptionalText customer_id;
    OptionalText shop_customer_id;
    OptionalText booking_id;
    InlineOptional<ServerTime> created_at;
    InlineOptional<Loose> duration_seconds;
    InlineOptional<Loose> consent;
    std::optional<QList<CRMSegment>> transcript;

    static constexpr auto fields()
    {
        using R = CRMCallDetail;
        return std::tuple{field("id", &R::id),
                          field("source", &R::source),
                          field("status", &R::status),
                          field("customer_id", &R::customer_id),
                          field("shop_customer_id", &R::shop_customer_id),
                          field("booking_id", &R::booking_id),
                          field("created_at", &R::created_at),
                          field("duration_seconds", &R::duration_seconds),
                          field("consent", &R::consent),
                          field("transcript", &R::transcript)};
    }
    std::optional<qint64> durationSeconds() const;
};

// One appointment.
struct CRMBooking {
    QString id;
    OptionalText customer_id;
    OptionalText name;
    OptionalText service;
    InlineOptional<ServerTime> starts_at;
    InlineOptional<ServerTime> ends_at;
    OptionalText status;

    static constexpr auto fields()
    {
        using R = CRMBooking;
        return std::tuple{field("id", &R::id),
                          field("customer_id", &R::customer_id),
                          field("name", &R::name),
                          repeating("service", &R::service),
                          field("starts_at", &R::starts_at),
                          field("ends_at", &R::ends_at),
                          repeating("status", &R::status)};
    }
    // Whether `a` starts before `b` by their start texts, compared as text, not as instants (the order a
    // booking list is kept in); a missing text counts as empty.
    static bool startTextBefore(const CRMBooking& a, const CRMBooking& b);
    bool operator==(const CRMBooking&) const = default;
};

inline size_t qHash(const CRMCustomer& record, size_t seed = 0) { return json::hashFields(record, seed); }
inline size_t qHash(const CRMCall& record, size_t seed = 0) { return json::hashFields(record, seed); }
inline size_t qHash(const CRMSegment& record, size_t seed = 0) { return json::hashFields(record, seed); }
inline size_t qHash(const CRMBooking& record, size_t seed = 0) { return json::hashFields(record, seed); }

// Every successful JSON answer of the client interface: the payload under "data".
template <class T>
struct CRMEnvelope {
    T data;
    static CRMEnvelope read(const json::Object& object) { return {object.required<T>("data")}; }
};

// The answer to the client-interface sign-in.
struct CRMSession {
    QString access_token;
    OptionalText token_type;
    std::optional<bool> must_change_password;
    std::optional<qint64> expires_in;

    static constexpr auto fields()
    {
        using R = CRMSession;
        return std::tuple{field("access_token", &R::access_token), field("token_type", &R::token_type),
                          field("expires_in", &R::expires_in), field("must_change_password", &R::must_change_password)};
    }
};

// The body of the website login answer.
struct WebsiteLogin {
    std::optional<bool> mustChangePassword;

    static constexpr auto fields()
    {
        return std::tuple{field("mustChangePassword", &WebsiteLogin::mustChangePassword)};
    }
};

// One website lead; the refresh turns it into a CRMCustomer.
struct WebsiteLead {
    QString id;
    OptionalText name;
    OptionalText phone;
    OptionalText email;
    InlineOptional<ServerTime> received_at;
    OptionalText stage;
    OptionalText service;
    InlineOptional<Loose> quoted_amount_minor;
    OptionalText quoted_currency;
    InlineOptional<ServerTime> follow_up_at;
    OptionalText message;
    OptionalText source;
    std::optional<bool> opt_out;

    static constexpr auto fields()
    {
        using R = WebsiteLead;
        return std::tuple{field("id", &R::id),
                          field("name", &R::name),
                          field("phone", &R::phone),
                          field("email", &R::email),
                          field("opt_out", &R::opt_out),
                          field("received_at", &R::received_at),
                          repeating("stage", &R::stage),
                          repeating("service", &R::service),
                          field("quoted_amount_minor", &R::quoted_amount_minor),
                          repeating("quoted_currency", &R::quoted_currency),
                          repeating("follow_up_at", &R::follow_up_at),
                          field("message", &R::message),
                          repeating("source", &R::source)};
    }
    // The lead as the client's customer record: source "lead", received time as creation time.
    CRMCustomer customer() const;
};

// One page of website leads.
struct WebsiteWorkspace {
    struct Company {
        QString name;
        static constexpr auto fields() { return std::tuple{field("name", &Company::name)}; }
    };
    Company company;
    qint64 total = 0;
    QList<WebsiteLead> leads;

    static constexpr auto fields()
    {
        using R = WebsiteWorkspace;
        return std::tuple{field("company", &R::company), field("total", &R::total), field("leads", &R::leads)};
    }
};

// One calendar month of the website interface.
struct WebsiteCalendar {
    QList<CRMBooking> appointments;
    static constexpr auto fields() { return std::tuple{field("appointments", &WebsiteCalendar::appointments)}; }
};

// A server time as the locale's abbreviated date and short time in the local zone; "—" when absent,
// and the server's text unchanged when it is not an internet date-time.
QString crmDateText(const InlineOptional<ServerTime>& time);

} // namespace quorvane

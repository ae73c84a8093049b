#pragma once

#include "mock-server/Fixture.h"

#include "core/json/JsonWriter.h"

namespace quorvane::mock {

// The fixture's records in the account server's JSON shapes: snake_case keys, times as ISO 8601
// text, absent values left out. The client interface and the website interface describe a shop
// customer differently, hence two writers for it.
class Wire {
public:
    static QString time(const QDateTime& at);
    static QString date(const QDate& day);

    // Client interface.
    static void customer(json::Writer& w, const Fixture::ShopCustomer& c);
    static void customer(json::Writer& w, const Fixture::Lead& lead);
    static void call(json::Writer& w, const Fixture::Call& call);
    // A voicemail's transcript is left out of its detail (the client asks for it separately), every
    // other transcript is inside.
    static void callDetail(json::Writer& w, const Fixture& fixture, const Fixture::Call& call);
    static void segment(json::Writer& w, const Fixture::Segment& s);
    static void booking(json::Writer& w, const Fixture::Booking& b);

    // Website interface.
    static void websiteLead(json::Writer& w, const Fixture::Lead& lead);
    static void shopCustomer(json::Writer& w, const Fixture::ShopCustomer& c);
    static void vehicle(json::Writer& w, const Fixture::Vehicle& v);
    static void visit(json::Writer& w, const Fixture::Visit& v);
    static void catalogItem(json::Writer& w, const Fixture::CatalogItem& item);
    static void settings(json::Writer& w, const Fixture::Settings& s);
    static void telegramLink(json::Writer& w, const Fixture::TelegramLink& link);
    static void telegramMessage(json::Writer& w, const Fixture::TelegramMessage& message);

private:
    static void leadDetails(json::Writer& w, const Fixture::Lead& lead);
};

} // namespace quorvane::mock

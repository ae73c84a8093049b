#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"

#include <QString>

#include <optional>

namespace quorvane {

// Another service the owner opens in the provider browser. Its id also names the browser's persistent
// data store and becomes the `source` of leads read through it.
struct Connection {
    Uuid id;
    QString name;
    QString url;
    QString username; // kept only
    std::optional<Instant> lastVerified;
    QString status;
    bool hasCredential = false; // kept only

    // A new connection: fresh id, status "Sign-in required", never verified.
    Connection(QString name, QString url);

    static constexpr auto fields()
    {
        using R = Connection;
        return std::tuple{field("id", &R::id),
                          field("name", &R::name),
                          field("url", &R::url),
                          field("username", &R::username),
                          field("lastVerified", &R::lastVerified),
                          field("status", &R::status),
                          field("hasCredential", &R::hasCredential)};
    }
    bool operator==(const Connection&) const = default;

private:
    friend struct json::Blank;
    explicit Connection(json::Blank) {}
};

} // namespace quorvane

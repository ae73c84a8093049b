#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/JsonCodec.h"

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

    static Connection read(const json::Object& o);
    void write(json::Writer& w) const;
    bool operator==(const Connection&) const = default;

private:
    struct Blank {};
    explicit Connection(Blank) {}
};

} // namespace quorvane

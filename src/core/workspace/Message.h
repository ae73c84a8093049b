#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/JsonCodec.h"

#include <QString>

namespace quorvane {

// One line of the local assistant conversation; `role` is "You" or "TEVO".
struct Message {
    Uuid id;
    Instant date;
    QString role;
    QString text;

    // A new line with a fresh id, dated now.
    Message(QString role, QString text);

    static Message read(const json::Object& o);
    void write(json::Writer& w) const;
    bool operator==(const Message&) const = default;

private:
    struct Blank {};
    explicit Message(Blank) {}
};

} // namespace quorvane

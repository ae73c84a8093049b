#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"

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

    static constexpr auto fields()
    {
        using R = Message;
        return std::tuple{field("id", &R::id), field("date", &R::date), field("role", &R::role),
                          field("text", &R::text)};
    }
    bool operator==(const Message&) const = default;

private:
    friend struct json::Blank;
    explicit Message(json::Blank) {}
};

} // namespace quorvane

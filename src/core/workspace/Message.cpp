/*
 * Stamps a conversation line with id and time at construction, not when saved.
 */
#include "core/workspace/Message.h"

namespace quorvane {

Message::Message(QString role, QString text)
    : id(Uuid::create())
    , date(Instant::now())
    , role(std::move(role))
    , text(std::move(text))
{
}

} // namespace quorvane

#include "core/workspace/Message.h"

namespace quorvane {

Message::Message(QString role, QString text)
    : id(Uuid::create())
    , date(Instant::now())
    , role(std::move(role))
    , text(std::move(text))
{
}

Message Message::read(const json::Object& o)
{
    Message message{Blank{}};
    message.id = o.required<Uuid>("id");
    message.date = o.required<Instant>("date");
    message.role = o.required<QString>("role");
    message.text = o.required<QString>("text");
    return message;
}

void Message::write(json::Writer& w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("date", date);
    w.field("role", role);
    w.field("text", text);
    w.endObject();
}

} // namespace quorvane

#include "core/workspace/Connection.h"

namespace quorvane {

Connection::Connection(QString name, QString url)
    : id(Uuid::create())
    , name(std::move(name))
    , url(std::move(url))
    , status(QStringLiteral("Sign-in required"))
{
}

Connection Connection::read(const json::Object& o)
{
    Connection connection{Blank{}};
    connection.id = o.required<Uuid>("id");
    connection.name = o.required<QString>("name");
    connection.url = o.required<QString>("url");
    connection.username = o.required<QString>("username");
    connection.lastVerified = o.optional<Instant>("lastVerified");
    connection.status = o.required<QString>("status");
    connection.hasCredential = o.required<bool>("hasCredential");
    return connection;
}

void Connection::write(json::Writer& w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("url", url);
    w.field("username", username);
    w.field("lastVerified", lastVerified);
    w.field("status", status);
    w.field("hasCredential", hasCredential);
    w.endObject();
}

} // namespace quorvane

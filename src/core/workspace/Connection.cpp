/*
 * Stamps a new connection's id and first status; lastVerified and hasCredential keep their
 * in-class defaults.
 */
#include "core/workspace/Connection.h"

namespace quorvane {

Connection::Connection(QString name, QString url)
    : id(Uuid::create())
    , name(std::move(name))
    , url(std::move(url))
    , status(QStringLiteral("Sign-in required"))
{
}

} // namespace quorvane

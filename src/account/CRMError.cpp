/*
 * Builds the user's sentence for a failure once, at construction, and hands it to the Error base,
 * while kind, status and raw message stay available for code that must tell failures apart.
 * sentenceOf() later reads that sentence back from a caught exception.
 */
#include "account/CRMError.h"

namespace quorvane {

// The base is initialised before the members, so sentence() reads the message before it is moved
// into m_message.
CRMError::CRMError(Kind kind, int status, QString message)
    : Error(sentence(kind, status, message))
    , m_kind(kind)
    , m_status(status)
    , m_message(std::move(message))
{
}

QString CRMError::sentence(Kind kind, int status, const QString& message)
{
    switch (kind) {
    case Kind::unauthorized:
        return message.isEmpty() ? QStringLiteral("Please sign in again.") : message;
    case Kind::server:
        // Both places are filled in one call, so a "%1" inside the server's message stays as text;
        // chained arg() calls could replace it.
        return QStringLiteral("Quorvane returned %1: %2").arg(QString::number(status), message);
    case Kind::offline:
        return QStringLiteral("Cannot reach Quorvane: ") + message;
    case Kind::keychain:
        return QStringLiteral("System keychain could not store the session (%1).").arg(status);
    case Kind::notDeployed:
        return QStringLiteral(
            "Not deployed yet. This Quorvane server does not have the Tevo client API (/api/v1/client) yet.");
    case Kind::passwordChange:
        return QStringLiteral(
            "Your account needs a new password. Change it at /client/password on the Quorvane website, then sign in here again.");
    case Kind::invalidBase:
        return QStringLiteral("Use an https:// Quorvane address (http:// only for localhost testing).");
    case Kind::disabled:
        return QStringLiteral("Click-to-call is turned off.");
    case Kind::invalidID:
        return QStringLiteral("Invalid record identifier.");
    }
    return {};
}

QString sentenceOf(const std::exception& error)
{
    // Tests for the base Error, so a TransferError gives its description too.
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->description();
    return QString::fromUtf8(error.what());
}

} // namespace quorvane

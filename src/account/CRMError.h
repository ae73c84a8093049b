#pragma once

#include "core/Error.h"

#include <QString>

namespace quorvane {

// The account client's closed set of failures; description() is the sentence the user sees.
class CRMError final : public Error {
public:
    enum class Kind {
        unauthorized,
        server,
        offline,
        keychain,
        notDeployed,
        passwordChange,
        invalidBase,
        disabled,
        invalidID
    };

    static CRMError unauthorized(QString message) { return CRMError(Kind::unauthorized, 0, std::move(message)); }
    static CRMError server(int status, QString message) { return CRMError(Kind::server, status, std::move(message)); }
    static CRMError offline(QString message) { return CRMError(Kind::offline, 0, std::move(message)); }
    static CRMError keychain(int status) { return CRMError(Kind::keychain, status, {}); }
    static CRMError notDeployed() { return CRMError(Kind::notDeployed, 0, {}); }
    static CRMError passwordChange() { return CRMError(Kind::passwordChange, 0, {}); }
    static CRMError invalidBase() { return CRMError(Kind::invalidBase, 0, {}); }
    static CRMError disabled() { return CRMError(Kind::disabled, 0, {}); }
    static CRMError invalidID() { return CRMError(Kind::invalidID, 0, {}); }

    Kind kind() const { return m_kind; }
    // The HTTP status of `server`, the keychain status of `keychain`; 0 otherwise.
    int status() const { return m_status; }
    // The message of `unauthorized`, `server` and `offline`; empty otherwise.
    const QString& message() const { return m_message; }

    bool operator==(const CRMError& other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && m_message == other.m_message;
    }

private:
    CRMError(Kind kind, int status, QString message);
    static QString sentence(Kind kind, int status, const QString& message);

    Kind m_kind;
    int m_status;
    QString m_message;
};

// A transfer that got no answer from the server (refused connection, timeout, TLS failure), carrying
// the network stack's own description.
class TransferError final : public Error {
public:
    using Error::Error;
};

// The sentence of any failure: our own errors' description, else what the library says.
QString sentenceOf(const std::exception& error);

} // namespace quorvane

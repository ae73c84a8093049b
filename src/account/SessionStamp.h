#pragma once

#include <QString>

#include <optional>

namespace quorvane {

class AccountSession;

// Which session a piece of work began in, compared when its answer lands: work that outlived its
// session applies nothing. Only the session makes one, so the token inside never leaves it.
class SessionStamp {
public:
    bool operator==(const SessionStamp&) const = default;

private:
    friend class AccountSession;
    explicit SessionStamp(std::optional<QString> token)
        : m_token(std::move(token))
    {
    }
    std::optional<QString> m_token;
};

} // namespace quorvane

/*
 * Gives the mock server's fixed address and a login whose two parts can each be overridden from
 * the environment.
 */
#include "platform/MockLogin.h"

namespace quorvane {

namespace {
QString setting(const char* variable, const char* fallback)
{
    // A variable set to an empty text counts as unset.
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}
} // namespace

QString MockLogin::address() { return QStringLiteral("http://127.0.0.1:8787"); }

QString MockLogin::email() { return setting("QUORVANE_MOCK_EMAIL", "owner@mock.quorvane.test"); }

QString MockLogin::password() { return setting("QUORVANE_MOCK_PASSWORD", "lime-guardkey-406"); }

} // namespace quorvane

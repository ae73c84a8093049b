#pragma once

#include <QString>

namespace quorvane {

// The login of the localhost mock account server, shared by the self-test modes, "--qa-mock" and the
// mock server itself. It is a self-test setting, never a real account: the environment variables
// QUORVANE_MOCK_EMAIL and QUORVANE_MOCK_PASSWORD override the defaults.
struct MockLogin {
    static QString email();
    static QString password();
};

} // namespace quorvane

#pragma once

#include <QString>

namespace quorvane {

// The localhost mock account server as the self-test modes, "--qa-mock" and the mock server itself
// know it: its address and its login. It is a self-test setting, never a real account: the
// environment variables QUORVANE_MOCK_EMAIL and QUORVANE_MOCK_PASSWORD override the login.
struct MockLogin {
    // The mock server started by `./run mock`, on this computer's loopback.
    static QString address();
    static QString email();
    static QString password();
};

} // namespace quorvane

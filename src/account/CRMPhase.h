#pragma once

namespace quorvane {

// Where the account client's session stands.
enum class CRMPhase {
    signedOut,
    working,
    signedIn,
    // The sign-in found that the server does not offer the client interface.
    notDeployed,
};

} // namespace quorvane

#pragma once

#include "core/Uuid.h"

#include <QString>

namespace quorvane {

class CRM;

// The key the per-identity records are found again under after a restart, so its text must not drift:
// "client:" + the client-interface address of "/" + "|" + the e-mail while signed in (the account key
// when the base address is unusable), "local:" + the local business id in every other phase.
QString identity(const CRM& crm, const Uuid& localBusiness);

} // namespace quorvane

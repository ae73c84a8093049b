#pragma once

#include <QStringList>

namespace quorvane {

// Whether the account client's request log shows that no call request ever left the application: no
// entry other than a GET whose path, after an optional "website ", begins "/calls".
bool neverSent(const QStringList& requestLog);

} // namespace quorvane

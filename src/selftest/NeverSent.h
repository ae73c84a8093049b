#pragma once

#include <QStringList>
#include <QStringView>

namespace quorvane {

// What a run that talks to a mock server proves it never asked for, read from the client's request
// log, whose entries are "METHOD path" or "METHOD website path".
enum class Forbidden {
    // Placing or changing a call: any method but GET on a path beginning "/calls", on either interface.
    callWrites,
    // Those, and every PUT, the way settings are written.
    callAndSettingsWrites,
};

bool isForbidden(QStringView entry, Forbidden forbidden);
// No entry of the log is forbidden.
bool neverSent(const QStringList& log, Forbidden forbidden);

} // namespace quorvane

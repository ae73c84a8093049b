#pragma once

#include "core/Instant.h"

#include <QMap>
#include <QString>
#include <QTimeZone>

#include <optional>

// The test workspace window's rules that need no window: the sidebar's row height, what the connection
// bar says and which zone its dates are shown in.
namespace quorvane::workspace {

// The sidebar row height for a sidebar `height` points tall: (H − 230) / 9 − 6, kept within 39…53.
double rowHeight(double height);

struct BarState {
    bool signedIn = false;
    bool demo = false;
    QMap<QString, QString> issues;
    std::optional<Instant> lastRefresh;
    bool refreshing = false;
};

struct BarText {
    enum class Dot { green, orange, blue };
    Dot dot = Dot::blue;
    QString title;
    QString detail;
    QString refreshed; // empty while nothing was refreshed yet
};

// The connection bar's dot and lines; the refresh time is read in `zone`.
BarText barText(const BarState& state, const QTimeZone& zone);

// The zone a preferences' zone name stands for; the system zone when the name is not a known zone.
QTimeZone zone(const QString& name);

} // namespace quorvane::workspace

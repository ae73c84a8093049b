#pragma once

#include "core/Tint.h"

#include <QColor>

// The fixed colours of both windows, and the one place a tint name becomes a colour.
namespace quorvane::kit {

inline const QColor ink = QColor::fromRgbF(0.95f, 0.96f, 0.98f);
inline const QColor blue = QColor::fromRgbF(0.03f, 0.53f, 0.96f);
inline const QColor canvas = QColor::fromRgbF(0.045f, 0.049f, 0.057f);
inline const QColor surface = QColor::fromRgbF(0.073f, 0.08f, 0.094f);
inline const QColor hairline = QColor::fromRgbF(0.16f, 0.19f, 0.24f);

// Blue is the kit's own accent; the other names have fixed values chosen for the dark surfaces.
QColor color(Tint tint);

// `colour` with its opacity multiplied by `opacity` (a faint capsule, an outline at 80 %).
QColor faded(QColor colour, qreal opacity);

// The colour `progress` of the way from `from` to `to` (0 to 1), every channel and the opacity alike.
QColor between(const QColor& from, const QColor& to, qreal progress);

} // namespace quorvane::kit

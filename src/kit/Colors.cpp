/*
 * Maps tint names to fixed colours and derives fainter or blended ones; the functions return new
 * values and leave the caller's colours untouched.
 */
#include "kit/Colors.h"

#include <algorithm>

namespace quorvane::kit {

QColor color(Tint tint)
{
    switch (tint) {
    case Tint::Blue:
        return blue;
    case Tint::Green:
        return QColor(48, 209, 88);
    case Tint::Teal:
        return QColor(106, 196, 220);
    case Tint::Orange:
        return QColor(255, 159, 10);
    case Tint::Yellow:
        return QColor(255, 214, 10);
    case Tint::Red:
        return QColor(255, 69, 58);
    case Tint::Purple:
        return QColor(191, 90, 242);
    case Tint::Cyan:
        return QColor(100, 210, 255);
    case Tint::Grey:
        return QColor(152, 152, 157);
    case Tint::White:
        return QColor(255, 255, 255);
    case Tint::Secondary:
        return QColor(235, 235, 245, 153);
    case Tint::Tertiary:
        return QColor(235, 235, 245, 76);
    }
    // Reached only by a value outside the listed tints, which then looks like Secondary.
    return QColor(235, 235, 245, 153);
}

QColor faded(QColor colour, qreal opacity)
{
    // Opacities multiply: Secondary, at 153 of 255 or 0.6, faded by 0.5 ends at 0.3.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QColor between(const QColor& from, const QColor& to, qreal progress)
{
    // Clamping pins progress that overshoots, 1.1 for example, to the end colour, so no channel
    // leaves the range between the two.
    const auto at = [progress](float a, float b) { return float(a + (b - a) * std::clamp(progress, 0.0, 1.0)); };
    return QColor::fromRgbF(at(from.redF(), to.redF()), at(from.greenF(), to.greenF()), at(from.blueF(), to.blueF()),
                            at(from.alphaF(), to.alphaF()));
}

} // namespace quorvane::kit

/*
 * Turns lengths in seconds, and springs given by response and damping, into the millisecond
 * durations and easing values that Qt animations take. springAt and settleTime start from the same
 * angular frequency, so a change to its formula alters both a spring's shape and its length.
 */
#include "kit/Motion.h"

#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace quorvane::motion {

namespace {

std::chrono::milliseconds millis(double seconds) { return std::chrono::milliseconds(std::lround(seconds * 1000)); }

double naturalFrequency(const Spring& spring) { return 2 * std::numbers::pi / spring.response; }

} // namespace

// The platform's curves: ease-out decelerates (quadratic-to-cubic feel), ease-in accelerates, and
// ease-in-out does both.
Curve easeOut(double seconds) { return {millis(seconds), QEasingCurve::OutCubic}; }
Curve easeIn(double seconds) { return {millis(seconds), QEasingCurve::InCubic}; }
Curve easeInOut(double seconds) { return {millis(seconds), QEasingCurve::InOutCubic}; }
Curve platformDefault() { return easeInOut(0.35); }

double springAt(const Spring& spring, double seconds)
{
    const double omega = naturalFrequency(spring);
    const double zeta = spring.damping;
    const double decay = std::exp(-zeta * omega * seconds);
    // At a damping of 1 the damped frequency below would be zero and then a divisor, so this
    // closed form without a swing takes over. Damping above 1 moves as if it were exactly 1, and
    // settleTime caps it likewise.
    if (zeta >= 1)
        return 1 - decay * (1 + omega * seconds);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

// With response 0.3 and damping 0.85 the frequency is about 20.94, so 6.908 / (0.85 * 20.94) gives
// 388 ms.
std::chrono::milliseconds settleTime(const Spring& spring)
{
    // The envelope e^(-ζωt) falls below a thousandth.
    return millis(std::log(1000.0) / (std::min(spring.damping, 1.0) * naturalFrequency(spring)));
}

void apply(QVariantAnimation& animation, const Curve& curve)
{
    animation.setDuration(int(curve.duration.count()));
    animation.setEasingCurve(curve.easing);
}

} // namespace quorvane::motion

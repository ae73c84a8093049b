#pragma once

#include <QEasingCurve>

#include <chrono>

class QVariantAnimation;

namespace quorvane::motion {

// How a change moves: its length and its curve. Every transition of both windows takes one from here.
struct Curve {
    std::chrono::milliseconds duration;
    QEasingCurve easing;
};

// A damped spring as the platform describes one: the period of its undamped swing and the fraction of
// critical damping. Below 1 it overshoots and settles.
struct Spring {
    double response; // seconds
    double damping;
};

inline constexpr Spring pageSpring{0.3, 0.85};  // the sidebar's selected-page marker
inline constexpr Spring toastSpring{0.35, 0.8}; // the toast's every change
inline constexpr Spring catSpring{0.35, 0.6};   // the cat portrait leaning while it thinks

Curve easeOut(double seconds);
Curve easeIn(double seconds);
Curve easeInOut(double seconds);
// What a change takes when it names no curve of its own.
Curve platformDefault();

// The spring's position at `seconds` after release, from 0 towards 1.
double springAt(const Spring& spring, double seconds);
// How long the spring takes until it rests within a thousandth of its target.
std::chrono::milliseconds settleTime(const Spring& spring);

namespace detail {
template <const Spring& S>
qreal springCurve(qreal progress)
{
    // The curve runs over the settle time; its end is the target exactly.
    return progress >= 1 ? 1 : springAt(S, progress * double(settleTime(S).count()) / 1000);
}
} // namespace detail

template <const Spring& S>
Curve spring()
{
    QEasingCurve easing;
    easing.setCustomType(&detail::springCurve<S>);
    return {settleTime(S), easing};
}

// Gives the animation the curve's length and easing.
void apply(QVariantAnimation& animation, const Curve& curve);

} // namespace quorvane::motion

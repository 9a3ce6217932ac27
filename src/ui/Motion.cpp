/*
 * Stateless motion maths: closed-form offsets of a damped spring and an estimate of when it
 * settles, the value of a repeating eased curve at a given time, and per-channel colour blending.
 * Callers pass elapsed seconds and get a value back.
 */
#include "ui/Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double angularFrequency(const Spring& spring)
{
    // Angular frequency is 2π over the response, floored at 1 ms; the default 0.55 s gives about
    // 11.42 rad/s.
    return 2 * std::numbers::pi / std::max(spring.response, 0.001);
}

} // namespace

double springOffset(const Spring& spring, double startOffset, double startVelocity, double seconds)
{
    const double omega = angularFrequency(spring);
    // Negative damping is treated as none and negative time as zero.
    const double zeta = std::max(spring.dampingFraction, 0.0);
    const double x0 = startOffset;
    const double v0 = startVelocity;
    const double t = std::max(seconds, 0.0);
    // One closed form per damping regime: below 1 a cosine and sine inside a decaying envelope,
    // exactly 1 the critically damped form, above 1 the hyperbolic form.
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double envelope = std::exp(-zeta * omega * t);
        return envelope * (x0 * std::cos(omegaD * t) + (v0 + zeta * omega * x0) / omegaD * std::sin(omegaD * t));
    }
    if (zeta == 1)
        return std::exp(-omega * t) * (x0 + (v0 + omega * x0) * t);
    const double omegaD = omega * std::sqrt(zeta * zeta - 1);
    const double envelope = std::exp(-zeta * omega * t);
    return envelope * (x0 * std::cosh(omegaD * t) + (v0 + zeta * omega * x0) / omegaD * std::sinh(omegaD * t));
}

double springSettleSeconds(const Spring& spring, double startOffset, double startVelocity)
{
    const double omega = angularFrequency(spring);
    // Damping is held at 0.05 or more so a nearly undamped spring does not yield an unbounded
    // time.
    const double zeta = std::clamp(spring.dampingFraction, 0.05, 1.0);
    const double amplitude = std::abs(startOffset) + std::abs(startVelocity) / omega;
    if (amplitude == 0)
        return 0;
    const double tolerance = std::min(1e-3, amplitude * 1e-3);
    // The envelope e^(-zeta omega t) bounds the offset (an overdamped spring decays slower: take zeta 1).
    const double seconds = std::log(amplitude / tolerance) / (zeta * omega);
    return std::clamp(seconds, 0.0, 4.0);
}

double repeatingValue(double from, double to, const RepeatingEase& motion, double seconds)
{
    const double duration = motion.ease.durationMs / 1000.0;
    const double running = seconds - motion.delaySeconds;
    // Before the delay has passed, or for a non-finite time, the start value holds; a zero-length
    // curve jumps straight to the end.
    if (!std::isfinite(running) || running <= 0)
        return from;
    if (duration <= 0)
        return to;
    const double runs = running / duration;
    const double within = runs - std::floor(runs);
    // A reversed run plays the curve backwards.
    const bool backwards = motion.autoreverses && std::fmod(std::floor(runs), 2.0) == 1.0;
    const QEasingCurve curve(motion.ease.curve);
    return lerp(from, to, backwards ? curve.valueForProgress(1 - within) : curve.valueForProgress(within));
}

QColor mixColors(const QColor& from, const QColor& to, double t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // Each channel is blended as an RGB float and clamped to 0..1, so an overshooting t still
    // yields a valid colour.
    const auto channel = [t](float x, float y) { return std::clamp(float(lerp(x, y, t)), 0.0f, 1.0f); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
        channel(a.alphaF(), b.alphaF()));
}

#pragma once

#include <QColor>
#include <QEasingCurve>

#include <variant>

// A damped spring of unit mass, described as the designs describe one: the time of one undamped
// oscillation (`response`, seconds) and how much of the critical damping it has (`dampingFraction`).
// `blendDuration` is how long a retargeted spring blends its old motion in; kept for the record,
// a retarget here always carries the current velocity over.
struct Spring {
    double response = 0.55;
    double dampingFraction = 0.825;
    double blendDuration = 0;
};

// A timed curve: ease-in-out unless said otherwise.
struct Ease {
    int durationMs = 250;
    QEasingCurve::Type curve = QEasingCurve::InOutQuad;
};

using Motion = std::variant<Spring, Ease>;

// A timed curve run again as soon as it ends, forever, the first run `delaySeconds` late; with
// `autoreverses` every second run goes back from the end to the start.
struct RepeatingEase {
    Ease ease;
    bool autoreverses = false;
    double delaySeconds = 0;
};

// The value `seconds` after a repeating motion from `from` towards `to` was started.
double repeatingValue(double from, double to, const RepeatingEase& motion, double seconds);

// Offset from the target after `seconds`, for a spring released `startOffset` away from its target
// with `startVelocity` (units per second).
double springOffset(const Spring& spring, double startOffset, double startVelocity, double seconds);
// When the offset stays below a thousandth of the distance (and of a unit), in seconds, at most 4.
double springSettleSeconds(const Spring& spring, double startOffset, double startVelocity);

inline double lerp(double from, double to, double t)
{
    return from + (to - from) * t;
}

// The colour `t` of the way from `from` to `to`, alpha included; t outside 0..1 overshoots.
QColor mixColors(const QColor& from, const QColor& to, double t);

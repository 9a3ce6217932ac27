#pragma once

#include "ui/AnimationClock.h"
#include "ui/onboarding/OnboardingIllustration.h"

#include <QImage>

#include <array>

// The first page: a gradient disc with a pencil bobbing in front of three swelling rings, with
// sparkles twinkling round it. Its motions repeat for as long as it is on screen.
class WelcomeIllustration final : public OnboardingIllustration {
    Q_OBJECT
public:
    struct Sparkle {
        const char* symbol;
        double x;
        double y;
        double delaySeconds;
    };
    static constexpr std::array<Sparkle, 4> kSparkles{{
        {"sparkle", -80, -38, 0},
        {"sparkle", 76, -54, 0.5},
        {"star.fill", -68, 50, 0.8},
        {"sparkle", 70, 46, 0.3},
    }};

    explicit WelcomeIllustration(Scheduler& scheduler, QWidget* parent = nullptr);

    bool pulse() const { return m_pulse; }
    bool floating() const { return m_float; }
    // Seconds since the motions started.
    double motionSeconds() const { return m_clock.seconds(); }
    bool isMoving() const { return m_clock.isRunning(); }

    struct Ring {
        double side;
        double scale;
        double opacity;
    };
    Ring ring(int index) const;
    // How far the disc sits below the centre (negative: above).
    double discOffset() const;
    struct SparkleLook {
        QPointF offset;
        double opacity;
    };
    SparkleLook sparkle(int index) const;

    void paintIllustration(QPainter& painter) override;
    QRectF motionArea() const override;

protected:
    void startMotion() override;
    void stopMotion() override;

private:
    // Ring `index` stroked once at its widest and this pixel ratio, then stretched each frame.
    const QImage& ringImage(int index, double dpr);

    AnimationClock m_clock;
    std::array<QImage, 3> m_rings;
    bool m_pulse = false;
    bool m_float = false;
};

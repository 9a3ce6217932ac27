#pragma once

#include "ui/AnimatedValue.h"
#include "ui/onboarding/OnboardingIllustration.h"

#include <array>

// The third page: a miniature drawing toolbar turns into the small interact pill while Super and Esc
// are pressed, and back again, over and over while the page shows.
class ModesIllustration final : public OnboardingIllustration {
    Q_OBJECT
public:
    // The miniature toolbar's tool buttons, top to bottom.
    static constexpr std::array<const char*, 3> toolIcons{"pencil.tip", "highlighter", "eraser"};

    explicit ModesIllustration(Scheduler& scheduler, QWidget* parent = nullptr);

    bool isInteract() const { return m_isInteract; }
    bool keysPressed() const { return m_keysPressed; }
    // 0 the drawing toolbar, 1 the pill, as drawn now.
    double interactPresence() const { return m_interact.value(); }

    void paintIllustration(QPainter& painter) override;

private:
    void setInteract(bool interact);
    void setKeysPressed(bool pressed);
    void paintToolbar(QPainter& painter, QPointF centre) const;
    void paintPill(QPainter& painter, QPointF centre) const;

    bool m_isInteract = false;
    bool m_keysPressed = false;
    AnimatedValue m_interact;
};

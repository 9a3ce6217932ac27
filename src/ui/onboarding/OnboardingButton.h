#pragma once

#include "ui/ToolbarControl.h"

// The pager's Back (a frosted plate) and Next (the gradient, with a coral glow). Each eases its
// hover look; the pager paints the faces, whose glows reach past the buttons.
class OnboardingButton final : public ToolbarControl {
    Q_OBJECT
public:
    enum class Kind { back, next };
    static constexpr int kHoverMs = 140;

    OnboardingButton(Kind kind, QWidget* parent);

    // How far the button has come in, 0 to 1: its face fades with it.
    void setPresence(double presence);
    void paintFace(QPainter& painter) override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Kind m_kind;
    double m_presence = 1;
};

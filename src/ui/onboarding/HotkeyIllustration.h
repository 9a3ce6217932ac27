#pragma once

#include "ui/AnimatedValue.h"
#include "ui/onboarding/OnboardingIllustration.h"

#include <QStringList>

#include <array>
#include <memory>

// The second page: the keys of the default hotkey (Super, Shift, P) go down one after another and a small toolbar
// slides in, then the keys come up and the toolbar leaves, over and over while the page shows.
class HotkeyIllustration final : public OnboardingIllustration {
    Q_OBJECT
public:
    // The caps' labels, left to right: the default hotkey's key names.
    static QStringList keyLabels();
    // The selected tool first.
    static constexpr std::array<const char*, 5> kToolbarSymbols{
        "pencil.tip", "highlighter", "paintbrush.fill", "eraser", "arrow.up.right"};

    explicit HotkeyIllustration(Scheduler& scheduler, QWidget* parent = nullptr);
    ~HotkeyIllustration() override;

    bool pressed() const { return m_pressed; }
    bool toolbarVisible() const { return m_toolbarVisible; }
    // 0 up to 1 down, as drawn now.
    double keyPress(int index) const { return m_keys[size_t(index)]->value(); }
    // 0 hidden to 1 shown, as drawn now.
    double toolbarPresence() const { return m_toolbar.value(); }

    void paintIllustration(QPainter& painter) override;

private:
    void setPressed(bool pressed);
    void setToolbarVisible(bool visible);
    void paintToolbar(QPainter& painter, QPointF centre) const;

    bool m_pressed = false;
    bool m_toolbarVisible = false;
    std::array<std::unique_ptr<AnimatedValue>, 3> m_keys;
    AnimatedValue m_toolbar;
    // The staggered key presses still to come.
    std::unique_ptr<QObject> m_pendingPresses;
};

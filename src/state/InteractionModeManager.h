#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The one holder of the interaction mode. It touches no window: it announces each change and
// the window manager, the tray icon and every canvas answer. Lives below the views so they can
// observe it.
class InteractionModeManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(InteractionMode currentMode READ currentMode NOTIFY interactionModeChanged)
    Q_PROPERTY(bool canSwitchMode READ canSwitchMode WRITE setCanSwitchMode NOTIFY canSwitchModeChanged)

public:
    enum class InteractionMode { interact, draw };
    Q_ENUM(InteractionMode)

    explicit InteractionModeManager(QObject* parent = nullptr);

    InteractionMode currentMode() const { return m_currentMode; }
    bool canSwitchMode() const { return m_canSwitchMode; }
    void setCanSwitchMode(bool can);

    void switchTo(InteractionMode mode);
    void toggleMode();

    // The platform's tap on a mode change; Linux has no haptic performer, so it does nothing
    // unless a caller installs one.
    std::function<void()> hapticFeedback;

    static QString rawValue(InteractionMode mode);
    // Exactly "interact" or "draw"; anything else is no mode.
    static std::optional<InteractionMode> fromRawValue(const QString& text);
    static QString displayName(InteractionMode mode);
    static QString description(InteractionMode mode);
    // The symbol shown beside the mode's name in the badge.
    static QString systemImage(InteractionMode mode);

signals:
    // A change, for the tray icon: `currentMode` still reads the old mode.
    void updateMenuBarIcon(InteractionModeManager::InteractionMode mode);
    // The same change once `currentMode` reads `mode`, for the windows and canvases.
    void interactionModeChanged(InteractionModeManager::InteractionMode mode);
    void canSwitchModeChanged(bool can);

private:
    void showModeIndicator(InteractionMode mode);

    InteractionMode m_currentMode = InteractionMode::draw;
    bool m_canSwitchMode = true;
};

using InteractionMode = InteractionModeManager::InteractionMode;

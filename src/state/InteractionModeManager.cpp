#include "state/InteractionModeManager.h"

#include <QDebug>

// The start value is not a change: only later values print and update the tray icon.
InteractionModeManager::InteractionModeManager(QObject* parent)
    : QObject(parent)
{
}

void InteractionModeManager::setCanSwitchMode(bool can)
{
    if (m_canSwitchMode == can)
        return;
    m_canSwitchMode = can;
    emit canSwitchModeChanged(can);
}

void InteractionModeManager::switchTo(InteractionMode mode)
{
    if (!m_canSwitchMode || mode == m_currentMode)
        return;
    showModeIndicator(mode);
    // The tray's listener still reads the old mode, as it would on the platform where the
    // subscription runs before the value is stored.
    emit updateMenuBarIcon(mode);
    m_currentMode = mode;
    emit interactionModeChanged(mode);
    if (hapticFeedback)
        hapticFeedback();
}

void InteractionModeManager::toggleMode()
{
    switchTo(m_currentMode == InteractionMode::draw ? InteractionMode::interact : InteractionMode::draw);
}

void InteractionModeManager::showModeIndicator(InteractionMode mode)
{
    qInfo().noquote() << QStringLiteral("📱 Mode Indicator: %1 - %2").arg(displayName(mode), description(mode));
}

QString InteractionModeManager::rawValue(InteractionMode mode)
{
    switch (mode) {
    case InteractionMode::interact:
        return QStringLiteral("interact");
    case InteractionMode::draw:
        return QStringLiteral("draw");
    }
    return {};
}

std::optional<InteractionMode> InteractionModeManager::fromRawValue(const QString& text)
{
    for (InteractionMode mode : {InteractionMode::interact, InteractionMode::draw})
        if (rawValue(mode) == text)
            return mode;
    return std::nullopt;
}

QString InteractionModeManager::displayName(InteractionMode mode)
{
    switch (mode) {
    case InteractionMode::interact:
        return QStringLiteral("Interact");
    case InteractionMode::draw:
        return QStringLiteral("Draw");
    }
    return {};
}

QString InteractionModeManager::description(InteractionMode mode)
{
    switch (mode) {
    case InteractionMode::interact:
        return QStringLiteral("Click through to underlying applications");
    case InteractionMode::draw:
        return QStringLiteral("Capture input for drawing and annotation");
    }
    return {};
}

QString InteractionModeManager::systemImage(InteractionMode mode)
{
    switch (mode) {
    case InteractionMode::interact:
        return QStringLiteral("hand.point.up.left");
    case InteractionMode::draw:
        return QStringLiteral("pencil");
    }
    return {};
}

// Kept in this object so users of the mode manager link without the rest of the library.
#include "moc_InteractionModeManager.cpp"

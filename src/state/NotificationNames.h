#pragma once

#include <QString>

// Names of the notifications posted on the default notification centre.
namespace Notifications {
inline const QString toolChanged = QStringLiteral("ToolChanged");
inline const QString applyBlurEffect = QStringLiteral("ApplyBlurEffect");
inline const QString cancelTextInput = QStringLiteral("CancelTextInput");
inline const QString interactionModeChanged = QStringLiteral("InteractionModeChanged");
inline const QString updateMenuBarIcon = QStringLiteral("UpdateMenuBarIcon");
inline const QString globalHotkeyChanged = QStringLiteral("GlobalHotkeyChanged");
inline const QString toolBindingsChanged = QStringLiteral("ToolBindingsChanged");
inline const QString toolbarThemeChanged = QStringLiteral("ToolbarThemeChanged");
inline const QString navigateToShortcuts = QStringLiteral("NavigateToShortcuts");
inline const QString captureAndLift = QStringLiteral("CaptureAndLift");
// The userInfo key of "CaptureAndLift" naming the canvas window the band was drawn on.
inline const QString captureCanvasKey = QStringLiteral("canvas");
inline const QString keystrokeHint = QStringLiteral("KeystrokeHint");
} // namespace Notifications

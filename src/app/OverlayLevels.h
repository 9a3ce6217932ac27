#pragma once

#include "state/DrawingTool.h"
#include "state/InteractionModeManager.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// Where the overlay's windows stand: their levels by mode and tool, and the frames of the
// toolbar panel and the cut-and-move panels. Free of windows so they read as tables.
namespace OverlayLevels {

// Below every managed window of ours while one is on the screen.
int canvasLevel(InteractionMode mode, DrawingTool tool, bool ownWindowsAbove);
bool canvasIgnoresMouse(InteractionMode mode, DrawingTool tool);

QRect toolbarFrame(const QRect& mainScreen);
// None when the rounded-up size equals the current one.
std::optional<QSize> fittedPanelSize(QSize current, QSizeF reported);
// The panel's frame at its new size, on its screen.
QRect fittedPanelFrame(const QRect& current, QSize size, const QRect& screen);

// The band's place on screen, given the frame of the canvas it was drawn on.
QRectF screenRectForBand(const QRectF& viewRect, const QRect& canvasFrame);
// A cut-and-move panel opens this far right of and below the region it shows.
inline constexpr double kLiftOffset = 14;
QRectF floatingRect(const QRectF& screenRect);

} // namespace OverlayLevels

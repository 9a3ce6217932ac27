#pragma once

#include "platform/WindowSystem.h"

#include <Qt>

class QScreen;
class QWidget;

// The top-level windows of the overlay: the canvases, the toolbar panel and the cut-and-move
// panels, made, shown and hidden alike.
namespace OverlayWindow {

// A frameless, translucent top-level window that shows its content edge to edge. It bypasses
// the window manager: desktops differ in how they fit, layer, hide and frame windows of any
// type, and none of that may touch the canvases and panels; their stacking is ours. It is made
// on `screen` (the primary one when none is given).
QWidget* create(WindowSystem& windows, Qt::WindowFlags flags, WindowRole role, QScreen* screen = nullptr);
void orderFrontRegardless(WindowSystem& windows, QWidget* window);
void orderOut(QWidget* window);

} // namespace OverlayWindow

#pragma once

class QColorDialog;
class WindowSystem;

// The program's one colour panel, shared as a desktop's colour chooser is: the toolbar opens
// it, and the overlay window manager keeps it above the canvases while the overlay is shown.
namespace SharedColorPanel {
// Made hidden on first use, for `windows` to place, and kept for the whole run.
QColorDialog* panel(WindowSystem& windows);
} // namespace SharedColorPanel

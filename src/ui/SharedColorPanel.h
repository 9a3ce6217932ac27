#pragma once

class QColorDialog;

// The program's one colour panel, shared as a desktop's colour chooser is: the toolbar opens
// it, and the overlay window manager keeps it above the canvases while the overlay is shown.
namespace SharedColorPanel {
// Made hidden on first use and kept for the whole run.
QColorDialog* panel();
} // namespace SharedColorPanel

#pragma once

#include "state/DrawingTool.h"

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

// The pointer shown over the canvas in draw mode for each tool: the tool's icon in white with a
// warm glow, one glowing crosshair for the line and shape tools, stock cursors for text and picking.
// Built once per tool on first use and reused for the whole run.
class ToolCursor {
public:
    static constexpr int kImageSize = 44; // points
    static constexpr double kSymbolPointSize = 20;

    // The cursor at the display's pixel ratio, built once per tool.
    static QCursor cursor(DrawingTool tool);
    // The cursor built afresh at `devicePixelRatio`; its hot spot is in the image's pixels.
    static QCursor cursor(DrawingTool tool, double devicePixelRatio);

    // The hot spot of a drawn cursor, in points from the image's top-left corner.
    static QPoint hotSpot(DrawingTool tool);
    // The glowing image of a symbol (mirrored left to right when asked) at `devicePixelRatio`;
    // a null image for a symbol the icon set does not have.
    static QImage symbolImage(const QString& symbol, bool mirrored, double devicePixelRatio);
    // The shared crosshair of the line and shape tools.
    static QImage crosshairImage(double devicePixelRatio);
};

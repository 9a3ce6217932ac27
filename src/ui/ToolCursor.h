#pragma once

#include "state/DrawingTool.h"

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <cstddef>

enum class CursorKind {
    symbol, // the tool's icon, glowing
    crosshair, // the one glowing crosshair of the line and shape tools
    iBeam,
    arrow,
};

struct ToolCursorInfo {
    DrawingTool tool;
    CursorKind kind;
    QPoint hotSpot; // points from the image's top-left corner, for drawn cursors
    bool mirrored; // scissors cut from the other side
};

// clang-format off
inline constexpr std::array<ToolCursorInfo, kDrawingToolCount> kToolCursors{{
    {DrawingTool::pen,          CursorKind::symbol,    {14, 30}, false}, // the tip, bottom left
    {DrawingTool::highlighter,  CursorKind::symbol,    {14, 30}, false},
    {DrawingTool::eraser,       CursorKind::symbol,    {22, 22}, false},
    {DrawingTool::marker,       CursorKind::symbol,    {14, 30}, false},
    {DrawingTool::blurBrush,    CursorKind::symbol,    {14, 30}, false},
    {DrawingTool::laserPointer, CursorKind::symbol,    {22, 22}, false},
    {DrawingTool::dotPen,       CursorKind::symbol,    {14, 30}, false},
    {DrawingTool::cutMove,      CursorKind::symbol,    {16, 16}, true},
    {DrawingTool::rectangle,    CursorKind::crosshair, {22, 22}, false},
    {DrawingTool::ellipse,      CursorKind::crosshair, {22, 22}, false},
    {DrawingTool::triangle,     CursorKind::crosshair, {22, 22}, false},
    {DrawingTool::diamond,      CursorKind::crosshair, {22, 22}, false},
    {DrawingTool::arrow,        CursorKind::crosshair, {22, 22}, false},
    {DrawingTool::line,         CursorKind::crosshair, {22, 22}, false},
    {DrawingTool::text,         CursorKind::iBeam,     {0, 0},   false},
    {DrawingTool::stamp,        CursorKind::symbol,    {22, 22}, false},
    {DrawingTool::magnifier,    CursorKind::symbol,    {22, 22}, false},
    {DrawingTool::spotlight,    CursorKind::symbol,    {22, 22}, false},
    {DrawingTool::select,       CursorKind::arrow,     {0, 0},   false},
    {DrawingTool::cursor,       CursorKind::arrow,     {0, 0},   false},
}};
// clang-format on

constexpr bool toolCursorsInOrder()
{
    for (std::size_t i = 0; i < kToolCursors.size(); ++i)
        if (static_cast<std::size_t>(kToolCursors[i].tool) != i)
            return false;
    return true;
}
static_assert(toolCursorsInOrder(), "kToolCursors rows must follow DrawingTool's order");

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

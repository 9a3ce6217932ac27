#pragma once

#include "state/DrawingTool.h"

#include <QPoint>

#include <array>
#include <cstddef>

enum class CursorKind {
    symbol, // the tool's icon, glowing
    crosshair, // the one glowing crosshair of the line and shape tools
    iBeam,
    arrow,
};

// What a press on the canvas starts with the tool.
enum class ToolDrag {
    stroke, // draws the tool's element
    eraser, // removes what it passes over
    text, // places or edits a text
    spotlight, // moves the spotlight
    selection, // spans an area to pick or lift
};

// How the overlay and the toolbar treat each tool, one row per tool in declaration order.
struct ToolUiInfo {
    DrawingTool tool;
    CursorKind cursor;
    QPoint hotSpot; // points from the image's top-left corner, for drawn cursors
    bool mirrored; // scissors cut from the other side
    bool usesPalette; // the toolbar's palette is dimmed and takes no clicks otherwise
    bool lifts; // its band lifts the area out as a panel rather than picking what lies in it
    bool clicksThrough; // the canvas lets the mouse through to the apps behind it
    ToolDrag drag;
};

// clang-format off
inline constexpr std::array<ToolUiInfo, kDrawingToolCount> kToolUi{{
    {DrawingTool::pen,          CursorKind::symbol,    {14, 30}, false, true,  false, false, ToolDrag::stroke}, // the tip, bottom left
    {DrawingTool::highlighter,  CursorKind::symbol,    {14, 30}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::eraser,       CursorKind::symbol,    {22, 22}, false, false, false, false, ToolDrag::eraser},
    {DrawingTool::marker,       CursorKind::symbol,    {14, 30}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::blurBrush,    CursorKind::symbol,    {14, 30}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::laserPointer, CursorKind::symbol,    {22, 22}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::dotPen,       CursorKind::symbol,    {14, 30}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::cutMove,      CursorKind::symbol,    {16, 16}, true,  false, true,  false, ToolDrag::selection},
    {DrawingTool::rectangle,    CursorKind::crosshair, {22, 22}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::ellipse,      CursorKind::crosshair, {22, 22}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::triangle,     CursorKind::crosshair, {22, 22}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::diamond,      CursorKind::crosshair, {22, 22}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::arrow,        CursorKind::crosshair, {22, 22}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::line,         CursorKind::crosshair, {22, 22}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::text,         CursorKind::iBeam,     {0, 0},   false, true,  false, false, ToolDrag::text},
    {DrawingTool::stamp,        CursorKind::symbol,    {22, 22}, false, true,  false, false, ToolDrag::stroke},
    {DrawingTool::magnifier,    CursorKind::symbol,    {22, 22}, false, false, false, false, ToolDrag::stroke},
    {DrawingTool::spotlight,    CursorKind::symbol,    {22, 22}, false, false, false, false, ToolDrag::spotlight},
    {DrawingTool::select,       CursorKind::arrow,     {0, 0},   false, false, false, false, ToolDrag::selection},
    {DrawingTool::cursor,       CursorKind::arrow,     {0, 0},   false, false, false, true,  ToolDrag::stroke},
}};
// clang-format on

static_assert(rowsFollowToolOrder(kToolUi), "kToolUi rows must follow DrawingTool's order");

constexpr const ToolUiInfo& toolUiInfo(DrawingTool tool)
{
    return kToolUi[static_cast<std::size_t>(tool)];
}

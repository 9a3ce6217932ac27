#include "ui/ToolCursor.h"

// Stock shapes for now: the I-beam for text, the arrow where the pointer picks or passes
// through, the crosshair where it draws.
QCursor ToolCursor::cursor(DrawingTool tool)
{
    switch (tool) {
    case DrawingTool::text:
        return Qt::IBeamCursor;
    case DrawingTool::select:
    case DrawingTool::cursor:
        return Qt::ArrowCursor;
    case DrawingTool::pen:
    case DrawingTool::highlighter:
    case DrawingTool::eraser:
    case DrawingTool::marker:
    case DrawingTool::blurBrush:
    case DrawingTool::laserPointer:
    case DrawingTool::dotPen:
    case DrawingTool::cutMove:
    case DrawingTool::rectangle:
    case DrawingTool::ellipse:
    case DrawingTool::triangle:
    case DrawingTool::diamond:
    case DrawingTool::arrow:
    case DrawingTool::line:
    case DrawingTool::stamp:
    case DrawingTool::magnifier:
    case DrawingTool::spotlight:
        return Qt::CrossCursor;
    }
    return Qt::ArrowCursor;
}

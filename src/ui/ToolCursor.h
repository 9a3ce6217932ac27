#pragma once

#include "state/DrawingTool.h"

#include <QCursor>

// The pointer shown over the canvas for each tool.
class ToolCursor {
public:
    static QCursor cursor(DrawingTool tool);
};

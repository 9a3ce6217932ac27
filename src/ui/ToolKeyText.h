#pragma once

#include "state/DrawingTool.h"

#include <QString>

#include <functional>

// The shortcut text bound to a tool ("⌃1"), empty when the tool is unbound. The window manager
// hands in the bindings store's lookup; it is asked each time a tooltip opens.
using ToolKeyText = std::function<QString(DrawingTool tool)>;

#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

enum class DrawingTool {
    pen,
    highlighter,
    eraser,
    marker,
    blurBrush,
    laserPointer,
    dotPen,
    cutMove,
    rectangle,
    ellipse,
    triangle,
    diamond,
    arrow,
    line,
    text,
    stamp,
    magnifier,
    spotlight,
    select,
    cursor,
};

inline constexpr std::size_t kDrawingToolCount = 20;

// Everything fixed about a tool, one row per tool in declaration order.
struct DrawingToolInfo {
    DrawingTool tool;
    std::string_view rawValue;
    std::string_view displayName;
    std::string_view systemImage;
    std::string_view description;
    double opacity;
    bool straightLineAssist;
    bool fillable;
    bool saved;
};

// clang-format off
inline constexpr std::array<DrawingToolInfo, kDrawingToolCount> kDrawingTools{{
    {DrawingTool::pen,          "pen",          "Pen",           "pencil",          "Smooth drawing with pressure sensitivity",               1.0, false, false, true},
    {DrawingTool::highlighter,  "highlighter",  "Highlighter",   "highlighter",     "Semi-transparent highlighting",                          0.4, false, false, true},
    {DrawingTool::eraser,       "eraser",       "Eraser",        "eraser",          "Remove annotations",                                     1.0, false, false, true},
    {DrawingTool::marker,       "marker",       "Marker",        "paintbrush",      "Textured marker with realistic blending",                0.8, false, false, true},
    {DrawingTool::blurBrush,    "blurBrush",    "Blur Brush",    "camera.filters",  "Soft airbrush for emphasis and focus",                   0.6, false, false, true},
    {DrawingTool::laserPointer, "laserPointer", "Laser Pointer", "laser.burst",     "Animated pointer for presentations",                     1.0, false, false, false},
    {DrawingTool::dotPen,       "dotPen",       "Dot Pen",       "circle.dotted",   "Dotted drawing like math diagrams",                      1.0, false, false, true},
    {DrawingTool::cutMove,      "cutMove",      "Cut & Move",    "scissors",        "Select an area and drag annotations to a new position",  1.0, false, false, true},
    {DrawingTool::rectangle,    "rectangle",    "Rectangle",     "rectangle",       "Draw rectangular shapes",                                1.0, true,  true,  true},
    {DrawingTool::ellipse,      "ellipse",      "Ellipse",       "circle",          "Draw circular and oval shapes",                          1.0, true,  true,  true},
    {DrawingTool::triangle,     "triangle",     "Triangle",      "triangle",        "Draw triangle shapes",                                   1.0, true,  true,  true},
    {DrawingTool::diamond,      "diamond",      "Diamond",       "diamond",         "Draw diamond shapes",                                    1.0, true,  true,  true},
    {DrawingTool::arrow,        "arrow",        "Arrow",         "arrow.right",     "Draw arrows with arrowheads",                            1.0, true,  false, true},
    {DrawingTool::line,         "line",         "Line",          "line.diagonal",   "Draw straight lines",                                    1.0, true,  false, true},
    {DrawingTool::text,         "text",         "Text",          "textformat",      "Add text labels",                                        1.0, false, false, true},
    {DrawingTool::stamp,        "stamp",        "Stamp",         "stamp",           "Insert predefined stamps",                               1.0, false, false, true},
    {DrawingTool::magnifier,    "magnifier",    "Magnifier",     "magnifyingglass", "Magnify screen areas",                                   1.0, false, false, false},
    {DrawingTool::spotlight,    "spotlight",    "Spotlight",     "rays",            "Spotlight effect for presentations",                     1.0, false, false, false},
    {DrawingTool::select,       "select",       "Select",        "lasso",           "Select and move annotations",                            1.0, false, false, true},
    {DrawingTool::cursor,       "cursor",       "Cursor",        "cursorarrow",     "Click through to apps behind the overlay",               1.0, false, false, false},
}};
// clang-format on

constexpr bool drawingToolTableInOrder()
{
    for (std::size_t i = 0; i < kDrawingTools.size(); ++i)
        if (static_cast<std::size_t>(kDrawingTools[i].tool) != i)
            return false;
    return true;
}
static_assert(drawingToolTableInOrder(), "kDrawingTools rows must follow DrawingTool's order");
static_assert(static_cast<std::size_t>(DrawingTool::cursor) + 1 == kDrawingToolCount);

// The size a tool lets the presenter adjust, with the size bar's icon and caption; tools with
// an empty caption have no size (no bar, no size keys).
struct ToolSizeInfo {
    DrawingTool tool;
    std::string_view icon;
    std::string_view caption;
};

// clang-format off
inline constexpr std::array<ToolSizeInfo, kDrawingToolCount> kToolSizes{{
    {DrawingTool::pen,          "pencil.tip",      "SIZE"},
    {DrawingTool::highlighter,  "highlighter",     "FILL"},
    {DrawingTool::eraser,       "",                ""},
    {DrawingTool::marker,       "paintbrush",      "SIZE"},
    {DrawingTool::blurBrush,    "camera.filters",  "BLUR"},
    {DrawingTool::laserPointer, "laser.burst",     "GLOW"},
    {DrawingTool::dotPen,       "line.diagonal",   "SIZE"},
    {DrawingTool::cutMove,      "",                ""},
    {DrawingTool::rectangle,    "",                ""},
    {DrawingTool::ellipse,      "",                ""},
    {DrawingTool::triangle,     "",                ""},
    {DrawingTool::diamond,      "",                ""},
    {DrawingTool::arrow,        "line.diagonal",   "SIZE"},
    {DrawingTool::line,         "line.diagonal",   "SIZE"},
    {DrawingTool::text,         "textformat.size", "FONT"},
    {DrawingTool::stamp,        "",                ""},
    {DrawingTool::magnifier,    "",                ""},
    {DrawingTool::spotlight,    "rays",            "SIZE"},
    {DrawingTool::select,       "",                ""},
    {DrawingTool::cursor,       "",                ""},
}};
// clang-format on

constexpr bool toolSizesInOrder()
{
    for (std::size_t i = 0; i < kToolSizes.size(); ++i)
        if (static_cast<std::size_t>(kToolSizes[i].tool) != i)
            return false;
    return true;
}
static_assert(toolSizesInOrder(), "kToolSizes rows must follow DrawingTool's order");

constexpr bool hasAdjustableSize(DrawingTool tool)
{
    return !kToolSizes[static_cast<std::size_t>(tool)].caption.empty();
}

constexpr const DrawingToolInfo& toolInfo(DrawingTool tool)
{
    return kDrawingTools[static_cast<std::size_t>(tool)];
}

QString rawValue(DrawingTool tool);
QString displayName(DrawingTool tool);
QString systemImage(DrawingTool tool);
QString description(DrawingTool tool);
// Exactly the twenty raw texts, case-sensitive; anything else is no tool.
std::optional<DrawingTool> drawingToolFromRawValue(const QString& text);
const QList<DrawingTool>& allDrawingTools();

constexpr double defaultOpacity(DrawingTool tool)
{
    return toolInfo(tool).opacity;
}
constexpr bool usesStraightLineAssist(DrawingTool tool)
{
    return toolInfo(tool).straightLineAssist;
}
constexpr bool isFillable(DrawingTool tool)
{
    return toolInfo(tool).fillable;
}
constexpr bool isSavedTool(DrawingTool tool)
{
    return toolInfo(tool).saved;
}

// Hash of the raw value text, so tools can key QHash and QSet.
size_t qHash(DrawingTool tool, size_t seed = 0) noexcept;

enum class TextureType { smooth, rough, canvas, paper, marker };

inline constexpr std::array<std::string_view, 5> kTextureTypeRawValues{"smooth", "rough", "canvas", "paper", "marker"};

QString rawValue(TextureType texture);
std::optional<TextureType> textureTypeFromRawValue(const QString& text);

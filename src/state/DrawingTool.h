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

// Each layer keeps one table of its facts per tool; row i must be tool i, so a lookup is an index.
template <typename Row> constexpr bool rowsFollowToolOrder(const std::array<Row, kDrawingToolCount>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].tool) != i)
            return false;
    return true;
}

// Where a press picks an element: anywhere in its box grown by the tolerance (shapes, text), or
// within the tolerance of the line through its points (strokes, lines, arrows).
enum class HitShape { box, path };

// What a new element of the tool keeps beyond colour, thickness and opacity.
enum class ElementExtra {
    none,
    markerTexture, // the marker's texture
    blurRadius, // twice the thickness
    laserGlow, // glow and animation speed
};

// Everything fixed about a tool, one row per tool in declaration order. Fillable tools' elements
// take the fill switch and the toolbar offers them filled and outlined. The size bar shows the
// size icon and caption; tools with an empty caption have no size (no bar, no size keys).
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
    bool fades; // looks older by the frame and is gone in seconds; an undo never brings it back
    std::string_view sizeIcon;
    std::string_view sizeCaption;
    HitShape hitShape;
    ElementExtra extra;
};

// clang-format off
inline constexpr std::array<DrawingToolInfo, kDrawingToolCount> kDrawingTools{{
    {DrawingTool::pen,          "pen",          "Pen",           "pencil",          "Smooth drawing with pressure sensitivity",               1.0, false, false, true,  false, "pencil.tip",      "SIZE", HitShape::path, ElementExtra::none},
    {DrawingTool::highlighter,  "highlighter",  "Highlighter",   "highlighter",     "Semi-transparent highlighting",                          0.4, false, false, true,  false, "highlighter",     "FILL", HitShape::path, ElementExtra::none},
    {DrawingTool::eraser,       "eraser",       "Eraser",        "eraser",          "Remove annotations",                                     1.0, false, false, true,  false, "",                "",     HitShape::path, ElementExtra::none},
    {DrawingTool::marker,       "marker",       "Marker",        "paintbrush",      "Textured marker with realistic blending",                0.8, false, false, true,  false, "paintbrush",      "SIZE", HitShape::path, ElementExtra::markerTexture},
    {DrawingTool::blurBrush,    "blurBrush",    "Blur Brush",    "camera.filters",  "Soft airbrush for emphasis and focus",                   0.6, false, false, true,  false, "camera.filters",  "BLUR", HitShape::path, ElementExtra::blurRadius},
    {DrawingTool::laserPointer, "laserPointer", "Laser Pointer", "laser.burst",     "Animated pointer for presentations",                     1.0, false, false, false, true,  "laser.burst",     "GLOW", HitShape::path, ElementExtra::laserGlow},
    {DrawingTool::dotPen,       "dotPen",       "Dot Pen",       "circle.dotted",   "Dotted drawing like math diagrams",                      1.0, false, false, true,  false, "line.diagonal",   "SIZE", HitShape::path, ElementExtra::none},
    {DrawingTool::cutMove,      "cutMove",      "Cut & Move",    "scissors",        "Select an area and drag annotations to a new position",  1.0, false, false, true,  false, "",                "",     HitShape::path, ElementExtra::none},
    {DrawingTool::rectangle,    "rectangle",    "Rectangle",     "rectangle",       "Draw rectangular shapes",                                1.0, true,  true,  true,  false, "",                "",     HitShape::box,  ElementExtra::none},
    {DrawingTool::ellipse,      "ellipse",      "Ellipse",       "circle",          "Draw circular and oval shapes",                          1.0, true,  true,  true,  false, "",                "",     HitShape::box,  ElementExtra::none},
    {DrawingTool::triangle,     "triangle",     "Triangle",      "triangle",        "Draw triangle shapes",                                   1.0, true,  true,  true,  false, "",                "",     HitShape::box,  ElementExtra::none},
    {DrawingTool::diamond,      "diamond",      "Diamond",       "diamond",         "Draw diamond shapes",                                    1.0, true,  true,  true,  false, "",                "",     HitShape::box,  ElementExtra::none},
    {DrawingTool::arrow,        "arrow",        "Arrow",         "arrow.right",     "Draw arrows with arrowheads",                            1.0, true,  false, true,  false, "line.diagonal",   "SIZE", HitShape::path, ElementExtra::none},
    {DrawingTool::line,         "line",         "Line",          "line.diagonal",   "Draw straight lines",                                    1.0, true,  false, true,  false, "line.diagonal",   "SIZE", HitShape::path, ElementExtra::none},
    {DrawingTool::text,         "text",         "Text",          "textformat",      "Add text labels",                                        1.0, false, false, true,  false, "textformat.size", "FONT", HitShape::box,  ElementExtra::none},
    {DrawingTool::stamp,        "stamp",        "Stamp",         "stamp",           "Insert predefined stamps",                               1.0, false, false, true,  false, "",                "",     HitShape::path, ElementExtra::none},
    {DrawingTool::magnifier,    "magnifier",    "Magnifier",     "magnifyingglass", "Magnify screen areas",                                   1.0, false, false, false, false, "",                "",     HitShape::path, ElementExtra::none},
    {DrawingTool::spotlight,    "spotlight",    "Spotlight",     "rays",            "Spotlight effect for presentations",                     1.0, false, false, false, false, "rays",            "SIZE", HitShape::path, ElementExtra::none},
    {DrawingTool::select,       "select",       "Select",        "lasso",           "Select and move annotations",                            1.0, false, false, true,  false, "",                "",     HitShape::path, ElementExtra::none},
    {DrawingTool::cursor,       "cursor",       "Cursor",        "cursorarrow",     "Click through to apps behind the overlay",               1.0, false, false, false, false, "",                "",     HitShape::path, ElementExtra::none},
}};
// clang-format on

static_assert(rowsFollowToolOrder(kDrawingTools), "kDrawingTools rows must follow DrawingTool's order");
static_assert(static_cast<std::size_t>(DrawingTool::cursor) + 1 == kDrawingToolCount);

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
constexpr bool fadesAway(DrawingTool tool)
{
    return toolInfo(tool).fades;
}
constexpr bool hasAdjustableSize(DrawingTool tool)
{
    return !toolInfo(tool).sizeCaption.empty();
}

// Hash of the raw value text, so tools can key QHash and QSet.
size_t qHash(DrawingTool tool, size_t seed = 0) noexcept;

enum class TextureType { smooth, rough, canvas, paper, marker };

inline constexpr std::array<std::string_view, 5> kTextureTypeRawValues{"smooth", "rough", "canvas", "paper", "marker"};

QString rawValue(TextureType texture);
std::optional<TextureType> textureTypeFromRawValue(const QString& text);

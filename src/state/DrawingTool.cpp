/*
 * Turns the per-tool and per-texture tables into Qt strings and back. Each text accessor indexes
 * kDrawingTools through toolInfo and widens the stored UTF-8 view into a QString. The reverse
 * lookups scan their table in row order and return the first exact, case-sensitive match.
 */
#include "state/DrawingTool.h"

#include <QHashFunctions>

namespace {
QString fromView(std::string_view text)
{
    // A string_view need not end in a null, so its length is passed explicitly.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
} // namespace

QString rawValue(DrawingTool tool)
{
    return fromView(toolInfo(tool).rawValue);
}
QString displayName(DrawingTool tool)
{
    return fromView(toolInfo(tool).displayName);
}
QString systemImage(DrawingTool tool)
{
    return fromView(toolInfo(tool).systemImage);
}
QString description(DrawingTool tool)
{
    return fromView(toolInfo(tool).description);
}

std::optional<DrawingTool> drawingToolFromRawValue(const QString& text)
{
    // The input is encoded once so each row compares byte for byte; "Pen" matches nothing, since
    // the raw text is "pen".
    const QByteArray utf8 = text.toUtf8();
    const std::string_view view(utf8.constData(), std::size_t(utf8.size()));
    for (const DrawingToolInfo& info : kDrawingTools)
        if (info.rawValue == view)
            return info.tool;
    return std::nullopt;
}

const QList<DrawingTool>& allDrawingTools()
{
    // Filled on the first call only, in table order, which is DrawingTool's declaration order.
    static const QList<DrawingTool> tools = [] {
        QList<DrawingTool> list;
        for (const DrawingToolInfo& info : kDrawingTools)
            list.append(info.tool);
        return list;
    }();
    return tools;
}

size_t qHash(DrawingTool tool, size_t seed) noexcept
{
    // Hashing the raw text gives equal tools equal hashes, consistent with enum equality.
    return ::qHash(rawValue(tool), seed);
}

QString rawValue(TextureType texture)
{
    // The enum value is the array index, so the raw values must follow TextureType's order.
    return fromView(kTextureTypeRawValues[static_cast<std::size_t>(texture)]);
}

std::optional<TextureType> textureTypeFromRawValue(const QString& text)
{
    for (std::size_t i = 0; i < kTextureTypeRawValues.size(); ++i)
        if (text == fromView(kTextureTypeRawValues[i]))
            return static_cast<TextureType>(i);
    return std::nullopt;
}

#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Colour from 3 (RGB), 6 (RRGGBB) or 8 (AARRGGBB, alpha first) hex characters; none for other lengths.
std::optional<QColor> colorFromHex(const QString& text);

// "#RRGGBB", opacity dropped; each channel clamped to 0..255 so the text always parses back.
QString toHex(const QColor& color);

// The standard red that stands in for a colour that cannot be read.
inline constexpr const char* kStandardRedHex = "#FF3B30";
QColor standardRed();

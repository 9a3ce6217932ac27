#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLinearGradient>

// The brand's colours and the two gradients every floating view is painted with.
struct BrandStyle {
    static QColor coral() { return QColor(0xF4, 0x64, 0x4D); }
    static QColor orange() { return QColor(0xFF, 0x8C, 0x42); }
    static QColor pink() { return QColor(0xE9, 0x45, 0x8C); }
    static QColor yellow() { return QColor(0xFF, 0xD1, 0x66); }

    // Coral, orange, pink from the top-left to the bottom-right corner of whatever it fills.
    static QLinearGradient brandGradient();
    // Coral at the bottom to pink at the top of whatever it fills.
    static QLinearGradient barGradient();
    // The glass tint; each view lays it at its own opacity.
    static QColor panelTint() { return QColor::fromRgbF(0.06f, 0.06f, 0.14f); }
    // White at an opacity, the colour of nearly every line and label.
    static QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }
    // The system font at a size in points (one point is one logical pixel) and weight; the rounded
    // and monospaced designs ask for those styles where the desktop has them.
    enum class Design { standard, rounded, monospaced };
    static QFont font(double size, QFont::Weight weight, Design design = Design::standard, double tracking = 0);
    // The program's icon, for its windows; it draws nothing where Qt's SVG plugin is missing.
    static QIcon applicationIcon();
};

#pragma once

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPalette>
#include <QString>

class QLabel;
class QPainter;
class QRectF;
class QWidget;

// The settings window's own colours and the small helpers every page paints with.
struct SettingsStyle {
    // Coral, orange, pink from the top-left to the bottom-right corner of whatever it fills;
    // the toolbar's gradient, kept as the window's own constant.
    static QLinearGradient brandGradient();
    static QColor settingsTint() { return QColor::fromRgbF(0.06f, 0.06f, 0.14f); }
    static QColor coral() { return QColor(0xF4, 0x64, 0x4D); }
    static QColor orange() { return QColor(0xFF, 0x8C, 0x42); }
    // The desktop's red in a dark appearance.
    static QColor platformRed() { return QColor(0xFF, 0x45, 0x3A); }
    static QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }
    // The default text colour of the dark appearance.
    static QColor labelColor() { return white(0.85); }
    // The dark appearance for the window and the dialogs it opens.
    static QPalette darkPalette();
    // The default control font.
    static QFont controlFont();

    // A plain text in the window's look; it takes no clicks.
    static QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    // Fills a continuous rounded rectangle and, when `borderWidth` > 0, a border inside its edge.
    static void paintRoundedPanel(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
        double borderWidth = 0, const QColor& border = {});
};

#pragma once

#include "state/DrawingTool.h"
#include "ui/AnimatedValue.h"
#include "ui/VerticalSizeSlider.h"

#include <QString>
#include <QWidget>

#include <optional>

class DrawingState;
class ToolbarLook;

// The narrow bar beside the toolbar that sets the stroke size of the selected tool, with the
// tool's icon, the value and a caption saying what the value means. Tools without an adjustable
// size have no bar: it then hides and takes no room.
class SizeBar final : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString icon;
        QString caption;
        bool operator==(const Config&) const = default;
    };
    static constexpr int kWidth = 38;
    static constexpr double kCornerRadius = 20;

    static std::optional<Config> config(DrawingTool tool);

    SizeBar(DrawingState& drawingState, const ToolbarLook& look, QWidget* parent = nullptr);

    std::optional<Config> config() const;
    // The number shown: the thickness clamped into 1...30, then truncated.
    QString valueText() const;
    static QString valueText(double thickness);
    // The slider's rectangle in the bar's coordinates, and the area that takes presses.
    QRectF sliderRect() const;
    QRectF hitRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void toolChanged();
    void writeFromPosition(double y);

    DrawingState& m_drawingState;
    const ToolbarLook& m_look;
    VerticalSizeSlider m_slider;
    bool m_dragging = false;
    std::optional<Config> m_shown;
    std::optional<Config> m_previous;
    AnimatedValue m_iconSwap;
    AnimatedValue m_captionSwap;
    AnimatedValue m_fill;
};

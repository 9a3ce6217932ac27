#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointF>

#include <functional>

// The in-place field of the text tool: frameless, sized to its text, set in the same font and
// colour as the committed text so the typed text sits where the element will be drawn.
class TextInputOverlay final : public QLineEdit {
    Q_OBJECT
public:
    static constexpr double kPadX = 6;
    static constexpr double kPadY = 3;

    explicit TextInputOverlay(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setFontSize(double thickness);
    // Places the padded frame so the typed text starts at `textOrigin`.
    void placeAt(QPointF textOrigin);
    // Where the typed text starts, in the field's own points.
    QPointF textOrigin() const;

    std::function<void()> onCommit;
    // Kept for symmetry with commit; Escape reaches the canvas as the window manager's cancelTextInput.
    std::function<void()> onCancel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToText();

    QColor m_color;
    double m_thickness = 3;
    QPointF m_origin;
};

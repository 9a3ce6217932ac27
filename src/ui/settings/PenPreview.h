#pragma once

#include <QColor>
#include <QWidget>

// A rounded outline in the default pen colour and thickness, so the choice can be seen.
class PenPreview final : public QWidget {
    Q_OBJECT
public:
    explicit PenPreview(QWidget* parent = nullptr);

    void setPen(const QColor& color, double thickness);
    QColor color() const { return m_color; }
    double thickness() const { return m_thickness; }

    // The outline's own size; the widget leaves room around it for the half of a thick stroke
    // that lies outside the outline.
    static constexpr QSize kShapeSize{120, 56};
    static constexpr int kStrokeRoom = 15;
    QRectF shapeRect() const;
    QSize sizeHint() const override { return kShapeSize + QSize(2 * kStrokeRoom, 2 * kStrokeRoom); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::red;
    double m_thickness = 3;
};

#pragma once

#include "ui/AnimatedValue.h"

#include <QAbstractButton>

// A control whose face its host view paints. The control keeps geometry, hover and clicks; the
// host draws every face in its own paint pass, so a face may grow past the control's rectangle
// (hover scale, shadows) without being clipped, and one pass paints a whole column.
class ToolbarControl : public QAbstractButton {
    Q_OBJECT
public:
    // `faceOverflow`: how far this control's face may reach past its rectangle.
    ToolbarControl(QWidget* parent, int hoverDurationMs, int faceOverflow = kFaceOverflow);

    bool isHovered() const { return m_hovered; }
    // 0 away, 1 hovered, eased in between.
    double hoverProgress() const { return m_hover.value(); }
    void setHovered(bool hovered);

    // Draws the face in the control's own coordinates; the painter is not clipped to it.
    virtual void paintFace(QPainter& painter) = 0;
    // Paints every visible control among `host`'s children, in creation order.
    static void paintControls(QWidget* host, QPainter& painter);

    // How far a toolbar face may reach past the control's rectangle.
    static constexpr int kFaceOverflow = 14;

signals:
    void hoveredChanged(bool hovered);

protected:
    void requestRepaint();
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_hovered = false;
    int m_hoverDurationMs;
    int m_faceOverflow;
    AnimatedValue m_hover;
};

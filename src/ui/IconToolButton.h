#pragma once

#include "ui/ToolbarControl.h"

#include <QColor>
#include <QString>

#include <functional>

class ToolTooltipController;
class ToolbarLook;

// A symbol button that runs an action (undo, redo, clear all); its owner sets its tint.
class IconToolButton final : public ToolbarControl {
    Q_OBJECT
public:
    static constexpr int kSide = 32;

    IconToolButton(const QString& icon, const QColor& tint, const QString& helpText, const QString& keys,
        std::function<void()> action, const ToolbarLook& look, ToolTooltipController& tooltips, QWidget* parent);

    QString icon() const { return m_icon; }
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    QString helpText() const { return m_helpText; }
    QString keys() const { return m_keys; }

    void paintFace(QPainter& painter) override;
    QSize sizeHint() const override { return {kSide, kSide}; }

private:
    QString m_icon;
    QColor m_tint;
    QString m_helpText;
    QString m_keys;
    std::function<void()> m_action;
    const ToolbarLook& m_look;
};

// Shared by the icon-like faces: the hover square behind a symbol, grown slightly while hovered.
void paintHoverSquare(
    QPainter& painter, const QRectF& face, double hover, const ToolbarLook& look, double scaleWhileHovered = 1.06);

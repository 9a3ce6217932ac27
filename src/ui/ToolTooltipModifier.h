#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class ToolTooltipController;
class ToolbarLook;

// Gives a control the custom tooltip: resting on it schedules the bubble, leaving or clicking
// hides it. Title and key text are read each time the pointer enters, so a changed shortcut shows
// the next time.
class ToolTooltipModifier final : public QObject {
    Q_OBJECT
public:
    using Text = std::function<QString()>;

    // The bubble paints in `look`.
    ToolTooltipModifier(
        QWidget* control, const ToolbarLook& look, ToolTooltipController& tooltips, Text title, Text keys);

    QString title() const { return m_title ? m_title() : QString(); }
    QString keys() const { return m_keys ? m_keys() : QString(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_control;
    const ToolbarLook& m_look;
    ToolTooltipController& m_tooltips;
    Text m_title;
    Text m_keys;
};

// Attaches the tooltip to `control` (the modifier is owned by the control).
ToolTooltipModifier* toolTooltip(QWidget* control, const ToolbarLook& look, ToolTooltipController& tooltips,
    ToolTooltipModifier::Text title, ToolTooltipModifier::Text keys = {});
ToolTooltipModifier* toolTooltip(QWidget* control, const ToolbarLook& look, ToolTooltipController& tooltips,
    const QString& title, const QString& keys = {});

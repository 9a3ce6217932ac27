/*
 * Ties a control's enter, leave, release and hide events to the shared tooltip controller through
 * an event filter. The filter is parented to the control, so it goes away with it.
 */
#include "ui/ToolTooltipModifier.h"

#include "ui/ToolTooltipController.h"

#include <QEvent>
#include <QWidget>

ToolTooltipModifier::ToolTooltipModifier(
    QWidget* control, const ToolbarLook& look, ToolTooltipController& tooltips, Text title, Text keys)
    : QObject(control)
    , m_control(control)
    , m_look(look)
    , m_tooltips(tooltips)
    , m_title(std::move(title))
    , m_keys(std::move(keys))
{
    control->installEventFilter(this);
}

bool ToolTooltipModifier::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches, and returning the base result lets every event reach the control as
    // usual.
    if (watched == m_control) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Enter)
            m_tooltips.schedule(title(), keys(), m_control, m_look);
        else if (type == QEvent::Leave || type == QEvent::MouseButtonRelease || type == QEvent::Hide)
            m_tooltips.hide();
    }
    return QObject::eventFilter(watched, event);
}

ToolTooltipModifier* toolTooltip(QWidget* control, const ToolbarLook& look, ToolTooltipController& tooltips,
    ToolTooltipModifier::Text title, ToolTooltipModifier::Text keys)
{
    return new ToolTooltipModifier(control, look, tooltips, std::move(title), std::move(keys));
}

ToolTooltipModifier* toolTooltip(QWidget* control, const ToolbarLook& look, ToolTooltipController& tooltips,
    const QString& title, const QString& keys)
{
    // Fixed strings are wrapped in lambdas that return the copies captured here.
    return toolTooltip(
        control, look, tooltips, [title] { return title; }, [keys] { return keys; });
}

#include "ui/settings/RecorderKeyMonitor.h"

#include "platform/HotkeyRegistry.h"
#include "platform/KeyMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

RecorderKeyMonitor::RecorderKeyMonitor(QWidget* window, Handler handler)
    : m_window(window)
    , m_handler(std::move(handler))
{
    HotkeyRegistry::shared().suspendGrabs();
    QCoreApplication::instance()->installEventFilter(this);
}

RecorderKeyMonitor::~RecorderKeyMonitor()
{
    stop();
}

void RecorderKeyMonitor::stop()
{
    if (!m_active)
        return;
    m_active = false;
    QCoreApplication::instance()->removeEventFilter(this);
    HotkeyRegistry::shared().resumeGrabs();
}

std::optional<KeyPress> RecorderKeyMonitor::pressFor(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return std::nullopt;
    default:
        break;
    }
    KeyPress press = KeyMonitor::fromQtKey(event.key(), event.modifiers());
    // The hotkeys grab the main keys; a keypad digit is another key.
    if (event.modifiers().testFlag(Qt::KeypadModifier))
        press.charactersIgnoringModifiers.clear();
    return press;
}

bool RecorderKeyMonitor::isForWindow(QObject* watched) const
{
    if (!m_window)
        return false;
    if (auto* window = qobject_cast<QWindow*>(watched))
        return window == m_window->windowHandle();
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window() == m_window;
    return false;
}

bool RecorderKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_active || !isForWindow(watched))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so no shortcut of the window fires; the key press follows and lands here.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    if (const auto press = pressFor(*static_cast<QKeyEvent*>(event))) {
        // The handler may stop this monitor and drop its owner's reference: keep a copy.
        const Handler handler = m_handler;
        handler(*press);
    }
    return true;
}

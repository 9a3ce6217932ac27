#include "ui/settings/RecorderKeyMonitor.h"

#include "platform/HotkeyRegistry.h"
#include "platform/KeyMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWindow>

#include <algorithm>

namespace {

// The monitors that hold a window's keyboard: several recordings may run in one window, and
// the grab ends with the last of them.
QList<const RecorderKeyMonitor*>& keyboardHolders()
{
    static QList<const RecorderKeyMonitor*> holders;
    return holders;
}

bool heldByOthers(const QWindow* window)
{
    return std::any_of(keyboardHolders().cbegin(), keyboardHolders().cend(),
        [window](const RecorderKeyMonitor* m) { return m->keyboardWindow() == window; });
}

} // namespace

RecorderKeyMonitor::RecorderKeyMonitor(HotkeyRegistry& hotkeys, QWidget* window, Handler handler)
    : m_hotkeys(hotkeys)
    , m_window(window)
    , m_handler(std::move(handler))
{
    m_hotkeys.suspendGrabs();
    QCoreApplication::instance()->installEventFilter(this);
    // Refused where another program holds the keyboard already, or the window is not on screen:
    // the keys then come as focus sends them.
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle && (heldByOthers(handle) || handle->setKeyboardGrabEnabled(true))) {
        m_keyboardWindow = handle;
        keyboardHolders().append(this);
    }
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
    keyboardHolders().removeOne(this);
    if (m_keyboardWindow && !heldByOthers(m_keyboardWindow))
        m_keyboardWindow->setKeyboardGrabEnabled(false);
    m_keyboardWindow = nullptr;
    QCoreApplication::instance()->removeEventFilter(this);
    m_hotkeys.resumeGrabs();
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

QString RecorderKeyMonitor::keyName(const QKeyEvent& event)
{
    const int keypad = event.modifiers().testFlag(Qt::KeypadModifier) ? int(Qt::KeypadModifier) : 0;
    return QKeySequence(event.key() | keypad).toString(QKeySequence::NativeText);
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
    const auto& keyEvent = *static_cast<QKeyEvent*>(event);
    if (const auto press = pressFor(keyEvent)) {
        // The handler may stop this monitor and drop its owner's reference: keep a copy.
        const Handler handler = m_handler;
        handler(*press, keyName(keyEvent));
    }
    return true;
}

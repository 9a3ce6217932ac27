/*
 * Keeps two lists of handlers, each tagged with a token, and feeds the local list from an
 * application-wide Qt event filter that turns each QKeyEvent into a KeyPress. Local delivery stops
 * at the first handler that returns true. Global delivery calls every handler and runs only when
 * something outside calls deliverGlobal. Both lists draw tokens from one counter, so removeMonitor
 * can search both without knowing which kind a token came from.
 */
#include "platform/KeyMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

quint64 KeyMonitor::addLocalMonitor(LocalHandler handler)
{
    // The filter is installed once, on the first local monitor, and only if an application object
    // exists; a monitor added before that object exists gets no keys from Qt until a later add
    // installs the filter.
    if (!m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
    }
    // Tokens start at 1 and only count up, so a removed token is never handed out again.
    const quint64 token = m_nextToken++;
    m_local.append({token, std::move(handler)});
    return token;
}

quint64 KeyMonitor::addGlobalMonitor(GlobalHandler handler)
{
    const quint64 token = m_nextToken++;
    m_global.append({token, std::move(handler)});
    return token;
}

void KeyMonitor::removeMonitor(quint64 token)
{
    m_local.removeIf([token](const auto& e) { return e.token == token; });
    m_global.removeIf([token](const auto& e) { return e.token == token; });
}

bool KeyMonitor::deliverLocal(const KeyPress& press)
{
    // Loops over a copy, so a handler that adds or removes monitors cannot disturb this loop; a
    // handler removed by an earlier one still sees this press.
    const auto handlers = m_local;
    for (const auto& e : handlers)
        if (e.handler(press))
            return true;
    return false;
}

void KeyMonitor::deliverGlobal(const KeyPress& press)
{
    const auto handlers = m_global;
    for (const auto& e : handlers)
        e.handler(press);
}

KeyPress KeyMonitor::fromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    KeyPress press;
    // Qt calls the Super key Meta on X11.
    if (modifiers & Qt::ShiftModifier)
        press.modifiers |= KeyModifier::shift;
    if (modifiers & Qt::ControlModifier)
        press.modifiers |= KeyModifier::control;
    if (modifiers & Qt::AltModifier)
        press.modifiers |= KeyModifier::option;
    if (modifiers & Qt::MetaModifier)
        press.modifiers |= KeyModifier::command;
    switch (key) {
    case Qt::Key_Backspace:
        press.named = NamedKey::deleteBackward;
        return press;
    case Qt::Key_Delete:
        press.named = NamedKey::deleteForward;
        return press;
    case Qt::Key_Escape:
        press.named = NamedKey::escape;
        return press;
    default:
        break;
    }
    // Printable Latin-1 keys carry their character as the key value; letters come upper case.
    if (key >= 0x20 && key <= 0xff)
        press.charactersIgnoringModifiers = QString(QChar(key)).toLower();
    return press;
}

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // Each key reaches the window first and then its widgets: look at it once, at the window.
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow*>(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The return value decides whether Qt drops the event, so a consuming local monitor keeps the
    // key from the window and its widgets.
    return deliverLocal(fromQtKey(key->key(), key->modifiers()));
}

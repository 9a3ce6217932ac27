/*
 * Keeps a record of role and level for each window, made on first use and dropped when the window
 * is destroyed, and hands these to applyRole and applyLevel. restack raises the visible windows in
 * rising level order, so the highest level ends in front. An application-wide event filter watches
 * show, hide and state changes of parentless windows. It works out whether any visible,
 * unminimized managed window of ours is up, and emits ownWindowsAboveCanvasesChanged only when
 * that answer changes.
 */
#include "platform/WindowSystem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <algorithm>

WindowSystem::WindowSystem()
{
    // Every road that opens a window of ours (menu, second start, dialogs, alerts) ends in one of
    // Qt's show events: watching them all leaves no road to bookkeep.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

WindowSystem::Info& WindowSystem::info(QWindow* window)
{
    auto it = m_windows.find(window);
    if (it == m_windows.end()) {
        // A new record starts at role normal and level 0, the same level that level() reports for
        // unknown windows.
        it = m_windows.insert(window, Info{window, WindowRole::normal, 0});
        // With m_lifetime as context, the connection ends when that object goes, so a later
        // destruction cannot call into a WindowSystem that no longer exists.
        QObject::connect(window, &QObject::destroyed, &m_lifetime, [this, window] { m_windows.remove(window); });
    }
    return *it;
}

void WindowSystem::prepare(QWindow* window, WindowRole role)
{
    if (!window)
        return;
    info(window).role = role;
    if (role == WindowRole::panel)
        window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    applyRole(window, role);
}

void WindowSystem::setLevel(QWindow* window, int level)
{
    if (!window)
        return;
    Info& i = info(window);
    const bool changed = i.level != level;
    i.level = level;
    // A hidden window only keeps the new level; willShow applies it when the window is next shown.
    if (changed && window->isVisible()) {
        applyLevel(window, level);
        restack();
    }
}

int WindowSystem::level(const QWindow* window) const
{
    const auto it = m_windows.constFind(window);
    return it == m_windows.constEnd() ? 0 : it->level;
}

void WindowSystem::setIgnoresMouseEvents(QWindow* window, bool ignores)
{
    // Changing the widget's flags would hide a shown window; the window handle's do not.
    if (!window || window->flags().testFlag(Qt::WindowTransparentForInput) == ignores)
        return;
    window->setFlag(Qt::WindowTransparentForInput, ignores);
    // Qt resets the input region with the flag: whatever this platform cut into it is cut again.
    if (window->isVisible())
        restack();
}

bool WindowSystem::ignoresMouseEvents(const QWindow* window) const
{
    return window && window->flags().testFlag(Qt::WindowTransparentForInput);
}

void WindowSystem::willShow(QWindow* window)
{
    if (!window)
        return;
    const Info& i = info(window);
    applyRole(window, i.role);
    applyLevel(window, i.level);
}

void WindowSystem::didShow(QWindow* window)
{
    if (window)
        restack();
}

void WindowSystem::restack()
{
    QList<Info> shown;
    for (const Info& i : std::as_const(m_windows))
        if (i.window && i.window->isVisible())
            shown.append(i);
    // Equal levels keep their hash order. Levels 1000, 0 and 1002 are raised as 0, 1000, 1002, so
    // the pop-up ends in front.
    std::stable_sort(shown.begin(), shown.end(), [](const Info& a, const Info& b) { return a.level < b.level; });
    for (const Info& i : shown)
        i.window->raise();
}

bool WindowSystem::isManaged(const QWindow* window) const
{
    // Windows that bypass the window manager, pop-ups and tooltips are never managed. A window
    // never prepared counts as managed; a prepared one counts only with role normal.
    if (!window || window->flags().testFlag(Qt::X11BypassWindowManagerHint) || window->type() == Qt::Popup
        || window->type() == Qt::ToolTip)
        return false;
    const auto it = m_windows.constFind(window);
    return it == m_windows.constEnd() || it->role == WindowRole::normal;
}

bool WindowSystem::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // During its Hide event a window still reports itself visible, so it is passed on to be left
    // out. The filter returns false, so every event still reaches its target.
    if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange) && watched->isWindowType()
        && !watched->parent())
        ownWindowChanged(type == QEvent::Hide ? static_cast<QWindow*>(watched) : nullptr);
    return false;
}

void WindowSystem::ownWindowChanged(const QWindow* hiding)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    setOwnWindowsAboveCanvases(std::any_of(windows.cbegin(), windows.cend(), [&](const QWindow* w) {
        return w != hiding && w->isVisible() && isManaged(w) && !w->windowStates().testFlag(Qt::WindowMinimized);
    }));
}

void WindowSystem::setOwnWindowsAboveCanvases(bool above)
{
    // No signal when the answer is unchanged, since show and state events often repeat it.
    if (m_ownWindowsAboveCanvases == above)
        return;
    m_ownWindowsAboveCanvases = above;
    emit ownWindowsAboveCanvasesChanged(above);
}

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWindow>

// What a window of the overlay is, for the desktop's window manager.
enum class WindowRole {
    // Full-screen canvas: on every desktop, out of the task bar and pager, takes focus.
    canvas,
    // Toolbar and cut-and-move panels: like the canvas, but never takes keyboard focus.
    panel,
    // Settings and onboarding: ordinary windows.
    normal,
};

// Levels, stacking and mouse pass-through of our windows. This base does everything that Qt
// alone can do; the X11 form adds the window-manager hints.
class WindowSystem : public QObject {
    Q_OBJECT

public:
    WindowSystem();
    ~WindowSystem() override = default;

    // Once, after the native window exists and before it is first shown.
    void prepare(QWindow* window, WindowRole role);

    void setLevel(QWindow* window, int level);
    int level(const QWindow* window) const;

    // Clicks pass through to whatever lies below; the window stays shown.
    void setIgnoresMouseEvents(QWindow* window, bool ignores);
    bool ignoresMouseEvents(const QWindow* window) const;

    // Around every show of a prepared window (the window manager forgets hints on unmap).
    void willShow(QWindow* window);
    void didShow(QWindow* window);

    // Raises our shown windows in level order, so equal hints still stack as the levels say.
    virtual void restack();

    virtual void activateApplication() { }

    // Whether a window of ours that the window manager manages (settings, tutorial, dialogs) is
    // on the screen now: shown and not minimized. While one is, the canvases lie below it.
    bool ownWindowsAboveCanvases() const { return m_ownWindowsAboveCanvases; }

    // Only `region` (window coordinates) takes the pointer; clicks elsewhere reach what lies
    // below. Where the desktop cannot do this the whole window takes them.
    virtual void setInputRegion(QWindow*, const QRegion&) { }

signals:
    void ownWindowsAboveCanvasesChanged(bool above);

protected:
    virtual void applyRole(QWindow*, WindowRole) { }
    virtual void applyLevel(QWindow*, int) { }
    // A top-level window of ours was shown, hidden, minimized or restored. This base reads
    // Qt's view of it; the X11 form reads the server's.
    virtual void ownWindowChanged(const QWindow* hiding);
    void setOwnWindowsAboveCanvases(bool above);
    // Canvases and panels stay out of the window manager's hands; the rest it manages.
    bool isManaged(const QWindow* window) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    struct Info {
        QPointer<QWindow> window;
        WindowRole role = WindowRole::normal;
        int level = 0;
    };
    QHash<const QWindow*, Info> m_windows;

private:
    Info& info(QWindow* window);

    // Disconnects the windows' destruction hooks when this system goes before its windows.
    QObject m_lifetime;
    bool m_ownWindowsAboveCanvases = false;
};

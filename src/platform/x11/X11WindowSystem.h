#pragma once

#include "platform/WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QRegion>
#include <QSet>
#include <QTimer>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

// Levels on X11. The windows the window manager manages (settings, tutorial, dialogs) carry
// them as hints: _NET_WM_STATE_ABOVE from the floating level up, sticky, out of the task bar.
// The canvases and panels bypass the window manager, so no desktop's rules on work areas,
// layers or inactive tool windows apply to them; we stack them ourselves whenever the
// server's stacking order changes.
class X11WindowSystem final : public WindowSystem, public QAbstractNativeEventFilter {
public:
    X11WindowSystem(xcb_connection_t* connection, std::uint32_t root);

    void setInputRegion(QWindow* window, const QRegion& region) override;
    void restack() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    void applyRole(QWindow* window, WindowRole role) override;
    void applyLevel(QWindow* window, int level) override;
    void ownWindowChanged(const QWindow* hiding) override;

private:
    std::uint32_t atom(const QByteArray& name);
    void changeState(QWindow* window, std::uint32_t state, bool on);
    // The child of the root that holds `window`: itself, or the window manager's frame.
    std::uint32_t topLevelOf(std::uint32_t window);
    void restackSoon();
    // The window manager has it mapped and neither minimized nor withdrawn, whatever Qt thinks.
    bool onScreen(std::uint32_t window);
    // Some window managers (IceWM) frame the windows they manage in override-redirect windows:
    // such a frame holds a client with WM_STATE a level or two down, a popup does not.
    bool framesClient(std::uint32_t window);
    struct Ours {
        int level = 0;
        bool movable = false;
        // Set for a canvas: the pointer passes through it where a higher window of ours lies.
        QWindow* canvas = nullptr;
    };
    void restackChildrenOf(std::uint32_t root, const QHash<std::uint32_t, Ours>& ours);
    void cutInputHoles(const QHash<std::uint32_t, Ours>& ours);
    // Sets the window's shape of `kind` to all of it but `holes`, unless `given` holds that already.
    void setShapeHoles(std::uint32_t window, std::uint8_t kind, const QSize& size, const QRegion& holes,
        QHash<std::uint32_t, QRegion>& given);

    xcb_connection_t* m_connection;
    // Where the window manager hears our requests.
    std::uint32_t m_root;
    // Every X screen's root.
    std::vector<std::uint32_t> m_roots;
    QHash<QByteArray, std::uint32_t> m_atoms;
    bool m_restackPending = false;
    QTimer m_lookAgain;
    // The parts of each canvas that let the pointer through, as last given to the server.
    QHash<std::uint32_t, QRegion> m_inputHoles;
    // The parts of each canvas that show nothing, for the same reason.
    QHash<std::uint32_t, QRegion> m_shownHoles;
    // Override-redirect frames found so far, until they are destroyed.
    QSet<std::uint32_t> m_frames;
};

#include "platform/x11/X11WindowSystem.h"

#include "platform/WindowLevel.h"
#include "platform/WindowStacking.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;
// Qt's own menus, popups and tooltips sit above everything else of ours.
constexpr int kPopupMenuLevel = 2000;
// WM_STATE's first field, as the window manager keeps it on the windows it manages.
constexpr std::uint32_t kNormalState = 1;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
} // namespace

X11WindowSystem::X11WindowSystem(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection)
    , m_root(root)
{
    m_lookAgain.setSingleShot(true);
    m_lookAgain.setInterval(500);
    QObject::connect(&m_lookAgain, &QTimer::timeout, [this] { restack(); });
    // A display of several X screens has a root for each, and canvases on each of them.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        m_roots.push_back(it.data->root);
    if (std::find(m_roots.cbegin(), m_roots.cend(), root) == m_roots.cend())
        m_roots.push_back(root);
    // Every change of each root's stacking order reaches us, on top of what Qt selected.
    for (const xcb_window_t r : m_roots) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, r), nullptr), &std::free);
        const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, r, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(connection);
}

std::uint32_t X11WindowSystem::atom(const QByteArray& name)
{
    if (const auto it = m_atoms.constFind(name); it != m_atoms.constEnd())
        return *it;
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(name.size()), name.data()), nullptr),
        &std::free);
    const std::uint32_t value = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    m_atoms.insert(name, value);
    return value;
}

void X11WindowSystem::applyRole(QWindow* window, WindowRole role)
{
    if (role == WindowRole::normal || window->isVisible())
        return;
    // Written on the unmapped window: Qt merges its own states into these when it maps it.
    const xcb_window_t id = xcb_window_t(window->winId());
    std::vector<xcb_atom_t> states{
        atom("_NET_WM_STATE_STICKY"), atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    if (level(window) >= 3)
        states.push_back(atom("_NET_WM_STATE_ABOVE"));
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
        std::uint32_t(states.size()), states.data());
    xcb_change_property(
        m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    xcb_flush(m_connection);
}

void X11WindowSystem::changeState(QWindow* window, std::uint32_t state, bool on)
{
    const xcb_window_t id = xcb_window_t(window->winId());
    if (!window->isVisible()) {
        // Unmapped: the property itself, which the window manager reads when it maps it.
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection,
                xcb_get_property(m_connection, 0, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024), nullptr),
            &std::free);
        std::vector<xcb_atom_t> states;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            states.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        }
        std::erase(states, state);
        if (on)
            states.push_back(state);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
            std::uint32_t(states.size()), states.data());
        xcb_flush(m_connection);
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = on ? kStateAdd : kStateRemove;
    message.data.data32[1] = state;
    message.data.data32[2] = 0;
    message.data.data32[3] = kSourceApplication;
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

void X11WindowSystem::applyLevel(QWindow* window, int level)
{
    changeState(window, atom("_NET_WM_STATE_ABOVE"), level >= 3);
}

void X11WindowSystem::setInputRegion(QWindow* window, const QRegion& region)
{
    if (!window)
        return;
    const qreal scale = window->devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region)
        rects.push_back({std::int16_t(r.x() * scale), std::int16_t(r.y() * scale), std::uint16_t(r.width() * scale),
            std::uint16_t(r.height() * scale)});
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
        xcb_window_t(window->winId()), 0, 0, std::uint32_t(rects.size()), rects.data());
    xcb_flush(m_connection);
}

std::uint32_t X11WindowSystem::topLevelOf(std::uint32_t window)
{
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

bool X11WindowSystem::onScreen(std::uint32_t window)
{
    const auto attributesCookie = xcb_get_window_attributes(m_connection, window);
    const auto wmStateCookie = xcb_get_property(m_connection, 0, window, atom("WM_STATE"), XCB_ATOM_ANY, 0, 2);
    const auto netStateCookie
        = xcb_get_property(m_connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024);
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, attributesCookie, nullptr), &std::free);
    const Reply<xcb_get_property_reply_t> wmState(
        xcb_get_property_reply(m_connection, wmStateCookie, nullptr), &std::free);
    const Reply<xcb_get_property_reply_t> netState(
        xcb_get_property_reply(m_connection, netStateCookie, nullptr), &std::free);
    // Until the window manager says Normal it has not put the window on the screen; a window
    // embedded elsewhere (the tray icon) never gets a state at all.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !wmState || wmState->format != 32
        || xcb_get_property_value_length(wmState.get()) < 4
        || *static_cast<const std::uint32_t*>(xcb_get_property_value(wmState.get())) != kNormalState)
        return false;
    if (netState && netState->format == 32) {
        const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(netState.get()));
        const int count = xcb_get_property_value_length(netState.get()) / 4;
        if (std::find(states, states + count, atom("_NET_WM_STATE_HIDDEN")) != states + count)
            return false;
    }
    return true;
}

bool X11WindowSystem::framesClient(std::uint32_t window)
{
    if (m_frames.contains(window))
        return true;
    // Two rounds of replies whatever the number of children: frame, then its children, then theirs.
    std::vector<xcb_window_t> level{window};
    for (int depth = 0; depth < 2 && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t w : level)
            trees.push_back(xcb_query_tree(m_connection, w));
        std::vector<xcb_window_t> children;
        for (xcb_query_tree_cookie_t cookie : trees) {
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_connection, cookie, nullptr), &std::free);
            if (!tree)
                continue;
            const xcb_window_t* list = xcb_query_tree_children(tree.get());
            children.insert(children.end(), list, list + xcb_query_tree_children_length(tree.get()));
        }
        std::vector<xcb_get_property_cookie_t> states;
        for (xcb_window_t w : children)
            states.push_back(xcb_get_property(m_connection, 0, w, atom("WM_STATE"), XCB_ATOM_ANY, 0, 0));
        bool found = false;
        for (xcb_get_property_cookie_t cookie : states) {
            const Reply<xcb_get_property_reply_t> state(
                xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
            found = found || (state && state->type != XCB_ATOM_NONE);
        }
        if (found) {
            m_frames.insert(window);
            return true;
        }
        level = std::move(children);
    }
    return false;
}

void X11WindowSystem::ownWindowChanged(const QWindow*)
{
    // The server has the last word: it is read once the window manager has answered.
    restackSoon();
}

void X11WindowSystem::restack()
{
    m_restackPending = false;
    QHash<xcb_window_t, Ours> ours;
    bool managedShown = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || !window->handle())
            continue;
        const auto it = m_windows.constFind(window);
        const bool bypasses = window->flags().testFlag(Qt::X11BypassWindowManagerHint) || window->type() == Qt::Popup
            || window->type() == Qt::ToolTip;
        const xcb_window_t id = xcb_window_t(window->winId());
        // A minimized or withdrawn window covers nothing: the canvases need not make way for it.
        if (isManaged(window)) {
            if (!onScreen(id))
                continue;
            managedShown = true;
        }
        const xcb_window_t top = bypasses ? id : topLevelOf(id);
        if (top == XCB_WINDOW_NONE)
            continue;
        if (it != m_windows.constEnd())
            ours.insert(top, {it->level, bypasses, it->role == WindowRole::canvas ? window : nullptr});
        else
            // A dialog or alert of ours that nobody levelled floats above the overlay.
            ours.insert(top, {bypasses ? kPopupMenuLevel : WindowLevel::popUp, false, nullptr});
    }
    if (managedShown != ownWindowsAboveCanvases()) {
        // Those listening set the canvases' levels anew, which restacks with them; what was
        // gathered here is out of date by then.
        setOwnWindowsAboveCanvases(managedShown);
        restack();
        return;
    }
    if (ours.isEmpty())
        return;
    // Each screen's windows are stacked among themselves: a window never leaves its root.
    for (const xcb_window_t root : m_roots)
        restackChildrenOf(root, ours);
    // While a managed window of ours lies above the canvases, look again now and then: a window
    // manager that restacks it on its own terms does not always say so in a way we hear.
    const bool managedAbove = std::any_of(ours.cbegin(), ours.cend(), [&](const Ours& o) {
        return !o.movable
            && std::any_of(ours.cbegin(), ours.cend(), [&](const Ours& m) { return m.movable && m.level < o.level; });
    });
    if (managedAbove && !m_lookAgain.isActive())
        m_lookAgain.start();
    cutInputHoles(ours);
    xcb_flush(m_connection);
}

void X11WindowSystem::restackChildrenOf(std::uint32_t root, const QHash<std::uint32_t, Ours>& ours)
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr), &std::free);
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_get_window_attributes(m_connection, children[i]));
    std::vector<WindowStacking::Window> stack;
    for (int i = 0; i < count; ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, cookies[std::size_t(i)], nullptr), &std::free);
        if (const auto it = ours.constFind(children[i]); it != ours.constEnd()) {
            stack.push_back({children[i],
                it->movable ? WindowStacking::Kind::ourMovable : WindowStacking::Kind::ourFixed, it->level});
            continue;
        }
        // Unmapped windows cover nothing; an input-only one still takes clicks.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const bool unmanaged = attributes->override_redirect && !framesClient(children[i]);
        stack.push_back({children[i],
            unmanaged ? WindowStacking::Kind::foreignUnmanaged : WindowStacking::Kind::foreignManaged, 0});
    }
    const std::vector<WindowStacking::Move> moves = WindowStacking::plan(stack);
    for (const WindowStacking::Move& move : moves) {
        if (move.below == 0) {
            const std::uint32_t values[] = {XCB_STACK_MODE_ABOVE};
            xcb_configure_window(m_connection, move.window, XCB_CONFIG_WINDOW_STACK_MODE, values);
        } else {
            const std::uint32_t values[] = {move.below, XCB_STACK_MODE_BELOW};
            xcb_configure_window(
                m_connection, move.window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        }
    }
}

void X11WindowSystem::cutInputHoles(const QHash<xcb_window_t, Ours>& ours)
{
    // A window manager restacks a window it manages on its own terms, on a click for one, and
    // only then do we put the canvases back below it. The canvases let the pointer through
    // wherever one of our higher windows lies, so that such a click still reaches that window.
    QHash<xcb_window_t, xcb_get_geometry_cookie_t> cookies;
    for (auto it = ours.constBegin(); it != ours.constEnd(); ++it)
        cookies.insert(it.key(), xcb_get_geometry(m_connection, it.key()));
    QHash<xcb_window_t, QRect> frames;
    // Each window's root: windows of different X screens never cover one another.
    QHash<xcb_window_t, xcb_window_t> roots;
    for (auto it = cookies.constBegin(); it != cookies.constEnd(); ++it) {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, it.value(), nullptr), &std::free);
        if (!geometry)
            continue;
        frames.insert(it.key(),
            QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                geometry->height + 2 * geometry->border_width));
        roots.insert(it.key(), geometry->root);
    }
    for (auto it = ours.constBegin(); it != ours.constEnd(); ++it) {
        QWindow* canvas = it->canvas;
        if (!canvas || !frames.contains(it.key()))
            continue;
        const xcb_window_t id = it.key();
        const QRect frame = frames.value(id);
        QRegion holes;
        for (auto other = ours.constBegin(); other != ours.constEnd(); ++other)
            if (!other->movable && other->level > it->level && frames.contains(other.key())
                && roots.value(other.key()) == roots.value(id))
                holes += frames.value(other.key()).intersected(frame).translated(-frame.topLeft());
        // A window manager that composites the screen itself (mutter, KWin) paints every window it
        // leaves alone above the ones it manages, whatever the server's stacking says; so the
        // canvas shows nothing where such a window of ours lies, and it looks stacked below it.
        setShapeHoles(id, XCB_SHAPE_SK_BOUNDING, frame.size(), holes, m_shownHoles);
        // Passing everything through already (interact mode): Qt's empty input region stands.
        if (canvas->flags().testFlag(Qt::WindowTransparentForInput)) {
            m_inputHoles.remove(id);
            continue;
        }
        setShapeHoles(id, XCB_SHAPE_SK_INPUT, frame.size(), holes, m_inputHoles);
    }
}

void X11WindowSystem::setShapeHoles(std::uint32_t window, std::uint8_t kind, const QSize& size, const QRegion& holes,
    QHash<std::uint32_t, QRegion>& given)
{
    const QRegion before = given.value(window);
    if (given.contains(window) && before == holes)
        return;
    given.insert(window, holes);
    // mutter keeps the last holes of a bounding shape that is taken away, so that one is set to
    // the whole window instead.
    if (holes.isEmpty() && kind == XCB_SHAPE_SK_INPUT) {
        xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
    } else {
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& r : QRegion(QRect(QPoint(0, 0), size)) - holes)
            rects.push_back(
                {std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height())});
        xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
            std::uint32_t(rects.size()), rects.data());
    }
    // The server drops what is drawn into a hole of the bounding shape, so once a hole closes
    // the window paints itself again.
    if (kind == XCB_SHAPE_SK_BOUNDING && !(before - holes).isEmpty())
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->handle() && xcb_window_t(w->winId()) == window)
                w->requestUpdate();
}

void X11WindowSystem::restackSoon()
{
    // A burst of changes (a window manager restacking many frames) is answered once.
    if (m_restackPending)
        return;
    m_restackPending = true;
    QTimer::singleShot(0, [this] {
        if (m_restackPending)
            restack();
    });
}

bool X11WindowSystem::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    // A window of ours that goes away leaves holes in the canvases that must close again.
    case XCB_DESTROY_NOTIFY:
        m_frames.remove(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        [[fallthrough]];
    case XCB_CONFIGURE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
        // These all begin alike: the window whose children changed comes first.
        if (const xcb_window_t parent = reinterpret_cast<const xcb_map_notify_event_t*>(event)->event;
            std::find(m_roots.cbegin(), m_roots.cend(), parent) != m_roots.cend())
            restackSoon();
        break;
    // The window manager minimizes, restores and withdraws a window of ours by its state.
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom == atom("WM_STATE") || change->atom == atom("_NET_WM_STATE"))
            restackSoon();
        break;
    }
    default:
        break;
    }
    return false;
}

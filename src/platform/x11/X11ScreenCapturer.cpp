/*
 * Captures a rectangle of the screen by reading the root window of the X screen it lies on with
 * GetImage. capture() first picks the target root and asks whether a compositor owns that screen's
 * selection. When one does, it sets the opacity of the excluded windows and their frames to zero,
 * then schedules read() after kSettleMs. The original opacities stay in m_saved until m_underWay
 * counts the last pending capture down to zero. read() turns the logical rectangle into device
 * pixels, clips it to the root and copies the rows into a black QImage.
 */
#include "platform/x11/X11ScreenCapturer.h"

#include "platform/Scheduler.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates replies with malloc, so each one is released with std::free.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The screen the rectangle lies on, for its pixel density.
QScreen* screenFor(const QRect& rect)
{
    // Takes the first screen that overlaps, not the one with the largest overlap. Falls back to
    // the primary screen when none overlaps.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(rect))
            return screen;
    return QGuiApplication::primaryScreen();
}

// A screen's top-left corner is the same in device-independent and in device pixels; only the
// distances from it are scaled.
QRect toDevicePixels(const QRect& rect, const QScreen* screen)
{
    if (!screen)
        return rect;
    // Example: a screen at (1920,0) with ratio 2, and a rect at (2020,100) of size 300x200. The
    // device rect starts at (1920+100*2, 0+100*2) = (2120,200) and has size 600x400.
    const double ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const QPointF topLeft = QPointF(origin) + QPointF(rect.topLeft() - origin) * ratio;
    return QRect(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))),
        QSize(int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio))));
}

} // namespace

X11ScreenCapturer::X11ScreenCapturer(
    xcb_connection_t* connection, std::uint32_t root, int screenNumber, Scheduler& scheduler)
    : ScreenCapturer(scheduler)
    , m_connection(connection)
    , m_root(root)
    , m_screenNumber(screenNumber)
{
}

std::uint32_t X11ScreenCapturer::atom(const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    // only_if_exists is 0, so the server creates a missing atom. XCB_ATOM_NONE comes back only
    // when the request fails.
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

X11ScreenCapturer::Target X11ScreenCapturer::targetFor(const QRect& rect, const QWindow* on)
{
    // Fallback: the root given at construction, with the screen chosen from the rectangle.
    const Target primary{m_root, m_screenNumber, screenFor(rect)};
    if (!on || !on->handle())
        return primary;
    // The root the window lies on, and that root's place among the server's screens.
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, xcb_window_t(on->winId())), nullptr),
        &std::free);
    if (!geometry)
        return primary;
    int number = 0;
    // The count of roots in setup order is the X screen number used in the compositor selection
    // name.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it), ++number)
        if (it.data->root == geometry->root)
            return {geometry->root, number, on->screen()};
    return primary;
}

bool X11ScreenCapturer::compositorRuns(int screenNumber)
{
    // A compositor owns _NET_WM_CM_S<n> for screen n, so no owner means nothing composites that
    // screen.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom(name.constData())), nullptr),
        &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// The window manager's frame around a client: its ancestor just below the root.
std::uint32_t X11ScreenCapturer::frameOf(std::uint32_t window)
{
    xcb_window_t current = window;
    // The walk goes up at most 16 levels and returns the window it has reached by then.
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, current), nullptr), &std::free);
        // When the query fails, the current window is returned, so a failed lookup yields the
        // client itself.
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
            return current;
        current = tree->parent;
    }
    return current;
}

void X11ScreenCapturer::hide(const QList<QWindow*>& windows)
{
    const xcb_atom_t opacityAtom = atom("_NET_WM_WINDOW_OPACITY");
    for (QWindow* window : windows) {
        if (!window || !window->isVisible())
            continue;
        const auto client = xcb_window_t(window->winId());
        // Compositors read the opacity from the window they draw: the client where the window
        // manager composites itself, the frame under a separate compositor.
        QList<xcb_window_t> targets{client};
        if (const xcb_window_t frame = frameOf(client); frame != client)
            targets.append(frame);
        for (const xcb_window_t target : targets) {
            // Only the first hide of a window saves its value. A second hide during overlapping
            // captures would otherwise save the zero.
            if (!m_saved.contains(target)) {
                Reply<xcb_get_property_reply_t> old(
                    xcb_get_property_reply(m_connection,
                        xcb_get_property(m_connection, 0, target, opacityAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
                    &std::free);
                Hidden entry{target, false, 0};
                // Only a single 32-bit value counts as a prior opacity. In any other case the
                // property is deleted on restore.
                if (old && old->format == 32 && xcb_get_property_value_length(old.get()) == 4) {
                    entry.hadOpacity = true;
                    std::memcpy(&entry.opacity, xcb_get_property_value(old.get()), 4);
                }
                m_saved.insert(target, entry);
            }
            // An opacity of 0 is fully transparent to the compositor.
            constexpr std::uint32_t kTransparent = 0;
            xcb_change_property(
                m_connection, XCB_PROP_MODE_REPLACE, target, opacityAtom, XCB_ATOM_CARDINAL, 32, 1, &kTransparent);
        }
    }
    // The flush sends the changes before the settle delay starts counting.
    xcb_flush(m_connection);
}

void X11ScreenCapturer::restoreAll()
{
    const xcb_atom_t opacityAtom = atom("_NET_WM_WINDOW_OPACITY");
    // as_const keeps the loop from detaching the hash.
    for (const Hidden& entry : std::as_const(m_saved)) {
        if (entry.hadOpacity)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, entry.window, opacityAtom, XCB_ATOM_CARDINAL, 32,
                1, &entry.opacity);
        else
            xcb_delete_property(m_connection, entry.window, opacityAtom);
    }
    m_saved.clear();
    xcb_flush(m_connection);
}

std::optional<QImage> X11ScreenCapturer::read(const QRect& rect, const Target& target)
{
    const QScreen* screen = target.screen;
    const QRect wanted = toDevicePixels(rect, screen);
    // For example, a rectangle of zero width.
    if (wanted.isEmpty())
        return std::nullopt;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, target.root), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    // The root refuses a read that reaches past its edges; what lies outside stays black.
    const QRect readable = wanted & QRect(0, 0, geometry->width, geometry->height);
    // The rectangle lies wholly outside the root.
    if (readable.isEmpty())
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target.root, std::int16_t(readable.x()),
                std::int16_t(readable.y()), std::uint16_t(readable.width()), std::uint16_t(readable.height()), ~0u),
            &error),
        &std::free);
    // The error is only freed. A failed read shows up as a null reply.
    std::free(error);
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // True colour at 24 or 32 bits in 32-bit pixels, least significant byte first: what every
    // current server offers on its root.
    if (!image || (image->depth != 24 && image->depth != 32) || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    const int bytes = xcb_get_image_data_length(image.get());
    // Assumes 32-bit pixels with no row padding. For example, 300 pixels wide gives 1200 bytes per
    // row, and a shorter reply is refused.
    const qsizetype stride = qsizetype(readable.width()) * 4;
    if (bytes < stride * readable.height())
        return std::nullopt;
    QImage picture(wanted.size(), QImage::Format_RGB32);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::black);
    // The server leaves the pad byte of a 24-bit pixel undefined; the image wants it opaque.
    const std::uint8_t* data = xcb_get_image_data(image.get());
    // This is where the readable part sits inside the wanted one. If wanted starts at x = -50 and
    // readable at 0, the offset is 50, and the first 50 columns stay black.
    const QPoint offset = readable.topLeft() - wanted.topLeft();
    for (int y = 0; y < readable.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        auto* to = reinterpret_cast<std::uint32_t*>(picture.scanLine(y + offset.y())) + offset.x();
        for (int x = 0; x < readable.width(); ++x)
            to[x] = from[x] | 0xff000000u;
    }
    // Gives the picture the logical size of the rectangle.
    picture.setDevicePixelRatio(screen ? screen->devicePixelRatio() : 1.0);
    return picture;
}

void X11ScreenCapturer::capture(
    const QRect& rect, const QWindow* on, const QList<QWindow*>& excluded, QObject* context, Completion done)
{
    const Target target = targetFor(rect, on);
    // Without a compositor nothing is hidden and the read is scheduled with no delay.
    const bool composited = compositorRuns(target.screenNumber);
    if (composited)
        hide(excluded);
    // Counted before scheduling, and counted down in the callback, so restoreAll waits for every
    // overlapping capture.
    ++m_underWay;
    const auto delay = std::chrono::milliseconds(composited ? kSettleMs : 0);
    // Our windows come back even when the one who asked is gone.
    m_scheduler.after(delay, &m_lifetime,
        [this, rect, target, watched = QPointer<QObject>(context), unwatched = !context, done = std::move(done)] {
            // The read happens before the restore, while the excluded windows are still
            // transparent.
            std::optional<QImage> picture = read(rect, target);
            if (--m_underWay == 0)
                restoreAll();
            // A QPointer turns null when its object is destroyed. done therefore runs when no
            // context was given, or when the given one still exists.
            if (unwatched || watched)
                done(std::move(picture));
        });
}

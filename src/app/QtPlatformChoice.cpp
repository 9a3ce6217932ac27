#include "app/QtPlatformChoice.h"

#include "platform/x11/X11Connection.h"

#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <utility>

std::optional<QByteArray> QtPlatformChoice::forced(const QByteArray& display, const QByteArray& qpaPlatform)
{
    if (!qpaPlatform.trimmed().isEmpty() || display.trimmed().isEmpty())
        return std::nullopt;
    return QByteArray("xcb");
}

namespace {

// Set for Qt alone, each unless the user set it.
constexpr const char* kForQtOnly[] = {
    // The backing store's shared-memory image makes Qt wait for the X server once a frame before
    // it paints again; what a drag repaints is small enough to send over the socket.
    "QT_XCB_NO_MITSHM",
    // Qt's own event loop: GLib's takes more locks and system calls for each batch of X events
    // the xcb reader thread hands over, and a drag is one batch per pointer motion.
    "QT_NO_GLIB",
};
QList<QByteArray> g_setByUs;

} // namespace

bool QtPlatformChoice::apply()
{
    for (const char* name : kForQtOnly) {
        if (!qEnvironmentVariableIsSet(name)) {
            qputenv(name, "1");
            g_setByUs.append(name);
        }
    }
    const QByteArray display = qgetenv("DISPLAY");
    const auto platform = forced(display, qgetenv("QT_QPA_PLATFORM"));
    if (!platform)
        return true;
    // Qt would abort with a core dump; one line says it better.
    if (!X11Connection(display).isValid()) {
        std::fprintf(stderr, "Markora cannot reach the X display \"%s\" (DISPLAY)\n", display.constData());
        return false;
    }
    qputenv("QT_QPA_PLATFORM", *platform);
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::printf("ℹ️ Wayland session: Markora runs through XWayland\n");
        std::fflush(stdout);
    }
    return true;
}

void QtPlatformChoice::started()
{
    // Read as the X connection and the event loop start; programs we start get their own choice back.
    for (const QByteArray& name : std::exchange(g_setByUs, {}))
        qunsetenv(name.constData());
}

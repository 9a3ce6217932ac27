#include "app/QtPlatformChoice.h"

#include "platform/x11/X11Connection.h"

#include <QtGlobal>

#include <cstdio>

std::optional<QByteArray> QtPlatformChoice::forced(const QByteArray& display, const QByteArray& qpaPlatform)
{
    if (!qpaPlatform.trimmed().isEmpty() || display.trimmed().isEmpty())
        return std::nullopt;
    return QByteArray("xcb");
}

namespace {
bool g_shmOffByUs = false;
}

bool QtPlatformChoice::apply()
{
    // The backing store's shared-memory image makes Qt wait for the X server once a frame
    // before it paints again; what a drag repaints is small enough to send over the socket.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
        g_shmOffByUs = true;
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
    // Read as the X connection opens; programs we start get their own choice back.
    if (g_shmOffByUs)
        qunsetenv("QT_XCB_NO_MITSHM");
    g_shmOffByUs = false;
}

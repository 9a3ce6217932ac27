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

bool QtPlatformChoice::apply()
{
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

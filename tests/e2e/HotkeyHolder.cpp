// Another program that holds Super+Shift+P, so that Markora's registration of it fails.
#include "platform/HotkeyRegistry.h"
#include "platform/x11/X11Platform.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (!X11Platform::install()) {
        std::fprintf(stderr, "needs an X11 display\n");
        return 2;
    }
    const HotkeyCombination superShiftP{NamedKey::none, U'p', KeyModifier::command | KeyModifier::shift};
    const int status = HotkeyRegistry::shared().registerHotKey(superShiftP, 1, nullptr);
    std::printf(status == HotkeyRegistry::kNoError ? "holding\n" : "failed %d\n", status);
    std::fflush(stdout);
    return status == HotkeyRegistry::kNoError ? QGuiApplication::exec() : 1;
}

// Another program that holds Super+Shift+P, so that Markora's registration of it fails. With
// --xinput it holds it as some desktops do, through an XInput 2 passive grab of the master
// keyboard, which a core grab does not collide with.
#include "platform/HotkeyRegistry.h"
#include "platform/x11/X11Platform.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Super (Mod4) and Shift on the P key, as the server's current map has it.
int holdThroughXInput()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(c,
            xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr),
        &std::free);
    if (!map)
        return 1;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    xcb_keycode_t p = 0;
    for (int code = setup->min_keycode; code <= setup->max_keycode && !p; ++code)
        if (syms[(code - setup->min_keycode) * map->keysyms_per_keycode] == 'p')
            p = xcb_keycode_t(code);
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
    const std::uint32_t modifiers = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
    const xcb_input_device_id_t masterKeyboard = 3;
    std::unique_ptr<xcb_input_xi_passive_grab_device_reply_t, decltype(&std::free)> reply(
        xcb_input_xi_passive_grab_device_reply(c,
            xcb_input_xi_passive_grab_device(c, XCB_CURRENT_TIME, root, XCB_NONE, p, masterKeyboard, 1, 1,
                XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, 0, &mask,
                &modifiers),
            nullptr),
        &std::free);
    return p && reply && reply->num_modifiers == 0 ? HotkeyRegistry::kNoError : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (!X11Platform::install()) {
        std::fprintf(stderr, "needs an X11 display\n");
        return 2;
    }
    int status = 0;
    if (argc > 1 && std::strcmp(argv[1], "--xinput") == 0) {
        status = holdThroughXInput();
    } else {
        const HotkeyCombination superShiftP{NamedKey::none, U'p', KeyModifier::command | KeyModifier::shift};
        status = HotkeyRegistry::shared().registerHotKey(superShiftP, 1, nullptr);
    }
    std::printf(status == HotkeyRegistry::kNoError ? "holding\n" : "failed %d\n", status);
    std::fflush(stdout);
    return status == HotkeyRegistry::kNoError ? QGuiApplication::exec() : 1;
}

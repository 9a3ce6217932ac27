// Questions about an X display that the command-line tools cannot ask, and input they cannot
// time.
//   markora_x11_probe compositing       exits 0 while a compositing manager owns the screen
//   markora_x11_probe release-then-hotkey
//                                       releases mouse button 1, then types Super+Shift+P at
//                                       once; prints "gap MS", the milliseconds between
//   markora_x11_probe keyboard-grabbed  exits 0 while another client holds an active keyboard
//                                       grab (a grab of our own would be let go at once)

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool compositing(xcb_connection_t* c)
{
    const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    xcb_get_selection_owner_reply_t* owner
        = atom ? xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr) : nullptr;
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    std::free(atom);
    return owned;
}

// The first key code that types `keysym` without a modifier; 0 when none does.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count && !found; ++i)
        if (syms[i * map->keysyms_per_keycode] == keysym)
            found = xcb_keycode_t(setup->min_keycode + i);
    std::free(map);
    return found;
}

void sync(xcb_connection_t* c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int releaseThenHotkey(xcb_connection_t* c)
{
    const xcb_keycode_t super = keycodeOf(c, 0xffeb), shift = keycodeOf(c, 0xffe1), p = keycodeOf(c, 0x70);
    if (!super || !shift || !p) {
        std::fprintf(stderr, "no key codes for Super_L, Shift_L and p\n");
        return 2;
    }
    const auto fake = [c](std::uint8_t type, std::uint8_t detail) {
        xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    };
    fake(XCB_BUTTON_RELEASE, 1);
    sync(c);
    const auto released = std::chrono::steady_clock::now();
    for (const xcb_keycode_t key : {super, shift, p})
        fake(XCB_KEY_PRESS, key);
    for (const xcb_keycode_t key : {p, shift, super})
        fake(XCB_KEY_RELEASE, key);
    sync(c);
    const auto typed = std::chrono::steady_clock::now();
    std::printf("gap %.1f\n", std::chrono::duration<double, std::milli>(typed - released).count());
    return 0;
}

// Another client's active grab makes ours fail with AlreadyGrabbed; a grab that succeeds is let
// go before anyone types.
bool keyboardGrabbed(xcb_connection_t* c)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        sync(c);
    }
    std::free(reply);
    return held;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool probeCompositing = argc >= 2 && std::strcmp(argv[1], "compositing") == 0;
    const bool probeHotkey = argc >= 2 && std::strcmp(argv[1], "release-then-hotkey") == 0;
    const bool probeGrab = argc >= 2 && std::strcmp(argv[1], "keyboard-grabbed") == 0;
    if (!probeCompositing && !probeHotkey && !probeGrab) {
        std::fprintf(stderr, "usage: markora_x11_probe compositing | release-then-hotkey | keyboard-grabbed\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "needs an X11 display\n");
        return 2;
    }
    int status = 0;
    if (probeCompositing)
        status = compositing(c) ? 0 : 1;
    else if (probeGrab)
        status = keyboardGrabbed(c) ? 0 : 1;
    else
        status = releaseThenHotkey(c);
    xcb_disconnect(c);
    return status;
}

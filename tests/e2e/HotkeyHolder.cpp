// Another program that holds a combination (Super+Shift+P unless `--keys ctrl+alt+d` names
// another), so that Markora's registration of it fails. With --xinput it holds it as some
// desktops do, through an XInput 2 passive grab of the master keyboard, which a core grab does
// not collide with. Each press its grab takes prints "pressed".
#include "platform/HotkeyRegistry.h"
#include "platform/PlatformServices.h"
#include "platform/x11/X11Platform.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QStringList>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Flushes after each line so that a test reading this program's output through a pipe sees the
// line at once rather than when a buffer fills.
void sayPressed()
{
    std::printf("pressed\n");
    std::fflush(stdout);
}

// "super+shift+p": modifier names, then one lower-case letter or digit.
std::optional<HotkeyCombination> combinationFrom(const QString& text)
{
    // The last '+'-separated part is the key and the rest are modifiers. For example, "Ctrl+Alt+D"
    // lowercases to parts {"ctrl","alt"} and key "d". An empty text, a trailing '+', or an empty
    // part such as "ctrl++p" all give nullopt. A repeated modifier is ORed in twice and changes
    // nothing.
    QStringList parts = text.toLower().split(QLatin1Char('+'));
    const QString key = parts.takeLast();
    if (key.size() != 1 || !key.at(0).isLetterOrNumber())
        return std::nullopt;
    // The key is the lower-cased character's code point with no named key, and the modifier set
    // starts empty.
    HotkeyCombination combination{NamedKey::none, char32_t(key.at(0).unicode()), {}};
    for (const QString& part : parts) {
        if (part == QLatin1String("super"))
            combination.modifiers |= KeyModifier::command;
        else if (part == QLatin1String("shift"))
            combination.modifiers |= KeyModifier::shift;
        else if (part == QLatin1String("ctrl"))
            combination.modifiers |= KeyModifier::control;
        else if (part == QLatin1String("alt"))
            combination.modifiers |= KeyModifier::option;
        else
            return std::nullopt;
    }
    return combination;
}

// Maps the modifiers onto X core modifier bits: option goes to Mod1 and command to Mod4. For
// example, super+shift+p gives SHIFT|MOD_4. Lock and the other Mod bits are never set.
std::uint16_t coreMask(KeyModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & KeyModifier::shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & KeyModifier::control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & KeyModifier::option)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & KeyModifier::command)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// The XInput 2 presses our passive grab takes.
class XInputPresses final : public QAbstractNativeEventFilter {
public:
    explicit XInputPresses(std::uint8_t opcode)
        : m_opcode(opcode)
    {
    }
    // Matches only XInput 2 key presses. Masking response_type with 0x7f drops the sent-event bit,
    // and the extension byte must equal the XInput opcode. Returning false leaves the event for Qt
    // to handle as usual.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_GE_GENERIC
            && event->extension == m_opcode && event->event_type == XCB_INPUT_KEY_PRESS)
            sayPressed();
        return false;
    }

private:
    std::uint8_t m_opcode;
};

// The combination's key, as the server's current map has it, with its modifiers.
int holdThroughXInput(const HotkeyCombination& combination)
{
    // Uses Qt's own xcb connection, so the grab's events arrive where the native event filter
    // installed below sees them.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // Fetches the keysyms of every keycode. The reply holds keysyms_per_keycode entries per
    // keycode, and the first entry of each is the unmodified keysym.
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(c,
            xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr),
        &std::free);
    if (!map)
        return 1;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    xcb_keycode_t key = 0;
    // Takes the first keycode whose unmodified keysym equals the character. Lower-case Latin
    // letters and digits have keysyms equal to their code points, so 'p' is matched as 0x70. The
    // value 0 means no keycode was found.
    for (int code = setup->min_keycode; code <= setup->max_keycode && !key; ++code)
        if (syms[(code - setup->min_keycode) * map->keysyms_per_keycode] == combination.character)
            key = xcb_keycode_t(code);
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
    const std::uint32_t modifiers = coreMask(combination.modifiers);
    const xcb_input_device_id_t masterKeyboard = 3;
    // Requests one passive grab for exactly one modifier set, in asynchronous mode, on the root
    // window.
    std::unique_ptr<xcb_input_xi_passive_grab_device_reply_t, decltype(&std::free)> reply(
        xcb_input_xi_passive_grab_device_reply(c,
            xcb_input_xi_passive_grab_device(c, XCB_CURRENT_TIME, root, XCB_NONE, key, masterKeyboard, 1, 1,
                XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, 0, &mask,
                &modifiers),
            nullptr),
        &std::free);
    // The reply lists each modifier set the server could not grab. Any entry, for example one
    // caused by another client's grab, counts as a failure, as do an unmatched key and a missing
    // reply.
    if (!key || !reply || reply->num_modifiers != 0)
        return 1;
    // The filter is installed only after the grab has succeeded, and it stays installed for the
    // rest of the process.
    if (const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id); xi && xi->present)
        qGuiApp->installNativeEventFilter(new XInputPresses(xi->major_opcode));
    // Returns the registry's success code, so main reports both paths the same way.
    return HotkeyRegistry::kNoError;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const std::unique_ptr<PlatformServices> platform = X11Platform::install();
    if (!platform) {
        std::fprintf(stderr, "needs an X11 display\n");
        return 2;
    }
    bool xinput = false;
    QString keys = QStringLiteral("super+shift+p");
    // --keys takes the next argument. A --keys given last, and any unknown argument, are ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--xinput") == 0)
            xinput = true;
        else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc)
            keys = QString::fromUtf8(argv[++i]);
    }
    const auto combination = combinationFrom(keys);
    if (!combination) {
        std::fprintf(stderr, "cannot read the keys \"%s\"\n", qPrintable(keys));
        return 2;
    }
    int status = 0;
    if (xinput) {
        status = holdThroughXInput(*combination);
    } else {
        // Registers with id 1. The handler is installed whatever the status, and it prints for any
        // id it is given.
        status = platform->hotkeys->registerHotKey(*combination, 1, nullptr);
        platform->hotkeys->installHandler([](quint32) {
            sayPressed();
            return true;
        });
    }
    std::printf(status == HotkeyRegistry::kNoError ? "holding\n" : "failed %d\n", status);
    std::fflush(stdout);
    // On failure the process exits with 1 right after printing. Otherwise it runs the event loop
    // until it is killed.
    return status == HotkeyRegistry::kNoError ? QGuiApplication::exec() : 1;
}

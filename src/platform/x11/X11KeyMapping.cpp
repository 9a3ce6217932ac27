#include "platform/x11/X11KeyMapping.h"

#include <xcb/xproto.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <array>

namespace {
struct ModifierRow {
    KeyModifier modifier;
    std::uint16_t mask;
};
constexpr std::array<ModifierRow, 4> kModifierRows{{
    {KeyModifier::command, XCB_MOD_MASK_4},
    {KeyModifier::shift, XCB_MOD_MASK_SHIFT},
    {KeyModifier::option, XCB_MOD_MASK_1},
    {KeyModifier::control, XCB_MOD_MASK_CONTROL},
}};

struct NamedRow {
    NamedKey key;
    std::uint32_t keysym;
};
constexpr std::array<NamedRow, 3> kNamedRows{{
    {NamedKey::deleteBackward, XK_BackSpace},
    {NamedKey::deleteForward, XK_Delete},
    {NamedKey::escape, XK_Escape},
}};
} // namespace

std::uint16_t X11KeyMapping::modifierMask(KeyModifiers modifiers)
{
    std::uint16_t mask = 0;
    for (const ModifierRow& row : kModifierRows)
        if (modifiers.testFlag(row.modifier))
            mask |= row.mask;
    return mask;
}

KeyModifiers X11KeyMapping::modifiersFromMask(std::uint16_t mask)
{
    KeyModifiers modifiers;
    for (const ModifierRow& row : kModifierRows)
        if (mask & row.mask)
            modifiers |= row.modifier;
    return modifiers;
}

std::uint16_t X11KeyMapping::relevantMask()
{
    return modifierMask(KeyModifier::command | KeyModifier::shift | KeyModifier::option | KeyModifier::control);
}

std::uint32_t X11KeyMapping::keysym(const HotkeyCombination& combination)
{
    for (const NamedRow& row : kNamedRows)
        if (row.key == combination.named)
            return row.keysym;
    // Latin-1 key symbols are their own characters.
    const char32_t c = combination.character;
    if (c >= 0x20 && c <= 0xff)
        return QChar(c).toLower().unicode();
    return 0;
}

KeyPress X11KeyMapping::keyPress(std::uint32_t keysym, std::uint16_t mask)
{
    KeyPress press;
    press.modifiers = modifiersFromMask(mask);
    for (const NamedRow& row : kNamedRows)
        if (row.keysym == keysym) {
            press.named = row.key;
            return press;
        }
    if (keysym >= 0x20 && keysym <= 0xff)
        press.charactersIgnoringModifiers = QString(QChar(char16_t(keysym))).toLower();
    return press;
}

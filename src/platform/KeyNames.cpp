#include "platform/KeyNames.h"

#include <array>
#include <string>

namespace KeyNames {

namespace {

struct Name {
    char32_t glyph;
    const char* word;
};

// The order of the rows is the order they are shown in: Super first, as desktop shortcut
// settings write it ("Super+Shift+P", "Ctrl+Alt+T").
constexpr std::array<Name, 4> kModifiers{{
    {U'⌘', "Super"},
    {U'⌃', "Ctrl"},
    {U'⌥', "Alt"},
    {U'⇧', "Shift"},
}};

constexpr std::array<Name, 6> kGlyphKeys{{
    {U'⎋', "Esc"},
    {U'⌫', "Backspace"},
    {U'⌦', "Delete"},
    {U'↩', "Enter"},
    {U'⇥', "Tab"},
    {U' ', "Space"},
}};

template <std::size_t N> const Name* find(const std::array<Name, N>& names, char32_t c)
{
    for (const Name& name : names)
        if (name.glyph == c)
            return &name;
    return nullptr;
}

} // namespace

QStringList keys(const QString& keyText)
{
    // Modifier symbols count wherever they stand; the rest, in order, is the key.
    std::array<bool, kModifiers.size()> held{};
    std::u32string key;
    for (const uint c : keyText.toUcs4()) {
        if (const Name* modifier = find(kModifiers, char32_t(c)))
            held[std::size_t(modifier - kModifiers.data())] = true;
        else
            key.push_back(char32_t(c));
    }
    QStringList names;
    for (std::size_t i = 0; i < kModifiers.size(); ++i)
        if (held[i])
            names.append(QString::fromLatin1(kModifiers[i].word));
    if (key.size() == 1)
        if (const Name* glyph = find(kGlyphKeys, key.front())) {
            names.append(QString::fromLatin1(glyph->word));
            return names;
        }
    if (!key.empty())
        names.append(QString::fromUcs4(key.data(), qsizetype(key.size())));
    return names;
}

QString text(const QString& keyText)
{
    return keys(keyText).join(QLatin1Char('+'));
}

QStringList modifierNames()
{
    QStringList names;
    for (const Name& modifier : kModifiers)
        names.append(QString::fromLatin1(modifier.word));
    return names;
}

} // namespace KeyNames

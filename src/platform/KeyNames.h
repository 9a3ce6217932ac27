#pragma once

#include <QString>
#include <QStringList>

// What the user reads for a stored key text ("⌘⇧P", "⌃1", "⌘⌫"): the keys as a PC keyboard
// prints them. The stored texts keep their symbols; only what is shown is spelled out here.
namespace KeyNames {

// One entry per key, modifiers first in the order Super, Ctrl, Alt, Shift, then the key:
// "⌘⇧P" gives {"Super", "Shift", "P"}, "⌘⌫" {"Super", "Backspace"}. Empty text gives none.
QStringList keys(const QString& keyText);

// The keys joined by "+" for running text: "Super+Shift+P".
QString text(const QString& keyText);

// The four modifier names in the order keys() puts them.
QStringList modifierNames();

} // namespace KeyNames

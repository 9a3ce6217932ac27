#pragma once

#include "ui/settings/KeyRecorder.h"

#include <QString>

class BrandButton;
class SettingsStore;

// Records the overlay's show/hide hotkey into the settings store: "Change", then one key press
// with or without modifiers; Escape or "Cancel" leave the hotkey as it was.
class HotkeyRecorderView final : public KeyRecorder {
    Q_OBJECT
public:
    explicit HotkeyRecorderView(SettingsStore& settings, QWidget* parent = nullptr);

    // The hotkey's text, ⌘⇧⌥⌃ then the key upper-cased ("⌘⇧P"); no modifier is needed. Empty
    // when the key is not one the hotkey service can grab (function keys, arrows, shifted
    // symbols): such a press leaves the recorder waiting.
    static QString formatHotkey(const KeyPress& press);

    // The field's text: the hotkey (as the desktop's portal triggers it, where the user picked
    // other keys there), or the prompt while recording.
    QString displayedText() const;
    BrandButton* button() const { return m_button; }

protected:
    void recorded(const KeyPress& press) override;
    void refresh() override;

private:
    SettingsStore& m_settings;
    QWidget* m_field;
    BrandButton* m_button;
};

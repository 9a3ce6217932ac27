#pragma once

#include "ui/settings/KeyRecorder.h"

#include <QString>

class BrandButton;
class SettingsStore;

// Records the overlay's show/hide hotkey into the settings store: "Change", then one key press
// with Ctrl, Alt or Super that no other program holds; Escape or "Cancel" leave the hotkey as it
// was. A refused press says why under the field.
class HotkeyRecorderView final : public KeyRecorder {
    Q_OBJECT
public:
    HotkeyRecorderView(SettingsStore& settings, PlatformServices& platform, QWidget* parent = nullptr);

    // The hotkey's text, ⌘⇧⌥⌃ then the key upper-cased ("⌘⇧P"), whatever the modifiers. Empty
    // when the key is not one the hotkey service can grab (function keys, arrows, shifted
    // symbols): such a press leaves the recorder waiting.
    static QString formatHotkey(const KeyPress& press);

    // The field's text: the hotkey (as the desktop's portal triggers it, where the user picked
    // other keys there), or the prompt while recording.
    QString displayedText() const;
    BrandButton* button() const { return m_button; }

protected:
    void recorded(const KeyPress& press, const QString& keyName) override;
    void refresh() override;

private:
    SettingsStore& m_settings;
    QWidget* m_field;
    BrandButton* m_button;
};

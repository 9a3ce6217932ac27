#pragma once

#include "state/DrawingTool.h"
#include "ui/settings/KeyRecorder.h"

#include <QString>

class BrandButton;
class KeyBadge;
class QAbstractButton;
class ToolBindingsStore;

// Records one tool's shortcut into the bindings store: its badge, "Set" / "Change" / "Cancel",
// and a cross that clears it. A press needs a modifier; Escape leaves the binding as it was.
class ToolHotkeyRecorder final : public KeyRecorder {
    Q_OBJECT
public:
    ToolHotkeyRecorder(
        DrawingTool tool, ToolBindingsStore& store, PlatformServices& platform, QWidget* parent = nullptr);

    DrawingTool tool() const { return m_tool; }

    // The binding's text, ⌃⌥⇧⌘ then the key upper-cased ("⇧⌘K"): the text the overlay's key
    // routing rebuilds and compares. Empty without a modifier, or when the key is not one the
    // hotkey service can grab; such a press leaves the recorder waiting.
    static QString formatShortcut(const KeyPress& press);

    // The tool's text in the store, empty when it has none.
    QString bindingText() const;
    KeyBadge* badge() const { return m_badge; }
    BrandButton* button() const { return m_button; }
    QAbstractButton* clearButton() const { return m_clear; }

protected:
    void recorded(const KeyPress& press, const QString& keyName) override;
    void refresh() override;

private:
    DrawingTool m_tool;
    ToolBindingsStore& m_store;
    KeyBadge* m_badge;
    BrandButton* m_button;
    QAbstractButton* m_clear;
};

#pragma once

#include "state/DrawingTool.h"

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

class Preferences;

// Tool to shortcut key text ("⌃1"); a tool without an entry has no shortcut.
using ToolBindings = QMap<DrawingTool, QString>;

// The one table of per-tool shortcuts, kept in the preferences as JSON under "toolBindings_v1".
// Texts are compared for exact equality; setBinding keeps every text on at most one tool.
class ToolBindingsStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(ToolBindings bindings READ bindings NOTIFY bindingsChanged)

public:
    // The program has one, which the composition builds over its preferences.
    explicit ToolBindingsStore(Preferences& preferences, QObject* parent = nullptr);
    // Reads the table again from `preferences`, which it uses from then on; the store stays the
    // same object, so references to it remain valid.
    void reload(Preferences& preferences);

    static const ToolBindings& defaults();
    static const QString& preferencesKey();

    const ToolBindings& bindings() const { return m_bindings; }
    std::optional<QString> binding(DrawingTool tool) const;

    // Gives `key` to `tool`, taking it from any other tool that had it. A text naming a key the
    // hotkey table lacks ("⌃F13") is refused with one line; the tool keeps what it had.
    void setBinding(const QString& key, DrawingTool tool);
    void clearBinding(DrawingTool tool);
    void resetToDefaults();

    // The stored form: compact UTF-8 JSON, tool raw value to key text.
    static QByteArray encode(const ToolBindings& bindings);
    // None unless the data is a JSON object whose values are all texts; names that are not
    // tools are dropped.
    static std::optional<ToolBindings> decode(const QByteArray& data);

signals:
    // After every set, clear and reset, also one that left the table as it was, and when a
    // reload reads a different table.
    void bindingsChanged();

private:
    void load();
    // A stored text naming a key the table lacks gives the tool its standard shortcut back.
    static ToolBindings withoutRefusedTexts(ToolBindings bindings);
    static void sayRefused(const QString& text, DrawingTool tool, const char* kept);
    void commit(ToolBindings bindings);

    Preferences* m_preferences;
    ToolBindings m_bindings;
};

#pragma once

#include "state/DrawingTool.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class ShortcutRow;
class ToolBindingsStore;
struct PlatformServices;

// The shortcuts page: one recorder per tool that can have a shortcut, in three cards, the fixed
// editing shortcuts for reference, and a button that brings back the default bindings.
class ShortcutsContent final : public QWidget {
    Q_OBJECT
public:
    ShortcutsContent(ToolBindingsStore& store, PlatformServices& platform, QWidget* parent = nullptr);

    struct Section {
        QString title;
        QList<DrawingTool> tools;
    };
    struct BuiltInShortcut {
        QString label;
        QString keys;
    };
    static const QList<Section>& sections();
    // Shown only: the keyboard routing handles these keys.
    static const QList<BuiltInShortcut>& builtInShortcuts();

    QList<ShortcutRow*> rows() const;
    ShortcutRow* row(DrawingTool tool) const;

private:
    ToolBindingsStore& m_store;
};

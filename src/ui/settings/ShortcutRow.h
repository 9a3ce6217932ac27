#pragma once

#include "state/DrawingTool.h"

#include <QWidget>

class ToolBindingsStore;
class ToolHotkeyRecorder;
struct PlatformServices;

// One tool of the shortcuts page: its icon, name and description, and its recorder.
class ShortcutRow final : public QWidget {
    Q_OBJECT
public:
    ShortcutRow(DrawingTool tool, ToolBindingsStore& store, PlatformServices& platform, QWidget* parent = nullptr);

    DrawingTool tool() const { return m_tool; }
    ToolHotkeyRecorder* recorder() const { return m_recorder; }

private:
    DrawingTool m_tool;
    ToolHotkeyRecorder* m_recorder;
};

#include "ui/settings/HotkeyRecorderSlot.h"

#include "ui/settings/HotkeyRecorderView.h"

QWidget* makeHotkeyRecorder(SettingsStore& settings)
{
    return new HotkeyRecorderView(settings);
}

/*
 * A plain QWidget factory that constructs a HotkeyRecorderView, so callers need only this small
 * header.
 */
#include "ui/settings/HotkeyRecorderSlot.h"

#include "ui/settings/HotkeyRecorderView.h"

QWidget* makeHotkeyRecorder(SettingsStore& settings, PlatformServices& platform)
{
    return new HotkeyRecorderView(settings, platform);
}

#pragma once

class QWidget;
class SettingsStore;
struct PlatformServices;

// The control that records the main hotkey into `settings`, for the General page.
QWidget* makeHotkeyRecorder(SettingsStore& settings, PlatformServices& platform);

#pragma once

class QWidget;
class SettingsStore;

// The control that records the main hotkey into `settings`, for the General page.
QWidget* makeHotkeyRecorder(SettingsStore& settings);

/*
 * Each settings UI test starts from a fake platform whose in-memory preferences back the
 * tool-bindings store and every SettingsStore a test builds. Before each test the store's defaults
 * are registered and animations are turned off, so controls reach their end values at once.
 * Animations are turned back on afterwards. Helpers read one raw stored preference and find
 * switches by label or slider rows by position.
 */
#pragma once

#include "render/ActiveRenderer.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "support/FakePlatform.h"
#include "ui/AnimatedValue.h"
#include "ui/settings/SettingsRadioList.h"
#include "ui/settings/SettingsSegmentedControl.h"
#include "ui/settings/SettingsSlider.h"
#include "ui/settings/SettingsSwitch.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

// Fresh in-memory preferences for every test, shared by the store the window builds.
struct SettingsFixture : ::testing::Test {
    FakePlatform platform;
    InMemoryPreferences& preferences = platform.preferences;
    ToolBindingsStore toolBindings{preferences};
    ActiveRenderer renderer;

    void SetUp() override
    {
        SettingsStore::registerDefaults(preferences);
        AnimatedValue::setAnimationsEnabled(false);
    }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }

    std::optional<PreferenceValue> stored(SettingKey key) const { return preferences.storedValue(settingKeyName(key)); }

    static SettingsSwitch* findSwitch(QWidget* root, const QString& label)
    {
        for (SettingsSwitch* control : root->findChildren<SettingsSwitch*>())
            if (control->text() == label)
                return control;
        return nullptr;
    }
    // The sliders in page order.
    static SettingsSliderRow* sliderRow(QWidget* root, int index = 0)
    {
        // QList::value returns a null pointer for an index past the end, so a caller can assert on
        // the result instead of crashing.
        return root->findChildren<SettingsSliderRow*>().value(index);
    }
};

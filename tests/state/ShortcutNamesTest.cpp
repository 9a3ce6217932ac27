#include "state/ShortcutNames.h"

#include "platform/HotkeyTriggers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// The desktop's words for the same keys keep the stored text; other keys, or words we cannot
// read, show as the desktop wrote them; no answer, or an empty one, keeps the stored text.
TEST(ShortcutNames, ABadgeShowsTheDesktopsTriggerOnlyWhereTheUserPickedOtherKeys)
{
    const struct {
        const char* id;
        const char* stored;
        const char* trigger; // none: the desktop said nothing of this id
        const char* shown;
    } cases[] = {
        {"shown-same-words", "⌘⇧P", "LOGO+SHIFT+p", "⌘⇧P"},
        {"shown-same-keys", "⌘⇧P", "Meta+Shift+P", "⌘⇧P"},
        {"shown-same-binding", "⌃⇧1", "Shift+Ctrl+1", "⌃⇧1"},
        {"shown-other-keys", "⌃1", "Ctrl+Alt+K", "Ctrl+Alt+K"},
        {"shown-other-modifiers", "⌘⇧P", "Meta+P", "Meta+P"},
        {"shown-unreadable", "⌃1", "Strg+Umschalt+1", "Strg+Umschalt+1"},
        {"shown-empty", "⌃1", "", "⌃1"},
        {"shown-unanswered", "⌃1", nullptr, "⌃1"},
        {"shown-stored-unparsable", "⌃F5", "Ctrl+F5", "Ctrl+F5"},
    };
    QHash<QString, QString> answers;
    for (const auto& c : cases)
        if (c.trigger)
            answers.insert(QString::fromLatin1(c.id), QString::fromUtf8(c.trigger));
    HotkeyTriggers triggers;
    triggers.record(answers);
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutNames::shownKeys(triggers, QString::fromLatin1(c.id), QString::fromUtf8(c.stored)),
            QString::fromUtf8(c.shown))
            << c.id;
}

TEST(ShortcutNames, RecordingAnnouncesOnlyAChange)
{
    HotkeyTriggers triggers;
    QSignalSpy changed(&triggers, &HotkeyTriggers::changed);
    triggers.record({{QStringLiteral("announce-a"), QStringLiteral("CTRL+1")}});
    triggers.record({{QStringLiteral("announce-a"), QStringLiteral("CTRL+1")}});
    EXPECT_EQ(changed.count(), 1);
    // Ids the answer leaves out keep what they had.
    triggers.record({{QStringLiteral("announce-b"), QStringLiteral("CTRL+2")}});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(triggers.trigger(QStringLiteral("announce-a")), QStringLiteral("CTRL+1"));
}

// Only the main hotkey is held while the overlay is hidden.
TEST(ShortcutNames, EveryToolHasAnIdOfItsOwnAndTheOverlayItsFixedOne)
{
    QSet<QString> ids{ShortcutNames::toggleOverlay().id};
    EXPECT_TRUE(ShortcutNames::toggleOverlay().lasting);
    for (const DrawingTool tool : allDrawingTools()) {
        const HotkeyName name = ShortcutNames::tool(tool);
        EXPECT_TRUE(name.description.startsWith(displayName(tool))) << qPrintable(name.description);
        EXPECT_FALSE(name.lasting) << qPrintable(name.id);
        ids.insert(name.id);
    }
    EXPECT_EQ(ids.size(), int(kDrawingToolCount) + 1);
    EXPECT_EQ(ShortcutNames::toggleOverlay().id, QStringLiteral("toggle-overlay"));
    EXPECT_EQ(ShortcutNames::tool(DrawingTool::laserPointer).id, QStringLiteral("tool-laserPointer"));
}

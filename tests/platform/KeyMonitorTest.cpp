/*
 * Tests KeyMonitor. fromQtKey turns a Qt key and its modifiers into a KeyPress that holds either a
 * named key or the unmodified character, together with the program's modifiers. Local monitors run
 * inside eventFilter and may consume a press. Global monitors only observe presses passed to
 * deliverGlobal. The token returned when a monitor is added removes it.
 */
#include "platform/KeyMonitor.h"

#include <QKeyEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(KeyMonitorTest, QtKeysBecomeCharactersIgnoringModifiersOrNamedKeys)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers qt;
        NamedKey named;
        QString characters;
        KeyModifiers modifiers;
    };
    // Meta becomes command, Control becomes control and Alt becomes option. P gives a lowercase
    // "p" even with shift. Backspace, Delete and Escape become named keys with no characters, and
    // F1 gets neither a name nor a character.
    const Case cases[] = {
        {Qt::Key_P, Qt::MetaModifier | Qt::ShiftModifier, NamedKey::none, "p",
            KeyModifier::command | KeyModifier::shift},
        {Qt::Key_1, Qt::ControlModifier, NamedKey::none, "1", KeyModifier::control},
        {Qt::Key_Equal, Qt::AltModifier, NamedKey::none, "=", KeyModifier::option},
        {Qt::Key_Backspace, Qt::NoModifier, NamedKey::deleteBackward, "", {}},
        {Qt::Key_Delete, Qt::MetaModifier, NamedKey::deleteForward, "", KeyModifier::command},
        {Qt::Key_Escape, Qt::ControlModifier, NamedKey::escape, "", KeyModifier::control},
        {Qt::Key_F1, Qt::NoModifier, NamedKey::none, "", {}},
    };
    for (const Case& c : cases) {
        const KeyPress p = KeyMonitor::fromQtKey(c.key, c.qt);
        EXPECT_EQ(p.named, c.named) << c.key;
        EXPECT_EQ(p.charactersIgnoringModifiers, c.characters) << c.key;
        EXPECT_EQ(p.modifiers, c.modifiers) << c.key;
    }
}

TEST(KeyMonitorTest, ALocalMonitorSeesAKeyOnceAndMayConsumeIt)
{
    KeyMonitor monitor;
    int seen = 0;
    const quint64 token = monitor.addLocalMonitor([&](const KeyPress& p) {
        ++seen;
        return p.charactersIgnoringModifiers == QStringLiteral("x");
    });
    QWindow window;
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
    QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier);
    // Returning true means the callback consumed the key; y is seen but passed on.
    EXPECT_TRUE(monitor.eventFilter(&window, &x));
    EXPECT_FALSE(monitor.eventFilter(&window, &y));
    // The same key delivered on to a widget is not seen again.
    QObject widget;
    // A press filtered for an object that is not a window is not offered to monitors, so the count
    // stays 2, one each for x and y.
    EXPECT_FALSE(monitor.eventFilter(&widget, &x));
    EXPECT_EQ(seen, 2);
    monitor.removeMonitor(token);
    // After removal nothing consumes x any more.
    EXPECT_FALSE(monitor.eventFilter(&window, &x));
}

TEST(KeyMonitorTest, GlobalMonitorsObserveUntilRemoved)
{
    KeyMonitor monitor;
    QList<QString> seen;
    const quint64 a = monitor.addGlobalMonitor([&](const KeyPress& p) { seen << "a" + p.charactersIgnoringModifiers; });
    monitor.addGlobalMonitor([&](const KeyPress& p) { seen << "b" + p.charactersIgnoringModifiers; });
    // Both monitors see w in the order they were added; once a is removed, only b sees z.
    monitor.deliverGlobal(KeyMonitor::fromQtKey(Qt::Key_W, Qt::MetaModifier));
    monitor.removeMonitor(a);
    monitor.deliverGlobal(KeyMonitor::fromQtKey(Qt::Key_Z, Qt::MetaModifier));
    EXPECT_EQ(seen, (QList<QString>{"aw", "bw", "bz"}));
    EXPECT_EQ(monitor.globalMonitorCount(), 1);
}

} // namespace

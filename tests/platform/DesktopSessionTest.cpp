/*
 * Tests DesktopSession::fromEnvironment, which reads a given process environment instead of the
 * real one. It picks a settings program found on PATH, preferring the one that belongs to
 * XDG_CURRENT_DESKTOP, and sets wayland from WAYLAND_DISPLAY or XDG_SESSION_TYPE. The fixture
 * fills a temporary folder with shell stubs and points PATH at that folder.
 */
#include "platform/DesktopSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A PATH folder holding stand-in programs of the given names.
class DesktopSessionTest : public ::testing::Test {
protected:
    // Creates a stub named like a settings program. Only when executable is true does this code
    // give it owner execute permission, so the search can be shown to skip plain files.
    void install(const QString& name, bool executable = true)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (executable)
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    DesktopSession session(const QString& desktop, const QString& wayland = {}, const QString& type = {})
    {
        QProcessEnvironment environment;
        // The missing first PATH entry must be skipped without ending the search.
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent:") + folder.path());
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        if (!wayland.isEmpty())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
        if (!type.isEmpty())
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), type);
        return DesktopSession::fromEnvironment(environment);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
};

TEST_F(DesktopSessionTest, PicksTheRunningDesktopsSettingsProgramElseAnyInstalledOne)
{
    // With nothing installed, even a known desktop finds no program.
    EXPECT_TRUE(session(QStringLiteral("GNOME")).settingsProgram.isEmpty());
    install(QStringLiteral("gnome-control-center"));
    install(QStringLiteral("systemsettings"));
    install(QStringLiteral("xfce4-settings-manager"), false); // not executable: not a program
    EXPECT_EQ(session(QStringLiteral("KDE")).settingsProgram, path("systemsettings"));
    // XDG_CURRENT_DESKTOP may be a colon list; GNOME inside "ubuntu:GNOME" still selects
    // gnome-control-center.
    EXPECT_EQ(session(QStringLiteral("ubuntu:GNOME")).settingsProgram, path("gnome-control-center"));
    // XFCE's own stub is not executable, so an installed program is chosen instead. Here
    // gnome-control-center wins over systemsettings, which fixes that fallback order.
    EXPECT_EQ(session(QStringLiteral("XFCE")).settingsProgram, path("gnome-control-center"));
    EXPECT_EQ(session(QString()).settingsProgram, path("gnome-control-center"));
}

TEST_F(DesktopSessionTest, WaylandFromEitherVariable)
{
    // Neither variable set, or a type of x11, means not Wayland; any WAYLAND_DISPLAY value or the
    // type "wayland" is enough.
    EXPECT_FALSE(session({}).wayland);
    EXPECT_FALSE(session({}, {}, QStringLiteral("x11")).wayland);
    EXPECT_TRUE(session({}, QStringLiteral("wayland-0")).wayland);
    EXPECT_TRUE(session({}, {}, QStringLiteral("wayland")).wayland);
}

TEST(DesktopSessionNoPath, FindsNothingAndOpeningFailsSafely)
{
    // An empty environment has no PATH at all, so nothing is found and openSettings returns false
    // instead of launching anything.
    const DesktopSession session = DesktopSession::fromEnvironment(QProcessEnvironment());
    EXPECT_TRUE(session.settingsProgram.isEmpty());
    EXPECT_FALSE(session.openSettings());
}

} // namespace

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

class QDBusMessage;

// What the desktop prefers for its windows, light or dark.
enum class ColorScheme { noPreference, dark, light };

// The desktop's colour scheme as its portal tells it: the Settings interface's
// org.freedesktop.appearance color-scheme, asked once and followed as it changes. Without a
// session bus or a portal it stays at noPreference, and the caller falls back on the palette.
class DesktopColorScheme final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ColorScheme portalScheme() const { return m_portalScheme; }
    // Asks the portal on `bus` (asynchronously: start-up does not wait for a portal that is slow
    // to start) and follows its SettingChanged signal.
    void watchPortal(QDBusConnection bus);
    // The portal's value for color-scheme: 1 dark, 2 light, anything else no preference. The
    // value may come wrapped in one variant or, from the older Read method, in two.
    static ColorScheme fromPortalValue(const QVariant& value);
    // Takes a value the portal sent for color-scheme.
    void takePortalValue(const QVariant& value);

signals:
    void portalSchemeChanged(ColorScheme scheme);

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    void read(QDBusConnection bus, const QString& method);

    ColorScheme m_portalScheme = ColorScheme::noPreference;
};

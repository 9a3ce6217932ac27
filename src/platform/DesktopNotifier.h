#pragma once

#include <QDBusMessage>
#include <QString>

// Shows a short notice in the desktop's notification area; failures are silent.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void post(const QString& title, const QString& message) = 0;
};

// The freedesktop notification service on the session bus; nothing when there is none.
class DBusDesktopNotifier final : public DesktopNotifier {
public:
    void post(const QString& title, const QString& message) override;
    // The Notify call for one notice, with the desktop's default sound for a new message.
    static QDBusMessage notifyCall(const QString& title, const QString& message);
};

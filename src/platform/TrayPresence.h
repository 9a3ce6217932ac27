#pragma once

#include <QObject>

// Whether the desktop has a tray for our icon, and the moment one appears: at login the
// panel often starts after the programs it should hold. Two kinds count: a
// StatusNotifierWatcher on the session bus with a host behind it, watched here, and a classic
// XEmbed tray, which only the X11 form can see.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    TrayPresence();
    ~TrayPresence() override;

    bool isPresent() const { return hasXEmbedTray() || m_statusNotifierHost; }
    virtual bool hasXEmbedTray() const { return false; }

signals:
    // Once per change from no tray to a tray.
    void appeared();

protected:
    // Emits `appeared` when a tray is there now and was not at the last look. The X11 form
    // calls it once built and whenever an XEmbed tray's manager announces itself.
    void lookAgain();

private slots:
    void readStatusNotifierHost();

private:
    void watchStatusNotifierWatcher();
    void setStatusNotifierHost(bool host);

    bool m_statusNotifierHost = false;
    bool m_announcedPresent = false;
};

#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;
class TrayPresence;

// The tray icon with its menu: an XEmbed icon in a classic tray, a StatusNotifierItem where a
// watcher runs on the session bus (Qt picks). Where the desktop has no tray yet, it says so once
// on the console, the program runs on its hotkey, and the icon comes when a tray appears.
class StatusItem final : public QObject {
public:
    explicit StatusItem(TrayPresence& presence, QObject* parent = nullptr);
    ~StatusItem() override;

    bool isAvailable() const { return m_tray != nullptr; }
    void setMenu(QMenu* menu);
    // `disabled` draws the icon dimmed.
    void setImage(const QString& systemImage, const QString& accessibilityDescription, bool disabled);

    QString systemImage() const { return m_systemImage; }
    QString accessibilityDescription() const { return m_description; }
    bool isDisabled() const { return m_disabled; }

    // In an XEmbed tray the icon is a top-level widget of its own, which must stay shown.
    bool ownsWindow(const QWidget* window) const;

    // The program's icon, which reads on light and dark panels alike, at the tray's sizes.
    static QIcon trayIcon(bool disabled);

private:
    void makeTrayIcon();
    void applyImage();

    QSystemTrayIcon* m_tray = nullptr;
    QPointer<QMenu> m_menu;
    QString m_systemImage;
    QString m_description;
    bool m_disabled = false;
};

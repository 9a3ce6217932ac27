#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

// The tray icon with its menu. Where the desktop has no tray, it says so once on the console
// and the program runs on its hotkey alone.
class StatusItem final : public QObject {
public:
    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    bool isAvailable() const { return m_tray != nullptr; }
    void setMenu(QMenu* menu);
    // `disabled` draws the symbol dimmed.
    void setImage(const QString& systemImage, const QString& accessibilityDescription, bool disabled);

    QString systemImage() const { return m_systemImage; }
    QString accessibilityDescription() const { return m_description; }
    bool isDisabled() const { return m_disabled; }

private:
    QSystemTrayIcon* m_tray = nullptr;
    QString m_systemImage;
    QString m_description;
    bool m_disabled = false;
};

#include "app/StatusItem.h"

#include "ui/SymbolIcon.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {
QIcon symbolIcon(const QString& name, bool disabled)
{
    QIcon icon;
    for (const int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Dimmed, as a disabled item looks in the tray.
        painter.setOpacity(disabled ? 0.45 : 1.0);
        SymbolIcon::paint(painter, name, QRectF(0, 0, size, size), QBrush(Qt::white), size * 0.8);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::printf("ℹ️ No system tray on this desktop: Markora runs on its hotkey (Super+Shift+P); start it again for its menu\n");
        std::fflush(stdout);
        return;
    }
    m_tray = new QSystemTrayIcon(this);
    // A click opens the menu, as the context menu does.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_tray->contextMenu())
            m_tray->contextMenu()->popup(QCursor::pos());
    });
}

StatusItem::~StatusItem() = default;

void StatusItem::setMenu(QMenu* menu)
{
    if (m_tray)
        m_tray->setContextMenu(menu);
}

void StatusItem::setImage(const QString& systemImage, const QString& accessibilityDescription, bool disabled)
{
    m_systemImage = systemImage;
    m_description = accessibilityDescription;
    m_disabled = disabled;
    if (!m_tray)
        return;
    m_tray->setIcon(symbolIcon(systemImage, disabled));
    m_tray->setToolTip(accessibilityDescription);
    m_tray->show();
}

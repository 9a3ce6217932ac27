#include "app/StatusItem.h"

#include "platform/TrayPresence.h"
#include "ui/BrandStyle.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {
// Dimmed, as a disabled item looks in the tray.
constexpr double kDisabledOpacity = 0.45;
} // namespace

StatusItem::StatusItem(TrayPresence& presence, QObject* parent)
    : QObject(parent)
{
    // Qt decides once per run whether icons go to a StatusNotifierWatcher: the icon is only made
    // once a tray is there, so that a watcher that starts later is still found.
    if (presence.isPresent()) {
        makeTrayIcon();
        return;
    }
    std::printf("ℹ️ No system tray on this desktop yet: Markora runs on its hotkey (Super+Shift+P) and shows its "
                "icon once a tray starts; start it again for its menu\n");
    std::fflush(stdout);
    connect(&presence, &TrayPresence::appeared, this, [this] {
        if (m_tray)
            return;
        makeTrayIcon();
        std::printf("✅ A system tray appeared: Markora's icon is in it\n");
        std::fflush(stdout);
    });
}

StatusItem::~StatusItem() = default;

void StatusItem::makeTrayIcon()
{
    m_tray = new QSystemTrayIcon(this);
    // A click opens the menu, as the context menu does.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_tray->contextMenu())
            m_tray->contextMenu()->popup(QCursor::pos());
    });
    if (m_menu)
        m_tray->setContextMenu(m_menu);
    if (!m_systemImage.isEmpty())
        applyImage();
}

void StatusItem::setMenu(QMenu* menu)
{
    m_menu = menu;
    if (m_tray)
        m_tray->setContextMenu(menu);
}

void StatusItem::setImage(const QString& systemImage, const QString& accessibilityDescription, bool disabled)
{
    m_systemImage = systemImage;
    m_description = accessibilityDescription;
    m_disabled = disabled;
    if (m_tray)
        applyImage();
}

void StatusItem::applyImage()
{
    m_tray->setIcon(trayIcon(m_disabled));
    m_tray->setToolTip(m_description);
    m_tray->show();
}

bool StatusItem::ownsWindow(const QWidget* window) const
{
    // Qt's class for the embedded icon; a StatusNotifierItem has no window here.
    return m_tray && window && window->inherits("QSystemTrayIconSys");
}

QIcon StatusItem::trayIcon(bool disabled)
{
    const QIcon brand = BrandStyle::applicationIcon();
    QIcon icon;
    // Trays ask for 16 to 64 pixels; StatusNotifierItem hosts take the pixmaps as they are.
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setOpacity(disabled ? kDisabledOpacity : 1.0);
        brand.paint(&painter, QRect(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

#include "app/StatusItem.h"

#include "platform/TrayPresence.h"

#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

// A desktop whose classic tray starts when the test says so.
class LateTray final : public TrayPresence {
public:
    bool hasXEmbedTray() const override { return running; }
    void start()
    {
        running = true;
        lookAgain();
    }
    bool running = false;
};

// The tray shows whatever pixmap is nearest its slot: every size must be the brand disc, which
// reads on light and dark panels, and the disabled one must let the panel through.
TEST(StatusItemTest, TrayIconIsTheBrandDiscAtTraySizesDimmedWhenDisabled)
{
    struct Case {
        bool disabled;
        int discAlpha;
    };
    for (const Case c : {Case{false, 255}, Case{true, 115}}) {
        const QIcon icon = StatusItem::trayIcon(c.disabled);
        for (const int size : {16, 22, 24, 32, 48}) {
            SCOPED_TRACE(testing::Message() << "disabled " << c.disabled << ", " << size << " px");
            const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the panel shows at the corners";
            // Upper left of the disc, away from the pencil.
            const QColor disc = image.pixelColor(size * 40 / 128, size * 40 / 128);
            EXPECT_NEAR(disc.alpha(), c.discAlpha, 3);
            EXPECT_GT(disc.red(), 220);
            EXPECT_LT(disc.blue(), 140) << "the brand's warm colour, not a white symbol";
        }
    }
}

// At login the panel often starts after the programs it holds: the icon comes with the tray,
// carrying the menu and the look set before, and only once.
TEST(StatusItemTest, TheIconAppearsWithATrayThatStartsLater)
{
    for (const bool trayFirst : {true, false}) {
        SCOPED_TRACE(trayFirst ? "tray running at start" : "tray started later");
        LateTray tray;
        if (trayFirst)
            tray.start();
        StatusItem item(tray);
        EXPECT_EQ(item.isAvailable(), trayFirst);
        QMenu menu;
        item.setMenu(&menu);
        item.setImage(QStringLiteral("pencil.circle"), QStringLiteral("Markora - Inactive"), true);

        tray.start();
        tray.start();
        EXPECT_TRUE(item.isAvailable());
        const QList<QSystemTrayIcon*> icons = item.findChildren<QSystemTrayIcon*>();
        ASSERT_EQ(icons.size(), 1);
        EXPECT_EQ(icons.first()->contextMenu(), &menu);
        EXPECT_EQ(icons.first()->toolTip(), QStringLiteral("Markora - Inactive"));
        EXPECT_FALSE(icons.first()->icon().isNull());
    }
}

} // namespace

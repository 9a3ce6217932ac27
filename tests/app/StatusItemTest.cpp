#include "app/StatusItem.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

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

} // namespace

/*
 * Renders the application icon at 128 pixels and samples a few points to check its shape and
 * colours.
 */
#include "ui/BrandStyle.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(BrandStyleTest, TheApplicationIconIsTheBrandDiscWithAWhitePencil)
{
    const QIcon icon = BrandStyle::applicationIcon();
    ASSERT_FALSE(icon.isNull()) << "the icon resource is missing";
    const QImage image = icon.pixmap(128).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(128, 128));
    // (2, 2) lies outside a circle's edge but inside a square, so transparency there proves the
    // icon is round.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0) << "round, not square";
    const QColor disc = image.pixelColor(100, 40);
    EXPECT_EQ(disc.alpha(), 255);
    EXPECT_GT(disc.red(), 220);
    EXPECT_LT(disc.blue(), 140) << "a warm brand colour";
    EXPECT_EQ(image.pixelColor(64, 64), QColor(Qt::white)) << "the pencil across the middle";
}

} // namespace

/*
 * Checks the shared settings widgets' looks without any store. A BrandButton picks one of three
 * looks from its outline and destructive flags, and a destructive outlined button must really
 * paint red. A SettingsCard lays out its capitalised title above a row it adopts.
 */
#include "UiSnapshot.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsRow.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(SettingsStylesTest, ButtonLookFollowsDestructiveThenOutline)
{
    struct Case {
        bool outline;
        bool destructive;
        BrandButton::Look look;
        QColor text;
    };
    // Destructive wins over outline: both destructive cases are red fills with white text, and
    // only the non-destructive outline gets orange text.
    const Case cases[] = {
        {false, false, BrandButton::Look::gradientFill, Qt::white},
        {true, false, BrandButton::Look::orangeOutline, QColor(0xFF, 0x8C, 0x42)},
        {false, true, BrandButton::Look::redFill, Qt::white},
        {true, true, BrandButton::Look::redFill, Qt::white},
    };
    for (const Case& c : cases) {
        const BrandButton button(QStringLiteral("Reset"), c.outline, c.destructive);
        EXPECT_EQ(button.look(), c.look) << c.outline << c.destructive;
        EXPECT_EQ(button.textColor(), c.text) << c.outline << c.destructive;
    }
}

TEST(SettingsStylesTest, DestructiveOutlinedButtonPaintsRedWithWhiteText)
{
    BrandButton button(QStringLiteral("Reset"), true, true);
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // Painted over black, so an outline-only button would leave black at the sampled point.
    button.render(&image, {}, {}, QWidget::DrawChildren);
    // Near the left edge, past the corner: filled red, not an orange line over black.
    const QColor fill = image.pixelColor(4, image.height() / 2);
    EXPECT_GT(fill.red(), 150);
    EXPECT_LT(fill.green(), 60);
    EXPECT_LT(fill.blue(), 60);
}

TEST(SettingsStylesTest, CardShowsItsTitleInCapitalsAboveItsContent)
{
    SettingsCard card(QStringLiteral("Global Hotkey"));
    // The row is created without a parent; addContent must reparent it to the card, which then
    // owns it as its Qt parent.
    auto* row = new SettingsRow(QStringLiteral("Toggle Overlay"), new QLabel(QStringLiteral("⌘⇧P")));
    card.addContent(row);
    card.resize(424, card.sizeHint().height());
    card.show();
    const auto* title = card.findChild<QLabel*>(QStringLiteral("cardTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("GLOBAL HOTKEY"));
    EXPECT_EQ(card.title(), QStringLiteral("Global Hotkey"));
    EXPECT_EQ(row->parentWidget(), &card);
    // At least 12 px of gap below the title, and the row is 32 px narrower than the 424 px card.
    EXPECT_GE(row->y() - title->geometry().bottom(), 12);
    // The row spans the card inside its padding, its control at the right.
    EXPECT_EQ(row->width(), card.width() - 32);
    EXPECT_GT(row->trailing()->x(), row->width() / 2);
}

} // namespace

/*
 * Tests the tooltip controller, stepping time with the fixture's scheduler. It checks the 300 ms
 * rest before a bubble shows, the 50 ms follow while one is visible, and the 120 ms fade-out. It
 * checks that a click, hide() or deleting the anchor cancels the bubble. It also checks where
 * bubbleOrigin places the bubble, flipped and clamped inside a frame, and how a bubble splits its
 * shortcut into key caps sized for the key names.
 */
#include "ui/ToolTooltipController.h"

#include "ToolbarFixture.h"
#include "ui/ToolTooltipModifier.h"

#include <QGuiApplication>
#include <QScreen>

using namespace std::chrono_literals;

namespace {

class TooltipTest : public ToolbarFixture {
protected:
    // Two 32 px controls, stacked 40 px apart, each registered with a title and a glyph shortcut.
    void SetUp() override
    {
        ToolbarFixture::SetUp();
        window.setGeometry(100, 100, 200, 200);
        first = new QWidget(&window);
        first->setGeometry(10, 10, 32, 32);
        second = new QWidget(&window);
        second->setGeometry(10, 50, 32, 32);
        toolTooltip(first, look, tooltips, QStringLiteral("Undo"), QStringLiteral("⌘Z"));
        toolTooltip(second, look, tooltips, QStringLiteral("Redo"), QStringLiteral("⌘⇧Z"));
        window.show();
    }
    // The panel stays visible while fading, so this is true until the fade ends.
    bool shown() const { return tooltips.isPanelVisible(); }
    QString shownTitle() const
    {
        const TooltipBubble* bubble = tooltips.bubble();
        // With no bubble the title is empty.
        return bubble ? bubble->title() : QString();
    }

    QWidget window;
    QWidget* first = nullptr;
    QWidget* second = nullptr;
};

TEST_F(TooltipTest, ShortRestShowsNothing)
{
    hover(first);
    // 290 ms is short of the 300 ms rest, and leaving cancels the pending show.
    scheduler.advance(290ms);
    leave(first);
    scheduler.advance(1000ms);
    EXPECT_FALSE(shown());
}

TEST_F(TooltipTest, RestShowsBubbleBesideTheControl)
{
    hover(first);
    scheduler.advance(299ms);
    EXPECT_FALSE(shown());
    scheduler.advance(1ms);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shownTitle(), "Undo");
    const QRect anchor(first->mapToGlobal(QPoint(0, 0)), first->size());
    const TooltipBubble* shownBubble = tooltips.bubble();
    ASSERT_NE(shownBubble, nullptr);
    const QRect bubble(shownBubble->mapToGlobal(QPoint(0, 0)), shownBubble->size());
    // The bubble starts 10 px past the anchor's right edge; QRect's right() is its last pixel,
    // hence the plus one.
    EXPECT_EQ(bubble.left(), anchor.right() + 1 + 10);
    EXPECT_NEAR(bubble.center().y(), anchor.center().y(), 1);
    // The panel lets mouse events through, so it cannot take the hover from the controls beneath
    // it.
    EXPECT_TRUE(tooltips.panel()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(TooltipTest, NextControlFollowsQuickly)
{
    hover(first);
    scheduler.advance(300ms);
    leave(first);
    hover(second);
    // With a bubble already up, the next control needs only 50 ms.
    scheduler.advance(50ms);
    EXPECT_TRUE(shown());
    EXPECT_EQ(shownTitle(), "Redo");
}

TEST_F(TooltipTest, ShowDuringFadeOutStaysOnScreen)
{
    hover(first);
    scheduler.advance(300ms);
    leave(first); // fade-out runs 120 ms
    scheduler.advance(60ms);
    hover(second); // still visible, so 50 ms
    scheduler.advance(50ms);
    ASSERT_EQ(shownTitle(), "Redo");
    // 60 + 50 + 200 ms runs well past the old fade's 120 ms, and the stale completion must not
    // hide the new bubble.
    scheduler.advance(200ms); // the old fade's completion has passed
    EXPECT_TRUE(shown());
}

TEST_F(TooltipTest, ClickCancelsPendingAndHidesShown)
{
    hover(first);
    // A click during the rest cancels the pending show.
    QTest::mouseClick(first, Qt::LeftButton);
    scheduler.advance(400ms);
    EXPECT_FALSE(shown());
    hover(first);
    scheduler.advance(300ms);
    ASSERT_TRUE(shown());
    // A click on a shown bubble hides it after the 120 ms fade.
    QTest::mouseClick(first, Qt::LeftButton);
    scheduler.advance(120ms);
    EXPECT_FALSE(shown());
}

TEST_F(TooltipTest, HideCancelsPendingAndVisible)
{
    hover(first);
    tooltips.hide();
    scheduler.advance(500ms);
    EXPECT_FALSE(shown());
    hover(first);
    scheduler.advance(300ms);
    tooltips.hide();
    EXPECT_TRUE(shown()); // fading
    scheduler.advance(120ms);
    EXPECT_FALSE(shown());
}

TEST_F(TooltipTest, GoneAnchorShowsNothing)
{
    hover(first);
    // The anchor is deleted before its rest ends, so nothing may be shown for it.
    delete first;
    first = nullptr;
    scheduler.advance(400ms);
    EXPECT_FALSE(shown());
}

TEST(TooltipPlacement, FlipsAndClampsInsideTheVisibleFrame)
{
    const QRectF frame(0, 0, 1000, 800);
    const QSizeF bubble(120, 32);
    struct Case {
        const char* what;
        QRectF anchor;
        QPointF origin;
    };
    // Beside the anchor: 100 + 32 + 10 = 142, centred at 300. Near the right edge it flips to 900
    // − 10 − 120 = 770. Near the top or bottom it clamps 4 px inside the frame, for example 800 −
    // 4 − 32 = 764.
    const Case cases[] = {
        {"right of it, centred", QRectF(100, 300, 32, 32), QPointF(142, 300)},
        {"near the right edge: left of it", QRectF(900, 300, 32, 32), QPointF(770, 300)},
        {"near the bottom", QRectF(100, 780, 32, 32), QPointF(142, 800 - 4 - 32)},
        {"near the top", QRectF(100, -10, 32, 10), QPointF(142, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolTooltipController::bubbleOrigin(c.anchor, bubble, frame), c.origin) << c.what;
    // Taller than the frame: the top limit wins.
    EXPECT_EQ(ToolTooltipController::bubbleOrigin(QRectF(100, 40, 32, 32), QSizeF(120, 900), frame).y(), 4);
    // No screen: no flip, no clamp.
    EXPECT_EQ(
        ToolTooltipController::bubbleOrigin(QRectF(990, -100, 32, 32), bubble, std::nullopt), QPointF(1032, -100));
}

TEST(TooltipBubbleCaps, OneCapPerKeyWideEnoughForItsName)
{
    // One cap per glyph or key, with ⌘ named Super and ⇧ named Shift.
    EXPECT_EQ(TooltipBubble::keyCaps(QStringLiteral("⌘⇧Z")), QStringList({"Super", "Shift", "Z"}));
    EXPECT_TRUE(TooltipBubble::keyCaps(QString()).isEmpty());
    const ToolbarLook look;
    const TooltipBubble titleOnly(QStringLiteral("Export canvas"), QString(), look);
    const TooltipBubble letter(QStringLiteral("Export canvas"), QStringLiteral("⌘E"), look);
    const TooltipBubble word(QStringLiteral("Export canvas"), QStringLiteral("⌘⌫"), look);
    // Two caps add more than 2 × 18 px over the title alone.
    EXPECT_GT(letter.sizeHint().width(), titleOnly.sizeHint().width() + 2 * 18);
    // "Backspace" does not fit a square cap: its cap grows with the word.
    EXPECT_GT(word.sizeHint().width(), letter.sizeHint().width() + 30);
    // The bubble's height stays 32 whatever its caps.
    EXPECT_EQ(letter.sizeHint().height(), 32);
}

} // namespace

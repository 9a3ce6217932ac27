#include "UiSnapshot.h"
#include "support/ManualAnimationClock.h"
#include "ui/Motion.h"
#include "ui/VisualEffectBackground.h"
#include "ui/onboarding/HotkeyIllustration.h"
#include "ui/onboarding/KeyCapView.h"
#include "ui/onboarding/ModesIllustration.h"
#include "ui/onboarding/OnboardingStyle.h"
#include "ui/onboarding/ToolsIllustration.h"
#include "ui/onboarding/WelcomeIllustration.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The window's glass with nothing on it.
QImage glass(QSize size)
{
    QImage image = snapshotBackdrop(size);
    QPainter painter(&image);
    VisualEffectBackground::paint(painter, image.rect(), 0, OnboardingStyle::obTint(), 0.62);
    return image;
}

// The picture over the window's glass, as the tutorial shows it.
QImage still(OnboardingIllustration& picture)
{
    QImage image = glass(picture.size());
    picture.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Stills across a picture's cycle, side by side, for looking at.
void saveSheet(const QString& name, const QList<QImage>& frames)
{
    ASSERT_FALSE(frames.isEmpty());
    const QSize size = frames.first().size();
    QImage sheet(size.width() * int(frames.size()), size.height(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < frames.size(); ++i)
        painter.drawImage(QPoint(int(i) * size.width(), 0), frames[i]);
    painter.end();
    EXPECT_TRUE(sheet.save(snapshotPath(name))) << name.toStdString();
}

template <typename Picture> struct Shown {
    explicit Shown(Scheduler& scheduler)
        : picture(std::make_unique<Picture>(scheduler))
    {
        picture->show();
    }
    Picture* operator->() const { return picture.get(); }
    Picture& operator*() const { return *picture; }
    std::unique_ptr<Picture> picture;
};

class OnboardingIllustrationTest : public ::testing::Test {
protected:
    ManualAnimationClock clock;
    // Moves the clock to `ms` since the test began.
    void at(qint64 ms) { clock.advance(std::chrono::milliseconds(ms - clock.elapsedMs())); }
};

struct RepeatingCase {
    RepeatingEase motion;
    double seconds;
    double expected;
};

TEST(RepeatingEaseTest, RunsAgainForeverAfterItsDelay)
{
    const Ease linear{1000, QEasingCurve::Linear};
    const RepeatingCase cases[] = {
        {{linear, false, 0.5}, 0.4, 0}, // still waiting
        {{linear, false, 0.5}, 1.0, 0.5},
        {{linear, false, 0.5}, 1.75, 0.25}, // started over at once
        {{linear, true, 0}, 0.25, 0.25},
        {{linear, true, 0}, 1.25, 0.75}, // on the way back
        {{linear, true, 0}, 2.25, 0.25}, // and out again
        {{linear, true, 0}, 1e7 + 0.5, 0.5},
        {{Ease{0, QEasingCurve::Linear}, false, 0}, 3, 1},
    };
    for (const RepeatingCase& c : cases)
        EXPECT_NEAR(repeatingValue(0, 1, c.motion, c.seconds), c.expected, 1e-6) << c.seconds;
}

TEST_F(OnboardingIllustrationTest, WelcomeSwellsItsRingsOneAfterAnotherOnceShown)
{
    WelcomeIllustration idle(clock.scheduler);
    EXPECT_FALSE(idle.pulse());
    EXPECT_EQ(idle.ring(2).scale, 0.88);
    EXPECT_EQ(idle.ring(2).opacity, 0.65);
    EXPECT_EQ(idle.discOffset(), 6);
    EXPECT_EQ(idle.sparkle(0).opacity, 0.2);

    Shown<WelcomeIllustration> welcome{clock.scheduler};
    EXPECT_TRUE(welcome->pulse());
    EXPECT_TRUE(welcome->floating());
    at(500);
    EXPECT_GT(welcome->ring(0).scale, 0.88);
    EXPECT_LT(welcome->ring(0).opacity, 0.65);
    EXPECT_EQ(welcome->ring(1).scale, 0.88); // starts 0.65 s late
    at(1000);
    EXPECT_GT(welcome->ring(1).scale, 0.88);
    EXPECT_EQ(welcome->ring(2).scale, 0.88); // 1.3 s late
    EXPECT_LT(welcome->discOffset(), 6);
    // Each ring swells and fades over 2.2 s, then starts over.
    at(2150);
    EXPECT_GT(welcome->ring(0).scale, 1.19);
    at(2250);
    EXPECT_LT(welcome->ring(0).scale, 0.9);
    EXPECT_GT(welcome->ring(0).opacity, 0.6);
    // The disc bobs up to 7 above the centre in 2.6 s and back.
    at(2600);
    EXPECT_NEAR(welcome->discOffset(), -7, 0.01);
    at(5200);
    EXPECT_NEAR(welcome->discOffset(), 6, 0.01);
    EXPECT_EQ(QString::fromLatin1(WelcomeIllustration::kSparkles[2].symbol), QStringLiteral("star.fill"));
}

TEST_F(OnboardingIllustrationTest, WelcomeRestsWhileHidden)
{
    Shown<WelcomeIllustration> welcome{clock.scheduler};
    at(700);
    welcome->hide();
    EXPECT_FALSE(welcome->isMoving());
    const double frozen = welcome->discOffset();
    at(5000);
    EXPECT_EQ(welcome->discOffset(), frozen);
    welcome->show();
    EXPECT_TRUE(welcome->isMoving());
    at(5100);
    EXPECT_NEAR(welcome->motionSeconds(), 0.8, 1e-9);
}

struct HotkeyMoment {
    qint64 ms;
    bool pressed;
    bool toolbarVisible;
};

TEST_F(OnboardingIllustrationTest, HotkeyPressesTheKeysAndShowsTheToolbarInItsRhythm)
{
    Shown<HotkeyIllustration> hotkey{clock.scheduler};
    const HotkeyMoment moments[] = {
        {0, false, false},
        {499, false, false},
        {500, true, false},
        {849, true, false},
        {850, true, true},
        {2449, true, true},
        {2450, false, true},
        {3050, false, false},
        {3949, false, false}, // 3.45 s a cycle, then 0.5 s
        {3950, true, false},
        {4300, true, true},
    };
    for (const HotkeyMoment& moment : moments) {
        at(moment.ms);
        EXPECT_EQ(hotkey->pressed(), moment.pressed) << moment.ms;
        EXPECT_EQ(hotkey->toolbarVisible(), moment.toolbarVisible) << moment.ms;
    }
}

TEST_F(OnboardingIllustrationTest, HotkeyKeysGoDownLeftToRightAndComeUpTogether)
{
    Shown<HotkeyIllustration> hotkey{clock.scheduler};
    at(540);
    EXPECT_GT(hotkey->keyPress(0), 0);
    EXPECT_EQ(hotkey->keyPress(1), 0);
    at(600);
    EXPECT_GT(hotkey->keyPress(1), 0);
    EXPECT_EQ(hotkey->keyPress(2), 0);
    at(700);
    EXPECT_GT(hotkey->keyPress(2), 0);
    at(900);
    EXPECT_GT(hotkey->toolbarPresence(), 0); // sliding in
    at(2400);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(hotkey->keyPress(i), 1, 1e-3) << i;
    EXPECT_NEAR(hotkey->toolbarPresence(), 1, 1e-3);
    at(2480);
    EXPECT_LT(hotkey->keyPress(0), 1);
    EXPECT_NEAR(hotkey->keyPress(0), hotkey->keyPress(2), 1e-9);
}

TEST_F(OnboardingIllustrationTest, LeavingStopsTheLoopWithNoFurtherChange)
{
    // Before the first step, and in the middle of the cycle.
    for (const qint64 leaveAt : {300, 1000}) {
        Shown<HotkeyIllustration> hotkey{clock.scheduler};
        const qint64 start = clock.elapsedMs();
        at(start + leaveAt);
        const bool pressed = hotkey->pressed();
        const bool toolbar = hotkey->toolbarVisible();
        hotkey->leave();
        EXPECT_FALSE(hotkey->isLooping());
        at(start + 10000);
        EXPECT_EQ(hotkey->pressed(), pressed) << leaveAt;
        EXPECT_EQ(hotkey->toolbarVisible(), toolbar) << leaveAt;
        // A page left for good stays still even if shown again.
        hotkey->hide();
        hotkey->show();
        EXPECT_FALSE(hotkey->isLooping());
    }
    Shown<ModesIllustration> modes{clock.scheduler};
    modes->hide();
    EXPECT_FALSE(modes->isLooping());
    Shown<ToolsIllustration> tools{clock.scheduler};
    tools->hide();
    EXPECT_FALSE(tools->isLooping());
    at(clock.elapsedMs() + 5000);
    EXPECT_FALSE(modes->keysPressed());
    EXPECT_EQ(tools->selectedIndex(), 0);
}

struct ModesMoment {
    qint64 ms;
    bool keysPressed;
    bool isInteract;
};

TEST_F(OnboardingIllustrationTest, ModesSwitchesToThePillAndBackWhileTheKeysArePressed)
{
    Shown<ModesIllustration> modes{clock.scheduler};
    const ModesMoment moments[] = {
        {1399, false, false}, {1400, true, false}, {1700, true, true}, {1900, false, true}, {3300, true, true},
        {3600, true, false}, {3800, false, false}, {5200, true, false}, // 3.8 s a cycle
    };
    for (const ModesMoment& moment : moments) {
        at(moment.ms);
        EXPECT_EQ(modes->keysPressed(), moment.keysPressed) << moment.ms;
        EXPECT_EQ(modes->isInteract(), moment.isInteract) << moment.ms;
    }
    // The toolbar and the pill change places with a spring.
    Shown<ModesIllustration> second{clock.scheduler};
    const qint64 start = clock.elapsedMs();
    at(start + 1800);
    EXPECT_GT(second->interactPresence(), 0);
    EXPECT_LT(second->interactPresence(), 1);
}

TEST_F(OnboardingIllustrationTest, ToolsDrawsEachToolThenMovesOnAndWrapsToThePen)
{
    Shown<ToolsIllustration> tools{clock.scheduler};
    EXPECT_EQ(tools->selectedIndex(), 0);
    EXPECT_EQ(tools->progress(), 0);
    at(400);
    EXPECT_GT(tools->progress(), 0.2);
    EXPECT_LT(tools->progress(), 0.8);
    at(900);
    EXPECT_EQ(tools->progress(), 1);
    at(1300);
    EXPECT_EQ(tools->selectedIndex(), 1);
    EXPECT_EQ(tools->progress(), 1); // the next tool shows fully drawn at first
    at(1400);
    EXPECT_GT(tools->tileSelection(1), 0);
    EXPECT_LT(tools->tileSelection(0), 1);
    at(1560);
    EXPECT_LT(tools->progress(), 0.1); // then draws itself again
    at(5 * 1550 + 1300);
    EXPECT_EQ(tools->selectedIndex(), 0); // after the arrow, the pen
}

// Whether the preview paints anything at a point of its box.
bool inked(const QImage& image, QPoint at)
{
    return qAlpha(image.pixel(at)) > 40;
}

QImage preview(int index, double progress)
{
    QImage image(ToolsIllustration::kPreviewSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPicture(0, 0, ToolsIllustration::toolPreview(index, progress));
    return image;
}

TEST(ToolPreviewTest, TheArrowHeadFollowsTheShaft)
{
    const QImage early = preview(5, 0.4);
    EXPECT_TRUE(inked(early, {70, 22})); // 40 % of the shaft
    EXPECT_FALSE(inked(early, {82, 22}));
    EXPECT_FALSE(inked(early, {160, 16})); // no head yet
    const QImage done = preview(5, 0.9);
    EXPECT_TRUE(inked(done, {145, 22})); // the shaft drawn to 90 %
    EXPECT_FALSE(inked(done, {160, 22}));
    EXPECT_TRUE(inked(done, {184, 22})); // the head's point
    EXPECT_TRUE(inked(done, {154, 32})); // and its lower end
    EXPECT_TRUE(ToolsIllustration::toolPreview(6, 1).isNull());
    EXPECT_TRUE(ToolsIllustration::toolPreview(-1, 1).isNull());
    for (int index = 0; index < 6; ++index) {
        EXPECT_FALSE(preview(index, 0).pixelColor(100, 22).alpha() > 0) << index; // nothing at the start
        EXPECT_TRUE(inked(preview(index, 1), {index == 4 ? 40 : 100, 22})) << index;
    }
}

TEST(KeyCapViewTest, APressedKeyHasTheGradientFaceNoBorderAndShrinks)
{
    const auto render = [](double pressed) {
        QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        KeyCapView{QString(), pressed}.paint(painter, QPointF(60, 50));
        return image;
    };
    // Bright red: the gradient face, not the dim glow around it.
    const auto faceWidth = [](const QImage& image) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += qRed(image.pixel(x, 50)) > 180 ? 1 : 0;
        return count;
    };
    const QImage up = render(0);
    const QImage down = render(1);
    EXPECT_EQ(faceWidth(up), 0);
    EXPECT_NEAR(faceWidth(down), 58 * 0.9, 2);
    // The border: the up key's edge is brighter than its face; the pressed key has none.
    EXPECT_GT(qGreen(up.pixel(31, 50)), qGreen(up.pixel(40, 50)));
    EXPECT_EQ(qAlpha(up.pixel(29, 50)), 255);
    EXPECT_LT(qGreen(up.pixel(29, 50)), 5); // nothing outside an up key: no glow
}

// In the rows from `fromRow` up to `toRow`: the pixels that differ from `under`, and those in the
// accent's red.
struct Ink {
    int over = 0;
    int accent = 0;
};

Ink inkIn(const QImage& image, const QImage& under, int fromRow, int toRow)
{
    Ink ink;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = under.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24)
                ++ink.over;
            if (qRed(a) > 180 && qRed(a) > qGreen(a) + 40)
                ++ink.accent;
        }
    return ink;
}

int changedPixels(const QImage& a, const QImage& b)
{
    return inkIn(a, b, 0, a.height()).over;
}

TEST_F(OnboardingIllustrationTest, StillsMoveThroughTheCycle)
{
    // Stills of a fresh picture at these times since it came on screen, kept side by side to look at.
    const auto stills = [this]<typename Picture>(const QString& name, std::initializer_list<qint64> times, Picture*) {
        Shown<Picture> picture{clock.scheduler};
        const qint64 start = clock.elapsedMs();
        QList<QImage> frames;
        for (const qint64 ms : times) {
            at(start + ms);
            frames.append(still(*picture));
        }
        saveSheet(name, frames);
        const QImage under = glass(frames.first().size());
        for (qsizetype i = 0; i < frames.size(); ++i) {
            EXPECT_GT(changedPixels(frames[i], under), 2000) << name.toStdString() << " paints nothing at " << i;
            if (i > 0) {
                EXPECT_GT(changedPixels(frames[i], frames[i - 1]), 200)
                    << name.toStdString() << " stood still at " << i;
            }
        }
        return frames;
    };
    stills(QStringLiteral("onboarding-welcome.png"), {0, 800, 1600, 2400}, static_cast<WelcomeIllustration*>(nullptr));
    stills(QStringLiteral("onboarding-modes.png"), {500, 1500, 1800, 2500}, static_cast<ModesIllustration*>(nullptr));
    stills(QStringLiteral("onboarding-tools.png"), {400, 1000, 1400, 2000, 4200, 5600, 7200, 8700},
        static_cast<ToolsIllustration*>(nullptr));

    // The keys above the middle, the toolbar below it.
    const QList<QImage> hotkey = stills(
        QStringLiteral("onboarding-hotkey.png"), {100, 560, 1100, 2600}, static_cast<HotkeyIllustration*>(nullptr));
    const int middle = hotkey.first().height() / 2;
    const int bottom = hotkey.first().height();
    const QImage under = glass(hotkey.first().size());
    const auto keys = [&](int frame) { return inkIn(hotkey[frame], under, 0, middle).accent; };
    const auto toolbar = [&](int frame) { return inkIn(hotkey[frame], under, middle + 12, bottom).over; };
    EXPECT_EQ(keys(0), 0); // all up
    EXPECT_GT(keys(1), 1000); // the first one down
    EXPECT_GT(keys(2), 2 * keys(1)); // all three
    EXPECT_EQ(keys(3), 0); // up again
    EXPECT_EQ(toolbar(0), 0);
    EXPECT_EQ(toolbar(1), 0);
    EXPECT_GT(toolbar(2), 2000);
    EXPECT_GT(toolbar(3), 2000); // it stays a while after the keys come up
}

} // namespace

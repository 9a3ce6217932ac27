/*
 * Measures how much of the backdrop shows through each toolbar and canvas surface: it paints the
 * surface once over white and once over black and takes the largest channel difference inside its
 * rounded outline. Without a window blur every surface must stay within 12 levels; with a blur
 * requester that grants every request, the toolbar, size bar and pill must turn translucent while
 * the canvas plates and tooltip stay within 12. surfaces() builds fresh widgets on each call and
 * keeps them in fixture members, so the painters it returns can still reach them. TearDown clears
 * the requester so the granting one never carries into another test.
 */
#include "ToolbarFixture.h"
#include "platform/WindowBlur.h"
#include "ui/ContinuousShape.h"
#include "ui/FloatingToolbar.h"
#include "ui/KeystrokeHintView.h"
#include "ui/MiniToolbarPill.h"
#include "ui/ModeIndicatorView.h"
#include "ui/SizeBar.h"
#include "ui/TooltipBubble.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

namespace {

// Paints a surface over a backdrop of one colour.
using SurfacePainter = std::function<void(QImage& image)>;

// The backdrop is filled before the surface paints, so whatever the surface leaves translucent is
// composited over a known solid colour.
QImage over(QColor backdrop, QSize size, const SurfacePainter& paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    paint(image);
    return image;
}

// The largest channel difference, inside the surface's outline, between the surface painted over
// white and over black: what content behind it would show through.
int showThrough(QSize size, double radius, const SurfacePainter& paint)
{
    const QImage white = over(Qt::white, size, paint);
    const QImage black = over(Qt::black, size, paint);
    // Inset by 2 from the outline so antialiased edge pixels, which mix with the backdrop, are
    // left out of the measure.
    const QPainterPath inside = ContinuousShape::roundedRectInset(QRectF(QPointF(), QSizeF(size)), radius, 2);
    int worst = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Tests each pixel's centre, hence the half-pixel offset.
            if (!inside.contains(QPointF(x + 0.5, y + 0.5)))
                continue;
            const QRgb a = white.pixel(x, y), b = black.pixel(x, y);
            // For example, a pixel that is (240,240,240) over white and (228,228,228) over black
            // gives 12, the most the no-blur test allows.
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

SurfacePainter widget(QWidget* surface)
{
    // DrawChildren alone omits the background flags, so only the widget's own painting and its
    // children land on the backdrop, not its palette background.
    return [surface](QImage& image) { surface->render(&image, QPoint(), QRegion(), QWidget::DrawChildren); };
}

class GlassTest : public ToolbarFixture {
protected:
    void TearDown() override
    {
        WindowBlur::setRequester({});
        ToolbarFixture::TearDown();
    }

    struct Surface {
        const char* name;
        QSize size;
        double radius;
        SurfacePainter paint;
    };
    std::vector<Surface> surfaces()
    {
        toolbar = std::make_unique<FloatingToolbar>(windows, state, mode, look, tooltips);
        sizeBar = std::make_unique<SizeBar>(state, look);
        pill = std::make_unique<MiniToolbarPill>(state, mode, look, [] {});
        bubble = std::make_unique<TooltipBubble>(QStringLiteral("Redo"), QStringLiteral("⌘⇧Z"), look);
        bubble->appear(); // full size: the entrance scale would leave its edge bare
        // The badge and hint are values copied into their painters, so they stay usable after this
        // function returns.
        const ModeIndicatorView badge(InteractionMode::draw);
        const KeystrokeHintView hint{DrawingTool::pen, QStringLiteral("⌃1"), Qt::darkYellow, Qt::magenta};
        // Wraps any view that has size() and a four-argument paint() into a SurfacePainter; the
        // view is captured by copy.
        const auto plate = [](auto view) {
            return [view](QImage& image) {
                QPainter painter(&image);
                view.paint(painter, QRectF(QPointF(), view.size()), 1, 1);
            };
        };
        return {
            {"toolbar", toolbar->size(), FloatingToolbar::kCornerRadius, widget(toolbar.get())},
            {"size bar", sizeBar->size(), SizeBar::kCornerRadius, widget(sizeBar.get())},
            {"pill", pill->size(), MiniToolbarPill::kHeight / 2.0, widget(pill.get())},
            {"tooltip", bubble->size(), 9, widget(bubble.get())},
            {"mode badge", badge.size().toSize(), 8,
                [badge](QImage& image) {
                    QPainter painter(&image);
                    badge.paint(painter, QRectF(QPointF(), badge.size()), 1);
                }},
            {"keystroke hint", hint.size().toSize(), 14, plate(hint)},
        };
    }

    std::unique_ptr<FloatingToolbar> toolbar;
    std::unique_ptr<SizeBar> sizeBar;
    std::unique_ptr<MiniToolbarPill> pill;
    std::unique_ptr<TooltipBubble> bubble;
};

TEST_F(GlassTest, WithoutABlurBehindNothingShowsThroughAnySurface)
{
    // Precondition: no blur is available, so every surface is expected in its opaque form.
    ASSERT_FALSE(WindowBlur::isAvailable());
    for (const Surface& surface : surfaces()) {
        ASSERT_FALSE(surface.size.isEmpty()) << surface.name;
        EXPECT_LE(showThrough(surface.size, surface.radius, surface.paint), 12) << surface.name;
    }
}

TEST_F(GlassTest, OverACompositorBlurTheToolbarGlassStaysTranslucent)
{
    // A requester that returns true for any window and region makes the blur count as granted.
    WindowBlur::setRequester([](QWindow*, const QRegion&) { return true; });
    for (const Surface& surface : surfaces()) {
        const int through = showThrough(surface.size, surface.radius, surface.paint);
        // Only the glass of the panel that asks for the blur: the canvas's plates and the
        // tooltip get no blur behind them.
        const std::string name = surface.name;
        if (name == "toolbar" || name == "size bar" || name == "pill")
            EXPECT_GT(through, 12) << name;
        else
            EXPECT_LE(through, 12) << name;
    }
}

} // namespace

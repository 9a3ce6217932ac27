/*
 * Tests the layers OverlayView paints over the drawing: the mode badge and keystroke hint with
 * their timers, the spotlight's dim, the whiteboard fade, lifted covers, the selection box,
 * handles and rubber band, and the text field's alignment with committed text. Time runs only on
 * the manual clock through advance, so fades and holds are checked to the millisecond, and an idle
 * view must leave nothing pending. Several tests compare the window after partial repaints, read
 * through screen, with a fresh fullRepaint. Two tests save composited pictures in the build
 * folder.
 */
#include "OverlayViewFixture.h"
#include "UiSnapshot.h"
#include "ui/SpotlightOverlay.h"
#include "ui/TextInputOverlay.h"
#include "ui/WhiteboardBackground.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <string>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

using namespace std::chrono_literals;

namespace {

using Layers = OverlayViewTest;

TEST_F(Layers, ModeBadgeFadesInHoldsAndGoesOnPlainTimers)
{
    // Nothing shows before a mode change.
    EXPECT_FALSE(view->showModeIndicator());
    modes.switchTo(InteractionMode::interact);
    EXPECT_TRUE(view->showModeIndicator());
    // The badge has fully faded in by 300 ms.
    advance(300ms);
    EXPECT_DOUBLE_EQ(view->modeIndicatorOpacity(), 1.0);
    advance(700ms); // 1 s: a second change shows it again
    modes.switchTo(InteractionMode::draw);
    // The first change sets the schedule: the badge begins fading at 1.5 s and is removed at 2 s,
    // and the second change at 1 s does not restart it.
    advance(500ms); // 1.5 s: the first change's fade begins
    advance(250ms);
    EXPECT_LT(view->modeIndicatorOpacity(), 0.9);
    advance(250ms); // 2 s: removed, although the second change showed it
    EXPECT_FALSE(view->showModeIndicator());
    // The second change's own timers end later without showing the badge again.
    advance(1500ms); // the second change's timers run out too
    EXPECT_FALSE(view->showModeIndicator());
    EXPECT_EQ(clock.pendingCount(), 0) << "nothing keeps running once it is gone";
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(Layers, ModeBadgeSitsCentredAHundredPointsAboveTheBottom)
{
    modes.switchTo(InteractionMode::interact);
    const QRectF frame = view->modeIndicatorFrame();
    EXPECT_NEAR(frame.center().x(), kViewSize.width() / 2.0, 0.5);
    // The badge's bottom sits 100 points above the bottom of the 600 point view, at 500.
    EXPECT_DOUBLE_EQ(frame.bottom(), kViewSize.height() - 100.0);
    advance(300ms);
    const QImage image = fullRepaint();
    // Once faded in, the badge's middle is mostly opaque.
    EXPECT_GT(image.pixelColor(frame.center().toPoint()).alpha(), 150);
}

TEST_F(Layers, KeystrokeHintShowsTheLatestToolAndHidesAfterItsHold)
{
    view->showKeystrokeHint(DrawingTool::marker, QStringLiteral("⌃3"));
    EXPECT_TRUE(view->hintVisible());
    EXPECT_EQ(view->hintTool(), DrawingTool::marker);
    advance(1000ms);
    // A new hint replaces the tool and key and restarts the hold from here.
    view->showKeystrokeHint(DrawingTool::arrow, QStringLiteral("⌃7"));
    EXPECT_EQ(view->hintTool(), DrawingTool::arrow);
    EXPECT_EQ(view->hintKey(), QStringLiteral("⌃7"));
    advance(1399ms);
    EXPECT_TRUE(view->hintVisible()) << "the second hint restarted the hold";
    advance(1ms);
    // The hint hides 1400 ms after the second hint.
    EXPECT_FALSE(view->hintVisible());
    EXPECT_EQ(view->hintTool(), DrawingTool::arrow) << "the last values stay";
    advance(300ms);
    // Once the hint's last 300 ms have passed, no timer is pending.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(Layers, SpotlightDimsEverythingButItsHole)
{
    state->selectTool(DrawingTool::spotlight); // thickness 3: radius 180
    moveTo({400, 300});
    const QImage image = fullRepaint();
    // The hole's centre is undimmed.
    EXPECT_EQ(image.pixelColor(400, 300).alpha(), 0);
    // At 108, which is 0.6 of the 180 radius, the dim is 0.072, a tenth of the full 0.72.
    EXPECT_NEAR(image.pixelColor(400 + 108, 300).alphaF(), 0.072, 0.01) << "0.6 of the radius";
    EXPECT_NEAR(image.pixelColor(400 + 181, 300).alphaF(), 0.72, 0.01);
    // Past the radius and in the far corner, the dim is the full 0.72, in black.
    EXPECT_NEAR(image.pixelColor(5, 5).alphaF(), 0.72, 0.01);
    EXPECT_EQ(image.pixelColor(5, 5).red(), 0);

    const SpotlightOverlay spot{{0, 0}, 180};
    EXPECT_DOUBLE_EQ(spot.dimAlphaAt(0), 0);
    EXPECT_NEAR(spot.dimAlphaAt(108), 0.072, 1e-9);
    EXPECT_DOUBLE_EQ(spot.dimAlphaAt(180), 0.72);
    // dimAlphaAt rises from 0 at the centre to 0.72 at the radius and stays there beyond it.
    EXPECT_DOUBLE_EQ(spot.dimAlphaAt(500), 0.72);
}

// Wide holes are as cheap as narrow ones: the dim must still follow the radius, and a repaint
// of a part must equal the whole.
TEST_F(Layers, SpotlightKeepsItsShapeAndPartsAtEverySize)
{
    // The whiteboard under it, opaque, as the window's pixels are kept.
    state->setWhiteboardMode(true);
    // 400 ms completes the whiteboard's fade, so board is the opaque picture the dim is measured
    // against.
    advance(400ms);
    const QImage board = fullRepaint();
    state->selectTool(DrawingTool::spotlight);
    for (const double thickness : {3.0, 12.0, 30.0}) {
        SCOPED_TRACE("size " + std::to_string(thickness));
        state->setStrokeThickness(thickness);
        // The hole is centred at x 10, so for each size its right half spans most of the row at y
        // 300.
        const SpotlightOverlay spot{{10, 300}, thickness * OverlayView::kSpotlightRadiusPerPoint};
        // The pointer first goes elsewhere and the view is painted, so the move to the centre
        // repaints only parts of the window.
        moveTo({300, 300});
        flush();
        moveTo(spot.center);
        // screen gives the window after its partial repaints and fullRepaint gives a fresh paint
        // of everything; the two must match to the pixel.
        const QImage partial = screen().convertToFormat(QImage::Format_ARGB32_Premultiplied), full = fullRepaint();
        int differing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                differing += partial.pixel(x, y) != full.pixel(x, y);
        EXPECT_EQ(differing, 0);
        for (const double distance : {0.0, 0.3, 0.55, 0.65, 0.8, 0.95}) {
            // Capped at 785 so x stays at most 795, inside the 800 point view; on the widest holes
            // this caps the outer samples.
            const double d = std::min(distance * spot.radius, 785.0);
            const int x = int(spot.center.x() + d);
            EXPECT_NEAR(
                full.pixelColor(x, 300).redF(), board.pixelColor(x, 300).redF() * (1 - spot.dimAlphaAt(d + 0.5)), 0.01)
                << "at " << d;
        }
    }
}

TEST_F(Layers, WhiteboardHidesTheScreenUnderItsGrid)
{
    const WhiteboardBackground board = WhiteboardBackground::standard();
    EXPECT_EQ(board.lineCount(1440), 29);
    EXPECT_EQ(board.lineCount(900), 19);

    // A 0.4 s fade: nearly there at 0.36 s, done once 0.4 s have passed.
    state->setWhiteboardMode(true);
    // The fade takes 0.4 s: at 360 ms the opacity is above 0.9 but below 1, and it is complete by
    // 408 ms.
    advance(360ms);
    EXPECT_GT(view->whiteboardOpacity(), 0.9);
    EXPECT_LT(view->whiteboardOpacity(), 1.0);
    advance(48ms);
    EXPECT_DOUBLE_EQ(view->whiteboardOpacity(), 1.0);
    draw({{120, 120}, {180, 120}});
    const QImage image = fullRepaint();
    // (75,75) lies off the grid lines; the board there is opaque and dark, with red near 0.05 and
    // blue near 0.1.
    const QColor bg = image.pixelColor(75, 75);
    EXPECT_EQ(bg.alpha(), 255);
    EXPECT_NEAR(bg.redF(), 0.05, 0.01);
    EXPECT_NEAR(bg.blueF(), 0.1, 0.01);
    const QColor grid = image.pixelColor(100, 75); // the line at x = 100
    EXPECT_GT(grid.blue(), bg.blue());
    // The stroke drawn at y 120 shows in the selected colour over the board.
    EXPECT_EQ(image.pixelColor(150, 120), state->selectedColor()) << "drawing lies over the board";

    state->setWhiteboardMode(false);
    advance(400ms);
    // Switched off, the board fades out over 400 ms and leaves the view transparent.
    EXPECT_EQ(fullRepaint().pixelColor(75, 75).alpha(), 0);
}

TEST_F(Layers, LiftedCoversArePlainPatchesUnderTheDrawing)
{
    state->addLiftedCover({50, 50, 100, 80}, std::nullopt, QColor(10, 200, 30));
    const QImage image = fullRepaint();
    // The cover spans x 50 to 150 and y 50 to 130: inside it is its plain colour, while x 160 lies
    // outside and stays transparent.
    EXPECT_EQ(image.pixelColor(100, 90), QColor(10, 200, 30));
    EXPECT_EQ(image.pixelColor(160, 90).alpha(), 0);
}

TEST_F(Layers, SelectionBoxAndHandlesShowForTheSelectTool)
{
    state->selectTool(DrawingTool::rectangle);
    draw({{200, 200}, {300, 260}});
    state->selectTool(DrawingTool::select);
    state->selectElements({0, 0, 800, 600});
    const QImage image = fullRepaint();
    EXPECT_EQ(image.pixelColor(300, 260).alpha(), 255);
    // The rectangle's bottom-right corner (300,260) carries a handle, opaque with a white centre.
    EXPECT_EQ(image.pixelColor(300, 260), QColor(Qt::white)) << "a handle's white centre on the corner";
    state->setSelectionRubberBand(QRectF(500, 400, 0, 0));
    // A zero-sized band at (500,400) still leaves visible pixels there.
    EXPECT_GT(fullRepaint().pixelColor(500, 400).alpha(), 0) << "a zero band is drawn one point wide";
}

// The window after many partial repaints must equal a fresh paint of everything.
TEST_F(Layers, PartialRepaintsAddUpToAFullRepaint)
{
    // With the whiteboard on, the window's pixels are opaque, so every part must be repainted
    // exactly.
    state->setWhiteboardMode(true);
    advance(400ms);
    struct Step {
        DrawingTool tool;
        QList<QPointF> points;
    };
    const Step steps[] = {
        {DrawingTool::pen, {{50, 50}, {120, 90}, {200, 60}, {260, 140}}},
        {DrawingTool::highlighter, {{60, 200}, {300, 210}, {320, 260}}},
        {DrawingTool::marker, {{400, 60}, {500, 120}}},
        {DrawingTool::blurBrush, {{420, 200}, {520, 260}}},
        {DrawingTool::dotPen, {{50, 350}, {350, 380}}},
        {DrawingTool::ellipse, {{600, 50}, {700, 140}}},
        {DrawingTool::laserPointer, {{600, 300}, {700, 330}}},
        {DrawingTool::arrow, {{400, 400}, {600, 500}}},
        {DrawingTool::eraser, {{120, 90}}},
    };
    // Each tool's points go through mouse events with a paint after every move, so the window
    // builds up from many small repaints. The eraser's single press at (120,90) falls on a point
    // of the pen stroke.
    for (const Step& s : steps) {
        state->selectTool(s.tool);
        press(s.points.first());
        for (qsizetype i = 1; i < s.points.size(); ++i) {
            moveTo(s.points.at(i));
            flush();
        }
        release(s.points.last());
        flush();
    }
    advance(1000ms); // laser frames
    state->selectTool(DrawingTool::select);
    // (450,90) lies on the marker segment from (400,60) to (500,120), so the press hits it and the
    // drag moves it by (20,20).
    drag({{450, 90}, {470, 110}}); // move the marker
    state->selectTool(DrawingTool::spotlight);
    moveTo({300, 300});
    flush();
    moveTo({340, 320});
    const QImage partial = screen().convertToFormat(QImage::Format_ARGB32_Premultiplied), full = fullRepaint();
    ASSERT_EQ(partial.size(), full.size());
    // differs grows to the bounding box of every pixel that differs and is printed if not empty.
    QRect differs;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (partial.pixel(x, y) != full.pixel(x, y))
                differs = differs.united(QRect(x, y, 1, 1));
    EXPECT_TRUE(differs.isEmpty()) << differs.x() << "," << differs.y() << " " << differs.width() << "x"
                                   << differs.height();
}

// The typed text and the committed text, measured by where their ink's weight lies: a field a
// fraction of a point off shows as a shift of its centre.
TEST_F(Layers, TypedTextSitsWhereTheCommittedTextIsDrawn)
{
    // White ink over the black fill used below, so text raises gray levels.
    state->setSelectedColor(Qt::white);
    state->selectTool(DrawingTool::text);
    struct InkWeight {
        QPointF centre;
        double weight = 0;
    };
    // Gray levels of `image` over those of `blank`, weighed by where they lie.
    auto inkOf = [](const QImage& image, const QImage& blank, QRect within, QPoint offset) {
        InkWeight ink;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x) {
                // Each pixel weighs its gray rise over the blank picture, scaled to 0 to 1; a
                // pixel darker than the blank counts 0.
                const double w = std::max(0, qGray(image.pixel(x, y)) - qGray(blank.pixel(x, y))) / 255.0;
                // Each pixel is weighted at its centre and moved by offset into view coordinates.
                ink.centre += QPointF(x + offset.x() + 0.5, y + offset.y() + 0.5) * w;
                ink.weight += w;
            }
        ink.centre /= ink.weight;
        return ink;
    };
    auto rendered = [](QWidget& widget, QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A black fill, so white ink is the only gray.
        image.fill(Qt::black);
        widget.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    // Whole, half and quarter point positions, so a rounded field position would show.
    for (const QPointF at : {QPointF(100, 200), QPointF(100.5, 200.5), QPointF(100.25, 200.75)}) {
        SCOPED_TRACE(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y()).toStdString());
        // A single-point drag is a click: press and release at one spot, which opens the text
        // field there.
        drag({at});
        TextInputOverlay& textField = view->textField();
        // The field's position plus its text origin gives back the press point, fractions
        // included.
        EXPECT_EQ(QPointF(textField.pos()) + textField.textOrigin(), at);
        QTest::keyClicks(&textField, QStringLiteral("Hi"));
        textField.setReadOnly(true); // no caret in the picture
        const QRect frame(textField.pos(), textField.size());
        const QImage withText = rendered(textField, frame.size());
        // The same field with transparent text shows its frame and background alone, so the
        // difference between the two pictures is only the glyphs.
        textField.setColor(Qt::transparent);
        const QImage withoutText = rendered(textField, frame.size());
        textField.setColor(Qt::white);
        // Inside the frame's edge, which is not text.
        const QRect inside = frame.adjusted(3, 2, -3, -2);
        // Measured in the field's own picture, the centre is moved into view coordinates by the
        // frame's top-left.
        const InkWeight typed = inkOf(withText, withoutText, inside.translated(-frame.topLeft()), frame.topLeft());
        textField.setReadOnly(false);
        // Return commits the typed text to the drawing.
        QTest::keyClick(&textField, Qt::Key_Return);
        QImage blank(kViewSize, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::black);
        // The committed text is measured over the same view area, against a black blank.
        const InkWeight committed = inkOf(rendered(*view, kViewSize), blank, inside, {});
        // Requires enough committed ink to give a meaningful centre.
        ASSERT_GT(committed.weight, 5);
        // The two centres must agree within 0.05 point on both axes.
        EXPECT_NEAR(typed.centre.x(), committed.centre.x(), 0.05);
        EXPECT_NEAR(typed.centre.y(), committed.centre.y(), 0.05);
        // Cleared so the next position starts with no element.
        state->clearAll();
    }
}

TEST_F(Layers, IdleViewSchedulesNothing)
{
    draw({{10, 10}, {50, 50}});
    state->selectTool(DrawingTool::spotlight);
    moveTo({100, 100});
    // Five seconds after a finished stroke and a spotlight hover, nothing is scheduled and the
    // view is not animating.
    advance(5000ms);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_FALSE(view->isAnimating());
}

// Whether a pixel shows `ink` (alpha included), within a little for antialiasing and blending.
bool shows(const QImage& image, QPoint at, const QColor& ink)
{
    // Each channel, alpha included, may be off by up to 30.
    const QColor c = image.pixelColor(at);
    const int tolerance = 30;
    return std::abs(c.alpha() - ink.alpha()) <= tolerance && std::abs(c.red() - ink.red()) <= tolerance
        && std::abs(c.green() - ink.green()) <= tolerance && std::abs(c.blue() - ink.blue()) <= tolerance;
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// One element of every tool, each showing its colour and opacity on its path and nothing where
// it leaves the canvas bare. The picture is kept in the build folder to look at.
TEST_F(Layers, EveryToolInksItsPathInItsColour)
{
    // Each entry draws one element and names a point on it with the colour expected there.
    // Outlines also name an inner point that must stay transparent.
    struct Entry {
        DrawingTool tool;
        QList<QPointF> points;
        QColor color;
        double thickness;
        bool filled;
        QPoint on; // on the element's path or fill
        QColor ink; // what shows there
        std::optional<QPoint> bare; // inside an outline
    };
    const QColor coral(0xF4, 0x64, 0x4D), yellow(0xFF, 0xD1, 0x66), pink(0xE9, 0x45, 0x8C), sky(80, 170, 255);
    // 30 % of 255 is 76.5, taken as 77.
    const int fill = 77; // a shape's fill is 30 % of its colour
    const Entry entries[] = {
        {DrawingTool::pen, {{40, 60}, {90, 30}, {140, 80}, {190, 40}}, coral, 4, false, {40, 60}, coral, {}},
        {DrawingTool::highlighter, {{230, 50}, {380, 55}}, yellow, 16, false, {300, 52}, withAlpha(yellow, 102), {}},
        {DrawingTool::marker, {{420, 40}, {480, 80}, {560, 50}}, pink, 6, false, {450, 60}, withAlpha(pink, 204), {}},
        {DrawingTool::blurBrush, {{600, 50}, {740, 70}}, sky, 6, false, {670, 60}, withAlpha(sky, 127), {}},
        {DrawingTool::dotPen, {{40, 160}, {120, 130}, {200, 180}}, sky, 3, false, {40, 160}, sky, {}},
        {DrawingTool::rectangle, {{240, 120}, {340, 190}}, coral, 3, false, {240, 155}, coral, QPoint(290, 155)},
        {DrawingTool::rectangle, {{360, 120}, {460, 190}}, coral, 3, true, {410, 155}, withAlpha(coral, fill), {}},
        {DrawingTool::ellipse, {{480, 120}, {580, 190}}, yellow, 3, true, {530, 155}, withAlpha(yellow, fill), {}},
        {DrawingTool::triangle, {{600, 120}, {680, 190}}, pink, 3, false, {640, 190}, pink, QPoint(640, 165)},
        {DrawingTool::diamond, {{690, 120}, {770, 190}}, sky, 3, true, {730, 155}, withAlpha(sky, fill), {}},
        {DrawingTool::arrow, {{40, 250}, {200, 300}}, yellow, 4, false, {120, 275}, yellow, {}},
        {DrawingTool::line, {{240, 300}, {400, 240}}, pink, 3, false, {320, 270}, pink, {}},
        // A white core warmed by its glow, a little faded.
        {DrawingTool::laserPointer, {{440, 260}, {520, 300}, {600, 260}}, coral, 3, false, {480, 280},
            QColor(255, 232, 228, 214), {}},
    };
    // Elements go straight to the state, not through mouse events, each with its own tool, colour,
    // thickness and fill.
    for (const Entry& e : entries) {
        state->selectTool(e.tool);
        state->setSelectedColor(e.color);
        state->setStrokeThickness(e.thickness);
        state->setIsFilled(e.filled);
        state->startDrawing(e.points.first());
        for (qsizetype i = 1; i < e.points.size(); ++i)
            state->continueDrawing(e.points.at(i));
        state->finishStroke();
    }
    state->setSelectedColor(Qt::white);
    state->setStrokeThickness(5);
    const QRect textBox(640, 245, 140, 40);
    // Added 5 points down from the text box's top-left, so its glyphs land inside the counted box.
    state->addTextElement(textBox.topLeft() + QPoint(0, 5), QStringLiteral("Text 20pt"));
    advance(500ms); // the laser a little faded
    // The thirteen entries plus the text element.
    ASSERT_EQ(state->elements().size(), 14);
    const QImage image = fullRepaint();

    for (const Entry& e : entries) {
        SCOPED_TRACE(rawValue(e.tool).toStdString() + (e.filled ? " filled" : ""));
        const QColor c = image.pixelColor(e.on);
        // On its path, each tool shows its colour and the alpha listed in its entry.
        EXPECT_TRUE(shows(image, e.on, e.ink))
            << "shows " << c.red() << "," << c.green() << "," << c.blue() << " alpha " << c.alpha();
        if (e.bare) {
            // Nothing is painted inside an unfilled outline.
            EXPECT_EQ(image.pixelColor(*e.bare).alpha(), 0);
        }
    }
    int text = 0;
    for (int y = textBox.top(); y <= textBox.bottom(); ++y)
        for (int x = textBox.left(); x <= textBox.right(); ++x)
            text += shows(image, {x, y}, Qt::white) ? 1 : 0;
    // More than 50 white pixels in the 140 by 40 text box.
    EXPECT_GT(text, 50) << "the text in white";
    // Everything was drawn above this row.
    int below = 0;
    // The lowest points are at y 300, so nothing, arrowheads and glow included, may reach row 330.
    for (int y = 330; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            below += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_EQ(below, 0);

    // Composited over the snapshot backdrop for viewing and saved under the build folder.
    QImage picture = snapshotBackdrop(kViewSize);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, image);
    }
    const QString path = snapshotPath(QStringLiteral("canvas-every-tool.png"));
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

// Where two pictures differ within `within`: the bounds and the count of pixels.
struct Change {
    QRect bounds;
    int pixels = 0;
};

// Scans `within` inclusively. bounds is the union of every differing pixel and pixels is their
// count; an empty bounds means no change.
Change changeBetween(const QImage& a, const QImage& b, const QRect& within)
{
    Change change;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                change.bounds |= QRect(x, y, 1, 1);
                ++change.pixels;
            }
    return change;
}

// The view's own layers over a drawing, each added in turn: each shows where it belongs and
// nowhere else. The pictures are kept in the build folder to look at.
TEST_F(Layers, OverlaysShowWhereTheyBelong)
{
    const QRect everywhere(QPoint(0, 0), kViewSize);
    const auto save = [](const QImage& image, const QString& name) {
        QImage picture = snapshotBackdrop(kViewSize);
        QPainter painter(&picture);
        painter.drawImage(0, 0, image);
        painter.end();
        EXPECT_TRUE(picture.save(snapshotPath(name))) << name.toStdString();
    };
    state->setSelectedColor(QColor(0xF4, 0x64, 0x4D));
    state->selectTool(DrawingTool::rectangle);
    const QRect box(120, 120, 200, 140);
    // A rectangle from (120,120) to (320,260).
    draw({box.topLeft(), box.topLeft() + QPoint(box.width(), box.height())});
    state->selectTool(DrawingTool::pen);
    draw({{420, 140}, {520, 220}, {640, 150}});
    const QImage drawing = fullRepaint();

    // The selection: an outline and a handle at each corner, close around the rectangle.
    state->selectTool(DrawingTool::select);
    // A 10 by 10 band at (115,115) meets only the rectangle's top-left corner, so the pen stroke,
    // at x 420 and beyond, stays unselected.
    state->selectElements({115, 115, 10, 10});
    const QImage selected = fullRepaint();
    const Change selection = changeBetween(drawing, selected, everywhere);
    // Every change from selecting lies within 10 points of the rectangle.
    EXPECT_TRUE(box.adjusted(-10, -10, 10, 10).contains(selection.bounds));
    for (const QPoint corner : {box.topLeft(), box.topLeft() + QPoint(box.width(), 0),
             box.topLeft() + QPoint(0, box.height()), box.topLeft() + QPoint(box.width(), box.height())}) {
        // A 17 by 17 square centred on each corner changes by more than 20 pixels, which shows a
        // handle there.
        EXPECT_GT(changeBetween(drawing, selected, QRect(corner - QPoint(8, 8), QSize(17, 17))).pixels, 20)
            << "no handle at " << corner.x() << "," << corner.y();
    }

    // The rubber band: exactly its rectangle, tinted inside.
    const QRect band(400, 120, 260, 120);
    state->setSelectionRubberBand(QRectF(band));
    const QImage banded = fullRepaint();
    // The band's changes stay within the band grown by 1.
    EXPECT_TRUE(band.adjusted(-1, -1, 1, 1).contains(changeBetween(selected, banded, everywhere).bounds));
    // The band's centre is empty in the drawing and tinted once the band is shown.
    EXPECT_EQ(drawing.pixelColor(band.center()).alpha(), 0);
    EXPECT_GT(banded.pixelColor(band.center()).alpha(), 0);

    // The mode badge and the keystroke hint, in their frames near the bottom.
    modes.switchTo(InteractionMode::interact);
    modes.switchTo(InteractionMode::draw);
    view->showKeystrokeHint(DrawingTool::select, QStringLiteral("⌃S"));
    // 700 ms after the changes and the hint, the badge and the hint are both showing.
    advance(700ms);
    const QImage overlays = fullRepaint();
    save(overlays, QStringLiteral("canvas-overlays.png"));
    const QRect badge = view->modeIndicatorFrame().toAlignedRect();
    const QRect hint = view->hintFrame().toAlignedRect();
    // Room for their shadows.
    const QRect frames = badge.united(hint).adjusted(-20, -20, 20, 20);
    EXPECT_TRUE(frames.contains(changeBetween(banded, overlays, everywhere).bounds));
    // The two overlap; each shows in the part that is its own.
    int badgeOnly = 0, hintOnly = 0;
    for (int y = frames.top(); y <= frames.bottom(); ++y)
        for (int x = frames.left(); x <= frames.right(); ++x) {
            if (banded.pixel(x, y) == overlays.pixel(x, y))
                continue;
            badgeOnly += badge.contains(x, y) && !hint.contains(x, y) ? 1 : 0;
            hintOnly += hint.contains(x, y) && !badge.contains(x, y) ? 1 : 0;
        }
    EXPECT_GT(badgeOnly, 100);
    EXPECT_GT(hintOnly, 100);

    // The spotlight dims the screen but for a hole at the pointer, through which the drawing shows.
    state->setSelectionRubberBand(std::nullopt);
    state->selectTool(DrawingTool::spotlight);
    const QPoint spot(520, 190);
    moveTo(spot);
    const QImage spotlit = fullRepaint();
    save(spotlit, QStringLiteral("canvas-spotlight.png"));
    // At the pointer the hole is fully clear.
    EXPECT_EQ(spotlit.pixelColor(spot).alpha(), 0);
    for (const QPoint far : {QPoint(50, 500), QPoint(760, 20), QPoint(200, 190)}) {
        const QColor dim = spotlit.pixelColor(far);
        // Far from the hole, the picture is mostly opaque and nearly black.
        EXPECT_GT(dim.alpha(), 150) << far.x() << "," << far.y();
        EXPECT_LT(std::max({dim.red(), dim.green(), dim.blue()}), 30) << far.x() << "," << far.y();
    }
    // The pen's coral stroke crosses the hole's middle row a little right of the pointer, undimmed.
    int stroke = 0;
    for (int x = spot.x(); x < spot.x() + 60; ++x)
        stroke += qAlpha(drawing.pixel(x, spot.y())) == 255 && qRed(spotlit.pixel(x, spot.y())) > 200 ? 1 : 0;
    EXPECT_GT(stroke, 0);
}

} // namespace

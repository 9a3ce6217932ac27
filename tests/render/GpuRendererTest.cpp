/*
 * Tests for the GPU renderer and the canvas built on it. The pure parts run everywhere: the
 * uniform block each tool gets and the byte offsets of its fields, the laser's fade, the
 * conversion of colours to RGB components, and the frames-per-second counter. Creation is tried
 * against missing and broken shaders in a temporary directory. Where an OpenGL context can be
 * made, frames are rendered from a DrawingStateTest drawing and compared with what ElementPainter
 * paints for the same elements, by coverage and by colour at chosen pixels. The canvas must render
 * only when the drawing changes or a laser fades.
 */
#include "render/GpuRenderer.h"
#include "render/ElementPainter.h"
#include "render/FramePacer.h"
#include "render/GpuDrawingCanvas.h"
#include "state/DrawingStateFixture.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {

QString builtShaders()
{
    // The shader directory sits under the build directory named in the environment.
    return QDir(qEnvironmentVariable("MARKORA_BUILD_DIR")).filePath(QStringLiteral("shaders"));
}

// ---- Uniform blocks

struct UniformCase {
    DrawingTool tool;
    GpuUniforms::Block block;
    // The block's size in bytes.
    int length;
};

TEST(GpuUniformsTest, EachToolGetsItsBlockWithTheFieldsAtTheirOffsets)
{
    // Four tools share the 36-byte stroke block; marker, blur and laser each have their own.
    const UniformCase cases[] = {
        {DrawingTool::pen, GpuUniforms::Block::stroke, 36},
        {DrawingTool::highlighter, GpuUniforms::Block::stroke, 36},
        {DrawingTool::dotPen, GpuUniforms::Block::stroke, 36},
        {DrawingTool::rectangle, GpuUniforms::Block::stroke, 36},
        {DrawingTool::marker, GpuUniforms::Block::marker, 34},
        {DrawingTool::blurBrush, GpuUniforms::Block::blur, 12},
        {DrawingTool::laserPointer, GpuUniforms::Block::laser, 40},
    };
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    for (const UniformCase& c : cases) {
        ElementFields e;
        e.tool = c.tool;
        e.color = QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f);
        e.thickness = 6;
        e.opacity = 0.5;
        e.timestamp = now;
        const GpuUniforms u = GpuRenderer::uniforms(e, now);
        SCOPED_TRACE(static_cast<int>(c.tool));
        EXPECT_EQ(u.block, c.block);
        EXPECT_EQ(u.length, c.length);
        // Offset 0 holds opacity in every block. Except in the blur block, bytes 4 to 15 are empty
        // and the colour follows as four floats at 16, 20, 24 and 28.
        EXPECT_FLOAT_EQ(u.floatAt(0), 0.5f) << "opacity, or the laser's alpha when new";
        if (c.block != GpuUniforms::Block::blur) {
            EXPECT_NEAR(u.floatAt(16), 0.25f, 1e-4);
            EXPECT_NEAR(u.floatAt(20), 0.5f, 1e-4);
            EXPECT_NEAR(u.floatAt(24), 0.75f, 1e-4);
            EXPECT_FLOAT_EQ(u.floatAt(28), 1.0f) << "an opaque colour has alpha 1";
        }
        if (c.block != GpuUniforms::Block::blur) {
            for (int gap = 4; gap < 16; ++gap)
                EXPECT_EQ(u.bytes[gap], std::byte{0}) << "byte " << gap << " carries nothing";
        }
        // The remaining fields differ by block. Stroke has the thickness at 32. Marker has two
        // bytes of 1 at 32 and 33, making 34 bytes. Blur has half the thickness at 4 and the
        // integer 8 at 8. Laser has the float 8 at 32 and its age at 36.
        switch (c.block) {
        case GpuUniforms::Block::stroke:
            EXPECT_FLOAT_EQ(u.floatAt(32), 6.0f);
            break;
        case GpuUniforms::Block::marker:
            EXPECT_EQ(u.bytes[32], std::byte{1});
            EXPECT_EQ(u.bytes[33], std::byte{1});
            break;
        case GpuUniforms::Block::blur:
            EXPECT_FLOAT_EQ(u.floatAt(4), 3.0f) << "half the thickness";
            EXPECT_EQ(u.intAt(8), 8);
            break;
        case GpuUniforms::Block::laser:
            EXPECT_FLOAT_EQ(u.floatAt(32), 8.0f);
            EXPECT_FLOAT_EQ(u.floatAt(36), 0.0f);
            break;
        }
    }
}

TEST(GpuUniformsTest, LaserAlphaFadesOverThreeSeconds)
{
    const QDateTime drawn(QDate(2026, 1, 2), QTime(3, 4, 5));
    const struct {
        int ageMs;
        double opacity;
        float alpha;
    } cases[] = {{0, 1.0, 1.0f}, {1500, 1.0, 0.5f}, {1500, 0.5, 0.25f}, {3000, 1.0, 0.0f}, {4000, 1.0, 0.0f}};
    for (const auto& c : cases) {
        ElementFields e;
        e.tool = DrawingTool::laserPointer;
        e.color = Qt::red;
        e.opacity = c.opacity;
        e.timestamp = drawn;
        const GpuUniforms u = GpuRenderer::uniforms(e, drawn.addMSecs(c.ageMs));
        EXPECT_NEAR(u.floatAt(0), c.alpha, 1e-6) << c.ageMs << " ms at opacity " << c.opacity;
        // Offset 36 carries the element's age in seconds.
        EXPECT_NEAR(u.floatAt(36), c.ageMs / 1000.0, 1e-6);
    }
}

TEST(GpuColorTest, ComponentsInRgbWithInvalidColoursRed)
{
    const struct {
        QColor color;
        GpuColor expected;
    } cases[] = {
        {QColor::fromRgbF(0.2f, 0.4f, 0.6f), {0.2f, 0.4f, 0.6f, 1.0f}},
        {QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.3f), {0.2f, 0.4f, 0.6f, 0.3f}},
        {QColor::fromHsvF(0.0f, 0.0f, 0.5f), {0.5f, 0.5f, 0.5f, 1.0f}},
        {QColor::fromCmykF(0.0f, 1.0f, 1.0f, 0.0f), {1.0f, 0.0f, 0.0f, 1.0f}},
        {QColor(), {1.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        const GpuColor got = gpuColor(c.color);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-3)
                << c.color.name(QColor::HexArgb).toStdString() << " component " << i;
    }
}

TEST(GpuRendererStats, FirstFrameAndThenOncePerSecond)
{
    // The frame time is the difference between the two arguments. The first frame, 0.01 long,
    // reports at once with 1 fps. The next 29 frames, 0.03 apart and 0.02 long, report nothing.
    // The one at 5001, a second after the first, reports 30 frames with an average of 0.02 and
    // resets the count to 0.
    GpuRenderer::StatsCounter counter;
    EXPECT_TRUE(counter.frameCompleted(5000.0, 4999.99)) << "the first completed frame updates";
    EXPECT_DOUBLE_EQ(counter.stats.currentFPS, 1);
    EXPECT_NEAR(counter.stats.averageFrameTime, 0.01, 1e-9);
    for (int i = 1; i < 30; ++i)
        EXPECT_FALSE(counter.frameCompleted(5000.0 + i * 0.03, 5000.0 + i * 0.03 - 0.02));
    EXPECT_TRUE(counter.frameCompleted(5001.0, 5000.98));
    EXPECT_DOUBLE_EQ(counter.stats.currentFPS, 30);
    EXPECT_NEAR(counter.stats.averageFrameTime, 0.02, 1e-9);
    EXPECT_EQ(counter.frameCount, 0);
}

// ---- Creation

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // An ASSERT inside a void helper returns only from the helper, and the calling test carries
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(GpuRendererCreation, FailsWithAReasonWhenTheShadersAreMissingOrBroken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GpuRendererFailure failure;
    // In a directory with no shaders, creation fails, and the failure's console text must name the
    // vector renderer.
    EXPECT_EQ(GpuRenderer::create(&failure, dir.filePath(QStringLiteral("none"))), nullptr);
    ASSERT_TRUE(failure.error.has_value());
    EXPECT_TRUE(failure.consoleText().contains(QStringLiteral("vector renderer")));
    // Without an OpenGL 3.3 context, creation fails before the shaders matter, so the rest is
    // skipped.
    if (failure.error == GpuRendererError::deviceNotAvailable)
        GTEST_SKIP() << "no OpenGL 3.3 context here: " << failure.consoleText().toStdString();
    EXPECT_EQ(failure.error, GpuRendererError::shaderLibraryNotFound);

    // Only the vertex shader is copied in, so the fragment shader is missing.
    QFile::copy(QDir(builtShaders()).filePath(QStringLiteral("vertex_main.vert")),
        dir.filePath(QStringLiteral("vertex_main.vert")));
    // Reset between attempts so that an earlier error cannot satisfy the next check.
    failure = {};
    EXPECT_EQ(GpuRenderer::create(&failure, dir.path()), nullptr);
    EXPECT_EQ(failure.error, GpuRendererError::shaderFunctionNotFound) << "no fragment shader";

    writeFile(dir.filePath(QStringLiteral("fragment_main.frag")), "#version 330 core\nvoid main() { nonsense; }\n");
    failure = {};
    EXPECT_EQ(GpuRenderer::create(&failure, dir.path()), nullptr);
    EXPECT_EQ(failure.error, GpuRendererError::shaderFunctionNotFound) << "a fragment shader that does not compile";
    EXPECT_FALSE(failure.systemDescription.isEmpty()) << "the compiler's words say why";
}

// ---- Frames, where a context can be made

class GpuRendering : public DrawingStateTest {
protected:
    static constexpr QSize kSize{320, 240};

    // When no renderer can be created, each rendering test is skipped with the failure's reason.
    void SetUp() override
    {
        GpuRendererFailure failure;
        renderer = GpuRenderer::create(&failure, builtShaders());
        if (!renderer)
            GTEST_SKIP() << failure.consoleText().toStdString();
    }

    // Reference image: every element painted with QPainter at the current clock time onto a
    // transparent image of the frame size times the ratio.
    QImage vector(double dpr = 1.0) const
    {
        QImage image(kSize * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const DrawingElement& e : state->elements())
            ElementPainter::paintElement(painter, e, clock.now());
        return image;
    }
    // Renders the same elements at the same time, converted to the reference's format so that
    // pixels compare directly.
    QImage gpu(double dpr = 1.0)
    {
        renderer->render(state->elements(), kSize, dpr, clock.now());
        return renderer->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // Replays the points as one drag of the given tool: start at the first, continue through the
    // rest, then finish. The list must not be empty.
    void drawPoints(DrawingTool tool, const QList<QPointF>& points)
    {
        state->selectTool(tool);
        state->startDrawing(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            state->continueDrawing(points.at(i));
        state->finishStroke();
    }

    std::unique_ptr<GpuRenderer> renderer;
};

// Pixels one renderer covers and the other leaves empty, against all covered pixels.
double coverageMismatch(const QImage& a, const QImage& b)
{
    // A pixel counts as covered when it is above half alpha in either image. It counts as
    // mismatched only where one image is above half and the other nearly empty (below 8), so
    // anti-aliased edges between those bounds count against neither. The result is 0 when nothing
    // is covered. b must be at least as large as a.
    int covered = 0, mismatched = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int aa = qAlpha(a.pixel(x, y)), ba = qAlpha(b.pixel(x, y));
            covered += (aa > 128 || ba > 128) ? 1 : 0;
            mismatched += ((aa > 128 && ba < 8) || (ba > 128 && aa < 8)) ? 1 : 0;
        }
    return covered ? double(mismatched) / covered : 0.0;
}

bool closeColour(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// A gentle curve sampled as densely as a mouse drag: both smoothings then follow the same line.
QList<QPointF> wave(QPointF from, QPointF to, double amplitude, int count = 40)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        // t runs from 0 to 1 over count points, so count must be at least 2. One full sine period
        // moves y by up to amplitude, so amplitude 0 gives a straight line.
        const double t = i / double(count - 1);
        const QPointF p = from + (to - from) * t;
        points.append({p.x(), p.y() + amplitude * std::sin(t * 2 * std::numbers::pi)});
    }
    return points;
}

TEST_F(GpuRendering, StrokesLandWhereTheVectorRendererPutsThemAndNowhereElse)
{
    state->setSelectedColor(QColor(30, 144, 255));
    state->setStrokeThickness(8);
    drawPoints(DrawingTool::pen, wave({20, 40}, {200, 40}, 15));
    drawPoints(DrawingTool::highlighter, wave({20, 100}, {290, 110}, 0));
    drawPoints(DrawingTool::marker, wave({20, 150}, {200, 150}, 10));
    drawPoints(DrawingTool::blurBrush, wave({220, 150}, {290, 200}, 0, 10));
    // A one-point pen stroke brings in the dot geometry.
    draw(DrawingTool::pen, {{260, 40}});
    const QImage reference = vector();
    const QImage drawn = gpu();
    // Saved so the frame can be looked at by eye.
    drawn.save(QDir(qEnvironmentVariable("MARKORA_BUILD_DIR")).filePath(QStringLiteral("gpu-strokes.png")));
    // Fewer than 6% of covered pixels may be covered by one renderer and empty in the other.
    EXPECT_LT(coverageMismatch(reference, drawn), 0.06);

    EXPECT_TRUE(closeColour(drawn.pixel(20, 40), reference.pixel(20, 40), 8)) << "the pen's colour";
    EXPECT_TRUE(closeColour(drawn.pixel(150, 105), reference.pixel(150, 105), 8)) << "the highlighter's translucency";
    EXPECT_TRUE(closeColour(drawn.pixel(260, 40), reference.pixel(260, 40), 8)) << "a one-point dot";
    EXPECT_EQ(qAlpha(drawn.pixel(160, 220)), 0) << "nothing where nothing was drawn";
    EXPECT_EQ(qAlpha(drawn.pixel(10, 10)), 0);
}

TEST_F(GpuRendering, TranslucentStrokeOverItselfKeepsOneTint)
{
    state->setStrokeThickness(10);
    QList<QPointF> there = wave({20, 100}, {300, 100}, 0), back = there;
    std::reverse(back.begin(), back.end());
    // The same straight line is covered three times, there, back and there again. Its middle must
    // still match the tint the vector renderer gives it.
    drawPoints(DrawingTool::highlighter, there + back + there);
    const QImage reference = vector();
    const QImage drawn = gpu();
    EXPECT_TRUE(closeColour(drawn.pixel(150, 100), reference.pixel(150, 100), 4))
        << qAlpha(drawn.pixel(150, 100)) << " against " << qAlpha(reference.pixel(150, 100));
}

TEST_F(GpuRendering, ShapesArrowsAndTextComeFromTheElementPainterInElementOrder)
{
    state->setSelectedColor(QColor(220, 40, 40));
    state->setStrokeThickness(6);
    draw(DrawingTool::pen, {{20, 60}, {300, 60}});
    state->setSelectedColor(QColor(40, 200, 40));
    state->setIsFilled(true);
    draw(DrawingTool::rectangle, {{100, 30}, {160, 90}});
    state->setIsFilled(false);
    draw(DrawingTool::arrow, {{20, 150}, {140, 200}});
    draw(DrawingTool::ellipse, {{180, 130}, {300, 210}});
    state->setSelectedColor(QColor(220, 40, 40));
    draw(DrawingTool::pen, {{240, 100}, {240, 230}});
    state->addTextElement({20, 90}, QStringLiteral("Note"));
    const QImage reference = vector();
    const QImage drawn = gpu();
    drawn.save(QDir(qEnvironmentVariable("MARKORA_BUILD_DIR")).filePath(QStringLiteral("gpu-mixed.png")));
    EXPECT_LT(coverageMismatch(reference, drawn), 0.06);
    // The rectangle came after the first pen stroke, the second stroke after the ellipse.
    EXPECT_TRUE(closeColour(drawn.pixel(130, 60), reference.pixel(130, 60), 10)) << "the rectangle's fill over the pen";
    EXPECT_TRUE(closeColour(drawn.pixel(240, 130), reference.pixel(240, 130), 10)) << "the pen over the ellipse";
    EXPECT_TRUE(closeColour(drawn.pixel(100, 60), reference.pixel(100, 60), 10)) << "the rectangle's outline";
}

TEST_F(GpuRendering, LaserGlowFadesAndIsGoneAfterThreeSeconds)
{
    state->setStrokeThickness(4);
    draw(DrawingTool::laserPointer, {{40, 120}, {280, 120}});
    const QImage fresh = gpu();
    EXPECT_LT(coverageMismatch(vector(), fresh), 0.06);
    EXPECT_GT(qAlpha(fresh.pixel(160, 120)), 200) << "the white core";
    // Halfway through the three-second fade, the core matches the vector image and is fainter than
    // when new.
    clock.advance(1500ms);
    const QImage half = gpu();
    EXPECT_TRUE(closeColour(half.pixel(160, 120), vector().pixel(160, 120), 8));
    EXPECT_LT(qAlpha(half.pixel(160, 120)), qAlpha(fresh.pixel(160, 120)));
    clock.advance(1500ms);
    const QImage gone = gpu();
    // At three seconds the alpha is zero, so nothing shows.
    EXPECT_EQ(qAlpha(gone.pixel(160, 120)), 0);
}

TEST_F(GpuRendering, HiDpiFramesHaveThePixelsOfTheDisplay)
{
    state->setStrokeThickness(6);
    draw(DrawingTool::pen, {{20, 30}, {200, 30}});
    const QImage drawn = gpu(2.0);
    // The image has the display's pixels, twice the points each way. The 6-point line at y 30 lies
    // on pixel row 60, while row 80 (point 40) stays clear.
    EXPECT_EQ(drawn.size(), kSize * 2);
    EXPECT_LT(coverageMismatch(vector(2.0), drawn), 0.06);
    EXPECT_GT(qAlpha(drawn.pixel(200, 60)), 200);
    EXPECT_EQ(qAlpha(drawn.pixel(200, 80)), 0);
}

// ---- The canvas: frames only on change

class GpuCanvasTest : public GpuRendering {
protected:
    void SetUp() override
    {
        GpuRendering::SetUp();
        if (!renderer)
            return;
        // The canvas is built on the fixture's state and renderer with a pacer on the same manual
        // clock. The area of every update request is recorded.
        canvas = std::make_unique<GpuDrawingCanvas>(*state, *renderer, pacer);
        canvas->setGeometry(kSize, 1.0);
        QObject::connect(
            canvas.get(), &GpuDrawingCanvas::updateRequested, [this](const QRectF& area) { requests.append(area); });
    }
    // Paints through the canvas into a fresh transparent image clipped to the area, as a view's
    // paint would.
    QImage painted(const QRectF& area = QRectF(QPointF(0, 0), kSize))
    {
        QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setClipRect(area);
        canvas->paint(painter, area);
        return image;
    }

    FramePacer pacer{clock};
    std::unique_ptr<GpuDrawingCanvas> canvas;
    QList<QRectF> requests;
};

TEST_F(GpuCanvasTest, RendersOnlyWhenTheDrawingChanged)
{
    draw(DrawingTool::pen, {{20, 30}, {200, 30}});
    const QImage first = painted();
    // The first paint renders a frame, and framesRendered counts renders, not paints.
    EXPECT_EQ(canvas->framesRendered(), 1);
    painted();
    painted(QRectF(10, 10, 50, 50));
    EXPECT_EQ(canvas->framesRendered(), 1) << "repaints of an unchanged drawing reuse the frame";
    EXPECT_FALSE(canvas->isAnimating());
    clock.advance(1s);
    EXPECT_EQ(clock.pendingCount(), 0) << "an idle canvas schedules nothing";

    requests.clear();
    draw(DrawingTool::pen, {{20, 100}, {200, 100}});
    ASSERT_FALSE(requests.isEmpty());
    // The request covers the new stroke at y 100 but not the whole frame, for example not y 200.
    EXPECT_TRUE(requests.last().contains(QPointF(100, 100))) << "the new stroke's area is repainted";
    EXPECT_FALSE(requests.last().contains(QPointF(100, 200)));
    const QImage second = painted();
    EXPECT_EQ(canvas->framesRendered(), 2);
    EXPECT_EQ(qAlpha(first.pixel(100, 100)), 0);
    EXPECT_GT(qAlpha(second.pixel(100, 100)), 200);
    // The earlier stroke's pixels stay exactly as they were.
    EXPECT_EQ(second.pixel(100, 30), first.pixel(100, 30));
}

TEST_F(GpuCanvasTest, LayerOfFinishedElementsMatchesAFreshFrameThroughEveryKindOfChange)
{
    // A second renderer draws every element from scratch as the reference. Exact equality shows
    // that the canvas's reuse changes no pixel.
    const auto fresh = [this] {
        GpuRendererFailure failure;
        auto other = GpuRenderer::create(&failure, builtShaders());
        other->render(state->elements(), kSize, 1.0, clock.now());
        return other->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    state->setStrokeThickness(6);
    draw(DrawingTool::pen, {{20, 30}, {200, 60}});
    draw(DrawingTool::rectangle, {{40, 80}, {120, 140}});
    draw(DrawingTool::highlighter, {{20, 100}, {300, 110}});
    EXPECT_EQ(painted(), fresh()) << "appended";
    EXPECT_EQ(renderer->layerCount(), 3);

    state->selectTool(DrawingTool::pen);
    state->startDrawing({30, 200});
    state->continueDrawing({150, 220});
    EXPECT_EQ(painted(), fresh()) << "a stroke being drawn over the layer";
    EXPECT_EQ(renderer->layerCount(), 3) << "the live stroke stays out of the layer";
    state->continueDrawing({290, 180});
    state->finishStroke();
    EXPECT_EQ(painted(), fresh()) << "finished";
    EXPECT_EQ(renderer->layerCount(), 4);

    state->undo();
    EXPECT_EQ(painted(), fresh()) << "undone";
    // Moving the first element changes something below the top rather than appending.
    state->setSelectedElementIDs({state->elements().first()->id});
    state->moveSelected({10, 15});
    EXPECT_EQ(painted(), fresh()) << "the first element moved";
    draw(DrawingTool::laserPointer, {{40, 160}, {280, 160}});
    draw(DrawingTool::pen, {{40, 230}, {280, 230}});
    EXPECT_EQ(painted(), fresh()) << "after a laser";
    // Elements from the laser onward stay out of the layer, so the count stays at the three from
    // before.
    EXPECT_EQ(renderer->layerCount(), 3) << "nothing from the laser on";
}

TEST_F(GpuCanvasTest, PiecewiseReadsAddUpToTheWholeFrame)
{
    draw(DrawingTool::pen, {{20, 30}, {300, 200}});
    draw(DrawingTool::highlighter, {{20, 200}, {300, 30}});
    QImage pieces(kSize, QImage::Format_ARGB32_Premultiplied);
    pieces.fill(Qt::transparent);
    {
        QPainter painter(&pieces);
        // The three clip areas tile the frame: the left half, then the top and bottom of the right
        // half.
        for (const QRectF& area : {QRectF(0, 0, 160, 240), QRectF(160, 0, 160, 120), QRectF(160, 120, 160, 120)}) {
            painter.save();
            painter.setClipRect(area);
            canvas->paint(painter, area);
            painter.restore();
        }
    }
    // Each piece reads its own part of the same frame, so together they must equal one whole
    // paint.
    EXPECT_EQ(pieces, painted());
}

TEST_F(GpuCanvasTest, FramesTickOnlyWhileALaserFades)
{
    draw(DrawingTool::laserPointer, {{40, 120}, {280, 120}});
    EXPECT_TRUE(canvas->isAnimating());
    painted();
    const int before = canvas->framesRendered();
    for (int i = 0; i < 10; ++i) {
        // Each animation interval should bring a new frame while the laser fades; one may be
        // missed.
        clock.advance(pacer.animationInterval());
        painted();
    }
    EXPECT_GE(canvas->framesRendered(), before + 9);
    // Past three seconds the fade is over, so the canvas stops animating.
    clock.advance(3s);
    painted();
    EXPECT_FALSE(canvas->isAnimating());
    clock.advance(1s); // the drawing drops the laser: one more frame
    painted();
    const int settled = canvas->framesRendered();
    clock.advance(1s);
    painted();
    EXPECT_EQ(canvas->framesRendered(), settled) << "no frames once the laser has faded";
}

} // namespace

/*
 * Checks which canvas OverlayView builds for each value of MARKORA_RENDERER. Unset, empty,
 * "vector" and "metal" all give the vector DrawingCanvas with nothing printed. "gpu" falls back to
 * the same canvas with a console line, since the test programs find no shader folder. The fixture
 * sets the variable, builds and shows a fresh view, and clears the variable on teardown.
 */
#include "render/ActiveRenderer.h"
#include "render/DrawingCanvas.h"
#include "state/DrawingStateFixture.h"
#include "state/InteractionModeManager.h"
#include "ui/OverlayView.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A view shown with MARKORA_RENDERER set as a test asks; the test programs have no shaders
// beside them, so asking for the GPU renderer finds no shader folder.
class OverlayViewRenderer : public DrawingStateTest {
protected:
    // The view is destroyed first, then the variable cleared, so no later test inherits it.
    ~OverlayViewRenderer() override
    {
        view.reset();
        qunsetenv("MARKORA_RENDERER");
    }
    void show(const char* renderer)
    {
        if (renderer)
            qputenv("MARKORA_RENDERER", renderer);
        else
            qunsetenv("MARKORA_RENDERER");
        // Replaces any earlier view, so each loop pass gets a view built under the variable just
        // set.
        view = std::make_unique<OverlayView>(*state, modes, clock, activeRenderer);
        view->resize(400, 300);
        view->show();
        // A failed ASSERT here returns only from show, not from the test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    QImage painted()
    {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    InteractionModeManager modes;
    ActiveRenderer activeRenderer;
    std::unique_ptr<OverlayView> view;
};

TEST_F(OverlayViewRenderer, VectorRendererUnlessTheGpuOneIsAskedFor)
{
    for (const char* renderer : {static_cast<const char*>(nullptr), "", "vector", "metal"}) {
        testing::internal::CaptureStdout();
        show(renderer);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(dynamic_cast<DrawingCanvas*>(&view->canvas()), nullptr) << (renderer ? renderer : "unset");
        // Any request other than "gpu" never tries the OpenGL path, so nothing about it is
        // printed.
        EXPECT_EQ(console.find("OpenGL"), std::string::npos) << "nothing is tried, nothing is said";
    }
}

TEST_F(OverlayViewRenderer, MissingShadersFallBackToTheVectorRendererWithALine)
{
    testing::internal::CaptureStdout();
    show("gpu");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(dynamic_cast<DrawingCanvas*>(&view->canvas()), nullptr);
    EXPECT_NE(console.find("OpenGL renderer unavailable"), std::string::npos) << console;
    EXPECT_NE(console.find("vector renderer"), std::string::npos) << console;
    // The shared ActiveRenderer reports vector, the renderer actually drawing.
    EXPECT_EQ(activeRenderer.kind(), ActiveRenderer::Kind::vector) << "the settings name what draws";

    // Shown again later, the view does not try a second time and still draws.
    view->hide();
    testing::internal::CaptureStdout();
    view->show();
    // Showing the view again tries nothing and prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    draw(DrawingTool::pen, {{50, 150}, {350, 150}});
    // The pen stroke along y 150 paints the pixel at x 200 nearly opaque, with alpha above 200.
    EXPECT_GT(qAlpha(painted().pixel(200, 150)), 200);
}

} // namespace

#pragma once

#include "render/GpuGeometry.h"
#include "state/DrawingElement.h"
#include "state/DrawingTool.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector4D>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLFunctions_3_3_Core;
class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;
class QPainter;

// RGBA in the colour's own RGB space; an invalid colour becomes opaque red.
using GpuColor = std::array<float, 4>;
GpuColor gpuColor(const QColor& color);

enum class GpuRendererError {
    deviceNotAvailable, // no OpenGL 3.3 core context
    commandQueueCreationFailed, // the context cannot be made current or has no 3.3 functions
    shaderLibraryNotFound, // the shader folder beside the program is missing
    shaderFunctionNotFound, // a shader file is missing, unreadable or does not compile
};

// Why the renderer could not be built. No error kind: OpenGL's own (the program did not link).
struct GpuRendererFailure {
    std::optional<GpuRendererError> error;
    QString systemDescription;

    QString consoleText() const;
};

// The bytes of one element's uniform block, laid out as the shaders' std140 blocks read them.
struct GpuUniforms {
    enum class Block { stroke, marker, blur, laser };
    static constexpr int kCapacity = 48;

    Block block = Block::stroke;
    std::array<std::byte, kCapacity> bytes{};
    int length = 0;

    float floatAt(int offset) const;
    qint32 intAt(int offset) const;
};

// Draws the annotation elements with OpenGL 3.3 on its own offscreen context: strokes,
// highlighter, marker, blur brush and laser become smoothed ribbons shaded on the GPU; the
// other looks are painted by ElementPainter into the same frame, in element order.
class GpuRenderer final : public QObject {
    Q_OBJECT
public:
    struct RenderingStats {
        double averageFrameTime = 0; // seconds
        double currentFPS = 0;
    };
    // Frame statistics: a frame ends, and once a second the figures are taken.
    struct StatsCounter {
        int frameCount = 0;
        double lastStatsUpdate = 0;
        RenderingStats stats;
        // True when the figures were updated by this frame.
        bool frameCompleted(double now, double frameStartTime);
    };

    static constexpr int kDefaultFrameRate = 60;
    static constexpr double kSlowFrameSeconds = 0.016;

    // MARKORA_RENDERER=gpu asks for this renderer.
    static bool isRequested();
    // The shaders folder beside the program.
    static QString defaultShaderDirectory();
    // Builds a ready renderer, or null with the reason in `failure`. Main thread.
    static std::unique_ptr<GpuRenderer> create(
        GpuRendererFailure* failure = nullptr, const QString& shaderDirectory = defaultShaderDirectory());
    ~GpuRenderer() override;

    bool isReady() const { return m_isReady; }
    RenderingStats renderingStats() const { return m_stats.stats; }
    int targetFrameRate() const { return m_targetFrameRate; }

    // Draws one frame of `viewportSize` points at `devicePixelRatio`; `now` ages the lasers. The
    // first `cacheable` elements are finished and timeless: they are kept in a layer and drawn
    // again only when one of them changes.
    void render(const QList<DrawingElement>& elements, QSize viewportSize, double devicePixelRatio,
        const QDateTime& now, qsizetype cacheable = 0);
    // How many elements the layer holds, for tests.
    qsizetype layerCount() const { return m_layerElements.size(); }
    // Copies `pixels` of the last frame into `into` (premultiplied RGBA, the frame's pixel size).
    void readPixels(const QRect& pixels, QImage& into);
    // The whole last frame.
    QImage image();

    // Whether the tool's elements are drawn by the GPU (the rest go to ElementPainter).
    static bool drawsOnGpu(DrawingTool tool);
    static GpuUniforms uniforms(const ElementFields& element, const QDateTime& now);

signals:
    void renderingStatsChanged();

private:
    GpuRenderer();
    std::optional<GpuRendererFailure> setUp(const QString& shaderDirectory);
    std::optional<GpuRendererFailure> setupRenderingPipeline(const QString& shaderDirectory);
    void ensureTargets(QSize pixels);
    // Where one element's vertices and uniform block lie in the frame's buffers.
    struct BatchedElement {
        int firstVertex = -1; // none: nothing to draw
        int vertexCount = 0;
        int uniformOffset = 0;
        GpuUniforms uniforms;
        bool painterInstead = false;
    };
    void renderElement(const DrawingElement& element, const BatchedElement& batched);
    void paintRun(const QList<DrawingElement>& elements, qsizetype from, qsizetype to, const QDateTime& now);
    // Points to the frame's pixels (clipped to it), and back as the shaders' (x, y, w, h).
    QRect pixelRect(const QRectF& points) const;
    QVector4D pointRect(const QRect& pixels) const;
    void updateRenderingStats();

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    QOpenGLFunctions_3_3_Core* m_gl = nullptr;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    std::unique_ptr<QOpenGLVertexArrayObject> m_vao;
    unsigned m_vertexBuffer = 0;
    unsigned m_vertexTexture = 0;
    unsigned m_uniformBuffer = 0;
    int m_uniformStride = GpuUniforms::kCapacity;
    qsizetype m_maxVertices = 65536;
    unsigned m_runTexture = 0;
    // The frame, the layer of finished elements, and one element's distance field.
    std::unique_ptr<QOpenGLFramebufferObject> m_resolved;
    std::unique_ptr<QOpenGLFramebufferObject> m_layer;
    QOpenGLFramebufferObject* m_target = nullptr;
    QList<DrawingElement> m_layerElements;
    std::unique_ptr<QOpenGLFramebufferObject> m_distance;
    QSize m_viewportPoints;
    double m_devicePixelRatio = 1;

    bool m_isReady = false;
    int m_targetFrameRate = kDefaultFrameRate;
    double m_frameStartTime = 0;
    StatsCounter m_stats;
};

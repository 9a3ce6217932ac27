/*
 * Renders drawing elements offscreen in an OpenGL 3.3 core context and hands the result back as
 * pixels. create() runs setUp(), which runs setupRenderingPipeline(), and keeps the renderer only
 * when every step succeeds; otherwise it reports why. Each render() first uploads, in one go, the
 * vertices and uniform blocks of the elements the shaders draw. It then draws the elements in
 * order: new cacheable elements into a layer framebuffer kept across frames, the layer blitted
 * into the resolved framebuffer, and the live elements on top. Shader elements take two passes
 * through a distance field; the others are painted with QPainter in runs and laid over as images.
 */
#include "render/GpuRenderer.h"

#include "render/ElementPainter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QOpenGLVersionFunctionsFactory>
#include <QOpenGLVertexArrayObject>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Distances beyond any reach: what the distance field holds where an element lies far away.
constexpr float kFarAway = 10000.0f;
// Room for antialiasing and the marker's offset passes around an element's reach.
constexpr double kFieldMargin = 2.0;

// Shader file names, looked up inside the shader directory by setupRenderingPipeline.
const char* const kVertexFile = "vertex_main.vert";
const char* const kFragmentFile = "fragment_main.frag";

// How the fragment shader colours one element: the block its uniforms come in.
enum class Look : int { stroke = 0, marker = 1, blur = 2, laser = 3 };

// Seconds of a monotonic clock, like the platform's media time.
double mediaTime()
{
    using namespace std::chrono;
    // Used for frame start and statistics times; element ages come from the caller's now instead.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <typename T> void put(GpuUniforms& u, int offset, T value)
{
    // Copies raw bytes at a byte offset into the block, so a value may sit at any offset, such as
    // the one-byte values at 32 and 33.
    std::memcpy(u.bytes.data() + offset, &value, sizeof(T));
}

void putColor(GpuUniforms& u, int offset, const GpuColor& color)
{
    std::memcpy(u.bytes.data() + offset, color.data(), sizeof(float) * 4);
}

double ageSeconds(const ElementFields& e, const QDateTime& now)
{
    // An invalid time on either side gives age 0; a timestamp 1,500 ms before now gives 1.5.
    if (!e.timestamp.isValid() || !now.isValid())
        return 0;
    return double(e.timestamp.msecsTo(now)) / 1000.0;
}

Look lookOf(GpuUniforms::Block block)
{
    // The Look number returned here is what the shader receives as uLook.
    switch (block) {
    case GpuUniforms::Block::stroke:
        return Look::stroke;
    case GpuUniforms::Block::marker:
        return Look::marker;
    case GpuUniforms::Block::blur:
        return Look::blur;
    case GpuUniforms::Block::laser:
        return Look::laser;
    }
    // Reached only for a value outside the enum, which falls back to the stroke look; blockName
    // below does the same.
    return Look::stroke;
}

const char* blockName(GpuUniforms::Block block)
{
    switch (block) {
    case GpuUniforms::Block::stroke:
        return "StrokeUniforms";
    case GpuUniforms::Block::marker:
        return "MarkerUniforms";
    case GpuUniforms::Block::blur:
        return "BlurUniforms";
    case GpuUniforms::Block::laser:
        return "LaserUniforms";
    }
    return "StrokeUniforms";
}

// All four block names share one binding point, and each element binds its own range there before
// it is drawn.
constexpr std::array kBlocks{
    GpuUniforms::Block::stroke, GpuUniforms::Block::marker, GpuUniforms::Block::blur, GpuUniforms::Block::laser};
constexpr unsigned kUniformBinding = 1;

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Flushed at once so the line appears even when stdout is buffered.
    std::fflush(stdout);
}

} // namespace

GpuColor gpuColor(const QColor& color)
{
    // An invalid colour draws as opaque red.
    if (!color.isValid())
        return {1, 0, 0, 1};
    // Grey, HSV, HSL and CMYK colours are taken to RGB first; extended RGB keeps its range.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QString GpuRendererFailure::consoleText() const
{
    QString why;
    // No error code means the program failed to link, which is how setupRenderingPipeline reports
    // that case.
    if (!error) {
        why = QStringLiteral("the OpenGL program did not link");
    } else {
        switch (*error) {
        case GpuRendererError::deviceNotAvailable:
            why = QStringLiteral("no OpenGL 3.3 core context");
            break;
        case GpuRendererError::commandQueueCreationFailed:
            why = QStringLiteral("the OpenGL context cannot be made current");
            break;
        case GpuRendererError::shaderLibraryNotFound:
            why = QStringLiteral("no shader folder");
            break;
        case GpuRendererError::shaderFunctionNotFound:
            why = QStringLiteral("a shader is missing or does not compile");
            break;
        }
    }
    // The driver's or file's detail, when there is one, follows the reason after a colon.
    if (!systemDescription.isEmpty())
        why += QStringLiteral(": ") + systemDescription.trimmed();
    return QStringLiteral("⚠️ OpenGL renderer unavailable (%1); drawing with the vector renderer").arg(why);
}

float GpuUniforms::floatAt(int offset) const
{
    float value = 0;
    // memcpy reads the bytes without assuming they are aligned for a float.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

qint32 GpuUniforms::intAt(int offset) const
{
    qint32 value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

bool GpuRenderer::StatsCounter::frameCompleted(double now, double frameStartTime)
{
    // Frames are counted until a second has passed since the last report; then the count becomes
    // the FPS and restarts. averageFrameTime holds the duration of the frame that closed the
    // second.
    ++frameCount;
    if (now - lastStatsUpdate < 1.0)
        return false;
    stats.currentFPS = frameCount;
    stats.averageFrameTime = now - frameStartTime;
    frameCount = 0;
    lastStatsUpdate = now;
    return true;
}

bool GpuRenderer::drawsOnGpu(DrawingTool tool)
{
    // Only the four rules with shader looks have GPU geometry; elements under the other rules are
    // drawn by paintRun.
    switch (paintRule(tool)) {
    case PaintRule::smoothedStroke:
    case PaintRule::markerPasses:
    case PaintRule::blurLayers:
    case PaintRule::laserGlow:
        return true;
    // Dots, shapes, arrows, lines and text have no geometry here.
    case PaintRule::dottedStroke:
    case PaintRule::closedShape:
    case PaintRule::arrow:
    case PaintRule::line:
    case PaintRule::text:
    case PaintRule::nothing:
        return false;
    }
    return false;
}

GpuUniforms GpuRenderer::uniforms(const ElementFields& e, const QDateTime& now)
{
    GpuUniforms u;
    const GpuColor color = gpuColor(e.color);
    // Each block holds opacity at byte 0 and, except for blur, colour at 16, followed by the
    // block's own fields. Length is how many bytes render copies into the uniform buffer.
    switch (paintRule(e.tool)) {
    case PaintRule::markerPasses:
        u.block = GpuUniforms::Block::marker;
        put(u, 0, float(e.opacity));
        putColor(u, 16, color);
        put(u, 32, std::uint8_t(1));
        put(u, 33, std::uint8_t(1));
        u.length = 34;
        break;
    case PaintRule::blurLayers:
        u.block = GpuUniforms::Block::blur;
        put(u, 0, float(e.opacity));
        // The blur's radius is half the thickness: 10 points thick gives 5.
        put(u, 4, float(e.thickness * 0.5));
        put(u, 8, qint32(8));
        u.length = 12;
        break;
    case PaintRule::laserGlow: {
        u.block = GpuUniforms::Block::laser;
        const double age = ageSeconds(e, now);
        // The laser's alpha follows its age, so the same element gets a new block every frame.
        put(u, 0, float(ElementPainter::laserAlpha(age, e.opacity)));
        putColor(u, 16, color);
        put(u, 32, 8.0f);
        put(u, 36, float(age));
        u.length = 40;
        break;
    }
    // Every other rule gets the stroke block; render calls this only for elements that drawsOnGpu
    // accepts.
    case PaintRule::smoothedStroke:
    case PaintRule::dottedStroke:
    case PaintRule::closedShape:
    case PaintRule::arrow:
    case PaintRule::line:
    case PaintRule::text:
    case PaintRule::nothing:
        u.block = GpuUniforms::Block::stroke;
        put(u, 0, float(e.opacity));
        putColor(u, 16, color);
        put(u, 32, float(e.thickness));
        u.length = 36;
        break;
    }
    return u;
}

// ---- Creation

bool GpuRenderer::isRequested()
{
    // Trimmed and compared case-insensitively, so the value " GPU " selects this renderer.
    return qEnvironmentVariable("MARKORA_RENDERER").trimmed().compare(QLatin1String("gpu"), Qt::CaseInsensitive) == 0;
}

QString GpuRenderer::defaultShaderDirectory()
{
    // A folder named shaders next to the executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("shaders"));
}

GpuRenderer::GpuRenderer() = default;

GpuRenderer::~GpuRenderer()
{
    // GL objects can be deleted only while the context is current, so the framebuffers, program
    // and GL names are released here, before doneCurrent.
    if (!m_context || !m_surface || !m_context->makeCurrent(m_surface.get()))
        return;
    m_resolved.reset();
    m_layer.reset();
    m_distance.reset();
    m_program.reset();
    if (m_vao)
        m_vao->destroy();
    if (m_gl) {
        m_gl->glDeleteTextures(1, &m_vertexTexture);
        m_gl->glDeleteTextures(1, &m_runTexture);
        m_gl->glDeleteBuffers(1, &m_vertexBuffer);
        m_gl->glDeleteBuffers(1, &m_uniformBuffer);
    }
    m_context->doneCurrent();
}

std::unique_ptr<GpuRenderer> GpuRenderer::create(GpuRendererFailure* failure, const QString& shaderDirectory)
{
    std::unique_ptr<GpuRenderer> renderer(new GpuRenderer);
    // A failed set-up discards the renderer; failure is filled in only when the caller passed one.
    if (auto error = renderer->setUp(shaderDirectory)) {
        if (failure)
            *failure = *error;
        return nullptr;
    }
    return renderer;
}

std::optional<GpuRendererFailure> GpuRenderer::setUp(const QString& shaderDirectory)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(format);
    if (!m_context->create())
        return GpuRendererFailure{GpuRendererError::deviceNotAvailable, {}};
    const QSurfaceFormat got = m_context->format();
    // The context may come back as OpenGL ES or with a lower version than asked for; either is
    // refused, and the description gives the version received.
    if (m_context->isOpenGLES() || got.version() < qMakePair(3, 3))
        return GpuRendererFailure{GpuRendererError::deviceNotAvailable,
            QStringLiteral("got OpenGL %1.%2").arg(got.majorVersion()).arg(got.minorVersion())};

    m_surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the context's actual format so that the two match.
    m_surface->setFormat(got);
    m_surface->create();
    if (!m_surface->isValid() || !m_context->makeCurrent(m_surface.get()))
        return GpuRendererFailure{GpuRendererError::commandQueueCreationFailed, {}};
    // The core 3.3 functions are resolved from the current context, and every later GL call goes
    // through them.
    m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(m_context.get());
    if (!m_gl || !m_gl->initializeOpenGLFunctions())
        return GpuRendererFailure{GpuRendererError::commandQueueCreationFailed, QStringLiteral("no 3.3 functions")};

    if (auto error = setupRenderingPipeline(shaderDirectory))
        return error;

    const auto* name = reinterpret_cast<const char*>(m_gl->glGetString(GL_RENDERER));
    // When glGetString returns null, the device name reads unknown.
    print(QStringLiteral("🎨 OpenGL Renderer initialized with device: ") + QString::fromUtf8(name ? name : "unknown"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A refresh rate of 119 Hz or more counts as 120 Hz.
    print(QStringLiteral("📊 Supports 120Hz: ")
        + QLatin1String(screen && screen->refreshRate() >= 119 ? "true" : "false"));
    // Set last, so render does nothing unless every step above succeeded.
    m_isReady = true;
    return std::nullopt;
}

std::optional<GpuRendererFailure> GpuRenderer::setupRenderingPipeline(const QString& shaderDirectory)
{
    const QDir dir(shaderDirectory);
    // An empty path or a missing folder fails before any shader is read, and the failure names the
    // path.
    if (shaderDirectory.isEmpty() || !dir.exists())
        return GpuRendererFailure{GpuRendererError::shaderLibraryNotFound, shaderDirectory};

    m_program = std::make_unique<QOpenGLShaderProgram>();
    const std::array<std::pair<QOpenGLShader::ShaderTypeBit, const char*>, 2> stages{
        {{QOpenGLShader::Vertex, kVertexFile}, {QOpenGLShader::Fragment, kFragmentFile}}};
    for (const auto& [stage, file] : stages) {
        QFile source(dir.filePath(QString::fromLatin1(file)));
        // An unreadable file or a compile error is reported with the file's name, and a compile
        // error also carries the compiler log.
        if (!source.open(QIODevice::ReadOnly))
            return GpuRendererFailure{GpuRendererError::shaderFunctionNotFound, source.fileName()};
        if (!m_program->addShaderFromSourceCode(stage, source.readAll()))
            return GpuRendererFailure{GpuRendererError::shaderFunctionNotFound,
                QString::fromLatin1(file) + QStringLiteral(": ") + m_program->log()};
    }
    // A link failure carries no error code, which consoleText reads as the link failing.
    if (!m_program->link())
        return GpuRendererFailure{std::nullopt, m_program->log()};

    const GLuint id = m_program->programId();
    for (GpuUniforms::Block block : kBlocks) {
        const GLuint index = m_gl->glGetUniformBlockIndex(id, blockName(block));
        // A block the shaders do not declare has no index and is skipped.
        if (index != GL_INVALID_INDEX)
            m_gl->glUniformBlockBinding(id, index, kUniformBinding);
    }
    m_program->bind();
    // The samplers use unit 0 for the vertex buffer texture, unit 1 for the distance field and
    // unit 2 for a painter run's image. These match the glActiveTexture calls in renderElement and
    // paintRun.
    m_program->setUniformValue("uVertices", 0);
    m_program->setUniformValue("uDistance", 1);
    m_program->setUniformValue("uImage", 2);
    m_program->release();

    m_vao = std::make_unique<QOpenGLVertexArrayObject>();
    m_vao->create();
    m_gl->glGenBuffers(1, &m_vertexBuffer);
    m_gl->glGenTextures(1, &m_vertexTexture);
    m_gl->glGenTextures(1, &m_runTexture);
    // The run image is sampled at exact texels and never wrapped.
    m_gl->glBindTexture(GL_TEXTURE_2D, m_runTexture);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_gl->glGenBuffers(1, &m_uniformBuffer);
    GLint alignment = 0, texels = 0;
    m_gl->glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    m_gl->glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    alignment = std::max(alignment, 16);
    // Each element's uniform block starts at a multiple of this stride, as glBindBufferRange
    // offsets require, and the alignment is raised to at least 16. For example, an alignment of
    // 256 with a capacity of 40 bytes gives (40 + 255) / 256 × 256 = 256.
    m_uniformStride = (GpuUniforms::kCapacity + alignment - 1) / alignment * alignment;
    // Each 16-byte GpuVertex is one RGBA32F texel of the buffer texture, so the texel limit caps
    // the vertices uploaded per frame.
    m_maxVertices = std::max(texels, 65536);
    return std::nullopt;
}

// ---- Frames

void GpuRenderer::ensureTargets(QSize pixels)
{
    // Targets are rebuilt only when the pixel size changes. A new layer starts empty, so the
    // cached element list is dropped with it.
    if (m_resolved && m_resolved->size() == pixels)
        return;
    // The resolved target is not cleared here, because every frame starts by blitting the layer
    // over it.
    m_resolved = std::make_unique<QOpenGLFramebufferObject>(pixels);
    m_layer = std::make_unique<QOpenGLFramebufferObject>(pixels);
    m_layerElements.clear();
    m_layer->bind();
    m_gl->glClearColor(0, 0, 0, 0);
    m_gl->glClear(GL_COLOR_BUFFER_BIT);
    QOpenGLFramebufferObjectFormat fieldFormat;
    // The distance field has a single 16-bit float channel and is filtered linearly when sampled.
    fieldFormat.setInternalTextureFormat(GL_R16F);
    m_distance = std::make_unique<QOpenGLFramebufferObject>(pixels, fieldFormat);
    m_gl->glBindTexture(GL_TEXTURE_2D, m_distance->texture());
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_distance->bind();
    // Cleared to kFarAway so that pixels no element reaches read as far away.
    m_gl->glClearColor(kFarAway, 0, 0, 0);
    m_gl->glClear(GL_COLOR_BUFFER_BIT);
}

void GpuRenderer::render(const QList<DrawingElement>& elements, QSize viewportSize, double devicePixelRatio,
    const QDateTime& now, qsizetype cacheable)
{
    // Without a ready renderer, a non-empty viewport and a current context, no frame is rendered
    // and the previous one stays.
    if (!m_isReady || viewportSize.isEmpty() || !m_context->makeCurrent(m_surface.get()))
        return;
    m_frameStartTime = mediaTime();
    m_viewportPoints = viewportSize;
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    if (dpr != m_devicePixelRatio)
        m_layerElements.clear();
    m_devicePixelRatio = dpr;
    // Pixel sizes round up: 300 by 200 points at ratio 1.25 give 375 by 250.
    const QSize pixels(int(std::ceil(viewportSize.width() * m_devicePixelRatio)),
        int(std::ceil(viewportSize.height() * m_devicePixelRatio)));
    ensureTargets(pixels);
    if (!m_resolved->isValid() || !m_distance->isValid() || !m_layer->isValid())
        return; // the frame is dropped

    // The layer holds a prefix of the elements, unchanged since it was drawn (an edit of an
    // element detaches its fields from the layer's copy).
    cacheable = std::clamp<qsizetype>(cacheable, 0, elements.size());
    // The layer stays valid only while its elements are still the drawing's first ones and all lie
    // within cacheable. Each pair is compared by the address of its fields, not by contents. If
    // the layer holds three elements and cacheable is now two, the layer is cleared and drawn
    // again.
    bool layerValid = m_layerElements.size() <= cacheable;
    for (qsizetype i = 0; layerValid && i < m_layerElements.size(); ++i)
        layerValid = &m_layerElements.at(i).fields() == &elements.at(i).fields();
    if (!layerValid) {
        m_layerElements.clear();
        m_layer->bind();
        m_gl->glClearColor(0, 0, 0, 0);
        m_gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    // Elements before firstDrawn are already in the layer, so they are neither batched nor drawn
    // again.
    const qsizetype firstDrawn = m_layerElements.size();

    // One upload of every GPU element's vertices and uniform block: refilling a buffer between
    // draws makes drivers wait for the draws before.
    std::vector<BatchedElement> batch(size_t(elements.size()));
    QList<GpuVertex> vertices;
    QByteArray blocks;
    for (qsizetype i = firstDrawn; i < elements.size(); ++i) {
        const ElementFields& e = elements.at(i).fields();
        BatchedElement& b = batch[size_t(i)];
        if (!drawsOnGpu(e.tool))
            continue;
        // A one-point marker paints nothing, as in the vector renderer; a faded laser neither.
        if (e.points.size() < pointsToPaint(paintRule(e.tool)))
            continue;
        b.uniforms = uniforms(e, now);
        // A laser whose alpha has reached 0 is left out.
        if (b.uniforms.block == GpuUniforms::Block::laser && b.uniforms.floatAt(0) <= 0)
            continue;
        const QList<GpuVertex> own = GpuGeometry::createSmoothPath(e.points);
        if (own.isEmpty())
            continue;
        // An element that would take the vertex count past m_maxVertices is painted by paintRun
        // instead; later, smaller elements may still fit.
        if (vertices.size() + own.size() > m_maxVertices) {
            b.painterInstead = true; // more than the buffer texture holds
            continue;
        }
        b.firstVertex = int(vertices.size());
        b.vertexCount = int(own.size());
        b.uniformOffset = int(blocks.size());
        // Each block is padded with zeros to the stride so the next one starts aligned; only
        // length bytes are copied in.
        blocks.append(QByteArray(m_uniformStride, '\0'));
        std::memcpy(blocks.data() + b.uniformOffset, b.uniforms.bytes.data(), size_t(b.uniforms.length));
        vertices.append(own);
    }
    if (!vertices.isEmpty()) {
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        m_gl->glBufferData(
            GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)), vertices.constData(), GL_STREAM_DRAW);
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_gl->glBindTexture(GL_TEXTURE_BUFFER, m_vertexTexture);
        // The vertex buffer is exposed as RGBA32F texels, one per GpuVertex, so the vertex shader
        // can fetch vertices by number.
        m_gl->glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, m_vertexBuffer);
        m_gl->glBindTexture(GL_TEXTURE_BUFFER, 0);
        m_gl->glBindBuffer(GL_UNIFORM_BUFFER, m_uniformBuffer);
        m_gl->glBufferData(GL_UNIFORM_BUFFER, blocks.size(), blocks.constData(), GL_STREAM_DRAW);
        m_gl->glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    // An element the shaders draw goes to renderElement unless it overflowed the vertex buffer.
    const auto onGpu
        = [&](qsizetype i) { return drawsOnGpu(elements.at(i)->tool) && !batch[size_t(i)].painterInstead; };

    // Consecutive elements without GPU drawing are painted as one run. For a stroke, two texts and
    // a stroke, this gives renderElement, then paintRun over the two texts, then renderElement,
    // keeping the drawing order.
    const auto drawRange = [&](qsizetype from, qsizetype to) {
        m_target->bind();
        m_gl->glViewport(0, 0, pixels.width(), pixels.height());
        qsizetype i = from;
        while (i < to) {
            if (onGpu(i)) {
                renderElement(elements.at(i), batch[size_t(i)]);
                ++i;
                continue;
            }
            const qsizetype runStart = i;
            while (i < to && !onGpu(i))
                ++i;
            paintRun(elements, runStart, i, now);
        }
    };
    // Finished elements join the layer; the frame is the layer and what is still live.
    m_target = m_layer.get();
    // Only the newly cacheable elements are added to the layer; when there are none, this range is
    // empty.
    drawRange(firstDrawn, cacheable);
    m_layerElements.append(elements.mid(firstDrawn, cacheable - firstDrawn));
    // Each frame the resolved target starts as a copy of the layer. The live elements are drawn
    // over that copy, so the layer itself stays unchanged.
    QOpenGLFramebufferObject::blitFramebuffer(m_resolved.get(), m_layer.get());
    m_target = m_resolved.get();
    drawRange(cacheable, elements.size());
    // Waits for the GPU, so the frame time measured next includes its work.
    m_gl->glFinish();
    updateRenderingStats();
}

void GpuRenderer::renderElement(const DrawingElement& element, const BatchedElement& batched)
{
    if (batched.firstVertex < 0 || !m_program)
        return;
    const ElementFields& e = element.fields();
    const GpuUniforms& u = batched.uniforms;

    const QSize pixels = m_target->size();
    const double dpr = m_devicePixelRatio;
    const QRectF bounds = ElementPainter::paintBounds(element);
    // The composite area is the element's paint bounds in pixels. The field area adds kFieldMargin
    // points on every side so that passes near the edges still find distances. An element wholly
    // off the frame is skipped.
    const QRect composite = pixelRect(bounds);
    const QRect field = pixelRect(bounds.adjusted(-kFieldMargin, -kFieldMargin, kFieldMargin, kFieldMargin));
    if (composite.isEmpty())
        return;
    // A one-point element is drawn as a dot, told to the shader through uShape.
    const bool dot = e.points.size() == 1;
    const auto scissor = [&](const QRect& r) {
        m_gl->glScissor(r.x(), GpuGeometry::bottomUpY(r, pixels.height()), r.width(), r.height());
    };

    m_program->bind();
    m_vao->bind();
    m_gl->glActiveTexture(GL_TEXTURE0);
    m_gl->glBindTexture(GL_TEXTURE_BUFFER, m_vertexTexture);
    // Binds this element's block, at its stride-aligned offset, out of the shared uniform buffer.
    m_gl->glBindBufferRange(
        GL_UNIFORM_BUFFER, kUniformBinding, m_uniformBuffer, batched.uniformOffset, GpuUniforms::kCapacity);
    // Draws start at vertex 0; uFirstVertex tells the shader where this element's vertices begin
    // in the buffer texture.
    m_program->setUniformValue("uFirstVertex", batched.firstVertex);

    m_program->setUniformValue("uViewport", QSizeF(m_viewportPoints));
    m_program->setUniformValue("uPixelRatio", float(dpr));
    m_program->setUniformValue("uShape", dot ? 1 : 0);
    m_program->setUniformValue("uLook", int(lookOf(u.block)));
    m_program->setUniformValue("uWidth", float(std::max(e.thickness, 0.0)));
    // With no blur radius set, twice the thickness is used: 4 points thick gives 8.
    m_program->setUniformValue("uBlurRadius", float(std::max(e.blurRadius.value_or(e.thickness * 2.0), 0.0)));
    m_program->setUniformValue("uBlurColor",
        QVector4D(gpuColor(e.color)[0], gpuColor(e.color)[1], gpuColor(e.color)[2], gpuColor(e.color)[3]));
    // The reach adds one pixel's size in points plus half a point: reach 3 at ratio 2 gives 3 +
    // 0.5 + 0.5 = 4.
    m_program->setUniformValue("uReach", float(ElementPainter::paintReach(e) + 1.0 / dpr + 0.5));

    // Pass 1: the distance from every pixel near the element to its centre line.
    m_gl->glEnable(GL_SCISSOR_TEST);
    m_distance->bind();
    m_gl->glViewport(0, 0, pixels.width(), pixels.height());
    scissor(field);
    // Drawn rather than cleared: some drivers clear the whole target whatever the scissor.
    m_gl->glDisable(GL_BLEND);
    // Shader pass 2 covers the field rectangle with six vertices, with blending off, so the area
    // starts fresh before the distances are drawn.
    m_program->setUniformValue("uPass", 2);
    m_program->setUniformValue("uRect", pointRect(field));
    m_gl->glDrawArrays(GL_TRIANGLES, 0, 6);
    m_gl->glEnable(GL_BLEND);
    // GL_MIN blending keeps the nearest distance where pieces of the stroke overlap.
    m_gl->glBlendEquation(GL_MIN);
    m_gl->glBlendFunc(GL_ONE, GL_ONE);
    m_program->setUniformValue("uPass", 0);
    const int quads = batched.vertexCount / 4;
    // Each four-vertex quad draws as six vertices, two triangles: ten segments give 40 vertices,
    // 10 quads and 60 drawn. A dot draws three vertices per rim segment, 48 for 16 segments.
    m_gl->glDrawArrays(GL_TRIANGLES, 0, dot ? GpuGeometry::kDotSegments * 3 : quads * 6);

    // Pass 2: the element's look from that distance, over the frame; each pixel once, so a
    // translucent stroke does not darken where its pieces overlap.
    m_target->bind();
    scissor(composite);
    m_gl->glBlendEquation(GL_FUNC_ADD);
    // Premultiplied-alpha blending, matching the premultiplied images that are read back.
    m_gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_gl->glActiveTexture(GL_TEXTURE1);
    m_gl->glBindTexture(GL_TEXTURE_2D, m_distance->texture());
    m_program->setUniformValue("uPass", 1);
    m_program->setUniformValue("uRect", pointRect(composite));
    m_gl->glDrawArrays(GL_TRIANGLES, 0, 6);

    // Leave the state as the painter expects it.
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_gl->glActiveTexture(GL_TEXTURE0);
    m_gl->glBindTexture(GL_TEXTURE_BUFFER, 0);
    m_gl->glBindBufferBase(GL_UNIFORM_BUFFER, kUniformBinding, 0);
    m_gl->glDisable(GL_SCISSOR_TEST);
    m_vao->release();
    m_program->release();
}

QRect GpuRenderer::pixelRect(const QRectF& points) const
{
    // Clips to the resolved framebuffer, so ensureTargets must already have run.
    return GpuGeometry::pixelRect(points, m_devicePixelRatio, m_resolved->size());
}

QVector4D GpuRenderer::pointRect(const QRect& pixels) const
{
    return GpuGeometry::pointRect(pixels, m_devicePixelRatio);
}

// Elements without GPU geometry are painted as the vector renderer paints them, into an image
// of just their area, laid over the frame in their place in the drawing order.
void GpuRenderer::paintRun(const QList<DrawingElement>& elements, qsizetype from, qsizetype to, const QDateTime& now)
{
    QRectF bounds;
    for (qsizetype i = from; i < to; ++i)
        bounds = bounds.united(ElementPainter::paintBounds(elements.at(i)));
    // One image covers the union of the run's bounds; a run wholly off the frame paints nothing.
    const QRect area = pixelRect(bounds);
    if (area.isEmpty())
        return;
    QImage image(area.size(), QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(m_devicePixelRatio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shifts canvas points so that the area's top-left pixel lands at the image's origin.
        painter.translate(-area.x() / m_devicePixelRatio, -area.y() / m_devicePixelRatio);
        for (qsizetype i = from; i < to; ++i)
            ElementPainter::paintElement(painter, elements.at(i), now);
    }
    // The painter ended with its scope above, so the image's bits are complete before the upload.
    m_gl->glActiveTexture(GL_TEXTURE2);
    m_gl->glBindTexture(GL_TEXTURE_2D, m_runTexture);
    // Rows of four-byte pixels need no padding at alignment 4, and RGBA8888 byte order matches
    // GL_RGBA with unsigned bytes.
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_gl->glTexImage2D(
        GL_TEXTURE_2D, 0, GL_RGBA8, area.width(), area.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.constBits());
    m_program->bind();
    m_vao->bind();
    m_target->bind();
    m_gl->glEnable(GL_BLEND);
    m_gl->glBlendEquation(GL_FUNC_ADD);
    m_gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_program->setUniformValue("uViewport", QSizeF(m_viewportPoints));
    // Pass 3 lays the run image over the target within uRect, using the same premultiplied
    // blending as the elements.
    m_program->setUniformValue("uPass", 3);
    m_program->setUniformValue("uRect", pointRect(area));
    m_gl->glDrawArrays(GL_TRIANGLES, 0, 6);
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_gl->glActiveTexture(GL_TEXTURE0);
    m_vao->release();
    m_program->release();
}

void GpuRenderer::readPixels(const QRect& pixels, QImage& into)
{
    if (!m_resolved || !m_context->makeCurrent(m_surface.get()))
        return;
    // Clipped to both the frame and the destination image. Other formats are refused because rows
    // are copied byte for byte.
    const QRect area = pixels.intersected(QRect(QPoint(0, 0), m_resolved->size())).intersected(into.rect());
    if (area.isEmpty() || into.format() != QImage::Format_RGBA8888_Premultiplied)
        return;
    m_resolved->bind();
    m_gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    QList<quint32> rows(qsizetype(area.width()) * area.height());
    // Rows are read bottom up. For an area at y 10, three rows tall, the first row read goes to
    // scanline 12 and the last to scanline 10.
    const int glY = GpuGeometry::bottomUpY(area, m_resolved->height());
    m_gl->glReadPixels(area.x(), glY, area.width(), area.height(), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows run bottom up.
    for (int r = 0; r < area.height(); ++r) {
        auto* line = reinterpret_cast<quint32*>(into.scanLine(area.bottom() - r)) + area.x();
        std::memcpy(line, rows.constData() + qsizetype(r) * area.width(), sizeof(quint32) * area.width());
    }
    m_resolved->release();
}

QImage GpuRenderer::image()
{
    if (!m_resolved)
        return {};
    QImage out(m_resolved->size(), QImage::Format_RGBA8888_Premultiplied);
    // Pixels that cannot be read stay transparent.
    out.fill(Qt::transparent);
    readPixels(out.rect(), out);
    out.setDevicePixelRatio(m_devicePixelRatio);
    // The copy carries the frame's pixel ratio, so it maps back to the same size in points.
    return out;
}

void GpuRenderer::updateRenderingStats()
{
    // Statistics are reported and checked only when the counter closes its one-second window.
    if (!m_stats.frameCompleted(mediaTime(), m_frameStartTime))
        return;
    emit renderingStatsChanged();
    // Warns when the frame that closed the second took longer than kSlowFrameSeconds.
    if (m_stats.stats.averageFrameTime > kSlowFrameSeconds)
        print(QStringLiteral("⚠️ Rendering performance: %1 FPS").arg(m_stats.stats.currentFPS, 0, 'f', 1));
}

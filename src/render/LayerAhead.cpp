#include "render/LayerAhead.h"

#include "render/BandedLayerPainter.h"

#include <system_error>

LayerAhead::~LayerAhead()
{
    drop();
}

void LayerAhead::start(QList<DrawingElement> elements, QSize pixels, double devicePixelRatio, const QDateTime& now)
{
    drop();
    if (elements.isEmpty() || pixels.isEmpty())
        return;
    m_job = std::make_unique<Job>();
    m_job->elements = std::move(elements);
    m_job->pixels = pixels;
    m_job->devicePixelRatio = devicePixelRatio;
    m_job->now = now;
    try {
        m_thread = std::thread([job = m_job.get()] { paint(*job); });
    } catch (const std::system_error&) {
        m_job.reset(); // no thread to be had: the canvas paints at its first show, as without this
    }
}

void LayerAhead::paint(Job& job)
{
    QImage layer(job.pixels, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return; // no memory for it
    layer.setDevicePixelRatio(job.devicePixelRatio);
    layer.fill(Qt::transparent);
    BandedLayerPainter::paint(layer, job.elements, 0, job.elements.size(), job.now, 0, &job.stop);
    if (!job.stop.load())
        job.image = std::move(layer);
}

bool LayerAhead::matches(const QList<DrawingElement>& elements, QSize pixels, double devicePixelRatio) const
{
    const QList<DrawingElement>& painted = m_job->elements;
    if (pixels != m_job->pixels || devicePixelRatio != m_job->devicePixelRatio || painted.size() > elements.size())
        return false;
    // The drawing shares its elements' fields with what was painted until one of them changes.
    for (qsizetype i = 0; i < painted.size(); ++i)
        if (&painted.at(i).fields() != &elements.at(i).fields())
            return false;
    return true;
}

std::optional<LayerAhead::Layer> LayerAhead::take(
    const QList<DrawingElement>& elements, QSize pixels, double devicePixelRatio)
{
    if (!m_job)
        return std::nullopt;
    if (!matches(elements, pixels, devicePixelRatio)) {
        drop();
        return std::nullopt;
    }
    // Waiting is never slower than painting the same layer again here.
    if (m_thread.joinable())
        m_thread.join();
    std::optional<Layer> layer;
    if (!m_job->image.isNull())
        layer = Layer{std::move(m_job->image), m_job->elements.size()};
    m_job.reset();
    return layer;
}

void LayerAhead::drop()
{
    if (m_job)
        m_job->stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_job.reset();
}

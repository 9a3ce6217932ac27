#include "render/DrawingCanvas.h"

#include "platform/Scheduler.h"
#include "render/BandedLayerPainter.h"
#include "render/FramePacer.h"
#include "render/LayerPatch.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

DrawingCanvas::DrawingCanvas(DrawingState& state, FramePacer& pacer, bool animated, QObject* parent)
    : AbstractDrawingCanvas(parent)
    , m_state(state)
    , m_pacer(pacer)
    , m_scheduler(pacer.scheduler())
    , m_animated(animated)
{
    connect(&m_state, &DrawingState::elementsChanged, this, &DrawingCanvas::onElementsChanged);
    connect(&m_pacer, &FramePacer::frameTicked, this, [this] {
        if (m_frameScheduled)
            onFrame();
    });
    scheduleFrameIfFading();
}

void DrawingCanvas::setGeometry(QSize size, double devicePixelRatio)
{
    if (size == m_size && devicePixelRatio == m_dpr && !m_layer.isNull())
        return;
    m_size = size;
    m_dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    m_stash = {};
    m_stashed.clear();
    rebuildLayerSoon();
    emit updateRequested({});
}

bool DrawingCanvas::isCacheable(const DrawingElement& element) const
{
    if (fadesAway(element->tool))
        return false;
    const auto temp = m_state.tempElementID();
    return !(temp && element->id == *temp);
}

QSize DrawingCanvas::pixelsOf(QSize size, double devicePixelRatio)
{
    return QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
}

void DrawingCanvas::paintAhead(const QList<DrawingElement>& elements, QSize size, double devicePixelRatio)
{
    // A layer holding elements is kept up to the drawing as it changes; a small drawing paints
    // at the first show as fast as one painted ahead is taken.
    if (!m_paintsAhead || !m_inLayer.isEmpty() || elements.size() < BandedLayerPainter::kMinimumElements)
        return;
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    m_ahead.start(elements, pixelsOf(size, dpr), dpr, m_scheduler.now());
}

bool DrawingCanvas::takeLayerAhead()
{
    const QList<DrawingElement>& elements = m_state.elements();
    if (elements.isEmpty() || !m_ahead.isPending())
        return false; // a show of the empty canvas comes before the drawing is loaded
    qsizetype cacheable = 0;
    while (cacheable < elements.size() && isCacheable(elements.at(cacheable)))
        ++cacheable;
    auto taken = m_ahead.take(elements.first(cacheable), layerPixels(), m_dpr);
    if (!taken)
        return false;
    m_layer = std::move(taken->image);
    m_inLayer = elements.first(taken->count);
    ++m_layersTakenAhead;
    return true;
}

const DrawingElement* DrawingCanvas::preview() const
{
    const QList<DrawingElement>& elements = m_state.elements();
    const auto temp = m_state.tempElementID();
    return (temp && !elements.isEmpty() && elements.last()->id == *temp) ? &elements.last() : nullptr;
}

bool DrawingCanvas::stashFits() const
{
    const QList<DrawingElement>& elements = m_state.elements();
    // Worth the trade where the stash holds more than the layer, or is the empty canvas a clear asks for.
    if (m_stash.isNull() || m_stash.size() != layerPixels()
        || (m_stashed.size() <= m_inLayer.size() && !(m_stashed.isEmpty() && elements.isEmpty())))
        return false;
    if (m_stashed.size() > elements.size())
        return false;
    for (qsizetype i = 0; i < m_stashed.size(); ++i)
        if (&m_stashed.at(i).fields() != &elements.at(i).fields() || !isCacheable(elements.at(i)))
            return false;
    return true;
}

void DrawingCanvas::rebuildLayer()
{
    if (m_size.isEmpty()) {
        m_inLayer.clear();
        m_layer = {};
        m_live.setGeometry({}, m_dpr);
        m_liveActive = false;
        return;
    }
    // A drawing that comes back (the undo of a clear) finds its picture in the stash. The layer
    // it replaces goes there in turn, so the two images trade places and neither is reallocated.
    if (stashFits()) {
        std::swap(m_layer, m_stash);
        std::swap(m_inLayer, m_stashed);
    } else {
        if (!m_inLayer.isEmpty()) {
            std::swap(m_layer, m_stash);
            m_stashed = std::move(m_inLayer);
        }
        m_inLayer.clear();
        if (!takeLayerAhead()) {
            const QSize pixels = layerPixels();
            if (m_layer.size() != pixels || m_layer.devicePixelRatio() != m_dpr) {
                m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
                m_layer.setDevicePixelRatio(m_dpr);
            }
            m_layer.fill(Qt::transparent);
        }
    }
    extendLayer();
    const QSize pixels = layerPixels();
    if (!m_live.isNull())
        m_live.setGeometry(pixels, m_dpr);
    m_liveActive = false;
    updateLiveStroke(preview(), false);
}

void DrawingCanvas::rebuildLayerSoon()
{
    // A large drawing is painted when the window first needs it, not while it is being shown,
    // so the window maps first; a traded stash is no work at all.
    if (m_state.elements().size() >= BandedLayerPainter::kMinimumElements && !m_size.isEmpty() && !stashFits()) {
        m_rebuildDue = true;
        return;
    }
    m_rebuildDue = false;
    rebuildLayer();
}

void DrawingCanvas::settleLayer()
{
    if (!m_rebuildDue)
        return;
    m_rebuildDue = false;
    rebuildLayer();
    m_lastLiveExtras = liveExtras();
}

void DrawingCanvas::updateLiveStroke(const DrawingElement* preview, bool grewByOne)
{
    if (!preview || !ElementPainter::paintsInPieces(*preview) || m_layer.isNull()) {
        if (m_liveActive)
            m_live.clear();
        m_liveActive = false;
        return;
    }
    const ElementFields& e = preview->fields();
    const qsizetype moving = e.points.size() - 1;
    if (m_live.isNull())
        m_live.setGeometry(layerPixels(), m_dpr);
    if (m_live.isNull()) { // no memory for it: the stroke is painted whole
        m_liveActive = false;
        return;
    }
    // The model gives the stroke a new identity with every point: what the layer holds is
    // known from the points alone.
    if (m_liveActive && grewByOne && m_livePieces == moving - 2) {
        m_live.takeBackMoving();
    } else {
        m_live.clear();
        m_livePieces = 0;
    }
    m_liveActive = true;
    while (m_livePieces < moving - 1) {
        ++m_livePieces;
        m_live.stamp(ElementPainter::smoothedPiece(e.points, m_livePieces), e.thickness, e.color);
    }
    m_live.stampMoving(ElementPainter::smoothedPiece(e.points, moving), e.thickness, e.color);
}

void DrawingCanvas::extendLayer()
{
    if (m_layer.isNull())
        return;
    const QList<DrawingElement>& elements = m_state.elements();
    if (m_inLayer.size() >= elements.size() || !isCacheable(elements.at(m_inLayer.size())))
        return;
    qsizetype end = m_inLayer.size();
    while (end < elements.size() && isCacheable(elements.at(end)))
        ++end;
    if (BandedLayerPainter::bandsFor(end - m_inLayer.size()) > 1) {
        BandedLayerPainter::paint(m_layer, elements, m_inLayer.size(), end, m_scheduler.now());
        m_inLayer.append(elements.mid(m_inLayer.size(), end - m_inLayer.size()));
        return;
    }
    QPainter painter(&m_layer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QDateTime now = m_scheduler.now();
    while (m_inLayer.size() < elements.size() && isCacheable(elements.at(m_inLayer.size()))) {
        ElementPainter::paintElement(painter, elements.at(m_inLayer.size()), now);
        m_inLayer.append(elements.at(m_inLayer.size()));
    }
}

QList<DrawingElement> DrawingCanvas::liveExtras() const
{
    const QList<DrawingElement>& elements = m_state.elements();
    const qsizetype end = elements.size() - (preview() ? 1 : 0);
    QList<DrawingElement> extras;
    for (qsizetype i = std::min(m_inLayer.size(), end); i < end; ++i)
        extras.append(elements.at(i));
    return extras;
}

namespace {

bool sameElements(const QList<DrawingElement>& a, const QList<DrawingElement>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](const DrawingElement& x, const DrawingElement& y) { return &x.fields() == &y.fields(); });
}

QRectF boundsOf(const QList<DrawingElement>& elements)
{
    QRectF bounds;
    for (const DrawingElement& element : elements)
        bounds = bounds.united(ElementPainter::paintBounds(element));
    return bounds;
}

} // namespace

bool DrawingCanvas::repaintChangedArea(QRectF& dirty)
{
    if (m_ahead.isPending())
        return false; // the rebuild takes the layer painted ahead, or lets it go
    const QList<DrawingElement>& elements = m_state.elements();
    qsizetype cacheable = 0;
    while (cacheable < elements.size() && isCacheable(elements.at(cacheable)))
        ++cacheable;
    return LayerPatch::apply(m_layer, m_inLayer, elements, cacheable, m_scheduler, dirty);
}

void DrawingCanvas::onElementsChanged(ElementsChange change)
{
    settleLayer();
    const QList<DrawingElement>& elements = m_state.elements();
    const DrawingElement* preview = this->preview();
    // Only the preview's length and last points are kept: holding its list would make the
    // model copy the whole stroke when it appends the next point.
    const QList<QPointF> noPoints;
    const QList<QPointF>& previewPoints = preview ? (*preview)->points : noPoints;

    const qsizetype cached = m_inLayer.size();
    const bool layerStillValid
        = cached <= elements.size() && (cached == 0 || &elements.at(cached - 1).fields() == &m_inLayer.last().fields());
    QRectF dirty;
    bool everything = false;
    bool grewByOne = false;
    switch (change) {
    case ElementsChange::previewChanged:
        if (!layerStillValid) {
            rebuildLayerSoon();
            everything = true;
            break;
        }
        if (preview) {
            const qsizetype n = previewPoints.size();
            grewByOne = n >= 2 && m_lastPreviewSize == n - 1 && m_lastPreviewTail[1] == previewPoints.at(n - 2)
                && (n < 3 || m_lastPreviewTail[0] == previewPoints.at(n - 3));
            const QRectF tail = grewByOne ? ElementPainter::lastPointBounds(*preview) : QRectF();
            if (!tail.isNull()) {
                // Only the curve near the new point moved: the rest is unchanged, and the
                // preview's bounds grow by what was added.
                dirty = tail;
                m_lastPreviewBounds = m_lastPreviewBounds.united(tail);
            } else {
                const QRectF now = ElementPainter::paintBounds(*preview);
                dirty = m_lastPreviewBounds.united(now);
                m_lastPreviewBounds = now;
            }
        } else {
            dirty = m_lastPreviewBounds;
            m_lastPreviewBounds = {};
        }
        break;
    case ElementsChange::appended: {
        if (!layerStillValid) {
            rebuildLayerSoon();
            everything = true;
            break;
        }
        const qsizetype firstNew = m_inLayer.size();
        extendLayer();
        // Elements that moved into the layer look as they did; only the new ones and the
        // preview they replace need painting.
        dirty = m_lastPreviewBounds;
        for (qsizetype i = firstNew; i < elements.size(); ++i)
            dirty = dirty.united(ElementPainter::paintBounds(elements.at(i)));
        break;
    }
    case ElementsChange::replaced: {
        if (stashFits() || !repaintChangedArea(dirty)) {
            rebuildLayerSoon();
            everything = true;
            break;
        }
        // What is drawn live over the layer may have changed too.
        QList<DrawingElement> extras = liveExtras();
        if (!sameElements(extras, m_lastLiveExtras))
            dirty = dirty.united(boundsOf(m_lastLiveExtras)).united(boundsOf(extras));
        m_lastLiveExtras = std::move(extras);
        dirty = dirty.united(m_lastPreviewBounds);
        if (preview)
            dirty = dirty.united(ElementPainter::paintBounds(*preview));
        break;
    }
    }
    // Lasers come and go by appends and replacing changes, never with the preview alone.
    if (change == ElementsChange::appended || everything)
        m_lastLiveExtras = liveExtras();
    if (!everything)
        updateLiveStroke(preview, grewByOne);
    if (change != ElementsChange::previewChanged || everything)
        m_lastPreviewBounds = preview ? ElementPainter::paintBounds(*preview) : QRectF();
    m_lastPreviewId = preview ? (*preview)->id : QUuid();
    m_lastPreviewSize = previewPoints.size();
    m_lastPreviewTail = {m_lastPreviewSize >= 2 ? previewPoints.at(m_lastPreviewSize - 2) : QPointF(),
        m_lastPreviewSize >= 1 ? previewPoints.last() : QPointF()};
    if (everything)
        emit updateRequested({});
    else if (!dirty.isEmpty())
        emit updateRequested(dirty);
    scheduleFrameIfFading();
}

void DrawingCanvas::paint(QPainter& painter, const QRectF& area, Base base)
{
    settleLayer();
    const QRect target = area.toAlignedRect().intersected(QRect(QPoint(0, 0), m_size));
    if (base == Base::replace && (m_layer.isNull() || target != area.toAlignedRect())) {
        // What the layer does not cover must still be cleared.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.restore();
    }
    if (m_layer.isNull()) {
        paintUncached(painter);
        return;
    }
    if (!target.isEmpty()) {
        const QRectF source(target.x() * m_dpr, target.y() * m_dpr, target.width() * m_dpr, target.height() * m_dpr);
        // Over a cleared area, copying the layer's pixels is the same as blending them, and cheaper.
        if (base == Base::replace)
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(target), m_layer, source);
        if (base == Base::replace)
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QList<DrawingElement>& elements = m_state.elements();
    if (m_inLayer.size() >= elements.size())
        return;
    // Only a laser reads the clock.
    QDateTime now;
    // The painter's state is saved only for elements painted afresh: the stroke being drawn,
    // alone on most frames, changes nothing but the antialiasing it is drawn with.
    bool saved = false;
    for (qsizetype i = m_inLayer.size(); i < elements.size(); ++i) {
        const DrawingElement& element = elements.at(i);
        if (fadesAway(element->tool) && !now.isValid())
            now = m_scheduler.now();
        // The preview's bounds are kept up to date as it grows; measuring them is a walk over its points.
        const bool known = i == elements.size() - 1 && !m_lastPreviewId.isNull() && element->id == m_lastPreviewId;
        const QRectF bounds = known ? m_lastPreviewBounds : ElementPainter::paintBounds(element);
        if (!bounds.intersects(area))
            continue;
        if (known && m_liveActive) {
            const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
            if (!smooth)
                painter.setRenderHint(QPainter::Antialiasing);
            m_live.draw(painter, area.intersected(bounds), ElementPainter::pieceOpacity(element.fields()));
            if (!smooth)
                painter.setRenderHint(QPainter::Antialiasing, false);
            continue;
        }
        if (!saved) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            saved = true;
        }
        ElementPainter::paintElement(painter, element, now, area.contains(bounds) ? QRectF() : area);
    }
    if (saved)
        painter.restore();
}

void DrawingCanvas::paintUncached(QPainter& painter) const
{
    const QDateTime now = m_scheduler.now();
    const DrawingElement* live = preview();
    if (live && (!ElementPainter::paintsInPieces(*live) || m_size.isEmpty()))
        live = nullptr;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DrawingElement& element : m_state.elements()) {
        if (&element != live) {
            ElementPainter::paintElement(painter, element, now);
            continue;
        }
        // The stroke being drawn looks as the layered paint shows it.
        const ElementFields& e = element.fields();
        StrokePieceLayer pieces;
        pieces.setGeometry(layerPixels(), m_dpr);
        for (qsizetype piece = 1; piece < e.points.size(); ++piece)
            pieces.stamp(ElementPainter::smoothedPiece(e.points, piece), e.thickness, e.color);
        pieces.draw(painter, QRectF(QPointF(0, 0), m_size), ElementPainter::pieceOpacity(e));
    }
    painter.restore();
}

// Lasers are never in the layer, so only the live elements need a look.
bool DrawingCanvas::hasFadingLaser() const
{
    QDateTime now;
    const QList<DrawingElement>& elements = m_state.elements();
    for (qsizetype i = std::min(m_inLayer.size(), elements.size()); i < elements.size(); ++i) {
        const DrawingElement& element = elements.at(i);
        if (!fadesAway(element->tool))
            continue;
        if (!now.isValid())
            now = m_scheduler.now();
        if (element->timestamp.msecsTo(now) < ElementPainter::kLaserFadeSeconds * 1000)
            return true;
    }
    return false;
}

void DrawingCanvas::scheduleFrameIfFading()
{
    if (!m_animated || m_frameScheduled || !hasFadingLaser())
        return;
    m_frameScheduled = true;
    m_pacer.requestFrame();
}

void DrawingCanvas::onFrame()
{
    m_frameScheduled = false;
    QRectF lasers;
    const QList<DrawingElement>& elements = m_state.elements();
    for (qsizetype i = std::min(m_inLayer.size(), elements.size()); i < elements.size(); ++i)
        if (fadesAway(elements.at(i)->tool))
            lasers = lasers.united(ElementPainter::paintBounds(elements.at(i)));
    if (!lasers.isEmpty())
        emit updateRequested(lasers);
    scheduleFrameIfFading();
}

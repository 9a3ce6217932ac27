#include "render/StrokePieceLayer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// std::floor and std::ceil to int without the library calls. Beyond a billion pixels the
// value only ever meets the image's bounds, so it is held there.
constexpr double kFarthest = 1 << 30;

int floorToInt(double v)
{
    const int i = int(std::clamp(v, -kFarthest, kFarthest));
    return i > v ? i - 1 : i;
}

int ceilToInt(double v)
{
    const int i = int(std::clamp(v, -kFarthest, kFarthest));
    return i < v ? i + 1 : i;
}

// QRectF(x, y, w, h).toAlignedRect(), without the call: it runs a few times a piece.
QRect alignedRect(double x, double y, double w, double h)
{
    return QRect(QPoint(floorToInt(x), floorToInt(y)), QPoint(ceilToInt(x + w) - 1, ceilToInt(y + h) - 1));
}

} // namespace

void StrokePieceLayer::setGeometry(QSize pixels, double devicePixelRatio)
{
    m_dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    m_underMovingRect = {};
    m_underMoving = {};
    if (pixels.isEmpty()) {
        m_image = {};
        m_touched = {};
        return;
    }
    if (m_image.size() == pixels) {
        clear();
        return;
    }
    // Zeroed pages from the system: only the pages strokes touch ever take memory, and a new
    // canvas pays nothing to clear a layer it may never draw into.
    const qsizetype bytes = qsizetype(pixels.width()) * pixels.height() * 4;
    void* data = std::calloc(std::size_t(bytes), 1);
    if (!data) {
        m_image = {};
        m_touched = {};
        return;
    }
    m_image = QImage(
        static_cast<uchar*>(data), pixels.width(), pixels.height(), pixels.width() * 4,
        QImage::Format_ARGB32_Premultiplied, [](void* memory) { std::free(memory); }, data);
    m_touched = {};
}

void StrokePieceLayer::clear()
{
    const QRect r = m_touched.intersected(m_image.rect());
    if (!r.isEmpty()) {
        uchar* const bits = m_image.bits();
        const qsizetype stride = m_image.bytesPerLine();
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(bits + y * stride + r.x() * 4, 0, std::size_t(r.width()) * 4);
    }
    m_touched = {};
    m_underMovingRect = {};
}

QRect StrokePieceLayer::toPixels(const QRectF& bounds) const
{
    return alignedRect(bounds.x() * m_dpr, bounds.y() * m_dpr, bounds.width() * m_dpr, bounds.height() * m_dpr)
        .intersected(m_image.rect());
}

QRect StrokePieceLayer::reach(const ElementPainter::Piece& piece, double width) const
{
    const double grow = std::max(width, 0.0) / 2.0 + 1.0 / m_dpr;
    const double left = std::min({piece.start.x(), piece.bend.x(), piece.end.x()}) - grow;
    const double right = std::max({piece.start.x(), piece.bend.x(), piece.end.x()}) + grow;
    const double top = std::min({piece.start.y(), piece.bend.y(), piece.end.y()}) - grow;
    const double bottom = std::max({piece.start.y(), piece.bend.y(), piece.end.y()}) + grow;
    return toPixels(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

void StrokePieceLayer::stamp(const ElementPainter::Piece& piece, double width, QColor colour)
{
    const QRect r = reach(piece, width);
    if (r.isEmpty())
        return;
    // The curve as chords no further than kFlatness pixels from it, in pixels.
    constexpr double kFlatness = 0.05;
    constexpr int kMostChords = 32;
    const QPointF s = piece.start * m_dpr, c = piece.bend * m_dpr, e = piece.end * m_dpr;
    int chords = 1;
    if (piece.curved) {
        const QPointF bow = s - 2.0 * c + e;
        const double deviation = std::hypot(bow.x(), bow.y()) / 4.0;
        chords = std::clamp(int(std::ceil(std::sqrt(deviation / kFlatness))), 1, kMostChords);
    }
    const auto chordEnd = [&](int i) {
        const double t = double(i) / chords;
        return piece.curved ? (1 - t) * (1 - t) * s + 2 * (1 - t) * t * c + t * t * e : s + (e - s) * t;
    };
    const double radius = std::max(width, 0.0) / 2.0 * m_dpr;
    const double outer = radius + 0.5;
    constexpr double kHair = 1.0 / 1024;
    // Within this of a chord a pixel is fully covered: no root to take.
    const double inner2 = outer > 1 ? (outer - 1) * (outer - 1) : -1;
    const QRgb opaque = colour.rgb();
    // One detach check for the piece rather than one a row.
    uchar* const bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    // A pixel's coverage falls with its distance to the nearest chord, so the largest coverage
    // over the chords one by one is the curve's.
    QPointF a = chordEnd(0);
    for (int i = 0; i < chords; ++i) {
        const QPointF b = chordEnd(i + 1), ab = b - a;
        const double length2 = ab.x() * ab.x() + ab.y() * ab.y();
        // Only pixels whose centres lie within `outer` of the chord's bounds can be reached: the
        // bounds grow by a hair more, so no rounding of a distance below can tell otherwise.
        const double lowX = std::min(a.x(), b.x()) - outer - kHair, highX = std::max(a.x(), b.x()) + outer + kHair;
        const double lowY = std::min(a.y(), b.y()) - outer - kHair, highY = std::max(a.y(), b.y()) + outer + kHair;
        // Within the piece's reach too; an empty overlap leaves no rows or columns.
        const int left = std::max(floorToInt(lowX - 0.5) + 1, r.left());
        const int right = std::min(ceilToInt(highX - 0.5) - 1, r.right());
        const int top = std::max(floorToInt(lowY - 0.5) + 1, r.top());
        const int bottom = std::min(ceilToInt(highY - 0.5) - 1, r.bottom());
        for (int y = top; y <= bottom; ++y) {
            auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
            const double ay = y + 0.5 - a.y();
            for (int x = left; x <= right; ++x) {
                if (qAlpha(row[x]) == 255)
                    continue;
                const double ax = x + 0.5 - a.x();
                const double t = length2 > 0 ? std::clamp((ax * ab.x() + ay * ab.y()) / length2, 0.0, 1.0) : 0.0;
                const double dx = ax - t * ab.x(), dy = ay - t * ab.y();
                const double distance2 = dx * dx + dy * dy;
                if (distance2 >= outer * outer)
                    continue;
                const double coverage = distance2 <= inner2 ? 1.0 : std::min(outer - std::sqrt(distance2), 1.0);
                const int alpha = int(coverage * 255.0 + 0.5);
                if (alpha > qAlpha(row[x]))
                    row[x] = qPremultiply(qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), alpha));
            }
        }
        a = b;
    }
    m_touched = m_touched.united(r);
}

void StrokePieceLayer::stampMoving(const ElementPainter::Piece& piece, double width, QColor colour)
{
    const QRect r = reach(piece, width);
    m_underMovingRect = r;
    // The buffer only grows: a point's copy allocates nothing.
    if (m_underMoving.width() < r.width() || m_underMoving.height() < r.height())
        m_underMoving = QImage(std::max(r.width(), m_underMoving.width()), std::max(r.height(), m_underMoving.height()),
            QImage::Format_ARGB32_Premultiplied);
    if (!r.isEmpty()) {
        const qsizetype toStride = m_underMoving.bytesPerLine(), fromStride = m_image.bytesPerLine();
        uchar* const to = m_underMoving.bits();
        const uchar* const from = m_image.constBits() + r.y() * fromStride + r.x() * 4;
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(to + y * toStride, from + y * fromStride, std::size_t(r.width()) * 4);
    }
    stamp(piece, width, colour);
}

void StrokePieceLayer::takeBackMoving()
{
    const QRect r = m_underMovingRect;
    if (!r.isEmpty()) {
        const qsizetype toStride = m_image.bytesPerLine(), fromStride = m_underMoving.bytesPerLine();
        uchar* const to = m_image.bits() + r.y() * toStride + r.x() * 4;
        const uchar* const from = m_underMoving.constBits();
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(to + y * toStride, from + y * fromStride, std::size_t(r.width()) * 4);
    }
    m_underMovingRect = {};
}

void StrokePieceLayer::draw(QPainter& painter, const QRectF& area, double opacity) const
{
    const QRect r = toPixels(area).intersected(m_touched);
    if (r.isEmpty() || opacity <= 0)
        return;
    // Only the opacity changes: setting it back is cheaper than saving the painter's state.
    const double before = painter.opacity();
    painter.setOpacity(std::min(opacity, 1.0));
    painter.drawImage(QRectF(r.x() / m_dpr, r.y() / m_dpr, r.width() / m_dpr, r.height() / m_dpr), m_image, QRectF(r));
    painter.setOpacity(before);
}

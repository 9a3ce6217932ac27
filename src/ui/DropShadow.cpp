/*
 * Renders soft shadows for painter paths and keeps the images in a process-wide byte-costed cache.
 * paint asks place to reject shapes that show nothing and to build the cache key. On a hit it
 * draws the cached image. Otherwise render builds a new image, which is drawn and cached if it
 * fits. render fills the shape into an alpha mask with a margin, blurs that alpha with three pairs
 * of row and column box-blur passes, and tints it with the colour. draw positions the image using
 * the margin that render stored as its offset.
 */
#include "ui/DropShadow.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A function-local static, created on first use. QCache deletes the images it evicts once the
// summed cost passes kCacheBytes.
QCache<QString, QImage>& cache()
{
    // Costed in bytes: a panel's shadow at each size it passed through must not pile up.
    static QCache<QString, QImage> images(DropShadow::kCacheBytes);
    return images;
}

// One pass of a box blur over the alpha bytes, along rows (step 1) or columns (step = stride).
void boxBlur(std::vector<int>& alpha, int width, int height, int radius, bool alongRows)
{
    if (radius <= 0)
        return;
    // A line is copied out first because writing results in place would feed already-blurred
    // values back into the running sum.
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    auto line = std::vector<int>(size_t(length));
    for (int l = 0; l < lines; ++l) {
        const auto index = [&](int i) {
            return alongRows ? size_t(l) * size_t(width) + size_t(i) : size_t(i) * size_t(width) + size_t(l);
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = alpha[index(i)];
        // The window is primed over -radius..radius. Samples outside the line count as zero, so
        // edges fade out.
        long sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
        const int span = 2 * radius + 1;
        // Slides the window one sample per output. With radius 1, the line [0,255,0] becomes
        // [85,85,85].
        for (int i = 0; i < length; ++i) {
            alpha[index(i)] = int(sum / span);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            sum -= (leaving >= 0 && leaving < length) ? line[size_t(leaving)] : 0;
            sum += (entering >= 0 && entering < length) ? line[size_t(entering)] : 0;
        }
    }
}

} // namespace

QImage DropShadow::render(const QPainterPath& shape, const QColor& color, double radius, double scale)
{
    // Three box passes approximate a Gaussian whose spread matches the blur radius.
    const double sigma = radius * scale / 2;
    // Derives a box radius from sigma. Blur radius 10 at scale 2 gives sigma 10; sqrt(401)/2 - 0.5
    // ≈ 9.5 rounds to box 10.
    const int box = std::max(0, int(std::lround(std::sqrt(12 * sigma * sigma / 3 + 1) / 2 - 0.5)));
    // Three passes each spread the shape by box pixels. The extra 2 keeps the faded tail off the
    // image edge; box 10 gives margin 32.
    const int margin = 3 * box + 2;
    const QRectF bounds = shape.boundingRect();
    const int width = int(std::ceil(bounds.width() * scale)) + 2 * margin;
    const int height = int(std::ceil(bounds.height() * scale)) + 2 * margin;
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        // These transforms put the shape's bounding-box top-left at (margin, margin) in device
        // pixels.
        p.translate(margin, margin);
        p.scale(scale, scale);
        p.translate(-bounds.topLeft());
        p.fillPath(shape, Qt::black);
    }
    std::vector<int> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * size_t(width) + size_t(x)] = qAlpha(row[x]);
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, width, height, box, true);
        boxBlur(alpha, width, height, box, false);
    }
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    const QColor rgb = color.toRgb();
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The blurred coverage is scaled by the colour's own alpha, then premultiplied to suit
            // the image format.
            const int a = alpha[size_t(y) * size_t(width) + size_t(x)] * rgb.alpha() / 255;
            row[x] = qPremultiply(qRgba(rgb.red(), rgb.green(), rgb.blue(), a));
        }
    }
    // The device pixel ratio makes the image draw at logical size. The offset carries the margin
    // in device pixels for draw.
    shadow.setDevicePixelRatio(scale);
    shadow.setOffset(QPoint(margin, margin));
    return shadow;
}

std::optional<DropShadow::Placed> DropShadow::place(
    const QPainter& painter, const QPainterPath& shape, const QColor& color, double radius)
{
    if (shape.isEmpty() || color.alpha() == 0 || !std::isfinite(radius))
        return std::nullopt;
    Placed placed;
    // The radius is kept within 0..64 points. The clamped value goes into both the key and the
    // render, so out-of-range radii share an image.
    placed.radius = std::clamp(radius, 0.0, 64.0);
    // Never below 1. Without a device the scale is 1.
    placed.scale = painter.device() ? std::max(1.0, painter.device()->devicePixelRatioF()) : 1.0;
    const QRectF bounds = shape.boundingRect();
    placed.topLeft = bounds.topLeft();
    // Shapes of one size and kind look alike wherever they sit: key on the shape moved to the origin.
    placed.local = shape.translated(-bounds.topLeft());
    const QPainterPath& local = placed.local;
    // Sizes, radius and scale are rounded to two decimals, so shapes differing by less than that
    // share one image.
    placed.key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(bounds.width(), 0, 'f', 2)
                     .arg(bounds.height(), 0, 'f', 2)
                     .arg(local.elementCount())
                     .arg(color.rgba(), 0, 16)
                     .arg(placed.radius, 0, 'f', 2)
                     .arg(placed.scale, 0, 'f', 2);
    // Samples about eight path elements (the step is elementCount/8, at least 1) so that outlines
    // with equal bounds and element counts still get distinct keys. For 20 elements the step is 2,
    // giving 10 samples.
    for (int i = 0; i < local.elementCount(); i += std::max(1, local.elementCount() / 8))
        placed.key
            += QStringLiteral("|%1,%2").arg(local.elementAt(i).x, 0, 'f', 1).arg(local.elementAt(i).y, 0, 'f', 1);
    return placed;
}

void DropShadow::draw(QPainter& painter, const Placed& placed, const QImage& image, QPointF offset)
{
    // Converts the margin back to points. A margin of 32 at scale 2 shifts the image 16 points up
    // and left.
    const QPointF margin = QPointF(image.offset()) / placed.scale;
    painter.drawImage(placed.topLeft + offset - margin, image);
}

void DropShadow::paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset)
{
    const std::optional<Placed> placed = place(painter, shape, color, radius);
    if (!placed)
        return;
    if (const QImage* cached = cache().object(placed->key)) {
        draw(painter, *placed, *cached, offset);
        return;
    }
    auto image = std::make_unique<QImage>(render(placed->local, color, placed->radius, placed->scale));
    draw(painter, *placed, *image, offset);
    // One larger than the whole cache is drawn once and dropped.
    const qsizetype bytes = image->sizeInBytes();
    // The cache takes ownership only when the image is inserted. Otherwise the unique_ptr frees it
    // here, after the single draw.
    if (bytes <= kCacheBytes)
        cache().insert(placed->key, image.release(), bytes);
}

int DropShadow::cachedCount()
{
    return int(cache().count());
}

qsizetype DropShadow::cachedBytes()
{
    // The sum of the byte costs given at insertion.
    return cache().totalCost();
}

void DropShadow::clearCache()
{
    cache().clear();
}

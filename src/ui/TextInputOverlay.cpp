#include "ui/TextInputOverlay.h"

#include "render/ElementPainter.h"
#include "ui/ContinuousShape.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// QLineEdit keeps 2 points left and right and 1 above and below its text on its own.
constexpr int kLineEditMarginX = 2;
constexpr int kLineEditMarginY = 1;
constexpr double kCorner = 4;
} // namespace

TextInputOverlay::TextInputOverlay(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setPlaceholderText(QString());
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    setTextMargins(int(kPadX) - kLineEditMarginX, int(kPadY) - kLineEditMarginY, int(kPadX) - kLineEditMarginX,
        int(kPadY) - kLineEditMarginY);
    setContentsMargins(0, 0, 0, 0);
    connect(this, &QLineEdit::textChanged, this, &TextInputOverlay::fitToText);
    // The caret is painted here, off the place the line edit would repaint for it.
    connect(this, &QLineEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (onCommit)
            onCommit();
    });
    setColor(Qt::white);
    setFontSize(3);
}

void TextInputOverlay::setColor(const QColor& color)
{
    m_color = color;
    // The line edit keeps the text, the caret's place and the selection; the text and the caret
    // are painted here, where the element will draw them, which need not be a whole point.
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::transparent);
    p.setColor(QPalette::HighlightedText, Qt::transparent);
    setPalette(p);
    update();
}

void TextInputOverlay::setFontSize(double thickness)
{
    m_thickness = thickness;
    setFont(ElementPainter::textFont(thickness));
    fitToText();
}

void TextInputOverlay::placeAt(QPointF textOrigin)
{
    m_origin = textOrigin;
    move(int(std::floor(textOrigin.x() - kPadX)), int(std::floor(textOrigin.y() - kPadY)));
    update();
}

QPointF TextInputOverlay::textOrigin() const
{
    return m_origin - QPointF(pos());
}

void TextInputOverlay::fitToText()
{
    const QFontMetricsF metrics(font());
    // Grows to the right only: the left edge stays where it was placed.
    // One more point holds the text's fraction of a point past the frame's whole-point corner.
    const int width = int(std::ceil(metrics.horizontalAdvance(text()) + 2 * kPadX + 3));
    const int height = int(std::ceil(metrics.height() + 2 * kPadY + 1));
    resize(width, height);
}

void TextInputOverlay::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath frame = ContinuousShape::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner);
        painter.fillPath(frame, QColor(255, 255, 255, 38));
        QColor outline = m_color;
        outline.setAlphaF(outline.alphaF() * 0.6f);
        painter.strokePath(frame, QPen(outline, 1));
    }
    QLineEdit::paintEvent(event); // the selection's highlight
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF origin = textOrigin();
    ElementPainter::drawText(painter, origin, text(), m_thickness, m_color);
    if (hasFocus() && !isReadOnly()) {
        const QFontMetricsF metrics(font());
        const double x = origin.x() + metrics.horizontalAdvance(text().left(cursorPosition()));
        painter.fillRect(QRectF(x, origin.y(), 1, metrics.height()), m_color);
    }
}

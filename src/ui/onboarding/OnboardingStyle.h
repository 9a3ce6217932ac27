#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPointF>

class QPainter;
class QRectF;

// The look every tutorial view shares.
struct OnboardingStyle {
    // Coral, orange, pink from the top-left to the bottom-right corner of whatever it fills.
    static QLinearGradient obGradient();
    // The same colours across a fixed box, for strokes that sweep the whole preview.
    static QLinearGradient obGradient(const QRectF& box);
    // The glass tint.
    static QColor obTint();
    static QColor coral();
    static QColor pink();
    // The desktop's orange of the dark look, beside the brand's own.
    static QColor platformOrange();

    // A continuous rounded rectangle filled with white at `fillOpacity` and bordered inside its
    // edge `borderWidth` wide with white at `borderOpacity`: the frosted plates of the pictures.
    static void paintPlate(QPainter& painter, const QRectF& rect, double radius, double fillOpacity,
        double borderOpacity, double borderWidth = 0.8);

    // Multiplies the painter's opacity, so nested fades compose.
    static void fade(QPainter& painter, double opacity);
    // Scales about `centre`.
    static void scaleAbout(QPainter& painter, QPointF centre, double scale);
};

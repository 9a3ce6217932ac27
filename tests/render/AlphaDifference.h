#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

// How far two pictures' alpha lies apart.
struct AlphaDifference {
    int largest = 0;
    double share = 0; // summed difference over the reference's summed alpha

    AlphaDifference(const QImage& image, const QImage& reference)
    {
        double diff = 0, ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int delta = std::abs(qAlpha(image.pixel(x, y)) - qAlpha(reference.pixel(x, y)));
                largest = std::max(largest, delta);
                diff += delta;
                ink += qAlpha(reference.pixel(x, y));
            }
        }
        share = ink > 0 ? diff / ink : (diff > 0 ? 1.0 : 0.0);
    }
};

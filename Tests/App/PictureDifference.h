#pragma once
// How far two pictures of the 3D window differ.

#include <QImage>

#include <cstdlib>

namespace TandrelAppTest {

// Pixels whose colours differ by more than a rounding step; pictures of
// different sizes differ everywhere.
inline int CountDifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 6)
                ++count;
        }
    }
    return count;
}

}  // namespace TandrelAppTest

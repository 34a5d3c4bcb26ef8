/*
 * Turns triangle meshes into a small shaded picture with soft edges. Meshes are first registered
 * by address, then drawn together: each vertex is projected onto the viewer's axes, each triangle
 * is filled sample by sample into buffers larger than the picture, and a depth buffer keeps the
 * nearest surface. A last pass averages each block of samples into one pixel, with the covered
 * share as its opacity. Drawing changes nothing in the object, so one set of meshes can be drawn
 * from several sides, provided the registered lists are still alive.
 */
#include "Mannequin/TilePicture.h"

#include "Mannequin/MannequinBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tandrel::Mannequin {

namespace {

// Each picture pixel is the mean of this many samples along each side.
constexpr int kSamples = 4;
constexpr double kPictureRadiansPerDegree = 3.14159265358979323846 / 180.0;
// The light: a soft floor of ambient, the key light from the viewer's
// upper left and a little light from the viewer's side.
constexpr double kAmbient = 0.30;
constexpr double kKey = 0.62;
// The three lights can add up to slightly more than 1, so ToByte's clamp is what limits the
// brightest spots.
constexpr double kFill = 0.14;

// x and y count samples, not picture pixels, with y growing downward; depth stays in world units.
struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;  // larger is nearer the viewer
};

// Twice the signed area of the triangle a, b, (x, y): its sign tells the side of the line a-b, and
// 0 means on it. For (0, 0), (4, 0) and (0, 3) it is 12.
double EdgeSide(const ScreenPoint& a, const ScreenPoint& b, double x, double y)
{
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

int ToByte(double value)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

}  // namespace

TilePicture::TilePicture(int width, int height) : m_width(width), m_height(height) {}

void TilePicture::AddMesh(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles,
                          const Colour& colour)
{
    m_meshes.push_back({&positions, &triangles, colour});
}

// Starts inside out so that the first point sets both corners; with no points, low stays above
// high.
TilePicture::Box TilePicture::BoxAround(const std::vector<V3>& points)
{
    const double big = std::numeric_limits<double>::max();
    Box box{{big, big, big}, {-big, -big, -big}};
    for (const V3& p : points) {
        box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
        box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
    }
    return box;
}

QImage TilePicture::Draw(const Box& box, double yawDegrees, double pitchDegrees, int margin) const
{
    // The viewer's axes: toward the viewer, to its right and up.
    const double yaw = yawDegrees * kPictureRadiansPerDegree;
    const double pitch = pitchDegrees * kPictureRadiansPerDegree;
    const V3 toViewer{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    // Always horizontal, so the picture never tilts sideways. At yaw 0 and pitch 0 the axes come
    // out as right +X and up +Y.
    const V3 right = V3{toViewer.z, 0.0, -toViewer.x}.Normalized();
    const V3 up = toViewer.Cross(right);
    const V3 light = (right * -0.45 + up * 0.6 + toViewer * 0.65).Normalized();

    double low[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double high[2] = {-low[0], -low[1]};
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose low or high on each axis: 5 takes high x, low y, high z. The
        // extremes of all eight bound the box as seen from any side.
        const V3 p{corner & 1 ? box.high.x : box.low.x, corner & 2 ? box.high.y : box.low.y,
                   corner & 4 ? box.high.z : box.low.z};
        const double along[2] = {p.Dot(right), p.Dot(up)};
        for (int k = 0; k < 2; ++k) {
            low[k] = std::min(low[k], along[k]);
            high[k] = std::max(high[k], along[k]);
        }
    }
    // The tighter direction decides, which keeps the proportions. A 200 x 100 picture with margin
    // 5 and a box seen as 500 x 1700 gives min(0.38, 0.053) * 4 = 0.21 samples per unit. The lower
    // bounds cover oversized margins and flat boxes.
    const double scale = kSamples * std::min(std::max(1.0, m_width - 2.0 * margin) / std::max(high[0] - low[0], 1e-9),
                                             std::max(1.0, m_height - 2.0 * margin) / std::max(high[1] - low[1], 1e-9));
    const double centre[2] = {(low[0] + high[0]) * 0.5, (low[1] + high[1]) * 0.5};
    const int width = m_width * kSamples;
    const int height = m_height * kSamples;
    const auto project = [&](const V3& p) {
        return ScreenPoint{(p.Dot(right) - centre[0]) * scale + width * 0.5,
                           height * 0.5 - (p.Dot(up) - centre[1]) * scale, p.Dot(toViewer)};
    };

    const std::size_t sampleCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<double> depth(sampleCount, -std::numeric_limits<double>::max());
    std::vector<Colour> colour(sampleCount);
    // Kept apart from colour, since black is a valid colour for a covered sample.
    std::vector<bool> covered(sampleCount, false);
    for (const Mesh& mesh : m_meshes) {
        const std::vector<V3>& positions = *mesh.positions;
        const std::vector<V3> normals = MeshNormals(positions, *mesh.triangles);
        std::vector<ScreenPoint> screen(positions.size());
        for (std::size_t v = 0; v < positions.size(); ++v)
            screen[v] = project(positions[v]);
        for (const auto& t : *mesh.triangles) {
            const ScreenPoint& a = screen[static_cast<std::size_t>(t[0])];
            const ScreenPoint& b = screen[static_cast<std::size_t>(t[1])];
            const ScreenPoint& c = screen[static_cast<std::size_t>(t[2])];
            const double area = EdgeSide(a, b, c.x, c.y);
            // An edge-on triangle covers nothing, and its area is the divisor below.
            if (area == 0.0)
                continue;
            // Clamped to the buffers; a triangle wholly outside leaves an empty range.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const double sx = x + 0.5;
                    const double sy = y + 0.5;
                    // Dividing by the signed area makes the weights positive inside whichever way
                    // the triangle turns, and they sum to 1. Parallel projection lets them
                    // interpolate depth without correction.
                    const double wa = EdgeSide(b, c, sx, sy) / area;
                    const double wb = EdgeSide(c, a, sx, sy) / area;
                    const double wc = EdgeSide(a, b, sx, sy) / area;
                    if (wa < 0.0 || wb < 0.0 || wc < 0.0)
                        continue;
                    const double d = a.depth * wa + b.depth * wb + c.depth * wc;
                    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x);
                    // At equal depth the earlier triangle stays, so the result depends on the
                    // order of meshes and triangles.
                    if (d <= depth[at])
                        continue;
                    depth[at] = d;
                    const auto normal = [&](int corner) { return normals[static_cast<std::size_t>(t[corner])]; };
                    V3 n = (normal(0) * wa + normal(1) * wb + normal(2) * wc).Normalized();
                    // A blended normal can tip away from the viewer near an outline; turning it
                    // back keeps the surface lit from the visible side.
                    if (n.Dot(toViewer) < 0.0)
                        n = n * -1.0;
                    // A surface squarely facing the viewer gets about 0.30 + 0.62 * 0.65 + 0.14 =
                    // 0.85 of its colour.
                    const double shade =
                        kAmbient + kKey * std::max(0.0, n.Dot(light)) + kFill * std::max(0.0, n.Dot(toViewer));
                    colour[at] = {mesh.colour.r * shade, mesh.colour.g * shade, mesh.colour.b * shade};
                    covered[at] = true;
                }
            }
        }
    }

    QImage picture(m_width, m_height, QImage::Format_ARGB32);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            Colour sum;
            int count = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const std::size_t at =
                        static_cast<std::size_t>(y * kSamples + sy) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x * kSamples + sx);
                    if (!covered[at])
                        continue;
                    sum = {sum.r + colour[at].r, sum.g + colour[at].g, sum.b + colour[at].b};
                    ++count;
                }
            }
            if (count == 0) {
                // Written explicitly because a new QImage starts with undefined pixels.
                picture.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            // The colour is averaged over covered samples alone, so outlines do not darken;
            // coverage goes into alpha. With 8 of 16 samples covered, alpha is 128 and the colour
            // keeps its full strength.
            picture.setPixel(x, y,
                             qRgba(ToByte(sum.r / count), ToByte(sum.g / count), ToByte(sum.b / count),
                                   ToByte(static_cast<double>(count) / (kSamples * kSamples))));
        }
    }
    return picture;
}

}  // namespace Tandrel::Mannequin

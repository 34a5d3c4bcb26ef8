#pragma once

#include <cstdint>
#include <vector>

namespace Tandrel {

// Derives a tangent-space normal map from an ordinary picture, read as a
// height field: horizontal and vertical differences at every interior pixel
// give the normal, written as bytes (blue = z, green = y, red = x); the
// border copies its inner neighbours.
//
// The source is 8-bit data as the image library delivers it: a pixel's first
// three bytes are blue, green and red. The map has the source's bytes per
// pixel; a fourth byte is never written. Results are bit-exact.
class NormalMapHelper {
public:
    // mode 0: the source rows are packed at 3 bytes per pixel; mode 1: the
    // caller's pitch. Filter kinds 0 to 3.
    NormalMapHelper(int32_t mode, int32_t filterKind);
    NormalMapHelper(const NormalMapHelper&) = delete;
    NormalMapHelper& operator=(const NormalMapHelper&) = delete;
    virtual ~NormalMapHelper();

    // Replaces the held map by a new one of width * height * bitsPerPixel / 8
    // bytes and returns it (owned by the helper); null for a null source, a
    // non-positive size, an 8-bit source (its map has no room for three bytes
    // a pixel) or source rows shorter than three bytes a pixel. Pictures
    // narrower or lower than 3 pixels have no interior and get the flat map
    // (255, 128, 127). An unknown mode or kind leaves the map unwritten.
    uint8_t* Generate(const uint8_t* source, int strength, int32_t width, int32_t height, int32_t bitsPerPixel,
                      int32_t pitch);
    // Frees the map; true when none is held afterwards.
    bool Release();
    // The border pass on 3-byte pixels: each border pixel copies its inner
    // neighbour. Needs at least 3 x 3 pixels; smaller maps are left alone.
    void SmoothEdges(uint8_t* map, int32_t width, int32_t height) const;

    const uint8_t* GetMap() const { return m_map.empty() ? nullptr : m_map.data(); }

private:
    std::vector<uint8_t> m_map;
    int32_t m_mode = 0;
    int32_t m_filterKind = 0;
};

}  // namespace Tandrel

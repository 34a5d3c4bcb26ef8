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

    // The luminance plane filters 1 and 3 read (width * height bytes): the
    // source's rows are rowBytes apart, pixels pixelBytes apart, each
    // starting with blue, green, red. Kept by a caller that makes maps of one picture at many
    // strengths, since it does not depend on the strength.
    static std::vector<uint8_t> LuminanceOf(const uint8_t* source, int64_t rowBytes, int64_t pixelBytes, int32_t width,
                                            int32_t height);
    // Filter 3 of a luminance plane, written as opaque 4-byte pixels (the
    // bytes of Generate, then 255) into the caller's map of width * height
    // * 4 bytes, so that a picture made at every slider step needs neither a
    // map of its own nor a copy that adds the alpha.
    static void OpaqueMapOfLuminance(const uint8_t* luminance, int strength, int32_t width, int32_t height,
                                     uint8_t* map);

    const uint8_t* GetMap() const { return m_map.empty() ? nullptr : m_map.data(); }

private:
    static void CopyEdges(uint8_t* map, int32_t width, int32_t height, int channels);

    std::vector<uint8_t> m_map;
    int32_t m_mode = 0;
    int32_t m_filterKind = 0;
};

}  // namespace Tandrel

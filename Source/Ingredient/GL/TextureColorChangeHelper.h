#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tandrel {

// Turns a colour picture into a grey one whose brightness and contrast follow
// two user values: the colour is removed, the grey levels are spread over the
// full range, lifted by a levels-and-gamma curve whose strength follows the
// intensity, then shifted by the grey offset.
//
// Works on raw 8-bit rows as the image library delivers them: three or four
// bytes per pixel ordered blue, green, red (and alpha), rows of a given byte
// pitch. Pixel (row i, column j) starts at byte i * pitch + j * channels. A
// grey plane is width * height bytes, value (i, j) at j + i * width.
//
// Every failure prints its fixed line on the standard error stream and leaves
// the destination as it was. Results are bit-exact: the arithmetic of every
// step (integer, single or double precision, truncation) is part of what the
// pictures look like.
class TextureColorChangeHelper {
public:
    // Copies size bytes of the source. A null destination, or a size other
    // than pitch * height, leaves the helper uninitialised. So does a 24- or
    // 32-bit geometry whose rows do not fit the pitch.
    TextureColorChangeHelper(const uint8_t* source, uint8_t* destination, int32_t size, int32_t width, int32_t height,
                             int32_t pitch, int32_t bitsPerPixel);
    TextureColorChangeHelper(const TextureColorChangeHelper&) = delete;
    TextureColorChangeHelper& operator=(const TextureColorChangeHelper&) = delete;
    virtual ~TextureColorChangeHelper();

    bool IsInitialized() const { return m_initialized; }

    // False only when uninitialised. Converts (and writes the destination)
    // only for exactly white with keep clear; any other colour, or keep set,
    // answers true without writing.
    bool ChangeColor(int red, int green, int blue, int intensity, int adjGrayCoeff, bool keep);
    // The whole pipeline; false (nothing written) when uninitialised. With a
    // depth other than 24 or 32 bits each step prints its channel message,
    // nothing is written, and the result is still true.
    bool ConvertToGray(int intensity, int adjGrayCoeff);
    // ConvertToGray in two halves, for a picture made again at every step of
    // a slider: the equalized grey plane depends on the source only and is
    // kept by the caller (empty when uninitialised or without colour
    // channels); the curve of intensity and offset then writes a
    // destination of the source's geometry (24 or 32 bits) as ConvertToGray
    // writes this helper's destination: colour bytes and alpha, no padding.
    std::vector<uint8_t> EqualizedGrayPlane() const;
    static void ApplyGrayCurve(const uint8_t* equalizedGray, const uint8_t* source, uint8_t* destination, int32_t width,
                               int32_t height, int32_t pitch, bool hasAlpha, int intensity, int adjGrayCoeff);
    // Frees the source copy, forgets the destination, zeroes the geometry.
    void Release();

    // The steps, each usable alone, on pictures of this helper's geometry.
    void DeSaturation(const uint8_t* source, uint8_t* destination) const;
    void ConvertRGBtoGray(const uint8_t* image, uint8_t* grayPlane) const;
    void EqualizeHistogram(uint8_t* grayPlane) const;
    void AdjustLevels(uint8_t* grayPlane, int low, int high, float gamma) const;
    void ConvertGrayToBGR(const uint8_t* grayPlane, uint8_t* image) const;
    bool GetAlphaData(const uint8_t* image, uint8_t* alphaPlane, int32_t planeSize) const;
    bool SetAlphaData(uint8_t* image, const uint8_t* alphaPlane, int32_t planeSize) const;
    // Each colour byte becomes its value minus offset, clamped to 0..255.
    void AdjustGray_ThirdFilter(uint8_t* image, int offset) const;

    // Hue in degrees, lightness and saturation of 0..255 channels. The
    // lightness stays on the 0..255 scale, and the saturation thresholds
    // compare it with 0.5 and 1 as they are.
    static void ConvertRGBtoHSL(int red, int green, int blue, double& hue, double& lightness, double& saturation);
    static void ConvertHSLtoRGB(double hue, double lightness, double saturation, int& red, int& green, int& blue);

private:
    // The grey level each level becomes under AdjustLevels.
    static std::array<uint8_t, 256> LevelsTable(int low, int high, float gamma);

    int Channels() const { return m_bitsPerPixel / 8; }
    bool HasColorChannels() const { return m_bitsPerPixel == 24 || m_bitsPerPixel == 32; }
    int32_t PixelCount() const { return m_width * m_height; }

    // Visits every pixel row by row with its byte offset in the picture
    // (rows are m_pitch apart) and its index in a tight one-byte plane.
    // Each visit touches its own pixel only, so rows are shared among the
    // threads.
    template <typename Visit>
    void ForEachPixel(Visit visit) const
    {
        const size_t channels = static_cast<size_t>(Channels());
#pragma omp parallel for schedule(static)
        for (int32_t i = 0; i < m_height; ++i) {
            for (int32_t j = 0; j < m_width; ++j)
                visit(static_cast<size_t>(i) * m_pitch + static_cast<size_t>(j) * channels,
                      static_cast<size_t>(i) * m_width + static_cast<size_t>(j));
        }
    }

    std::vector<uint8_t> m_source;
    uint8_t* m_destination = nullptr;
    int32_t m_size = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bitsPerPixel = 0;
    int32_t m_pitch = 0;
    bool m_initialized = false;
};

}  // namespace Tandrel

#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QPointer>

class QObject;

namespace Tandrel {

// A copy of the pattern window's backdrop (the cleared window, the avatar's
// outline and the grid), sample for sample, in a framebuffer of the same
// size, sample count and format as the window's. The outline alone is the
// avatar's whole mesh, and the software rasteriser spends more on the two
// than on all the pieces; a paint whose view, lists and state are those of
// the copy puts the copy back instead, which leaves exactly the samples the
// drawing would have, and the GL state the lists leave behind for what is
// drawn next (the grid's list turns line smoothing off, for one). Everything
// drawn over the backdrop is drawn afresh.
class BackdropCopy2D {
public:
    // What the backdrop's pixels follow: the view, the GL state the lists
    // draw with, and the revision of the lists themselves.
    struct Key {
        std::array<float, 16> projection{};
        std::array<float, 16> modelView{};
        std::array<int32_t, 4> viewport{};
        std::array<float, 4> colour{};
        std::array<float, 4> clearColour{};
        float lineWidth = 0.0f;
        float pointSize = 0.0f;
        // Multisampling, smoothing, blending and the other switches the
        // rasteriser reads, one bit each.
        uint32_t switches = 0;
        std::array<int32_t, 4> blend{};
        std::array<int32_t, 2> polygonMode{};
        int32_t shadeModel = 0;
        uint32_t revision = 0;
        bool avatarShown = false;
        bool gridShown = false;
        bool operator==(const Key&) const = default;
    };

    BackdropCopy2D() = default;
    BackdropCopy2D(const BackdropCopy2D&) = delete;
    BackdropCopy2D& operator=(const BackdropCopy2D&) = delete;
    ~BackdropCopy2D();

    // The key of the current GL state, with the lists' revision and what is
    // shown.
    static Key CurrentKey(uint32_t revision, bool avatarShown, bool gridShown);

    // Writes the copy into the bound framebuffer (within the scissor box, as
    // the drawing would) and sets the state the drawing left, when it was
    // taken for this key and this framebuffer; false when the backdrop must
    // be drawn.
    bool Restore(const Key& key);
    // Keeps what the bound framebuffer holds now, and the state the drawing
    // left, as the backdrop for key, once the backdrop was drawn for it twice
    // running: a view being panned or zoomed draws each key once, and a copy
    // would only add to its paints.
    void Store(const Key& key);
    // Forgets the copy; its GL objects go when a context is current.
    void Release();

private:
    // What the backdrop's lists may change that later drawing reads.
    struct LeftState {
        std::array<float, 4> colour{};
        float lineWidth = 0.0f;
        float pointSize = 0.0f;
        bool lineSmooth = false;
        bool pointSmooth = false;
        bool lineStipple = false;
        bool texture2D = false;
        bool blend = false;
        static LeftState Current();
        void Apply() const;
    };
    // The bound framebuffer's colour storage, which the copy must match.
    struct Target {
        uint32_t framebuffer = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t samples = 0;
        int32_t format = 0;
        bool operator==(const Target&) const = default;
    };
    static std::optional<Target> BoundTarget();
    bool EnsureStorage(const Target& target);
    // Copies between the window's framebuffer and the copy (0 names the
    // copy); false when the copy cannot be bound.
    bool Blit(uint32_t from, uint32_t to) const;

    uint32_t m_colour = 0;
    // The share group the copy's storage belongs to.
    QPointer<QObject> m_group;
    std::optional<Target> m_target;
    std::optional<Key> m_key;
    std::optional<Key> m_lastDrawn;
    LeftState m_left;
};

}  // namespace Tandrel

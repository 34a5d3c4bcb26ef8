#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace Tandrel {

// The shadow pass may draw its casters in two parts: the still ones (a
// shape of its own that no cloth drives, such as the avatar, drawn opaque)
// and the rest. The map's depth at a texel is the least any caster leaves
// there, whatever the order, so the depths the still casters left can be
// kept aside and copied back into the next map instead of drawn again,
// while nothing about them changed: the software rasteriser spends as long
// on the avatar's shadow as on the cloth's.
//
// While one lives, the scene's shadow traversal is in its phase. In the
// key phase a still caster draws nothing and appends everything its
// depths depend on to the key; in the still phase only the still casters
// draw, in the moving phase only the others. Every drawer of the shadow
// pass asks `Draws` before it draws or reports its footprint.
//
// The key phase of every caster draws nothing either: each caster whose
// depths its own record tells, moving or not, appends it, and any other
// drawer (one that asks `Draws`) leaves the key untold. A scene redrawn
// for a change elsewhere (a colour, a selection, a cloth at rest) casts the
// map it cast before whenever that key is the same.
class ShadowCasterSplit {
public:
    enum class Phase { kEvery, kKeyOfStill, kStill, kMoving, kKeyOfAll };

    // The key phase appends to key, which must outlive this.
    explicit ShadowCasterSplit(Phase phase, std::vector<std::byte>* key = nullptr);
    ~ShadowCasterSplit();
    ShadowCasterSplit(const ShadowCasterSplit&) = delete;
    ShadowCasterSplit& operator=(const ShadowCasterSplit&) = delete;

    // Every phase but the key phase: whether a caster, still or not, draws
    // in it. Outside a split traversal every caster draws.
    static bool Draws(bool stillCaster);
    // Whether a split traversal is under way: outside one nobody needs to
    // know whether it is a still caster.
    static bool IsSplitting();
    static bool IsKeyPhase();
    static bool IsKeyOfAllPhase();
    // In the key phase of every caster: a caster that no record tells.
    static void LeaveUntold();
    // Whether every caster of this key phase of every caster told its
    // record.
    bool IsToldWhole() const;
    // In either key phase, a caster's record.
    static void AppendKey(std::span<const std::byte> bytes);
    template <class T>
    static void AppendKeyValue(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        AppendKey(std::as_bytes(std::span<const T, 1>(&value, 1)));
    }

private:
    Phase m_outerPhase;
    std::vector<std::byte>* m_outerKey;
    bool m_outerUntold;
};

}  // namespace Tandrel

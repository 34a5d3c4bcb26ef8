#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace Tandrel {

// How the cloth is shown: the display mode and the show switches. The
// document keeps the last removed controller's state, so the next cloth
// starts with the same choices.
class ClothControllerDisplayState {
public:
    // Display modes; 4, 8 and values above 9 are not used.
    enum DisplayMode : int32_t {
        kModeThick = 0,
        kModeTexture = 1,
        kModeFill = 2,
        kModeWireframe = 3,
        kModeStressMap = 5,
        kModeStrainMap = 6,
        kModeFitMap = 7,
        kModeSelection = 9,
    };

    ClothControllerDisplayState() = default;
    ClothControllerDisplayState(const ClothControllerDisplayState&) = default;
    ClothControllerDisplayState& operator=(const ClothControllerDisplayState&) = default;
    virtual ~ClothControllerDisplayState() = default;

    // Copies the switches and both modes (not the unused containers). When
    // a switch that needs the solver cloth is on afterwards, the document's
    // current cloth controller builds its cloth if it is not built; that
    // controller need not be the owner of this state.
    void CopyFrom(const ClothControllerDisplayState& other);
    // Show contact points or one of the diagnostic switches is on.
    bool NeedsSolverCloth() const;

    int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int32_t mode) { m_displayMode = mode; }
    int32_t GetSavedDisplayMode() const { return m_savedDisplayMode; }
    void SetSavedDisplayMode(int32_t mode) { m_savedDisplayMode = mode; }
    bool AreSeamLinesShown() const { return m_showSeamLines; }
    static bool IsMapMode(int32_t mode) { return mode == kModeStressMap || mode == kModeStrainMap || mode == kModeFitMap; }
    // The map kind (0 stress, 1 strain, 2 fit) a map mode shows; none for
    // the other modes. The map modes stand in the kinds' order.
    static std::optional<int32_t> MapKindOf(int32_t mode)
    {
        return IsMapMode(mode) ? std::optional<int32_t>(mode - kModeStressMap) : std::nullopt;
    }

    bool m_reservedOn = true;
    bool m_showFixedPoints = false;
    bool m_showContactPoints = false;
    // No action sets these; like the contact points they need the solver cloth.
    bool m_diagnostic[5] = {false, false, false, false, false};
    bool m_showSeamLines = true;
    bool m_showSeamSprings = true;
    bool m_reservedOff = false;
    bool m_showMemos = false;
    bool m_showPatternNames = false;
    // Not used by any operation; not copied.
    std::vector<int32_t> m_unusedList;
    std::set<int32_t> m_unusedSet;

private:
    int32_t m_displayMode = kModeTexture;
    int32_t m_savedDisplayMode = kModeTexture;
};

}  // namespace Tandrel

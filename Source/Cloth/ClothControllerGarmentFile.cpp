// The cloth controller's part of a garment stream.
#include "Cloth/ClothController.h"

#include "Avatar/Avatar.h"
#include "Common/RecordIO.h"
#include "Common/Units.h"
#include "Ingredient/Library.h"

#include <cstdio>

namespace Tandrel {

namespace {

// Streams older than this carry the solver state of their time.
constexpr int32_t kFirstStatelessVersion = 200;
// From this version on a body-size block follows.
constexpr int32_t kFirstBodySizeVersion = 65;
// Up to this version body sizes were stored in centimetres.
constexpr int32_t kLastCentimetreVersion = 92;

}  // namespace

bool ClothController::SetupFromGarmentFile(FILE* file, int32_t version, const std::vector<Mesh*>& colliders,
                                           const PatternList& patterns, const SeamLinePairList& pairs,
                                           const std::vector<SubLayer>& subLayers, const DeforTandrelProperties*,
                                           const ClothControllerDisplayState& state, bool applyBodySizes,
                                           bool& bodySizesMissing)
{
    bodySizesMissing = false;
    m_garmentBodySizes.clear();
    if (file == nullptr)
        return false;
    if (version < kFirstStatelessVersion) {
        std::fprintf(stderr, "ClothController: the saved solver state of version %d is not read\n",
                     static_cast<int>(version));
        return false;
    }
    SetupFromPatterns(patterns, pairs, subLayers, colliders, state);
    if (version < kFirstBodySizeVersion)
        return true;

    bool present = false;
    if (!ReadBool(file, present))
        return false;
    if (!present)
        return true;
    uint32_t count = 0;
    if (!ReadU32(file, count) || !IsPlausibleCount(file, count, sizeof(float)))
        return false;
    std::vector<float> sizes(count);
    for (float& size : sizes) {
        if (!ReadF32(file, size))
            return false;
    }
    if (version <= kLastCentimetreVersion)
        ConvertLengths(sizes, kUnitCentimetre, kUnitMillimetre);
    m_garmentBodySizes = std::move(sizes);
    if (applyBodySizes) {
        const Avatar& avatar = Library::Instance().GetAvatar();
        bodySizesMissing = !avatar.IsBodySpaceDataValid(avatar.GetBodySpace());
    }
    return true;
}

}  // namespace Tandrel

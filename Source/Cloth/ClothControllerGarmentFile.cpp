// The controller's section of garment files: the old solver cloth of files
// before version 200 and the avatar body sizes the garment was made for.
#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Cloth/Solver/BinaryReader.h"
#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace Tandrel {

namespace {

// Restores the controller from its section of a garment file. The rest of the file is read into
// memory and parsed through a BinaryReader, and the file is then moved to the first byte after the
// section. Parsing finishes before patterns, seam pairs or the avatar are touched. After that the
// controller takes over the patterns and pairs, hands the body sizes to the avatar if asked, and
// for files before version 200 places the patterns at the stored solver positions.
constexpr int32_t kFirstUnsavedSolverVersion = 200;
constexpr int32_t kFirstBodySizeVersion = 65;
// The last version whose body sizes are stored in centimetres; from 93 on they are read as they
// stand, in millimetres.
constexpr int32_t kLastCentimetreVersion = 92;

// What is left of the file from its current position, bounded by its size.
bool ReadRestOfFile(FILE* file, std::vector<uint8_t>& bytes, long& start)
{
    // The starting offset is handed back as well, because the caller needs it to turn a position
    // in the buffer into a position in the file.
    start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    if (end < start || std::fseek(file, start, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<size_t>(end - start));
    return std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

// A constructor cannot return a result, so success is reported through sectionRead. The object
// exists even when that is false, and the caller has to look at the flag before using the
// contents.
ClothController::ClothController(FILE* file, int32_t version, const std::vector<Mesh*>& colliders,
                                 const PatternList& patterns, const SeamLinePairList& pairs,
                                 const std::vector<SubLayer>& subLayers, const DeforTandrelProperties& properties,
                                 const ClothControllerDisplayState& state, bool applyBodySizes,
                                 bool& bodySizesMissing, bool& sectionRead)
{
    InitDefaults();
    CreateTextures();
    sectionRead = SetupFromGarmentFile(file, version, colliders, patterns, pairs, subLayers, properties, state,
                                       applyBodySizes, bodySizesMissing);
}

// Works on a memory copy of the rest of the file. On failure the file position is not restored, so
// the caller cannot go on reading from the same place.
bool ClothController::SetupFromGarmentFile(FILE* file, int32_t version, const std::vector<Mesh*>& colliders,
                                           const PatternList& patterns, const SeamLinePairList& pairs,
                                           const std::vector<SubLayer>& subLayers,
                                           const DeforTandrelProperties& properties,
                                           const ClothControllerDisplayState& state, bool applyBodySizes,
                                           bool& bodySizesMissing)
{
    bodySizesMissing = false;
    std::vector<uint8_t> bytes;
    long start = 0;
    if (file == nullptr || !ReadRestOfFile(file, bytes, start)) {
        std::fprintf(stderr, "ClothController: the garment file cannot be read past its patterns\n");
        return false;
    }
    BinaryReader reader(bytes);
    if (!SetupFromGarmentSection(reader, version, colliders, patterns, pairs, subLayers, properties, state,
                                 applyBodySizes, bodySizesMissing))
        return false;
    // The buffer usually holds more than this section, so the file goes back to where parsing
    // stopped: with start at 1000 and 240 bytes consumed, the next read begins at 1240.
    return std::fseek(file, start + static_cast<long>(reader.GetPosition()), SEEK_SET) == 0;
}

// False means the section could not be read. Body sizes that cannot be applied are no failure:
// they only set bodySizesMissing, and the load goes on.
bool ClothController::SetupFromGarmentSection(BinaryReader& reader, int32_t version,
                                              const std::vector<Mesh*>& colliders, const PatternList& patterns,
                                              const SeamLinePairList& pairs, const std::vector<SubLayer>& subLayers,
                                              const DeforTandrelProperties& properties,
                                              const ClothControllerDisplayState& state, bool applyBodySizes,
                                              bool& bodySizesMissing)
{
    bodySizesMissing = false;
    InitDefaults();
    if (m_renderTransformer == nullptr) {
        m_renderTransformer = new Transformer3D();
        m_renderTransformer->SetName(QStringLiteral("Render Transformer"));
    }
    CopyFrom(state);

    // Everything is read before anything outside the controller changes, so
    // that a damaged section leaves the document as it was.
    std::vector<vec3> solverPositions;
    if (version < kFirstUnsavedSolverVersion) {
        if (!Load(reader, static_cast<uint32_t>(version), colliders, properties))
            return false;
        // The span only views the controller's own array, which is freed further down, so the
        // positions are copied out first.
        const std::span<const vec3> loaded = GetPositions();
        solverPositions.assign(loaded.begin(), loaded.end());
    } else {
        // Newer files have no solver block, so the colliders and properties that Load would
        // otherwise receive are set here directly.
        GetColliders().assign(colliders.begin(), colliders.end());
        SetProperties(properties);
    }
    // A loaded solver cloth is never simulated: its positions only place the
    // patterns, and the cloth is built from them like any other.
    Mesh::FreeArrays();
    InteractiveMesh::FreeArrays(true);
    ResetPointers();
    if (version >= kFirstUnsavedSolverVersion)
        AllocateAccumulators();

    std::vector<float> sizes;
    if (!ReadBodySizes(reader, version, sizes)) {
        std::fprintf(stderr, "ClothController: the body-size block of the garment file is damaged\n");
        return false;
    }

    LetGoOfContents();
    m_patterns.CopySets(patterns);
    for (Pattern* pattern : patterns) {
        if (pattern != nullptr)
            Take(pattern);
    }
    // The file's maps describe a cloth that no longer exists; kept, they
    // would make it count as built and it would never be built.
    m_patterns.ClearSolverMaps();
    for (SeamLinePair* pair : pairs) {
        if (pair != nullptr)
            Take(pair);
    }
    m_subLayers = subLayers;
    RebuildSeamVertexLists();
    // The vertex lists have just been rebuilt, so they match the pairs. DrawSeamSprings reads this
    // flag to decide whether it may draw from them.
    m_seamLinePairs.m_PairsCurrent = true;

    // A file without sizes leaves bodySizesMissing false. It becomes true only when sizes were
    // wanted and the list is shorter than kBodySizeCount or the avatar's body space data is not
    // valid.
    if (!sizes.empty() && applyBodySizes) {
        Avatar& avatar = Library::Instance().GetAvatar();
        if (sizes.size() >= kBodySizeCount && avatar.IsBodySpaceDataValid(avatar.GetBodySpace()))
            avatar.ApplyMeasurementValues(sizes);
        else
            bodySizesMissing = true;
    }

    for (Pattern* pattern : m_patterns)
        pattern->SetClothController(this);
    if (version < kFirstUnsavedSolverVersion)
        CopySolverPositionsToPatterns(solverPositions);
    UpdatePinnedVertexFlags();
    for (Pattern* pattern : m_patterns)
        pattern->UpdateLine3DLengths();
    for (SeamLinePair* pair : m_seamLinePairs) {
        // A negative m_FirstHinge means the pair has no hinge. The flag is only ever set here, not
        // cleared.
        if (pair->m_FirstHinge >= 0)
            pair->m_Sewn = true;
    }
    return true;
}

// The block is a presence byte, a 32-bit count and that many floats. Older versions and a zero
// presence byte give an empty list and still succeed; false is kept for data that ends too early.
bool ClothController::ReadBodySizes(BinaryReader& reader, int32_t version, std::vector<float>& sizes)
{
    sizes.clear();
    if (version < kFirstBodySizeVersion)
        return true;
    uint8_t present = 0;
    if (!reader.ReadByte(present))
        return false;
    if (present == 0)
        return true;
    uint32_t count = 0;
    // The count is checked against the remaining bytes before the resize, so a damaged count
    // cannot ask for gigabytes of memory.
    if (!reader.ReadU32(count) || !reader.CanHold(count, sizeof(float)))
        return false;
    sizes.resize(count);
    for (float& size : sizes) {
        if (!reader.ReadFloat(size))
            return false;
        // A stored 92.5 from version 92 or earlier becomes 925 here.
        if (version <= kLastCentimetreVersion)
            size = ConvertLength(size, kUnitCentimetre, kUnitMillimetre);
    }
    return true;
}

// Each pattern vertex looks up its solver vertex in the indices stored with the pattern. With
// seven solver positions and stored indices {5, -1, 7}, the first point takes position 5 and the
// other two keep what they had.
void ClothController::CopySolverPositionsToPatterns(std::span<const vec3> solverPositions)
{
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        const std::vector<int32_t>& stored = pattern->GetStoredSolverIndices();
        std::vector<vec3>& points = pattern->GetPositions3D();
        // The three lengths come from separate data and may differ, so only the vertices covered
        // by all of them are visited.
        const size_t count = std::min({stored.size(), points.size(), size_t{pattern->GetMeshVertexCount()}});
        for (size_t j = 0; j < count; ++j) {
            const int32_t index = stored[j];
            if (index >= 0 && static_cast<size_t>(index) < solverPositions.size())
                points[j] = solverPositions[static_cast<size_t>(index)];
        }
    }
}

}  // namespace Tandrel

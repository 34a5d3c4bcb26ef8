#include "PatternEditor/Editor/PatternEditor.h"

#include "Avatar/Avatar.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/StitchShape2DList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace Tandrel {

namespace {

// Garment versions at which the section changed.
constexpr int32_t kFirstSubLayerBlock = 94;
constexpr int32_t kFirstFabricBlock = 202;
constexpr int32_t kLastPrintTextureFabrics = 210;
constexpr int32_t kLastPressureInFabric = 206;
// Upper index, lower index, direction.
constexpr uint64_t kSubLayerRecordBytes = 9;

bool RefuseGarmentSection(const char* what)
{
    std::fprintf(stderr, "Garment section: %s; the section is damaged.\n", what);
    ShowInformationMessage(
        QCoreApplication::translate("PatternEditor", "Failed to load - the garment section of the file is damaged."));
    return false;
}

// Takes the fabrics out of the document's lists without deleting them.
void UnlistFabrics(const std::vector<Fabric*>& fabrics)
{
    Library& library = Library::Instance();
    for (Fabric* fabric : fabrics) {
        std::erase(library.GetFabricLibrary(), fabric);
        std::erase(library.GetFabricList(), fabric);
    }
}

}  // namespace

bool PatternEditor::SavePatterns(FILE* file)
{
    if (file == nullptr)
        return false;
    // Sub-layers and seams name their patterns by position among the children.
    ReindexChildren();
    if (!m_Patterns.Write(file) || !m_SeamLinePairs.Write(file))
        return false;
    if (!WriteI32(file, static_cast<int32_t>(m_subLayers.size())))
        return false;
    for (const SubLayer& layer : m_subLayers) {
        if (!layer.WriteReindexed(file)) {
            std::fprintf(stderr, "PatternEditor::SavePatterns: a sub-layer names a pattern the editor lacks\n");
            return false;
        }
    }
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

void PatternEditor::SetClothController(GarmentCloth* controller)
{
    if (!trAssert(controller != nullptr, "Source/PatternEditor/PatternEditorGarmentSection", __LINE__))
        return;
    for (Pattern* pattern : m_Patterns) {
        if (pattern != nullptr)
            pattern->SetClothController(controller);
    }
}

QString PatternEditor::AvatarKindOfFile(const QString& fileName)
{
    static const std::pair<const char*, const char*> kKinds[] = {
        {"woman_west_V0_2_2.avt", "woman_west"}, {"woman_east_V0_1_7.avt", "woman_east"},
        {"man_west_V0_1_2.avt", "man_west"},     {"man_west_V0_1_1.avt", "man_west"},
        {"man_east_V0_1_4.avt", "man_east"},     {"man_east_V0_1_3.avt", "man_east"},
        {"kid_V0_1_2.avt", "kid"},               {"kid_V0_1_1.avt", "kid"},
    };
    const QString name = QFileInfo(fileName).fileName();
    for (const auto& [file, kind] : kKinds) {
        if (name == QLatin1String(file))
            return QString::fromLatin1(kind);
    }
    return QStringLiteral("custom");
}

bool PatternEditor::WritePacx(QXmlStreamWriter& writer, std::vector<uint32_t>& gids, bool withAvatar)
{
    ReindexChildren();
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    if (withAvatar && avatar.IsLoaded())
        avatar.WriteSizeXml(writer, AvatarKindOfFile(library.GetCurrentAvatarFilePath()));
    m_Patterns.WritePacx(writer, gids);
    PatternList::WriteFabricListXml(writer);
    return true;
}

bool PatternEditor::ReadGarmentSection(FILE* file, int32_t version, const QString& path, bool append,
                                       std::vector<Fabric*>& newFabrics)
{
    Library& library = Library::Instance();
    QString folder;
    GetFolderOfFile(path, folder);
    const size_t firstPattern = m_Patterns.size();
    const size_t firstSeam = m_SeamLinePairs.size();
    const size_t firstSubLayer = m_subLayers.size();
    // The seams name their shapes among the children, counted from the
    // first one this load adds.
    const auto firstChild = static_cast<uint32_t>(GetChildren().size());

    int fabricBase = library.GetFabricCount();
    if (version >= kFirstFabricBlock) {
        fabricBase = 0;
        if (!library.ReadFabrics(file, folder, version, newFabrics, fabricBase, append))
            return RefuseGarmentSection("the fabric block is damaged");
    }
    if (!m_Patterns.Load(file, static_cast<uint32_t>(version), this, path, 0, newFabrics, fabricBase)) {
        TakeBackLoad(firstPattern, firstSeam, firstSubLayer, newFabrics);
        return false;
    }
    if (!m_SeamLinePairs.Read(file, static_cast<uint32_t>(version), this, firstChild, 0, path)) {
        TakeBackLoad(firstPattern, firstSeam, firstSubLayer, newFabrics);
        return false;
    }
    if (version >= kFirstSubLayerBlock && !ReadSubLayerBlock(file, firstPattern)) {
        TakeBackLoad(firstPattern, firstSeam, firstSubLayer, newFabrics);
        return false;
    }

    // Nothing can fail from here: the fix-ups that delete come last.
    SettleOldFabrics(version, firstPattern, newFabrics);
    m_SeamCounter = static_cast<int32_t>(m_SeamLinePairs.size());
    m_Patterns.UpdateIndices();

    std::map<Pattern*, StitchShape2DList> stitchesByPattern;
    for (SeamLinePair* seam : m_SeamLinePairs) {
        if (seam == nullptr)
            continue;
        for (SeamLineStitchShape2DPair* pair : seam->m_StitchPairs) {
            if (pair == nullptr)
                continue;
            for (size_t side = 0; side < 2; ++side) {
                SeamStitchSide& stitchSide = pair->GetSide(side);
                // A side not built since it was read keeps its stored strip.
                if (stitchSide.GetPattern() != nullptr && !stitchSide.GetSegments().empty())
                    stitchesByPattern[stitchSide.GetPattern()].push_back(&stitchSide);
            }
        }
    }
    for (auto& [pattern, stitches] : stitchesByPattern)
        pattern->MapSeamStitchesToMesh(stitches);
    return true;
}

bool PatternEditor::ReadSubLayerBlock(FILE* file, size_t firstPattern)
{
    int32_t count = 0;
    if (!ReadI32(file, count) || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), kSubLayerRecordBytes))
        return RefuseGarmentSection("the sub-layer count exceeds the file");
    const int64_t patternsRead = static_cast<int64_t>(m_Patterns.size() - firstPattern);
    std::vector<SubLayer> read;
    for (int32_t i = 0; i < count; ++i) {
        int32_t upper = 0;
        int32_t lower = 0;
        bool direction = true;
        if (!ReadI32(file, upper) || !ReadI32(file, lower) || !ReadBool(file, direction))
            return RefuseGarmentSection("a sub-layer record is cut short");
        // The sub-layer tool never puts a pattern over itself.
        if (upper < 0 || lower < 0 || upper >= patternsRead || lower >= patternsRead || upper == lower)
            return RefuseGarmentSection("a sub-layer names no pair of loaded patterns");
        const Pattern* upperPattern = m_Patterns[firstPattern + static_cast<size_t>(upper)];
        const Pattern* lowerPattern = m_Patterns[firstPattern + static_cast<size_t>(lower)];
        SubLayer layer(upperPattern->GetId(), lowerPattern->GetId(), direction);
        if (!layer.IsValid())
            return RefuseGarmentSection("a sub-layer names no pair of loaded patterns");
        read.push_back(layer);
    }
    m_subLayers.insert(m_subLayers.end(), read.begin(), read.end());
    return true;
}

void PatternEditor::SettleOldFabrics(int32_t version, size_t firstPattern, std::vector<Fabric*>& newFabrics)
{
    if (version < kFirstFabricBlock)
        return;
    Library& library = Library::Instance();
    const std::vector<Pattern*> loaded(m_Patterns.begin() + static_cast<std::ptrdiff_t>(firstPattern),
                                       m_Patterns.end());
    if (version <= kLastPressureInFabric) {
        for (Fabric* fabric : library.GetFabricLibrary()) {
            for (Pattern* pattern : loaded) {
                if (fabric != nullptr && pattern != nullptr && pattern->GetFabric() == fabric)
                    pattern->m_Pressure = fabric->m_Reserved10;
            }
        }
    }
    if (version > kLastPrintTextureFabrics)
        return;
    // These files listed the fabrics of print textures among the document's;
    // the prints took copies of them while they were read.
    std::vector<Fabric*> printFabrics;
    for (Fabric* fabric : newFabrics) {
        if (fabric != nullptr && fabric->IsPrintTexture())
            printFabrics.push_back(fabric);
    }
    for (Fabric* fabric : printFabrics) {
        std::vector<FabricShape2D*> users;
        library.FindShapesUsingFabrics({fabric}, users);
        // A damaged file may give the fabric to a shape as well: it stays then.
        if (!users.empty())
            continue;
        UnlistFabrics({fabric});
        std::erase(newFabrics, fabric);
        delete fabric;
    }
}

void PatternEditor::TakeBackLoad(size_t firstPattern, size_t firstSeam, size_t firstSubLayer,
                                 std::vector<Fabric*>& newFabrics)
{
    Library& library = Library::Instance();
    if (m_subLayers.size() > firstSubLayer)
        m_subLayers.erase(m_subLayers.begin() + static_cast<std::ptrdiff_t>(firstSubLayer), m_subLayers.end());
    const std::vector<SeamLinePair*> seams(m_SeamLinePairs.begin() + static_cast<std::ptrdiff_t>(firstSeam),
                                           m_SeamLinePairs.end());
    m_SeamLinePairs.resize(firstSeam);
    for (SeamLinePair* seam : seams)
        library.ReleaseSeamLinePair(seam);
    // The fabrics leave the document first, so that releasing the pieces
    // cannot purge them; the pieces then let go of them.
    UnlistFabrics(newFabrics);
    const std::vector<Pattern*> patterns(m_Patterns.begin() + static_cast<std::ptrdiff_t>(firstPattern),
                                         m_Patterns.end());
    m_Patterns.resize(firstPattern);
    for (Pattern* pattern : patterns) {
        RemoveChild(pattern);
        library.ReleasePattern(pattern);
    }
    for (Fabric* fabric : newFabrics)
        delete fabric;
    newFabrics.clear();
}

}  // namespace Tandrel

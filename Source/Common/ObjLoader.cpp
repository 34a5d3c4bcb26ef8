/*
 * Reads an OBJ file in one pass into shared lists of positions, normals and texture coordinates,
 * plus meshes whose corners index into them. The constructor dispatches on ReadKeyword, and
 * ReadFace fills the open mesh. Afterwards the order matters: CheckMeshes refuses bad files while
 * out-of-range indices are still visible, then materials are matched by name, mirrored faces
 * reversed, units guessed from the complete positions, and ClampIndices replaces the stray indices
 * the checks let through. Triangulation is a separate step for the caller once m_loaded is true.
 */
#include "Common/ObjLoader.h"

#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "Common/TextScanner.h"
#include "Common/Units.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace Tandrel {

namespace {

constexpr std::size_t kObjKeywordsPerProgress = 200;

QString Translate(const char* text)
{
    return QCoreApplication::translate("ObjLoader", text);
}

// The refusal text and, when the program has a support address, the request
// to send the file there.
void ShowRefusal(const char* text)
{
    QString message = Translate(text);
    const QString address = ProductInfo::Instance().GetSupportAddress();
    if (!address.isEmpty())
        message += QLatin1Char(' ') + Translate("Please send the file to %1 so that we can look into it.").arg(address);
    ShowMessageBox(message, kMessageWarning);
}

// A file index made 0-based: negative ones count back from the entries read
// so far. Anything outside the u32 range becomes an index no list reaches.
uint32_t ConvertIndex(long long index, std::size_t readSoFar)
{
    // With 8 entries read, 1 becomes 0 and -1 becomes 7, while 0 and -9 both come out as -1 and
    // turn into the largest u32. CheckMeshes refuses that value among positions; ClampIndices
    // turns it into 0 among the others.
    const long long converted = index < 0 ? index + static_cast<long long>(readSoFar) : index - 1;
    if (converted < 0 || converted > static_cast<long long>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(converted);
}

bool TakeSlash(std::string_view& text)
{
    if (text.empty() || text.front() != '/')
        return false;
    text.remove_prefix(1);
    return true;
}

// The four corner forms, tried in order: v/t/n, v//n, v/t, v. Returns false
// when none matches.
bool ParseCorner(std::string_view token, long long& position, long long& texCoord, long long& normal, bool& hasTexCoord,
                 bool& hasNormal)
{
    std::string_view rest = token;
    if (!TextScanner::ScanInt(rest, position))
        return false;
    const std::string_view afterPosition = rest;
    hasTexCoord = false;
    hasNormal = false;
    if (TakeSlash(rest) && TextScanner::ScanInt(rest, texCoord)) {
        hasTexCoord = true;
        if (TakeSlash(rest) && TextScanner::ScanInt(rest, normal))
            hasNormal = true;
        return true;
    }
    // For "3//7" the first attempt takes one slash and fails on the second, so the text is rewound
    // to "//7" before both slashes are taken and 7 is read as the normal. For "3/" neither attempt
    // succeeds and the corner has a position alone.
    rest = afterPosition;
    if (TakeSlash(rest) && TakeSlash(rest) && TextScanner::ScanInt(rest, normal))
        hasNormal = true;
    return true;
}

}  // namespace

vec3 ObjLoader::AxisMapping::Apply(const vec3& v) const
{
    // Each result component picks its source: axes 0, 2, 1 with only the last negated turn (1, 2,
    // 3) into (1, 3, -2).
    return vec3(GetAxisComponent(axis[0], v, negate[0]), GetAxisComponent(axis[1], v, negate[1]),
                GetAxisComponent(axis[2], v, negate[2]));
}

ObjLoader::ObjLoader(const QString& path, float scale, bool loadMaterials, bool autoUnits, int axisX, int axisY,
                     int axisZ, bool negateX, bool negateY, bool negateZ)
{
    TextScanner scanner;
    if (!scanner.LoadFile(path))
        return;
    ReportProgress(1);
    QString folder;
    GetFolderOfFile(path, folder);
    const AxisMapping mapping{{axisX, axisY, axisZ}, {negateX, negateY, negateZ}};
    // DetectUnits judges the size in the file's own units, so the caller's scale must stay out of
    // the positions when it is going to run.
    const float positionScale = autoUnits ? 1.0f : scale;

    QString materialName;
    // A mesh is created only when a face arrives, so a group without faces leaves none behind.
    // Both "g" and "usemtl" close the open mesh, but the material name outlives a "g": two groups
    // under one "usemtl" give two meshes of the same name.
    bool meshOpen = false;
    std::size_t keywordCount = 0;
    const double size = static_cast<double>(std::max<std::size_t>(scanner.GetSize(), 1));
    while (!scanner.AtEnd()) {
        if (keywordCount++ % kObjKeywordsPerProgress == 0)
            ReportProgress(static_cast<int>(static_cast<double>(scanner.GetPosition()) / size * 80.0));
        switch (ReadKeyword(scanner)) {
        case kPosition: {
            float v[3] = {1.0f, 0.0f, 0.0f};
            // The number of values read is not checked: a short line still adds an entry, because
            // dropping it would shift later indices onto the wrong vertex.
            scanner.ScanFloats(v, 3);
            m_positions.push_back(mapping.Apply(vec3(v[0], v[1], v[2]) * positionScale));
            const vec3& added = m_positions.back();
            // Tested after scaling, so a finite number that overflows counts too, such as 1e38 at
            // a scale of 1000. The refusal waits for CheckMeshes.
            if (!std::isfinite(added.x) || !std::isfinite(added.y) || !std::isfinite(added.z))
                m_unusablePosition = true;
            break;
        }
        case kNormal: {
            float v[3] = {1.0f, 0.0f, 0.0f};
            scanner.ScanFloats(v, 3);
            m_normals.push_back(mapping.Apply(vec3(v[0], v[1], v[2])));
            break;
        }
        case kTexCoord: {
            float v[2] = {1.0f, 0.0f};
            scanner.ScanFloats(v, 2);
            m_texCoords.emplace_back(v[0], v[1]);
            break;
        }
        case kFace:
            if (!meshOpen) {
                m_meshes.emplace_back();
                m_meshes.back().m_name = materialName;
                meshOpen = true;
            }
            ReadFace(scanner, m_meshes.back());
            break;
        case kGroup:
            meshOpen = false;
            scanner.SkipLine();
            break;
        case kMaterialLibrary: {
            if (!loadMaterials) {
                scanner.SkipLine();
                break;
            }
            const std::string_view line = scanner.ReadTrimmedLine();
            const QString name = QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
            const QString found = ResolveModelFileName(name, folder);
            // A library that is not there still counts as a failed read.
            m_mtlLoader.Load(found.isEmpty() ? folder + name : found);
            break;
        }
        case kUseMaterial: {
            const std::string_view line = scanner.ReadTrimmedLine();
            materialName = QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
            meshOpen = false;
            break;
        }
        // The line break is already consumed; skipping a line here would lose the next statement.
        case kEndOfLine:
            break;
        case kComment:
        case kOther:
            scanner.SkipLine();
            break;
        }
    }

    if (!CheckMeshes())
        return;
    // Unless the last library was read to its end, the meshes keep their default material index.
    // Of several materials with one name the first is taken, and a name found nowhere gives -1.
    if (m_mtlLoader.m_loaded) {
        for (ObjMesh& mesh : m_meshes) {
            const auto& materials = m_mtlLoader.m_materials;
            const auto match = std::find_if(materials.begin(), materials.end(),
                                            [&](const MtlMaterial& material) { return material.m_name == mesh.m_name; });
            mesh.m_materialIndex = match == materials.end() ? -1 : static_cast<int32_t>(match - materials.begin());
        }
    }
    m_loaded = true;
    ReportProgress(80);
    // A mirrored mapping, such as one that negates a single axis, would turn the faces inside out;
    // reversing their corners restores the facing.
    if (IsAxisMappingMirrored(axisX, axisY, axisZ, negateX, negateY, negateZ)) {
        for (ObjMesh& mesh : m_meshes)
            mesh.ReverseCorners();
    }
    if (autoUnits)
        DetectUnits();
    ClampIndices();
    ReportProgress(85);
}

ObjLoader::Keyword ObjLoader::ReadKeyword(TextScanner& scanner)
{
    scanner.SkipSpace();
    // Numbers left over from the previous statement, such as colours after a position, are passed
    // over up to the line break. The three bytes of a UTF-8 byte order mark ahead of the first
    // statement go the same way.
    for (int c = scanner.Get();; c = scanner.Get()) {
        switch (c) {
        case -1:
            return kOther;
        case '#':
            return kComment;
        case 'v':
            switch (scanner.Get()) {
            case 'n': return kNormal;
            case 't': return kTexCoord;
            default: return kPosition;
            }
        case 'f':
            return kFace;
        case 'g':
            return kGroup;
        case 'm':
            return scanner.Match("tllib") ? kMaterialLibrary : kOther;
        case 'u':
            return scanner.Match("semtl") ? kUseMaterial : kOther;
        case '\n':
        case '\r':
            return kEndOfLine;
        default:
            if (c >= 'A' && c <= 'z')
                return kOther;
            break;  // digits, signs and high bytes: look at the next character
        }
    }
}

void ObjLoader::ReadFace(TextScanner& scanner, ObjMesh& mesh) const
{
    uint32_t corners = 0;
    for (;;) {
        std::string_view token;
        const bool endOfLine = scanner.ReadLineToken(token);
        long long position = 0, texCoord = 0, normal = 0;
        bool hasTexCoord = false, hasNormal = false;
        if (!ParseCorner(token, position, texCoord, normal, hasTexCoord, hasNormal)) {
            // When the token ended the line, as with blanks after the last corner, the line is
            // used up and skipping would swallow the next one.
            if (!endOfLine)
                scanner.SkipLine();
            break;
        }
        // Relative indices are resolved at once, since they count from the entries read up to this
        // face and not from the final lists.
        mesh.m_positionIndices.push_back(ConvertIndex(position, m_positions.size()));
        // A face that mixes forms leaves this list short: "1/1 2 3" adds three positions but one
        // texture coordinate, which CheckMeshes notices by comparing sizes.
        if (hasTexCoord)
            mesh.m_texCoordIndices.push_back(ConvertIndex(texCoord, m_texCoords.size()));
        if (hasNormal)
            mesh.m_normalIndices.push_back(ConvertIndex(normal, m_normals.size()));
        ++corners;
        if (endOfLine)
            break;
    }
    // Stored even when it is 0, so the counts add up to the number of corners in the mesh.
    mesh.m_faceCornerCounts.push_back(corners);
}

bool ObjLoader::CheckMeshes()
{
    if (m_meshes.empty()) {
        ShowRefusal("Failed to load the OBJ file: Empty object data. Please check out the OBJ file.");
        return false;
    }
    bool warned = false;
    for (ObjMesh& mesh : m_meshes) {
        // Faces that point into a file without any position have nothing to show.
        if (mesh.m_positionIndices.empty() || m_positions.empty()) {
            ShowRefusal("Failed to load the OBJ file: No position data. Please check out the OBJ file.");
            return false;
        }
        // A corner at a vertex the file does not hold (index 0, past the
        // last one, or before the first) or at one that is not a number
        // would put the model's surface where the model has none.
        const auto outside = [this](uint32_t index) { return index >= m_positions.size(); };
        if (std::any_of(mesh.m_positionIndices.begin(), mesh.m_positionIndices.end(), outside)) {
            ShowRefusal("Failed to load the OBJ file: A face names a vertex that the file does not hold. Please "
                        "check out the OBJ file.");
            return false;
        }
        if (m_unusablePosition) {
            ShowRefusal("Failed to load the OBJ file: A vertex position is not a number. Please check out the OBJ "
                        "file.");
            return false;
        }
        const std::size_t corners = mesh.m_positionIndices.size();
        if (!mesh.m_texCoordIndices.empty() && (mesh.m_texCoordIndices.size() != corners || m_texCoords.empty())) {
            if (!warned)
                ShowMessageBox(Translate("Warning: Mismatched position and texcoord indices. Some texture images "
                                         "might not be loaded properly."),
                               kMessageWarning);
            warned = true;
            mesh.m_texCoordIndices.clear();
        }
        // Normals are recomputed by every caller; a list that does not line
        // up with the corners would only mislead the triangulation.
        if (!mesh.m_normalIndices.empty() && (mesh.m_normalIndices.size() != corners || m_normals.empty()))
            mesh.m_normalIndices.clear();
    }
    return true;
}

void ObjLoader::DetectUnits()
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    vec3 low(kLargest, kLargest, kLargest);
    vec3 high(-kLargest, -kLargest, -kLargest);
    for (const vec3& p : m_positions) {
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], p[i]);
            high[i] = std::max(high[i], p[i]);
        }
    }
    // The longest side of the bounding box picks the factor. From the second band on, the upper
    // limits 2, 6.5616, 78.7401 and 200 all scale to about 2000; a side of 5 gives 5 * 304.8 =
    // 1524. Beyond 200 the positions stay as they are.
    const float extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    float factor = 1.0f;
    if (extent >= 0.0f && extent <= 1.0f)
        factor = 2438.4f;
    else if (extent > 1.0f && extent <= 2.0f)
        factor = 1000.0f;
    else if (extent > 2.0f && static_cast<double>(extent) <= 6.5616)
        factor = 304.8f;
    else if (static_cast<double>(extent) > 6.5616 && static_cast<double>(extent) <= 78.7401)
        factor = 25.4f;
    else if (static_cast<double>(extent) > 78.7401 && extent <= 200.0f)
        factor = 10.0f;
    if (factor == 1.0f)
        return;
    for (vec3& p : m_positions)
        p = p * factor;
}

void ObjLoader::ClampIndices()
{
    const auto clamp = [](std::vector<uint32_t>& indices, std::size_t size) {
        for (uint32_t& index : indices) {
            // Entry 0 exists whenever there is an index to replace, because CheckMeshes has
            // emptied index lists that point into nothing. Positions have passed its range check,
            // so only texture coordinates and normals can change here.
            if (index >= size)
                index = 0;
        }
    };
    for (ObjMesh& mesh : m_meshes) {
        clamp(mesh.m_positionIndices, m_positions.size());
        clamp(mesh.m_texCoordIndices, m_texCoords.size());
        clamp(mesh.m_normalIndices, m_normals.size());
    }
}

bool ObjLoader::TriangulateMeshes()
{
    for (ObjMesh& mesh : m_meshes) {
        if (!mesh.Triangulate())
            return false;
    }
    return true;
}

uint32_t ObjLoader::GetFaceCount() const
{
    // Counts polygons before triangulation and triangles after it: a quad is first 1, then 2.
    std::size_t count = 0;
    for (const ObjMesh& mesh : m_meshes)
        count += mesh.m_faceCornerCounts.size();
    return static_cast<uint32_t>(count);
}

void ObjLoader::ReportProgress(int percent)
{
    if (TRProgressManager* progress = CurrentProgressManager())
        progress->SetProgress(Translate("Loading OBJ"), percent);
}

}  // namespace Tandrel

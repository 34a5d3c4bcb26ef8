/*
 * Turns render shapes into OBJ text, an MTL file with its pictures and, if asked, a zip archive.
 * Shapes are split into cloth pieces and others; the cloth is then numbered and measured, and the
 * body is written from those results. The numbering, normals and 2D box are members, so
 * PrepareCloth must run with the same cloth pieces before WriteFile. A single file does this in
 * one go, while a sequence prepares once and then renews just the normals for each frame. Cache
 * export uses the single-file path and hands its numbering on to the caller.
 */
#include "GuiBase/ObjExporter.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/SaveFile.h"
#include "Common/StdioSaveFile.h"
#include "Common/TRProgressManager.h"
#include "Common/Units.h"
#include "Common/ZipUtility.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Model/Pattern.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QList>
#include <algorithm>
#include <cstdio>

namespace Tandrel {

namespace {

constexpr char kObjComment[] = "# Tandrel Loom OBJ export\n";
constexpr char kMtlComment[] = "# Tandrel Loom MTL export\n";

void ShowExportProgress(const QString& text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(text, percent);
}

void SetExportPercent(int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetPercent(percent);
}

// A short write counts as failure just like an error, which write reports as -1.
bool WriteText(QIODevice& file, const QByteArray& text)
{
    return file.write(text) == text.size();
}

// The text with the corners of every "f" line in reverse order.
QByteArray ReverseFaceCorners(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        // The last line may lack a line break; it then runs to the end of the text.
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(start, end - start);
        // "f 1/1/1 2/2/2 3/3/3" becomes "f 3/3/3 2/2/2 1/1/1". Each corner moves as a whole, so
        // its position, texture and normal numbers stay together. Lines of other kinds pass
        // through unchanged.
        if (line.startsWith("f ")) {
            QList<QByteArray> corners = line.mid(2).split(' ');
            std::reverse(corners.begin(), corners.end());
            out += "f " + corners.join(' ');
        } else {
            out += line;
        }
        // A line break is added just where the input had one, so the output is exactly as long as
        // the input.
        if (end < text.size())
            out += '\n';
        start = end + 1;
    }
    return out;
}

// The running line counts of one kind before each shape.
struct ObjBases {
    // If the first shape writes 8 positions, its own base is 0 and the base of the second shape is
    // 8.
    int64_t positions = 0;
    int64_t normals = 0;
    int64_t textureCoordinates = 0;
};

}  // namespace

ObjExporter::ObjExporter(GarmentCloth* cloth, const ObjExportOptions& options)
    : m_cloth(cloth), m_options(options)
{
    const MatShape::ObjAxes& axes = options.axes;
    // Mirroring depends on the axis options alone, so it is settled once here; WriteBody uses it
    // to choose the corner order of faces.
    m_mirrored = IsAxisMappingMirrored(axes.axis[0], axes.axis[1], axes.axis[2], axes.negate[0], axes.negate[1],
                                       axes.negate[2]);
}

// The last four characters are taken as the extension with its dot, so the path must end in one of
// three letters. Numbers start at 1 and are padded to seven digits: frame 41 gives "_0000042".
// Longer numbers are not cut.
QString ObjExporter::SequenceFileName(const QString& path, uint64_t frame)
{
    return path.left(path.size() - 4) + QStringLiteral("_%1").arg(frame + 1, 7, 10, QLatin1Char('0')) +
           path.right(4);
}

// Null pieces and pieces without a render shape are left out, so a position in this list is not
// necessarily the piece's index in the cloth.
std::vector<MatShape*> ObjExporter::ClothShapes() const
{
    std::vector<MatShape*> shapes;
    if (m_cloth == nullptr)
        return shapes;
    for (Pattern* pattern : m_cloth->GetPatterns()) {
        if (pattern != nullptr && pattern->GetRenderShape() != nullptr)
            shapes.push_back(pattern->GetRenderShape());
    }
    return shapes;
}

void ObjExporter::CollectMaterials(const std::vector<MatShape*>& shapes, std::vector<Material*>& out)
{
    // The set keeps a material shared by several meshes from being listed twice. It sorts by
    // address, so the order of materials can differ from one run to the next.
    std::set<Material*> materials;
    for (const MatShape* shape : shapes) {
        for (size_t i = 0; shape != nullptr && i < shape->GetMeshCount(); ++i) {
            if (Material* material = shape->GetMeshAt(i)->GetMeshMaterial())
                materials.insert(material);
        }
    }
    out.assign(materials.begin(), materials.end());
}

// A shape counts as cloth when it comes from a pattern, is bound to this very cloth, and its
// pattern is found there. WriteBody relies on this: it uses the pattern's index as a key without
// checking it again.
bool ObjExporter::IsClothShape(const MatShape* shape) const
{
    const Pattern* pattern = shape != nullptr ? shape->GetSourcePattern() : nullptr;
    return m_cloth != nullptr && pattern != nullptr && shape->GetShape() != nullptr &&
           shape->GetShape()->GetBoundController() == m_cloth && m_cloth->FindPatternIndex(pattern) >= 0;
}

void ObjExporter::SplitShapes(const std::vector<MatShape*>& shapes, std::vector<MatShape*>& clothShapes,
                              std::vector<MatShape*>& otherShapes) const
{
    for (MatShape* shape : shapes) {
        // Null shapes are dropped here, so the writing steps can use their lists without testing
        // for null.
        if (shape == nullptr)
            continue;
        (IsClothShape(shape) ? clothShapes : otherShapes).push_back(shape);
    }
    // Cloth faces name their welded numbers from the first "v" line on, in
    // the cloth's order of pieces: the pieces go first, in that order.
    std::stable_sort(clothShapes.begin(), clothShapes.end(), [this](const MatShape* a, const MatShape* b) {
        return m_cloth->FindPatternIndex(a->GetSourcePattern()) < m_cloth->FindPatternIndex(b->GetSourcePattern());
    });
}

// Builds what the cloth writers look up: the vertex numbers, the flags for written vertices, the
// normals and the 2D box. The maps are reset before the early return, so an export without cloth
// does not keep those of an earlier one.
void ObjExporter::PrepareCloth(const std::vector<MatShape*>& clothShapes)
{
    m_maps = MatShape::ObjPatternMaps();
    if (m_cloth == nullptr || clothShapes.empty())
        return;
    PatternList patterns;
    m_cloth->CollectPatternsOfShapes(clothShapes, patterns);
    GarmentCloth::RepresentativeMap numbering;
    std::map<GarmentCloth::VertexRef, uint8_t> representative;
    // Yields two tables: numbering gives a particle its vertex number, and representative tells
    // whether that particle gets a line of its own.
    m_cloth->BuildExportVertexMap(patterns, numbering, representative, m_options.weld);
    for (const auto& [ref, number] : numbering) {
        const MatShape::ObjVertexKey key{ref.first, static_cast<uint32_t>(ref.second)};
        // The end hint makes inserting cheap when keys arrive in ascending order; a wrong hint
        // would cost time, not correctness.
        m_maps.vertex.emplace_hint(m_maps.vertex.end(), key, number);
        // A particle without an entry in representative is marked as not written.
        const auto flag = representative.find(ref);
        m_maps.write.emplace_hint(m_maps.write.end(), key, flag != representative.end() && flag->second != 0);
    }
    patterns.clear();
    UpdateClothNormals(clothShapes);
    // The box spans all pieces of the cloth, not just those being exported, so a piece gets the
    // same place in the 2D layout whether it is exported alone or with the others.
    m_cloth->GetPatterns().GetBoundingBox(m_boxMin, m_boxMax);
}

void ObjExporter::UpdateClothNormals(const std::vector<MatShape*>& clothShapes)
{
    // Cleared ahead of the early return, so normals of an earlier pose cannot be left behind.
    m_maps.normals.clear();
    if (m_cloth == nullptr || clothShapes.empty())
        return;
    PatternList patterns;
    m_cloth->CollectPatternsOfShapes(clothShapes, patterns);
    if (!patterns.empty())
        m_cloth->ComputeExportNormals(patterns, m_maps.normals);
    patterns.clear();
}

// Writes vertices, normals, texture coordinates and faces of all shapes, either kind by kind or
// shape by shape. The running counts turn each shape's own numbering into numbers valid for the
// whole file. The shape writers report a failure as a negative count.
bool ObjExporter::WriteBody(QIODevice& file, const std::vector<MatShape*>& clothShapes,
                            const std::vector<MatShape*>& otherShapes)
{
    const bool thick = m_options.thickness == 1;
    const int32_t source = thick ? 1 : 0;
    const MatShape::ObjAxes& axes = m_options.axes;
    std::vector<MatShape*> shapes = clothShapes;
    shapes.insert(shapes.end(), otherShapes.begin(), otherShapes.end());
    std::vector<ObjBases> bases(shapes.size());
    // Holds because the cloth shapes are placed first in the joined list.
    const auto isCloth = [&](size_t i) { return i < clothShapes.size(); };
    // For cloth shapes only: other shapes may have no source pattern, and without a cloth m_cloth
    // is null.
    const auto keyOf = [&](size_t i) { return m_cloth->FindPatternIndex(shapes[i]->GetSourcePattern()); };
    ObjBases running;

    const auto writePositions = [&](size_t i) {
        // The base is taken before the shape's own lines are added, so it is the number of
        // position lines that precede the shape.
        bases[i].positions = running.positions;
        int64_t counter = 0;
        const int64_t n = isCloth(i)
                              ? shapes[i]->WriteObjPatternVertices(file, m_maps, source, m_options.scale, axes, counter)
                              : shapes[i]->WriteObjVertices(file, m_options.scale, axes);
        // A negative result signals an error and must not lower the running count.
        running.positions += std::max<int64_t>(n, 0);
        return n >= 0;
    };
    const auto writeNormals = [&](size_t i) {
        bases[i].normals = running.normals;
        const int64_t n = isCloth(i) ? shapes[i]->WriteObjPatternNormals(file, source, m_maps, axes)
                                     : shapes[i]->WriteObjNormals(file, axes);
        running.normals += std::max<int64_t>(n, 0);
        return n >= 0;
    };
    const auto writeTextureCoordinates = [&](size_t i) {
        bases[i].textureCoordinates = running.textureCoordinates;
        // Faces of thin cloth are written from m_maps and receive no bases, so their texture
        // offset is stored there under the piece's index. Texture coordinates therefore have to be
        // written before the faces.
        if (isCloth(i))
            m_maps.textureOffset[keyOf(i)] = static_cast<int32_t>(running.textureCoordinates);
        const int64_t n = isCloth(i) ? shapes[i]->WriteObjPatternTextureCoordinates(
                                           file, source, m_options.matchingUvLayout, m_boxMin, m_boxMax)
                                     : shapes[i]->WriteObjTextureCoordinates(file);
        running.textureCoordinates += std::max<int64_t>(n, 0);
        return n >= 0;
    };
    const auto writeFaces = [&](size_t i) {
        // Thin cloth takes its vertex numbers from the prepared maps and is told directly about
        // mirroring. Thick cloth and all other shapes are numbered from their bases, and a
        // mirrored face block is turned round afterwards.
        if (isCloth(i) && !thick)
            return shapes[i]->WriteObjPatternFaces(file, m_maps, m_mirrored, m_options.dropDegenerate,
                                                   m_options.singleObject);
        const auto position = static_cast<int32_t>(bases[i].positions);
        const auto normal = static_cast<int32_t>(bases[i].normals);
        const auto textureCoordinate = static_cast<int32_t>(bases[i].textureCoordinates);
        if (!m_mirrored)
            return shapes[i]->WriteObjGroupFaces(file, position, normal, textureCoordinate);
        // A mirrored model turns every face inside out unless its corners
        // are turned round as well.
        QBuffer block;
        // The faces go to a buffer of their own first, because the corners can be reversed only
        // once the text exists.
        block.open(QIODevice::WriteOnly);
        return shapes[i]->WriteObjGroupFaces(block, position, normal, textureCoordinate) &&
               WriteText(file, ReverseFaceCorners(block.data()));
    };

    // In both layouts a shape's faces come after its other three kinds, since those record the
    // bases and offsets that the faces use.
    if (m_options.weld || m_options.singleObject) {
        // Every kind of line in one block, so that welded numbers hold across pieces.
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (!writePositions(i))
                return false;
        }
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (!writeNormals(i))
                return false;
        }
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (!writeTextureCoordinates(i))
                return false;
        }
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (!writeFaces(i))
                return false;
        }
        return true;
    }
    // Without welding or a single object, each shape stands as a complete block. The first step
    // that fails ends the writing.
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (!writePositions(i) || !writeNormals(i) || !writeTextureCoordinates(i) || !writeFaces(i))
            return false;
    }
    return true;
}

// Splits and prepares on each call, which replaces the numbering in m_maps. A sequence calls
// WriteFile directly so as not to repeat this for every frame.
bool ObjExporter::WriteObjFile(const QString& path, const QString& mtlName, const std::vector<MatShape*>& shapes)
{
    std::vector<MatShape*> clothShapes;
    std::vector<MatShape*> otherShapes;
    SplitShapes(shapes, clothShapes, otherShapes);
    PrepareCloth(clothShapes);
    return WriteFile(path, mtlName, clothShapes, otherShapes);
}

bool ObjExporter::WriteFile(const QString& path, const QString& mtlName, const std::vector<MatShape*>& clothShapes,
                            const std::vector<MatShape*>& otherShapes)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "OBJ export: %s cannot be written\n", path.toLocal8Bit().constData());
        return false;
    }
    // Lines go to memory, the file gets the text in one write.
    m_text.resize(0);
    QBuffer text(&m_text);
    text.open(QIODevice::WriteOnly);
    // The file receives its text last, so a failure while building the lines is found before
    // anything has been written to it.
    if (!WriteText(text, kObjComment) || !WriteText(text, "mtllib " + mtlName.toLocal8Bit() + "\n") ||
        !WriteBody(text, clothShapes, otherShapes) || !WriteText(file, m_text)) {
        // Gives up the pending file, so an older file at this path stays as it was.
        file.cancelWriting();
        return false;
    }
    // Success depends on the final replacement too, not just on the writes before it.
    return file.commit();
}

bool ObjExporter::WriteMtlFile(const QString& path, const std::vector<Material*>& materials,
                               std::set<QString>& texturePaths)
{
    QString folder;
    GetFolderOfFile(path, folder);
    // Several textures or materials can share one image; the set lets each image be saved once.
    std::set<const Image*> saved;
    for (const Material* material : materials) {
        for (const Texture* texture : material->GetTextureList()) {
            Image* image = texture != nullptr ? texture->GetImage() : nullptr;
            // Only a picture that holds pixels can be saved again.
            if (image == nullptr || image->GetGLTexture() < 0 || !saved.insert(image).second)
                continue;
            // The picture goes into the MTL file's folder under its own file name.
            image->SaveTexture(folder + GetFileNameFromPath(image->GetPath()));
        }
    }
    StdioSaveFile out(path);
    FILE* file = out.Get();
    if (file == nullptr) {
        std::fprintf(stderr, "MTL export: %s cannot be written\n", path.toLocal8Bit().constData());
        return false;
    }
    std::fputs(kMtlComment, file);
    // Each material adds the paths of its pictures to texturePaths while it is written; WriteZip
    // later packs exactly those.
    for (const Material* material : materials)
        material->WriteMTL(file, false, false, false, m_options.zip, texturePaths);
    return out.Commit();
}

bool ObjExporter::WriteZip(const QString& objPath, const QString& mtlPath, const std::set<QString>& texturePaths,
                           const QStringList& objFiles)
{
    QStringList files;
    for (const QString& texture : texturePaths)
        files.append(texture);
    // Further files of a sequence go in ahead of the first and the MTL.
    for (const QString& extra : objFiles) {
        // The main OBJ is handed to the archive call separately, so it is skipped here to keep it
        // from going in twice. For frames 1 to 3, the pictures are listed first, then files 2 and
        // 3.
        if (extra != objPath)
            files.append(extra);
    }
    return ZipProjectFiles(objPath, mtlPath, files);
}

// Writes either one OBJ or one per frame, then a single MTL file that all of them name. With an
// animation the given shapes are ignored in favour of the cloth's pieces. The cloth is moved for
// each frame and put back before the MTL is written.
bool ObjExporter::Export(const QString& path, const std::vector<MatShape*>& givenShapes,
                         const DeformableBodyAnimation* animation, uint64_t firstFrame, uint64_t lastFrame)
{
    // A sequence holds the cloth only.
    const std::vector<MatShape*> shapes = animation != nullptr ? ClothShapes() : givenShapes;
    if (shapes.empty())
        return false;
    ShowExportProgress(QStringLiteral("Exporting OBJ"), 0);
    const QString mtlPath = ReplaceFileExtension(path, QStringLiteral("mtl"));
    const QString mtlName = GetFileNameFromPath(mtlPath);
    std::vector<Material*> materials;
    // Collected once before any frame, as all files of a sequence share the same MTL.
    CollectMaterials(shapes, materials);

    bool ok = true;
    QStringList written;
    if (animation == nullptr) {
        SetExportPercent(90);
        ok = WriteObjFile(path, mtlName, shapes);
        written.append(path);
    } else if (firstFrame <= lastFrame) {
        const uint32_t vertexCount = animation->GetVertexCount();
        // An animation with fewer vertices than the pieces have would leave some of them without
        // positions. More vertices are accepted here, unlike in ExportCacheBaseMesh, which wants
        // the counts to be equal.
        if (m_cloth == nullptr || vertexCount < m_cloth->CountPatternVertices()) {
            ShowInformationMessage(QCoreApplication::translate(
                "ObjExporter", "Failed to export - the animation was recorded on a garment of another vertex count."));
            return false;
        }
        // Every frame moves the pieces; they are put back afterwards.
        std::vector<std::vector<vec3>> kept;
        // Null pieces get an empty entry, so that index i means the same piece when the positions
        // are put back.
        for (Pattern* pattern : m_cloth->GetPatterns())
            kept.push_back(pattern != nullptr ? pattern->GetPositions3D() : std::vector<vec3>());
        // Frames move the particles, never the numbering: only the normals
        // are made anew per frame.
        std::vector<MatShape*> clothShapes;
        std::vector<MatShape*> otherShapes;
        SplitShapes(shapes, clothShapes, otherShapes);
        PrepareCloth(clothShapes);
        std::vector<vec3> frame(vertexCount);
        const uint64_t frames = lastFrame - firstFrame + 1;
        for (uint64_t j = firstFrame; j <= lastFrame && ok; ++j) {
            const QString framePath = SequenceFileName(path, j);
            // Multiplying before dividing keeps the whole-number result useful: for frames 10 to
            // 19, frame 15 gives 5 * 90 / 10 = 45. The span from 90 on is left to the MTL step.
            SetExportPercent(static_cast<int>((j - firstFrame) * 90 / frames));
            // The cloth is not moved when the frame could not be read, as the buffer would not
            // hold a valid pose.
            ok = animation->ReadFrame(j, frame.data()) &&
                 m_cloth->ApplyAnimationFrame(true, vertexCount, frame.data(), frame.data(), 0.0f);
            if (ok) {
                // The pieces have just moved, so the normals of the previous frame no longer fit;
                // this must come before the file is written.
                UpdateClothNormals(clothShapes);
                ok = WriteFile(framePath, mtlName, clothShapes, otherShapes);
            }
            // A failed frame is listed too, but ok is then false, which ends the loop and rules
            // out the archive.
            written.append(framePath);
            if (j == lastFrame)
                break;  // the last frame may be the largest index there is
        }
        // Reached after a failed frame as well, because the loop ends without returning. A return
        // added inside the loop would leave the cloth in the pose of that frame.
        for (size_t i = 0; i < kept.size(); ++i) {
            if (Pattern* pattern = m_cloth->GetPatterns()[i])
                pattern->GetPositions3D() = kept[i];
        }
    }
    ShowExportProgress(QStringLiteral("Exporting MTL"), 90);
    std::set<QString> texturePaths;
    // The call stands on the left of the test so that the MTL is written even after an OBJ has
    // failed; the earlier failure still decides the result.
    ok = WriteMtlFile(mtlPath, materials, texturePaths) && ok;
    // The list is empty when the first frame lies after the last, and front() must not be called
    // then. The first file written serves as the main OBJ of the archive.
    if (ok && m_options.zip && !written.isEmpty())
        ok = WriteZip(written.front(), mtlPath, texturePaths, written);
    return ok;
}

bool ObjExporter::ExportCacheBaseMesh(const QString& cachePath, uint32_t vertexCount, uint32_t& writtenVertexCount,
                                      MatShape::ObjPatternMaps& maps, std::vector<MatShape*>& shapes)
{
    writtenVertexCount = 0;
    if (m_cloth == nullptr)
        return false;
    // Cache frames are matched to the mesh vertex by vertex, so the counts must be equal.
    if (m_cloth->GetVertexCount() != vertexCount) {
        ShowInformationMessage(QCoreApplication::translate(
            "ObjExporter", "Failed to export - different vertex count. The garment was changed after its "
                           "animation was recorded."));
        return false;
    }
    const std::vector<MatShape*> cloth = ClothShapes();
    // The pieces are added behind whatever the caller's list already holds, and the whole list is
    // exported; pass an empty list for the cloth alone.
    shapes.insert(shapes.end(), cloth.begin(), cloth.end());
    if (shapes.empty())
        return false;
    const QString objPath = ReplaceFileExtension(cachePath, QStringLiteral("obj"));
    const QString mtlPath = ReplaceFileExtension(cachePath, QStringLiteral("mtl"));
    std::vector<Material*> materials;
    CollectMaterials(shapes, materials);
    if (!WriteObjFile(objPath, GetFileNameFromPath(mtlPath), shapes))
        return false;
    // Must follow WriteObjFile, which builds the numbering. The caller gets a copy, since the
    // member is replaced by the next preparation.
    maps = m_maps;
    // Counts the flagged particles: of 10 particles with 2 not flagged, 8 are written. The cache
    // must hold the same number per frame.
    for (const auto& [key, flag] : m_maps.write)
        writtenVertexCount += flag ? 1 : 0;
    std::set<QString> texturePaths;
    if (!WriteMtlFile(mtlPath, materials, texturePaths))
        return false;
    // Without the zip option the export is complete here; with it, the archive decides the result.
    // There are no further OBJ files to add, so that list is empty.
    return !m_options.zip || WriteZip(objPath, mtlPath, texturePaths, {});
}

}  // namespace Tandrel

/*
 * Carries garment records between the XML exchange file and the editor. A read hands the document
 * itself to PacxReader, which fills the public record fields; size selection and quarter turns
 * then change those records in place, and BuildPatterns turns them into editor patterns. Selection
 * and turns must come before the building, since they change only the records. Writing goes the
 * other way and streams the editor's patterns to disk without using the records.
 */
#include "PatternEditor/Files/PacxDocument.h"

#include "Avatar/Avatar.h"
#include "Common/MessageBox.h"
#include "Common/SaveFile.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Math/vec3.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Files/PacxReader.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>
#include <numbers>

namespace Tandrel {

namespace {

// Calls visit on every point record of the piece: outline, then internal shapes.
template <class Visit>
void ForEachPoint(PacxPattern& piece, Visit visit)
{
    for (PacxLineRecord& line : piece.m_Boundary.m_Lines) {
        for (PacxPointRecord& point : line.m_Points)
            visit(point);
    }
    for (PacxShapeRecord& shape : piece.m_InternalShapes) {
        for (PacxLineRecord& line : shape.m_Lines) {
            for (PacxPointRecord& point : line.m_Points)
                visit(point);
        }
    }
}

}  // namespace

PacxDocument::PacxDocument(PatternEditor* editor, bool mode) : m_Editor(editor), m_Mode(mode) {}

PacxDocument::PacxDocument(PatternEditor* editor, const std::vector<uint32_t>& reserved, bool mode)
    : m_Editor(editor), m_ReservedGids(reserved), m_Mode(mode)
{
}

bool PacxDocument::Write(const QString& path, std::vector<uint32_t>& gids, bool withAvatar)
{
    // The caller's list may already hold GIDs, so a failure cuts it back to this length instead of
    // clearing it.
    const size_t gidsBefore = gids.size();
    const auto fail = [&gids, gidsBefore] {
        gids.resize(gidsBefore);
        return false;
    };
    // The old file stays until the new one is complete.
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Pacx"));
    writer.writeAttribute(QStringLiteral("Version"), QString::number(2.0f, 'g', 6));
    writer.writeAttribute(QStringLiteral("CurrentSize"), QStringLiteral("M"));
    if (m_Editor != nullptr)
        m_Editor->WritePacx(writer, gids, withAvatar);
    writer.writeStartElement(QStringLiteral("FileInfo"));
    // The last GID is asked for only after the editor has written its patterns, so the value is
    // the one that stands once they are done.
    writer.writeAttribute(QStringLiteral("MaxGID"), QString::number(GetLastPacxGid()));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError()) {
        // The partial file has to be discarded here, because a commit would put it in place of the
        // old one.
        file.cancelWriting();
        return fail();
    }
    if (!file.commit())
        return fail();
    return true;
}

std::vector<std::unique_ptr<Pattern>> PacxDocument::BuildPatterns(PatternEditor* editor) const
{
    std::vector<std::unique_ptr<Pattern>> patterns;
    for (const PacxPattern& read : m_Pieces) {
        PacxPattern withoutJoints;
        // DropJointPoints changes the records it is given, so it works on a copy and the document
        // keeps its joint points. With the mode off the reader has dropped them already and no
        // copy is made.
        if (m_Mode) {
            withoutJoints = read;
            PacxReader::DropJointPoints(withoutJoints);
        }
        const PacxPattern& entry = m_Mode ? withoutJoints : read;
        // A piece with three instances gives three patterns, all from the same shape records but
        // each with its own instance record.
        for (const PacxInstance& instance : entry.m_Instances) {
            auto pattern = std::make_unique<Pattern>();
            pattern->BuildFromPacx(entry, instance, editor, m_Version);
            if (!pattern->Validate(true)) {
                ShowInformationMessage(
                    QCoreApplication::translate("Pattern",
                                                "Failed to load - Invalid Shape. Pattern/InternalShape GID = ") +
                    QString::number(instance.m_GID) + QCoreApplication::translate("Pattern", " Pattern Name : ") +
                    instance.m_PatternName);
                // Only this instance is left out. The others of the piece are still tried, so the
                // result can be shorter than CountInstances() or even empty.
                continue;
            }
            patterns.push_back(std::move(pattern));
        }
    }
    return patterns;
}

bool PacxDocument::ApplyAvatar(bool rebuildObjectBrowser) const
{
    if (m_AvatarName.isEmpty() || m_AvatarPath.isEmpty())
        return false;
    Library& library = Library::Instance();
    MainFrameBase* frame = library.GetMainFrame();
    // Only the loading is skipped when the avatar is already the current one; the measurements and
    // the pans below are still brought in line with the file.
    if (m_AvatarPath != library.GetCurrentAvatarFilePath()) {
        if (View3DBase* scene = frame != nullptr ? frame->GetScene3D() : nullptr)
            scene->LoadAvatar(m_AvatarPath, 1.0f, false, 0, 1, 2, false, false, false, false);
    }
    // Measurements belong to a body: without a loaded avatar there is none.
    Avatar& avatar = library.GetAvatar();
    if (avatar.IsLoaded())
        avatar.ApplyStoredMeasurements(m_AvatarMeasurements);
    library.RebindPansToAvatarJoints();
    if (rebuildObjectBrowser && frame != nullptr)
        frame->RebuildObjectBrowser(nullptr);
    return true;
}

bool PacxDocument::Read(const QString& path)
{
    return PacxReader(*this).Read(path);
}

bool PacxDocument::ReadData(const QByteArray& data)
{
    return PacxReader(*this).ReadData(data);
}

void PacxDocument::SelectSize(uint32_t index)
{
    // This also covers a document read from a file older than version 2, whose list of size names
    // stays empty.
    if (index >= m_SizeNames.size())
        return;
    for (PacxPattern& piece : m_Pieces) {
        ForEachPoint(piece, [index](PacxPointRecord& point) {
            // The reader refuses shapes short of the file's sizes; a point
            // without them keeps its position.
            if (index < point.m_SizePositions.size())
                point.m_Position = point.m_SizePositions[index];
        });
    }
    m_CurrentSizeIndex = static_cast<int32_t>(index);
}

void PacxDocument::RotateInstances(bool clockwise)
{
    const float angle = clockwise ? -std::numbers::pi_v<float> / 2.0f : std::numbers::pi_v<float> / 2.0f;
    const mat3 turn = mat3::FromAxisAngle(angle, vec3(0.0f, 0.0f, 1.0f));
    for (PacxPattern& piece : m_Pieces) {
        for (PacxInstance& instance : piece.m_Instances) {
            mat3& m = instance.m_Transform;
            if (instance.m_Mirrored) {
                m[0] = -m[0];
                m[4] = -m[4];
            }
            const float x = m[6];
            const float y = m[7];
            // Read from right to left: the instance's own matrix, then its origin moved to zero,
            // the turn, and the way back. The translation in elements 6 and 7 therefore stays: an
            // origin at (100, 50) goes to (0, 0), turns there and returns to (100, 50).
            m = mat3::Translation2D(x, y) * turn * mat3::Translation2D(-x, -y) * m;
        }
    }
}

size_t PacxDocument::CountInstances() const
{
    size_t count = 0;
    for (const PacxPattern& piece : m_Pieces)
        count += piece.m_Instances.size();
    return count;
}

}  // namespace Tandrel

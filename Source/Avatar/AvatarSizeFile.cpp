// The avatar size file (.avs) and the avatar's size in garment documents.
#include "Avatar/Avatar.h"

#include "Avatar/BodyRecords.h"
#include "Avatar/SkinController.h"
#include "Common/FileCloser.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/Units.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <memory>

namespace Tandrel {

namespace {

constexpr int32_t kSizeFileVersion = 1;
// A version-0 grid whose second frame starts with this head length had its
// first frame written with stale neck and head values.
constexpr float kOldHeadLength = 178.0f;

// Shortest records: empty strings and empty lists.
constexpr uint64_t kMinimumBodyBytes = 4 * 5;
constexpr uint64_t kMinimumLengthRangeBytes = 4 + 4 + 1 + 8;
constexpr uint64_t kMinimumWidthRangeBytes = 4 + 8;
constexpr uint64_t kMinimumSegmentBytes = 4 + 4 + 4 + 12;

void ShowSizeMessage(const char* text)
{
    ShowInformationMessage(QCoreApplication::translate("Avatar", text));
}

}  // namespace

bool Avatar::SaveSizeFile(const QString& path)
{
    // Refusals come before the file is opened: whatever is at the path stays.
    if (m_bodySpace.empty() || m_bodySpace.front().empty()) {
        ShowSizeMessage("Failed to save the Avatar Size file. No Body Space Data.");
        return false;
    }
    if (m_mainSkin == nullptr) {
        ShowSizeMessage("Failed to save the Avatar Size file. Main Skin Controller are not specified.");
        return false;
    }
    FileHeader header(path, kHeaderAccessStdio, kFileTypeAVS, QStringLiteral("w"));
    FILE* file = nullptr;
    if (!header.GetBodyFile(&file) || file == nullptr) {
        ShowSizeMessage("Failed to save the Avatar Size file. The file cannot be written.");
        return false;
    }
    // An unfinished write is dropped by the header; the file at the path stays.
    if (!WriteSizeData(file) || !header.FinishBodyFile(file)) {
        ShowSizeMessage("Failed to save the Avatar Size file. The file cannot be written.");
        return false;
    }
    Library::Instance().GetRecentFileInfo(Library::kRecentAvatarSize).SetFile(path);
    return true;
}

bool Avatar::WriteSizeData(FILE* file) const
{
    if (m_mainSkin == nullptr || m_bodySpace.empty())
        return false;
    const std::size_t samples = m_bodySpace.front().size();
    for (const std::vector<Body>& frame : m_bodySpace) {
        if (frame.size() < samples)
            return false;
    }
    bool ok = WriteI32(file, kSizeFileVersion) && WriteString(file, m_mainSkin->GetName()) &&
              WriteF32(file, GetHeight()) && WriteF32(file, GetFatness()) && m_body.Write(file);
    ok = ok && WriteI32(file, static_cast<int32_t>(m_lengthRanges.size()));
    for (const BodyLengthRange& range : m_lengthRanges)
        ok = ok && range.Write(file);
    ok = ok && WriteI32(file, static_cast<int32_t>(m_widthRanges.size()));
    for (const BodyWidthRange& range : m_widthRanges)
        ok = ok && range.Write(file);
    ok = ok && WriteI32(file, static_cast<int32_t>(m_bodySpace.size())) && WriteI32(file, static_cast<int32_t>(samples));
    for (const std::vector<Body>& frame : m_bodySpace) {
        for (std::size_t k = 0; k < samples; ++k)
            ok = ok && frame[k].Write(file);
    }
    ok = ok && WriteI32(file, static_cast<int32_t>(m_bodySegments.size()));
    for (const BodySegment& segment : m_bodySegments)
        ok = ok && segment.Write(file);
    return ok;
}

bool Avatar::LoadSizeFile(const QString& path, bool apply)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        ShowSizeMessage("Failed to load the Avatar Size file. Invalid file path.");
        return false;
    }
    if (info.size() == 0)
        return false;
    FileHeader header(path, kHeaderAccessStdio, kFileTypeAVS, QStringLiteral("r"));
    FILE* file = nullptr;
    std::unique_ptr<FILE, FileCloser> plain;
    if (!header.IsValid() || !header.GetBodyFile(&file) || file == nullptr) {
        // A bare body without a header is read from its first byte.
        plain.reset(std::fopen(QFile::encodeName(path).constData(), "rb"));
        file = plain.get();
    }
    if (file == nullptr) {
        ShowSizeMessage("Failed to load the Avatar Size file. Invalid file path.");
        return false;
    }
    const bool read = ReadSizeData(file, apply);
    if (read)
        Library::Instance().GetRecentFileInfo(Library::kRecentAvatarSize).SetFile(path);
    return read;
}

bool Avatar::ReadSizeData(FILE* file, bool apply)
{
    Body body;
    std::vector<BodyLengthRange> lengthRanges;
    std::vector<BodyWidthRange> widthRanges;
    BodySpace space;
    std::vector<BodySegment> segments;
    if (!ParseSizeData(file, body, lengthRanges, widthRanges, space, segments))
        return false;
    m_body = std::move(body);
    m_lengthRanges = std::move(lengthRanges);
    m_widthRanges = std::move(widthRanges);
    m_bodySpace = std::move(space);
    m_bodySegments = std::move(segments);
    if (apply)
        ApplySize();
    return true;
}

bool Avatar::ParseSizeData(FILE* file, Body& body, std::vector<BodyLengthRange>& lengthRanges,
                           std::vector<BodyWidthRange>& widthRanges, BodySpace& space,
                           std::vector<BodySegment>& segments) const
{
    const auto invalid = [] {
        ShowSizeMessage("Invalid Avatar Size Data.");
        return false;
    };
    int32_t version = 0;
    if (!ReadI32(file, version))
        return invalid();
    if (version >= 2) {
        ShowSizeMessage("Failed to load the Avatar Size file because this file was created by higher version.");
        return false;
    }
    // Joint indices are only meaningful against the skin they move.
    if (version < 0 || m_mainSkin == nullptr)
        return invalid();
    const auto jointLimit = static_cast<uint32_t>(m_mainSkin->GetJointCount());

    QString skinName;
    float height = 0.0f;
    float fatness = 0.0f;
    if (!ReadString(file, skinName) || !ReadF32(file, height) || !ReadF32(file, fatness) || !body.Read(file))
        return invalid();

    int32_t count = 0;
    if (!BodyRecords::ReadCount(file, count, kMinimumLengthRangeBytes))
        return invalid();
    lengthRanges.assign(static_cast<std::size_t>(count), BodyLengthRange());
    for (BodyLengthRange& range : lengthRanges) {
        if (!range.Read(file, jointLimit))
            return invalid();
    }
    if (!BodyRecords::ReadCount(file, count, kMinimumWidthRangeBytes))
        return invalid();
    widthRanges.assign(static_cast<std::size_t>(count), BodyWidthRange());
    for (BodyWidthRange& range : widthRanges) {
        if (!range.Read(file))
            return invalid();
    }

    int32_t frames = 0;
    int32_t samples = 0;
    // Frames of no samples take no bytes, so the frame count is bounded by
    // the bytes left on its own as well.
    if (!ReadI32(file, frames) || !ReadI32(file, samples) || frames < 0 || samples < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(frames), 1) ||
        !IsPlausibleCount(file, static_cast<uint64_t>(frames) * static_cast<uint64_t>(samples), kMinimumBodyBytes))
        return invalid();
    space.assign(static_cast<std::size_t>(frames), std::vector<Body>());
    for (std::vector<Body>& frame : space) {
        frame.resize(static_cast<std::size_t>(samples));
        for (Body& sample : frame) {
            if (!sample.Read(file))
                return invalid();
        }
    }

    if (!BodyRecords::ReadCount(file, count, kMinimumSegmentBytes))
        return invalid();
    segments.assign(static_cast<std::size_t>(count), BodySegment());
    for (BodySegment& segment : segments) {
        if (!segment.Read(file))
            return invalid();
    }

    if (version == 0 && space.size() >= 2 && space[0].size() >= 2 && !space[1].empty() &&
        space[1][0].lengths.size() > 5 && space[1][0].lengths[5] == kOldHeadLength) {
        for (std::size_t k = 0; k < 2; ++k) {
            if (space[0][k].lengths.size() > 5) {
                space[0][k].lengths[2] = 1309.0f;
                space[0][k].lengths[4] = 67.0f;
                space[0][k].lengths[5] = kOldHeadLength;
            }
        }
        if (body.lengths.size() > 5)
            body.lengths[5] = kOldHeadLength;
    }
    if (!IsBodySpaceDataValid(space) || !IsSizeDataConsistent(body, lengthRanges, widthRanges, space, segments))
        return invalid();
    return true;
}

bool Avatar::IsSizeDataConsistent(const Body& body, const std::vector<BodyLengthRange>& lengthRanges,
                                  const std::vector<BodyWidthRange>& widthRanges, const BodySpace& space,
                                  const std::vector<BodySegment>& segments) const
{
    const std::size_t jointCount = m_mainSkin->GetJointCount();
    const std::size_t vertexCount = m_mainSkin->GetVertexCount();
    const auto measurable = [](const Body& b) {
        return b.lengths.size() == Body::kLengthCount && b.widths.size() == Body::kWidthCount;
    };
    if (!measurable(body) || body.joints.size() != jointCount || lengthRanges.size() != Body::kLengthCount ||
        widthRanges.size() != Body::kWidthCount)
        return false;
    for (const BodyLengthRange& range : lengthRanges) {
        // The pivot of a relative range is its first joint.
        if ((range.pivotRelative || range.label == QStringLiteral("Shoulder Width")) && range.jointIndices.empty())
            return false;
    }
    for (const std::vector<Body>& frame : space) {
        for (const Body& sample : frame) {
            if (!measurable(sample) || sample.points.size() != vertexCount)
                return false;
        }
    }
    for (const BodySegment& segment : segments) {
        if (segment.jointIndex0 < 0 || static_cast<std::size_t>(segment.jointIndex0) >= jointCount ||
            (segment.jointIndex1 >= 0 && static_cast<std::size_t>(segment.jointIndex1) >= jointCount) ||
            segment.widthIndex >= Body::kWidthCount || segment.vertexIndices.size() != segment.vertexWeights.size())
            return false;
        for (const uint32_t v : segment.vertexIndices) {
            if (v >= vertexCount)
                return false;
        }
    }
    return true;
}

void Avatar::WriteSizeXml(QXmlStreamWriter& writer, const QString& avatarName) const
{
    if (m_body.widths.empty() || m_body.lengths.empty())
        return;
    writer.writeStartElement(QStringLiteral("Avatar"));
    writer.writeAttribute(QStringLiteral("AvatarName"), avatarName);
    writer.writeAttribute(QStringLiteral("Path"), QString());
    std::vector<float> values;
    GetBodyMeasurements(&m_body, values);
    for (std::size_t i = 0; i < kNamedMeasurementCount; ++i) {
        const float centimetres = ConvertLength(values[i], kUnitMillimetre, kUnitCentimetre);
        writer.writeAttribute(GetMeasurementName(i), QString::number(centimetres, 'g', 6));
    }
    writer.writeEndElement();
}

}  // namespace Tandrel

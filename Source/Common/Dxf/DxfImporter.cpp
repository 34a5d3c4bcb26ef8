/*
 * Turns the entities of a loaded DXF drawing into piece records. BuildPieces walks the blocks and
 * then the entities outside them, and hands each entity to a function that sorts it by kind and
 * layer into the lists of a piece. Coordinates pass through Scale, which also notes values that
 * cannot be used, and that note becomes the result of BuildPieces. Load has to run first, because
 * it fills the drawing that BuildPieces reads. The joining of outlines and the marking of curve
 * vertices come last, over the finished list of pieces.
 */
#include "Common/Dxf/DxfImporter.h"

#include "Common/Dxf/DxfDrawing.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tandrel {

using namespace DxfFile;

QString DecodeDxfText(const char* text)
{
    const QByteArray bytes(text);
    // Stateless makes a sequence cut off at the end of the text count as an error instead of being
    // held back for a next call. A text ending in the lone byte 0xE9 therefore falls through to
    // Latin-1 and keeps its last letter.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() defers its work until the result becomes a QString, so hasError() has a meaning
    // only after this line.
    const QString decoded = decoder.decode(bytes);
    if (!decoder.hasError())
        return decoded;
    return QString::fromLatin1(bytes);
}

namespace {

// The trimmed last ":"-separated part of a text, empty parts dropped.
QString LastPart(const QString& text)
{
    // "Version: 12" gives "12", and a text without a colon comes back whole.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last().trimmed();
}

}  // namespace

DxfImporter::DxfImporter(float unitFactor, bool takeLongerOutline)
    : m_takeLongerOutline(takeLongerOutline), m_unitFactor(unitFactor), m_drawing(DxfDrawing::Create())
{
}

// Defined here because the header only declares DxfDrawing, and the unique_ptr needs the complete
// type to delete it.
DxfImporter::~DxfImporter() = default;

bool DxfImporter::Load(const char* path)
{
    m_authorText.clear();
    return DxfDrawing::Load(m_drawing.get(), 0, path);
}

float DxfImporter::Scale(double value)
{
    // The product is formed in double and narrowed once; 1e300 with a factor of 1 has no finite
    // float and ends in the flag below.
    const float scaled = static_cast<float>(static_cast<double>(m_unitFactor) * value);
    if (std::isfinite(scaled))
        return scaled;
    m_metUnusableCoordinate = true;
    return 0.0f;
}

bool DxfImporter::BuildPieces()
{
    // Cleared here so that the result speaks of this run alone.
    m_metUnusableCoordinate = false;
    if (!m_drawing)
        return true;
    DxfStoredHeader header;
    DxfStoredData data;
    DxfBlock block = {};
    for (int32_t id = m_drawing->GetBlock(kAccessFirst, block); id != 0;
         id = m_drawing->GetBlock(kAccessNext, block)) {
        // The entity walk below may move the drawing's current block, so the index is kept and put
        // back afterwards. The next kAccessNext then goes on from this block.
        const uint32_t current = m_drawing->GetCurrentBlockIndex();
        // A block without entities gives no piece. One whose entities are all marked as removed
        // still gives a piece, with empty lists.
        if (m_drawing->GetEntity(block.name, header, data, kAccessFirst) != 0) {
            DxfImportPiece piece;
            piece.name = DecodeDxfText(block.name);
            do {
                if (header.removed == 0)
                    AddBlockEntity(piece, header, data);
            } while (m_drawing->GetEntity(block.name, header, data, kAccessNext) != 0);
            m_pieces.push_back(std::move(piece));
        }
        m_drawing->SetCurrentBlockIndex(current);
    }

    // Counts the pieces kept, not the entities met, so the names run "Pattern 0", "Pattern 1"
    // without gaps.
    int32_t counter = 0;
    for (int32_t id = m_drawing->GetEntity(nullptr, header, data, kAccessFirst); id != 0;
         id = m_drawing->GetEntity(nullptr, header, data, kAccessNext)) {
        DxfImportPiece piece;
        piece.name = QStringLiteral("Pattern %1").arg(counter);
        if (header.removed == 0)
            AddSectionEntity(piece, header, data);
        // Each entity here gets a piece of its own, and the piece stays only when AddPolyline took
        // the default branch. A text works through the author and version fields instead, and its
        // piece is dropped.
        if (!piece.otherPolylines.empty()) {
            m_pieces.push_back(std::move(piece));
            ++counter;
        }
    }
    JoinPieceOutlines();
    return !m_metUnusableCoordinate;
}

void DxfImporter::AddBlockEntity(DxfImportPiece& piece, const DxfStoredHeader& header, const DxfStoredData& data)
{
    switch (header.kind) {
    case kEntityLine: {
        const DxfFile::DxfLine& line = data.line;
        AddLine(line.layer, piece, line.x1, line.y1, line.x2, line.y2);
        break;
    }
    case kEntityPoint:
        AddPoint(piece, data.point.x, data.point.y, data.point.layer, data.point.angle);
        break;
    case kEntityCircle:
        // The radius is made positive after scaling, so neither a negative radius nor a negative
        // factor reaches the piece.
        piece.circles.push_back({Scale(data.circle.x), Scale(data.circle.y), std::abs(Scale(data.circle.radius))});
        break;
    case kEntityText:
        AddText(piece, data.text.text, false);
        break;
    case kEntityPolyline: {
        const DxfFile::DxfPolyline& polyline = data.polyline;
        AddPolyline(piece, polyline.vertices, polyline.count, polyline.flags, polyline.layer, polyline.extraCode);
        break;
    }
    default: break;
    }
}

void DxfImporter::AddSectionEntity(DxfImportPiece& piece, const DxfStoredHeader& header, const DxfStoredData& data)
{
    if (header.kind == kEntityText) {
        AddText(piece, data.text.text, true);
    } else if (header.kind == kEntityPolyline) {
        const DxfFile::DxfPolyline& polyline = data.polyline;
        AddPolyline(piece, polyline.vertices, polyline.count, polyline.flags, polyline.layer, polyline.extraCode);
    }
}

void DxfImporter::AddText(DxfImportPiece& piece, const char* raw, bool outsideBlocks)
{
    const QString text = DecodeDxfText(raw).trimmed();
    if (outsideBlocks) {
        if (text.contains(QLatin1String("Author"), Qt::CaseInsensitive)) {
            // A later author text replaces the earlier one together with the flag derived from it.
            m_authorText = LastPart(text);
            m_writtenByThisProgram = m_authorText.contains(QLatin1String("Tandrel"), Qt::CaseInsensitive) ||
                                     m_authorText.contains(QLatin1String("TLM"), Qt::CaseInsensitive);
        }
        if (text.contains(QLatin1String("Version"), Qt::CaseInsensitive)) {
            bool ok = false;
            const int version = LastPart(text).toInt(&ok, 10);
            // A version that is not a whole number, such as "3.1", is stored as 0.
            m_version = ok ? version : 0;
        }
    }
    // Replaces the block's name; with several such texts in one block the last one stands.
    if (text.contains(QLatin1String("PIECE NAME"), Qt::CaseInsensitive))
        piece.name = LastPart(text);
}

void DxfImporter::AddLine(int16_t layer, DxfImportPiece& piece, double x1, double y1, double x2, double y2)
{
    // Lines off layer 7 are stored as open internal lines with layer 8, the number AddPolyline
    // gives to its own internal lines.
    std::vector<vec2> points = {{Scale(x1), Scale(y1)}, {Scale(x2), Scale(y2)}};
    if (layer == 7)
        piece.grainLines.push_back({std::move(points), 7});
    else
        piece.internalLines.emplace_back(std::move(points), false, 8, 0);
}

void DxfImporter::AddPoint(DxfImportPiece& piece, double x, double y, int16_t layer, double angle)
{
    const vec2 position(Scale(x), Scale(y));
    // Layer 3 points do not say which outline they belong to, so they go into all three lists;
    // JoinPieceOutlines later holds each list against its own kind of line.
    if (layer == 3) {
        piece.cutLineCurvePoints.push_back(position);
        piece.internalCurvePoints.push_back(position);
        piece.sewCurvePoints.push_back(position);
    } else if (layer == 4) {
        // The angle is no length and is not scaled; one that is not finite becomes 0 without
        // touching the flag.
        const float notchAngle = static_cast<float>(angle);
        piece.notches.push_back({position.x, position.y, std::isfinite(notchAngle) ? notchAngle : 0.0f});
    }
}

void DxfImporter::AddPolyline(DxfImportPiece& piece, const DxfVertex* vertices, int32_t count, int16_t flags70,
                              int16_t layer, int16_t value250)
{
    std::vector<vec2> points;
    // Without vertices the polyline is still added, with no points.
    if (vertices != nullptr && count > 0) {
        points.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            points.emplace_back(Scale(vertices[i].x), Scale(vertices[i].y));
    }
    const bool closed = flags70 != 0;
    switch (layer) {
    case 1: piece.cutLines.emplace_back(std::move(points), closed, 1, value250); break;
    case 8: piece.internalLines.emplace_back(std::move(points), closed, 8, value250); break;
    case 14:
    case 84: piece.sewLines.emplace_back(std::move(points), closed, layer, value250); break;
    default: piece.otherPolylines.emplace_back(std::move(points), closed, layer, value250); break;
    }
}

void DxfImporter::JoinPieceOutlines()
{
    // Curve vertices are marked after the joining, so that the points are held against the
    // outlines as they finally stand. Internal lines are marked but not joined.
    for (DxfImportPiece& piece : m_pieces) {
        JoinOpenPolylines(piece, piece.sewLines);
        JoinOpenPolylines(piece, piece.cutLines);
        MarkCurveVertices(piece.cutLines, piece.cutLineCurvePoints);
        MarkCurveVertices(piece.internalLines, piece.internalCurvePoints);
        MarkCurveVertices(piece.sewLines, piece.sewCurvePoints);
    }
}

bool DxfImporter::HasNoOutlineLayers() const
{
    for (const DxfImportPiece& piece : m_pieces) {
        if (!piece.cutLines.empty() || !piece.sewLines.empty())
            return false;
    }
    return true;
}

bool DxfImporter::HasPieceOutline() const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [](const DxfImportPiece& piece) { return piece.HasBoundary(); });
}

bool DxfImporter::HasUsablePiece() const
{
    // The file's own polyline record has the same name in DxfFile.
    using Polyline = Tandrel::DxfPolyline;
    // Polylines of no or one point, which AddPolyline also stores, do not count, and neither do
    // grain lines.
    const auto usable = [](const std::vector<Polyline>& list) {
        return std::any_of(list.begin(), list.end(), [](const Polyline& p) { return p.points.size() >= 2; });
    };
    return std::any_of(m_pieces.begin(), m_pieces.end(), [&usable](const DxfImportPiece& piece) {
        return !piece.circles.empty() || usable(piece.sewLines) || usable(piece.cutLines) ||
               usable(piece.internalLines) || usable(piece.otherPolylines);
    });
}

}  // namespace Tandrel

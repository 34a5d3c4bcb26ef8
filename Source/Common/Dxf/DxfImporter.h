#pragma once

#include "Common/Dxf/DxfFileRecords.h"
#include "Common/Dxf/DxfImportPiece.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tandrel {

namespace DxfFile {
class DxfDrawing;
}

// The text of a DXF value: UTF-8 when it is valid UTF-8, else Latin-1.
QString DecodeDxfText(const char* text);

// One DXF pattern import: loads the file into a drawing, turns every block
// (and every polyline of the ENTITIES section on a layer without a role) into
// a piece record, joins broken outlines, and says who wrote the file.
class DxfImporter {
public:
    // Every coordinate, circles included, is multiplied by unitFactor.
    DxfImporter(float unitFactor, bool takeLongerOutline);
    ~DxfImporter();
    DxfImporter(const DxfImporter&) = delete;
    DxfImporter& operator=(const DxfImporter&) = delete;

    // Empties the author text and loads the file; false when it cannot be
    // read as an ASCII DXF or ends before its sections close.
    bool Load(const char* path);
    // Blocks in file order, then the ENTITIES section; ends with the joining.
    // False when a coordinate the pieces take lies beyond the lengths the
    // program can hold once it is scaled (it is taken as 0 then).
    bool BuildPieces();

    void AddBlockEntity(DxfImportPiece& piece, const DxfFile::DxfStoredHeader& header,
                        const DxfFile::DxfStoredData& data);
    void AddSectionEntity(DxfImportPiece& piece, const DxfFile::DxfStoredHeader& header,
                          const DxfFile::DxfStoredData& data);
    void AddLine(int16_t layer, DxfImportPiece& piece, double x1, double y1, double x2, double y2);
    void AddPoint(DxfImportPiece& piece, double x, double y, int16_t layer, double angle);
    void AddPolyline(DxfImportPiece& piece, const DxfFile::DxfVertex* vertices, int32_t count, int16_t flags70,
                     int16_t layer, int16_t value250);
    void JoinPieceOutlines();
    // No piece has a cut line or a sew line (also with no pieces).
    bool HasNoOutlineLayers() const;
    // Some piece holds a polyline of two points or more, or a circle: what
    // can become a pattern or a base line. Asked before the pieces are built.
    bool HasUsablePiece() const;
    // Some piece has an outline that can be its boundary (ChooseBoundary).
    bool HasPieceOutline() const;

    const QString& GetAuthorText() const { return m_authorText; }
    int32_t GetVersion() const { return m_version; }
    bool TakesLongerOutline() const { return m_takeLongerOutline; }
    bool IsWrittenByThisProgram() const { return m_writtenByThisProgram; }
    float GetUnitFactor() const { return m_unitFactor; }
    std::vector<DxfImportPiece>& GetPieces() { return m_pieces; }
    const std::vector<DxfImportPiece>& GetPieces() const { return m_pieces; }
    const DxfFile::DxfDrawing* GetDrawing() const { return m_drawing.get(); }

private:
    // The value in millimetres; 0, noted as unusable, beyond the float range.
    float Scale(double value);
    void AddText(DxfImportPiece& piece, const char* text, bool outsideBlocks);

    QString m_authorText;
    int32_t m_version = 0;
    bool m_takeLongerOutline = false;
    bool m_writtenByThisProgram = false;
    bool m_metUnusableCoordinate = false;
    float m_unitFactor = 1.0f;
    std::unique_ptr<DxfFile::DxfDrawing> m_drawing;
    std::vector<DxfImportPiece> m_pieces;
};

}  // namespace Tandrel

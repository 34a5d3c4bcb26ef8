#pragma once

#include "Common/PacxRecords.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Tandrel {

class Pattern;
class PatternEditor;

// A PACX document: the XML exchange file of the 2D garment. One document
// serves one operation: a write of the editor's patterns, or a read whose
// records the pattern editor then turns into pieces (new ones, or an update
// of the pieces with the same GIDs).
class PacxDocument {
public:
    // mode false: the read builds new pieces, and a line's end point that
    // repeats the next line's start point is dropped; true: the read serves an
    // update and every line keeps all its points.
    explicit PacxDocument(PatternEditor* editor = nullptr, bool mode = false);
    // reserved: the GIDs already in use; a GID of the file among them (or
    // among those the file itself uses) is renumbered.
    PacxDocument(PatternEditor* editor, const std::vector<uint32_t>& reserved, bool mode);

    // The records move with the document; they are never copied.
    PacxDocument(const PacxDocument&) = delete;
    PacxDocument& operator=(const PacxDocument&) = delete;
    PacxDocument(PacxDocument&&) = default;
    PacxDocument& operator=(PacxDocument&&) = default;

    // Writes the editor's patterns (and with withAvatar the avatar) to the
    // path, aside first: the old file is replaced only by a complete write.
    // Every GID written is appended to gids; a failed write leaves gids and
    // the file as they were and returns false.
    bool Write(const QString& path, std::vector<uint32_t>& gids, bool withAvatar);

    // Reads the file; true when at least one pattern was accepted. Problems
    // are collected while reading and reported once each when it ends.
    bool Read(const QString& path);
    // The same for a file's content already in memory.
    bool ReadData(const QByteArray& data);

    // Every point of every line takes its coordinates of the size, which
    // becomes the current size; nothing for a size the document lacks.
    void SelectSize(uint32_t index);
    // Every instance turns a quarter turn about its own origin; a mirrored
    // one is first mirrored back (R0 and R3 change sign).
    void RotateInstances(bool clockwise);

    // The names the pattern editor's load uses.
    void ApplySize(int32_t sizeIndex)
    {
        if (sizeIndex >= 0)
            SelectSize(static_cast<uint32_t>(sizeIndex));
    }
    void TurnQuarter(bool clockwise) { RotateInstances(clockwise); }

    // One pattern per instance, each validated: an invalid one is left out
    // with "Failed to load - Invalid Shape. ...". A document read for an
    // update keeps every line's joint point, which a new piece must not
    // carry twice, so its records lose them first.
    std::vector<std::unique_ptr<Pattern>> BuildPatterns(PatternEditor* editor) const;
    // Puts the avatar the file names into the scene: that avatar file is
    // loaded when it is not the current one, the measurements the file
    // gives are applied and the pans rebound to the joints; with
    // rebuildObjectBrowser the main frame then rebuilds its object browser.
    // False, changing nothing, when the file names no usable avatar.
    bool ApplyAvatar(bool rebuildObjectBrowser) const;

    size_t CountInstances() const;
    bool GetMode() const { return m_Mode; }
    const std::vector<uint32_t>& GetReservedGids() const { return m_ReservedGids; }

    float m_Version = 0.0f;
    // The avatar the file names: empty when it names none that can be used.
    QString m_AvatarName;
    QString m_AvatarPath;
    // Body measurements in centimetres by attribute name; 0 leaves the
    // avatar's own value.
    std::map<QString, float> m_AvatarMeasurements;
    std::vector<QString> m_SizeNames;
    int32_t m_CurrentSizeIndex = 0;
    std::vector<PacxPattern> m_Pieces;
    // The highest GID kept for an instance, internal shape or line by the read.
    uint32_t m_MaxGID = 0;

private:
    PatternEditor* m_Editor = nullptr;
    std::vector<uint32_t> m_ReservedGids;
    bool m_Mode = false;
};

}  // namespace Tandrel

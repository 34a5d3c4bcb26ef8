#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

// One entry of a garment's save history: how often the garment had been
// modified, and with which file-format and program version it was saved.
// Stored as one scrambled text line that ends with the digest of its fields,
// so a damaged or hand-edited entry is refused on reading.
class ClothFileInfo {
public:
    ClothFileInfo() = default;
    virtual ~ClothFileInfo() = default;

    void SetClothId(const QString& id);  // empty gives "test"
    QString GetClothId() const { return m_id; }

    void SetModifCount(int32_t count) { m_modifCount = count; }
    int32_t GetModifCount() const { return m_modifCount; }
    void SetFileVersion(int32_t version) { m_fileVersion = version; }
    int32_t GetFileVersion() const { return m_fileVersion; }
    void SetClientVersion(const QString& version) { m_clientVersion = version; }
    QString GetClientVersion() const { return m_clientVersion; }
    int32_t GetOldNumber1() const { return m_oldNumber1; }
    int32_t GetOldNumber2() const { return m_oldNumber2; }

    // Writes the record as a string field. Every record is written with the id
    // "test"; an empty client version is written as "0.0.0.0". True when every
    // byte was written.
    bool Write(FILE* file);

    // Reads one record of a garment file of the given format version; true
    // when the record is accepted. Fields parsed before a failed check keep
    // their parsed values.
    bool Read(FILE* file, int fileVersion);

private:
    bool ParseLine(const QString& line, int fileVersion);

    QString m_id = QStringLiteral("test");
    int32_t m_modifCount = 0;
    int32_t m_oldNumber1 = 0;  // only files of format version 54 and older fill these
    int32_t m_oldNumber2 = 0;
    int32_t m_fileVersion = 0;
    QString m_clientVersion = QStringLiteral("0.0.0.0");
};

}  // namespace Tandrel

/*
 * Reads the fields ahead of a garment stream's body and leaves the stream at the body's first
 * byte. The version comes first and decides which later fields exist and whether the history count
 * is text or binary, so the read order is fixed. Failures show the user a message and return
 * false.
 */
#include "GuiBase/GarmentStreamHeader.h"

#include "Common/MessageBox.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "GuiBase/MainFrameBase.h"

namespace Tandrel {

namespace {

// Together these split the history into three forms: none before 41, a text count line from 41 to
// 49 and a binary count from 50.
constexpr int32_t kFirstHistoryVersion = 41;
constexpr int32_t kLastTextHistoryVersion = 49;
constexpr int32_t kFirstInfoTextVersion = 61;
constexpr int32_t kFirstStateVersion = 63;
// The format's versions grew by one per change, to 223 in many years: a
// number far beyond that is no version but bytes of some other file.
constexpr int32_t kLastPlausibleVersion = 999;
// The shortest history record: the byte count of its string field.
constexpr uint64_t kMinimumHistoryRecordBytes = 4;

void ShowCorrupt()
{
    ShowInformationMessage(QStringLiteral("Failed to load - Corrupted File."));
}

// A line "<prefix><decimal>" with nothing but blanks after the number.
bool ReadNumberLine(FILE* file, const QByteArray& prefix, int32_t& value)
{
    QByteArray line;
    if (!GarmentStreamHeader::ReadTextLine(file, line) || !line.startsWith(prefix))
        return false;
    bool ok = false;
    // "History 12 " with the prefix "History " leaves "12 ", trimmed to 12. An empty rest or
    // trailing letters fail, and value stays untouched.
    const int parsed = line.mid(prefix.size()).trimmed().toInt(&ok);
    if (!ok)
        return false;
    value = parsed;
    return true;
}

}  // namespace

// Stops right after the newline, so binary fields can follow a text line directly.
bool GarmentStreamHeader::ReadTextLine(FILE* file, QByteArray& line)
{
    line.clear();
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        if (c == '\n') {
            if (line.endsWith('\r'))
                line.chop(1);
            return true;
        }
        // Checked before appending: 256 bytes followed by a newline pass, a 257th byte fails. A
        // carriage return counts towards the limit.
        if (line.size() >= kMaxTextLineBytes)
            return false;
        line.append(static_cast<char>(c));
    }
    // The file ended before a newline, which fails even if some bytes were read.
    return false;
}

bool GarmentStreamHeader::Read(FILE* file, bool textVersion)
{
    m_history.clear();
    const bool versionRead = textVersion ? ReadNumberLine(file, "Tandrel Pattern and Cloth File Format ", m_version)
                                         : ReadI32(file, m_version);
    // Tested before the check for newer versions, so 5000 is reported as a corrupted file, while a
    // number above kGarmentFileVersion but within 999 is reported as a higher version.
    if (!versionRead || m_version < 1 || m_version > kLastPlausibleVersion) {
        ShowCorrupt();
        return false;
    }
    if (m_version > MainFrameBase::kGarmentFileVersion) {
        ShowInformationMessage(QStringLiteral("Failed to load because this file was created by higher version."));
        return false;
    }
    // Older streams lack these fields, so they are reset in case the object was used before.
    m_state = 0;
    m_infoText.clear();
    // The state precedes the text in the stream. Versions 61 and 62 have the text alone.
    if ((m_version >= kFirstStateVersion && !ReadI32(file, m_state)) ||
        (m_version >= kFirstInfoTextVersion && !ReadString(file, m_infoText))) {
        ShowCorrupt();
        return false;
    }
    if (m_version < kFirstHistoryVersion) {
        ClothFileInfo record;
        record.SetClothId(QStringLiteral("TLM"));
        record.SetModifCount(1);
        m_history.push_back(record);
        return true;
    }
    int32_t count = 0;
    const bool countRead =
        m_version <= kLastTextHistoryVersion ? ReadNumberLine(file, "History ", count) : ReadI32(file, count);
    if (!countRead || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumHistoryRecordBytes)) {
        ShowCorrupt();
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        ClothFileInfo record;
        if (!record.Read(file, m_version)) {
            ShowInformationMessage(QStringLiteral("Corrupted File."));
            return false;
        }
        // A record without a cloth id is read to keep the stream in step but not kept, so
        // m_history can be shorter than count.
        if (!record.GetClothId().isEmpty())
            m_history.push_back(record);
    }
    return true;
}

}  // namespace Tandrel

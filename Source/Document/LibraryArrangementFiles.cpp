// Arrangement boards (.pan) and arrangement points (.arr): the files, the
// look-ups by name, visibility and re-binding to the avatar's joints.
#include "Avatar/Avatar.h"
#include "Ingredient/Library/Library.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Common/FileHeader.h"
#include "Ingredient/Library/LibraryRecords.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/TRProgressManager.h"
#include "Common/ZipUtility.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"

#include <QFile>
#include <memory>

namespace Tandrel {

namespace {

constexpr int32_t kPanFileVersion = 3;
constexpr int32_t kArrangementFileVersion = 223;
constexpr int32_t kFirstBinaryArrangementVersion = 50;

// Three empty strings, two matrices and five 32-bit fields.
constexpr uint64_t kMinimumPanBytes = 3 * 4 + 2 * 64 + 5 * 4;
// The shortest text board: three empty quoted strings and 37 one-digit numbers.
constexpr uint64_t kMinimumTextPanBytes = 3 * 2 + 37 * 2;
// Two empty strings, five 32-bit fields and two flag bytes.
constexpr uint64_t kMinimumArrangementBytes = 2 * 4 + 5 * 4 + 2;
// Two empty quoted strings and five one-digit numbers.
constexpr uint64_t kMinimumTextArrangementBytes = 2 * 2 + 5 * 2;

const char* const kPanProgressText = "Load Arrangement Bounding Volume";
const char* const kArrangementProgressText = "Load Arrangement Point";

// The stream of a boards or points file: the body of a valid header, or
// the whole file (inflated into a private temporary copy when it is gzip).
// Closes and cleans up after itself.
class BoardFileStream {
public:
    BoardFileStream(const QString& path, int type) : m_header(path, kHeaderAccessStdio, type, QStringLiteral("r"))
    {
        if (m_header.IsValid() && m_header.GetBodyFile(&m_file))
            return;
        m_file = nullptr;
        m_hasHeader = false;
        m_tempPath = MakeRandomTempFilePath(path);
        if (m_tempPath.isEmpty())
            return;
        bool wasGzip = false;
        m_ownFile = OpenFileUngzipped(path, m_tempPath, wasGzip);
        m_file = m_ownFile;
        if (!wasGzip) {
            RemoveFolderTree(GetFolderPath(m_tempPath));
            m_tempPath.clear();
        }
    }

    ~BoardFileStream()
    {
        if (m_ownFile != nullptr)
            std::fclose(m_ownFile);
        if (!m_tempPath.isEmpty()) {
            QFile::remove(m_tempPath);
            RemoveFolderTree(GetFolderPath(m_tempPath));
        }
    }

    BoardFileStream(const BoardFileStream&) = delete;
    BoardFileStream& operator=(const BoardFileStream&) = delete;

    FILE* Get() const { return m_file; }
    bool HasHeader() const { return m_hasHeader; }

private:
    FileHeader m_header;
    FILE* m_file = nullptr;
    FILE* m_ownFile = nullptr;
    bool m_hasHeader = true;
    QString m_tempPath;
};

void ShowCorruptedFile()
{
    ShowInformationMessage(QStringLiteral("Failed to load - Corrupted File."));
}

bool ReadCount(FILE* file, int32_t& count, uint64_t minimumRecordBytes)
{
    return ReadI32(file, count) && count >= 0 &&
           IsPlausibleCount(file, static_cast<uint64_t>(count), minimumRecordBytes);
}

template <typename T>
bool WriteBoardFile(const QString& path, int type, int32_t version, const ElementVector<T*>& list)
{
    FileHeader header(path, kHeaderAccessStdio, type, QStringLiteral("w"));
    FILE* file = nullptr;
    if (!header.GetBodyFile(&file) || file == nullptr)
        return false;
    bool written = WriteI32(file, version) && WriteI32(file, static_cast<int32_t>(list.size()));
    for (const T* item : list)
        written = written && item != nullptr && item->Write(file);
    // An unfinished write is dropped by the header; the file at the path stays.
    return written && header.FinishBodyFile(file);
}

}  // namespace

// ---- Writing ---------------------------------------------------------------------------

bool Library::SavePanFile(const QString& path)
{
    if (!WriteBoardFile(path, kFileTypePAN, kPanFileVersion, m_pans))
        return false;
    GetRecentFileInfo(kRecentPan).SetFile(path);
    return true;
}

bool Library::SaveArrangementFile(const QString& path)
{
    if (!WriteBoardFile(path, kFileTypeARR, kArrangementFileVersion, m_arrangements))
        return false;
    GetRecentFileInfo(kRecentArrangement).SetFile(path);
    return true;
}

// ---- Reading --------------------------------------------------------------------------

template <typename Board, typename ReadBoard, typename BuildRecord>
bool Library::ReplaceBoards(ElementVector<Board*>& boards, ElementVector<Board*>& loaded, int32_t count,
                            bool withUndo, const char* progressText, const ReadBoard& readBoard,
                            const BuildRecord& buildRecord)
{
    // Everything is read aside first: a short file leaves the lists as they were.
    std::vector<std::unique_ptr<Board>> read;
    for (int32_t i = 0; i < count; ++i) {
        auto board = std::make_unique<Board>();
        if (!readBoard(*board))
            return false;
        read.push_back(std::move(board));
        if (m_progressManager != nullptr)
            m_progressManager->SetProgress(QString::fromLatin1(progressText), i * 95 / count + 5);
    }

    std::vector<ElementSelectionState> before;
    std::vector<ElementSelectionState> after;
    CollectSelectionStates(before);
    CollectSelectionStates(after);
    ElementVector<Board*> previous;
    previous.assign(boards.begin(), boards.end());
    previous.SetOwnsElements(boards.OwnsElements());

    boards.clear();
    if (!withUndo && !loaded.empty())
        loaded.Clear(true);

    std::vector<Board*> created;
    for (auto& board : read) {
        created.push_back(board.get());
        boards.push_back(board.release());
    }

    PatternEditor* editor = FindPatternEditor();
    UnReFunction* record =
        withUndo && editor != nullptr && buildRecord ? buildRecord(editor, previous, created, before, after) : nullptr;
    if (record != nullptr) {
        editor->PushUndo(record);
    } else {
        // Loads without a record own their boards until the next such load.
        loaded.SetOwnsElements(true);
        loaded.insert(loaded.end(), created.begin(), created.end());
    }
    return true;
}

bool Library::LoadPanFile(const QString& path, bool withUndo)
{
    BoardFileStream stream(path, kFileTypePAN);
    if (m_progressManager != nullptr)
        m_progressManager->SetProgress(QString::fromLatin1(kPanProgressText), 5);
    FILE* file = stream.Get();
    if (file == nullptr)
        return false;

    int32_t version = 0;
    int32_t count = 0;
    if (stream.HasHeader()) {
        if (!ReadI32(file, version)) {
            ShowCorruptedFile();
            return false;
        }
    } else {
        const ScopedCNumericLocale cLocale;
        int textVersion = 0;
        if (std::fscanf(file, "Tadrel Pan File Format %d", &textVersion) != 1 ||
            !Pan::SkipTextSeparator(file, textVersion)) {
            ShowCorruptedFile();
            return false;
        }
        version = textVersion;
    }
    if (version > kPanFileVersion) {
        ShowInformationMessage(QStringLiteral("Failed to load because this file was created by higher version."));
        return false;
    }
    bool countRead = false;
    const uint64_t minimumBytes = version >= 3 ? kMinimumPanBytes : kMinimumTextPanBytes;
    if (stream.HasHeader()) {
        countRead = ReadCount(file, count, minimumBytes);
    } else {
        const ScopedCNumericLocale cLocale;
        int textCount = 0;
        countRead = std::fscanf(file, " %d", &textCount) == 1 && Pan::SkipTextSeparator(file, version) &&
                    textCount >= 0 && IsPlausibleCount(file, static_cast<uint64_t>(textCount), minimumBytes);
        count = textCount;
    }
    if (!countRead) {
        ShowCorruptedFile();
        return false;
    }

    const bool visible = ArePansVisible();
    std::map<std::string, Transformer*> nodes;
    m_avatar->CollectNodesByName(nodes);
    const bool replaced = ReplaceBoards(
        m_pans, m_loadedPans, count, withUndo, kPanProgressText,
        [&](Pan& pan) { return pan.Read(file, version, nodes); }, GetDocumentRecordBuilders().changePans);
    if (!replaced) {
        ShowCorruptedFile();
        return false;
    }
    SetPansVisible(visible);
    GetRecentFileInfo(kRecentPan).SetFile(path);
    return true;
}

bool Library::LoadArrangementFile(const QString& path, bool withUndo)
{
    BoardFileStream stream(path, kFileTypeARR);
    if (m_progressManager != nullptr)
        m_progressManager->SetProgress(QString::fromLatin1(kArrangementProgressText), 5);
    FILE* file = stream.Get();
    if (file == nullptr)
        return false;

    int32_t version = 0;
    if (!ReadI32(file, version)) {
        ShowCorruptedFile();
        return false;
    }
    if (version > kArrangementFileVersion) {
        ShowInformationMessage(
            QStringLiteral("Failed to load the Arrangement file because this file was created by higher version."));
        return false;
    }
    int32_t count = 0;
    const uint64_t minimumBytes =
        version >= kFirstBinaryArrangementVersion ? kMinimumArrangementBytes : kMinimumTextArrangementBytes;
    if (!ReadCount(file, count, minimumBytes)) {
        ShowCorruptedFile();
        return false;
    }

    const bool visible = AreArrangementsVisible();
    const bool replaced = ReplaceBoards(
        m_arrangements, m_loadedArrangements, count, withUndo, kArrangementProgressText,
        [&](Arrangement& arrangement) { return arrangement.Read(file, version); },
        GetDocumentRecordBuilders().changeArrangements);
    if (!replaced) {
        ShowCorruptedFile();
        return false;
    }
    SetArrangementsVisible(visible);
    GetRecentFileInfo(kRecentArrangement).SetFile(path);
    return true;
}

// ---- Look-ups -------------------------------------------------------------------------

Pan* Library::FindPanByName(const QString& name) const
{
    for (Pan* pan : m_pans) {
        if (pan != nullptr && pan->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return pan;
    }
    return nullptr;
}

bool Library::ArePansVisible() const
{
    return !m_pans.empty() && m_pans.front() != nullptr && m_pans.front()->IsShown();
}

bool Library::AreArrangementsVisible() const
{
    return !m_arrangements.empty() && m_arrangements.front() != nullptr && m_arrangements.front()->IsShown();
}

void Library::RebindPansToAvatarJoints()
{
    std::map<std::string, Transformer*> nodes;
    m_avatar->CollectNodesByName(nodes);
    for (Pan* pan : m_pans) {
        if (pan != nullptr)
            pan->AttachToJoints(false, nodes);
    }
}

}  // namespace Tandrel

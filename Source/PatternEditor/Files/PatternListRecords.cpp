/*
 * Saves a list of pattern pieces and builds it again from garment streams, binary or text, and
 * from PACX entries. Load gathers the pieces, the fabrics of old streams and the size names in
 * local holders and hands them on only once the whole section has been read, so a damaged section
 * adds no piece or fabric to the list or the library. Finished pieces enter through AddPattern,
 * called by the commit step of Load and directly by LoadFromPacx. Write and the binary branch of
 * Load share one layout, so a change to either needs the same change in the other.
 */
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Files/GarmentStreamVersions.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "Common/PacxRecords.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>

namespace Tandrel {
namespace {

constexpr uint32_t kFirstSizes = 91;
constexpr uint32_t kFirstSharedFabrics = 202;
constexpr uint32_t kFirstCurvedFlag = 221;
// A pattern record holds at least its dynamics, name, flags, outline and
// placement; far more than this.
constexpr uint64_t kMinimumPatternBytes = 64;
constexpr int kAnswerYes = 0;

QString LoadingText() { return QCoreApplication::translate("Pattern", "Loading Patterns.."); }

void ReportLoading(int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(LoadingText(), percent);
}

// Returns false in every case, so a caller can report and leave in one statement. The exact cause
// goes to stderr, while the user sees only the general message.
bool RefuseSection(const char* what)
{
    std::fprintf(stderr, "Pattern section: %s; the section is damaged.\n", what);
    ShowInformationMessage(
        QCoreApplication::translate("Pattern", "Failed to load - the pattern section of the file is damaged."));
    return false;
}

// The pieces and fabrics of a section being read; whatever was not handed
// over when it goes is freed.
class PatternSectionReading {
public:
    PatternSectionReading() = default;
    // Copying is ruled out because two readings holding the same raw fabrics would both delete
    // them.
    PatternSectionReading(const PatternSectionReading&) = delete;
    PatternSectionReading& operator=(const PatternSectionReading&) = delete;
    ~PatternSectionReading()
    {
        // The pieces drop their fabric references before the fabrics go.
        m_patterns.clear();
        for (Fabric* fabric : m_fabrics)
            delete fabric;
    }

    void AddPattern(std::unique_ptr<Pattern> pattern) { m_patterns.push_back(std::move(pattern)); }
    void AddFabric(Fabric* fabric) { m_fabrics.push_back(fabric); }
    const std::vector<Fabric*>& Fabrics() const { return m_fabrics; }

    // Hands everything over; the reading owns nothing afterwards.
    void Commit(PatternList& list, PatternEditor* editor, std::vector<Fabric*>& newFabrics)
    {
        Library& library = Library::Instance();
        // Fabrics are registered before the pieces that use them. Clearing m_fabrics afterwards is
        // what stops the destructor from deleting fabrics that now belong elsewhere.
        for (Fabric* fabric : m_fabrics) {
            newFabrics.push_back(fabric);
            library.AddFabric(fabric, false);
        }
        m_fabrics.clear();
        for (std::unique_ptr<Pattern>& pattern : m_patterns)
            list.AddPattern(pattern.release(), editor);
        m_patterns.clear();
    }

private:
    std::vector<std::unique_ptr<Pattern>> m_patterns;
    std::vector<Fabric*> m_fabrics;
};

// Below 202 a piece brings its own fabric. With the user's yes it takes
// the first equal fabric made before it instead, and its own goes.
void SettleOldFabric(Pattern& pattern, Fabric* own, int answer, const std::vector<Fabric*>& earlier,
                     PatternSectionReading& reading)
{
    if (answer == kAnswerYes) {
        // Fabrics from before this section come first in the search, then those kept from its
        // earlier pieces. The piece's own fabric is not among them yet, so it cannot match itself.
        std::vector<Fabric*> candidates = earlier;
        candidates.insert(candidates.end(), reading.Fabrics().begin(), reading.Fabrics().end());
        if (Fabric* match = Library::FindMatchingFabric(own, candidates)) {
            // The piece must point at the match before its own fabric is deleted, or it would hold
            // a dangling pointer.
            pattern.SetFabric(match);
            delete own;
            return;
        }
    }
    reading.AddFabric(own);
}

bool ReadSizes(FILE* file, PatternList& list)
{
    int32_t current = 0;
    int32_t count = 0;
    // The count is checked against the rest of the stream, at four bytes a name, before the vector
    // is sized by it. A damaged count is thus refused instead of causing a huge allocation.
    if (!ReadI32(file, current) || !ReadI32(file, count) || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), 4))
        return false;
    std::vector<QString> names(static_cast<size_t>(count));
    for (QString& name : names) {
        if (!ReadString(file, name))
            return false;
    }
    list.SetCurrentSizeIndex(current);
    list.SetSizeNames(names);
    return true;
}

}  // namespace

bool PatternList::Write(FILE* file) const
{
    bool ok = WriteI32(file, m_currentSizeIndex) && WriteI32(file, static_cast<int32_t>(m_sizeNames.size()));
    for (const QString& name : m_sizeNames)
        ok = ok && WriteString(file, name);
    ok = ok && WriteI32(file, static_cast<int32_t>(size()));
    for (Pattern* pattern : *this) {
        // The flag stands in front of the record because the reader must know which class to
        // create before it can read the piece.
        ok = ok && WriteI32(file, dynamic_cast<CurvedPattern*>(pattern) != nullptr ? 1 : 0);
        ok = ok && pattern->Write(file);
    }
    return ok;
}

void PatternList::AddPattern(Pattern* pattern, PatternEditor* editor)
{
    if (pattern == nullptr)
        return;
    Library& library = Library::Instance();
    // The document's own list is filled by the registration itself.
    if (this != &library.GetPatterns())
        push_back(pattern);
    library.AddPattern(pattern);
    pattern->PlusRefer();
    if (editor != nullptr)
        editor->AddChild(pattern);
}

bool PatternList::Load(FILE* file, uint32_t version, PatternEditor* editor, const QString& sourcePath,
                       uint32_t shapeIndexBase, std::vector<Fabric*>& newFabrics, int32_t fabricBase)
{
    // Any answer other than kAnswerYes keeps each piece's own fabric, which is also the state for
    // streams from 202 on, where the question is not asked.
    int answer = 1;
    if (version < kFirstSharedFabrics)
        answer = ShowMessageBox(QCoreApplication::translate("Pattern", "Do you want to remove redundant Fabrics?"), kMessageQuestion);

    const bool binary = version >= kFirstBinaryRecordsVersion;
    // A scratch list takes the size names, so this list keeps its own if a later piece turns out
    // to be damaged.
    PatternList sizes;
    uint32_t count = 0;
    if (binary) {
        if (version >= kFirstSizes && !ReadSizes(file, sizes))
            return RefuseSection("the size names are damaged");
        int32_t stored = 0;
        if (!ReadI32(file, stored) || stored < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(stored), kMinimumPatternBytes))
            return RefuseSection("the pattern count exceeds the stream");
        count = static_cast<uint32_t>(stored);
        ReportLoading(1);
    } else {
        const ScopedCNumericLocale cLocale;
        int stored = -1;
        if (std::fscanf(file, " PatternCount: %d", &stored) != 1 || stored < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(stored), kMinimumPatternBytes))
            return RefuseSection("the pattern count line is damaged");
        count = static_cast<uint32_t>(stored);
    }

    PatternSectionReading reading;
    for (uint32_t i = 0; i < count; ++i) {
        // The share of pieces already read, rounded down: with 8 pieces and i = 3 this is 0.375 *
        // 100 = 37.5, shown as 37.
        if (binary)
            ReportLoading(static_cast<int>(static_cast<float>(i) / static_cast<float>(count) * 100.0f));
        int32_t curved = 0;
        if (!binary) {
            const ScopedCNumericLocale cLocale;
            int number = 0;
            // The number only has to be present; it is not compared with i.
            if (std::fscanf(file, " Pattern[%d]", &number) != 1)
                return RefuseSection("a pattern heading is damaged");
            SkipLineEnd(file);
        } else if (version >= kFirstCurvedFlag && !ReadI32(file, curved)) {
            return RefuseSection("a curved flag is cut short");
        }
        // Text streams and binary ones before 221 carry no flag, so curved stays 0 and they give
        // plain pieces.
        std::unique_ptr<Pattern> pattern = curved != 0 ? std::make_unique<CurvedPattern>() : std::make_unique<Pattern>();
        Fabric* own = nullptr;
        if (version < kFirstSharedFabrics) {
            // The fabric has to be in place before Read, which loads the old material into the
            // piece's fabric and refuses a piece that has none.
            own = new Fabric(QString(), true, false, false);
            pattern->SetFabric(own);
        }
        const bool ok = pattern->Read(file, version, sourcePath, shapeIndexBase, fabricBase);
        if (own != nullptr) {
            if (ok)
                SettleOldFabric(*pattern, own, answer, newFabrics, reading);
            else
                reading.AddFabric(own);
        }
        // The piece goes to the reading even when its record failed. The reading then destroys the
        // piece before the fabric it refers to.
        reading.AddPattern(std::move(pattern));
        if (!ok)
            return RefuseSection("a pattern record is damaged");
    }
    if (binary)
        ReportLoading(100);

    if (binary && version >= kFirstSizes) {
        m_currentSizeIndex = sizes.GetCurrentSizeIndex();
        m_sizeNames = sizes.GetSizeNames();
    }
    // Marks where the new pieces begin, so that the conversion below leaves alone those that were
    // in the list before. With 5 pieces present and 3 loaded, it runs on indices 5 to 7.
    const size_t first = size();
    reading.Commit(*this, editor, newFabrics);
    if (version <= 57) {
        for (size_t i = first; i < size(); ++i)
            (*this)[i]->ConvertOldTexturePlacement();
    }
    return true;
}

size_t PatternList::LoadFromPacx(const std::vector<PacxPattern>& entries, PatternEditor* editor, float version)
{
    size_t added = 0;
    // Each instance becomes a piece of its own, sharing the outline, internal shapes, notches and
    // link marks of its entry. A piece that fails validation is reported and skipped without
    // stopping the others, so three instances with one invalid give a result of 2.
    for (const PacxPattern& entry : entries) {
        for (const PacxInstance& instance : entry.m_Instances) {
            auto pattern = std::make_unique<Pattern>();
            pattern->BuildFromPacx(entry, instance, editor, version);
            if (!pattern->Validate(true)) {
                pattern.reset();
                ShowInformationMessage(
                    QCoreApplication::translate("Pattern", "Failed to load - Invalid Shape. Pattern/InternalShape GID = ") +
                    QString::number(instance.m_GID) + QCoreApplication::translate("Pattern", " Pattern Name : ") +
                    instance.m_PatternName);
                continue;
            }
            AddPattern(pattern.release(), editor);
            ++added;
        }
    }
    return added;
}

}  // namespace Tandrel

#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/AmxLoader.h"
#include "Common/AmxMessageTally.h"
#include "Common/Dxf/DxfImporter.h"
#include "Common/MessageBox.h"
#include "Common/PromptSink.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Files/AmxPieceBuilder.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Files/PatternEditorAmxImport.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>
#include <utility>

namespace Tandrel {

namespace {

// Pieces a quarter turn lays out more narrowly than the usual five columns.
constexpr size_t kUsualColumns = 5;
// PACX documents carry graded sizes from this version on.
constexpr float kFirstGradedPacx = 2.0f;
// The quarter turns of the size choice.
constexpr int kTurnClockwise = 1;
constexpr int kTurnCounterClockwise = 2;

void SetImportPercent(int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetPercent(percent);
}

// The failure, the file, the reason when there is one, and the request.
QString LoadFailureText(const char* first, const QString& path, const char* reason = nullptr)
{
    QString text = QCoreApplication::translate("PatternEditor", first) + QLatin1Char('\n') + path + QLatin1Char('\n');
    if (reason != nullptr)
        text += QCoreApplication::translate("PatternEditor", reason) + QLatin1Char('\n');
    return text + QCoreApplication::translate(
                      "PatternEditor", "Please send the file to the project so that the problem can be looked at.");
}

// What a load appended to the editor's lists, from the first new positions on.
template <class List>
std::vector<typename List::value_type> TailFrom(const List& list, size_t first)
{
    return std::vector<typename List::value_type>(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
}

}  // namespace

PatternEditor::ImportedPieces::~ImportedPieces()
{
    // What was never handed to the editor goes with the read.
    for (SeamLinePair* seam : seams)
        delete seam;
    for (Pattern* pattern : patterns)
        delete pattern;
    for (Fabric* fabric : fabrics)
        delete fabric;
}

size_t PatternEditor::PacxColumnCount(size_t pieceCount, bool turned)
{
    if (!turned)
        return kUsualColumns;
    return pieceCount > 5 ? pieceCount / 4 : (pieceCount > 0 ? pieceCount - 1 : 0);
}

bool PatternEditor::LoadPatterns(uint32_t version, bool askSize, const QString& path, float, float, int32_t source,
                                 bool)
{
    return LoadPatterns(nullptr, static_cast<int32_t>(version), false, path, 1.0f, 0.0f, false, source, false,
                        askSize);
}

bool PatternEditor::ReadImportFile(int32_t source, const QString& path, float dxfScale, float particleDistance,
                                   bool dxfOption, bool askSize, ImportedPieces& imported)
{
    switch (source) {
    case kSourceDxf: return ReadDxfImportFile(path, dxfScale, dxfOption, imported);
    case kSourceAmx: return ReadAmxImportFile(path, particleDistance, imported);
    default: return ReadPacxImportFile(path, askSize, imported);
    }
}

bool PatternEditor::ReadDxfImportFile(const QString& path, float dxfScale, bool dxfOption, ImportedPieces& imported)
{
    auto importer = std::make_unique<DxfImporter>(dxfScale, dxfOption);
    SetImportPercent(30);
    bool read = importer->Load(path.toLocal8Bit().constData());
    if (read) {
        SetImportPercent(50);
        // A coordinate taken as 0 would move a vertex without a word.
        read = importer->BuildPieces();
    }
    if (!read) {
        ShowInformationMessage(LoadFailureText("Failed to Load DXF File.", path));
        return false;
    }
    // A drawing with nothing a piece could be made of would open as an empty
    // garment in place of the one the user had; a DXF-AAMA file whose pieces
    // have no outline, as a garment of stray base lines, without a word.
    // Other DXF files load their lines as base lines, and say so.
    const char* refusal = nullptr;
    if (!importer->HasUsablePiece())
        refusal = "The file holds no polyline or circle to make a piece of.";
    else if (!importer->HasNoOutlineLayers() && !importer->HasPieceOutline())
        refusal = "No piece of the file has an outline to become a pattern.";
    if (refusal != nullptr) {
        ShowInformationMessage(LoadFailureText("Failed to Load DXF File.", path, refusal));
        return false;
    }
    imported.dxf = std::move(importer);
    return true;
}

bool PatternEditor::ReadAmxImportFile(const QString& path, float particleDistance, ImportedPieces& imported)
{
    AmxLoader loader;
    SetImportPercent(20);
    // After the loader's own reason, the load failure as for DXF files.
    if (!loader.Load(path)) {
        ShowInformationMessage(LoadFailureText("Failed to Load AMX File.", path));
        return false;
    }
    // Such lines would open as pieces and holes of no area.
    if (loader.HasLinesWithoutEnds()) {
        ShowInformationMessage(LoadFailureText("Failed to Load AMX File.", path,
                                               "A line of the file holds fewer than two points."));
        return false;
    }
    if (MainFrameBase* frame = GetMainFrame())
        frame->RebuildSceneTree(static_cast<Element*>(nullptr));
    SetImportPercent(50);
    AmxMessageTally messages;
    const bool usableDistance = Pattern::IsValidMeshResolution(particleDistance);
    for (std::unique_ptr<Pattern>& piece : AmxPieceBuilder::BuildPieces(loader.Parts(), messages)) {
        if (usableDistance)
            piece->SetMeshResolution(particleDistance);
        imported.patterns.push_back(piece.release());
    }
    messages.Flush();
    PatternEditorAmxImport::TakeRecords(loader, imported.patterns, imported.seams);
    SetImportPercent(90);
    return true;
}

bool PatternEditor::ReadPacxImportFile(const QString& path, bool askSize, ImportedPieces& imported)
{
    // GIDs the program already handed out are renumbered in the new pieces.
    std::vector<uint32_t> reserved;
    if (MainFrameBase* frame = GetMainFrame())
        reserved = frame->GetPacxGids();
    PacxDocument document(this, reserved, false);
    const bool read = document.Read(path);
    // GIDs given later must not repeat those of the file.
    RaiseLastPacxGid(document.m_MaxGID);
    if (!read) {
        ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Failed to load PacX file"));
        // What was read still loads; nothing read is no load.
        if (document.m_Pieces.empty())
            return false;
    }
    return ImportPacxDocument(document, askSize, imported);
}

bool PatternEditor::ImportPacxDocument(PacxDocument& document, bool askSize, ImportedPieces& imported)
{
    size_t columns = PacxColumnCount(0, false);
    if (askSize && document.m_Version >= kFirstGradedPacx && !document.m_SizeNames.empty()) {
        QStringList names;
        for (const QString& name : document.m_SizeNames)
            names.push_back(name);
        int size = document.m_CurrentSizeIndex;
        int turn = 0;
        if (!GetPromptSink().ChooseSizeAndTurn(names, size, turn))
            return false;
        document.ApplySize(size);
        if (turn == kTurnClockwise || turn == kTurnCounterClockwise) {
            document.TurnQuarter(turn == kTurnClockwise);
            columns = PacxColumnCount(document.m_Pieces.size(), true);
        }
    }
    imported.sizeNames = document.m_SizeNames;
    imported.currentSizeIndex = document.m_CurrentSizeIndex;
    document.ApplyAvatar(true);
    for (std::unique_ptr<Pattern>& pattern : document.BuildPatterns(this))
        imported.patterns.push_back(pattern.release());
    PatternList laidOut;
    laidOut.assign(imported.patterns.begin(), imported.patterns.end());
    if (laidOut.AreMostlyOverlapping())
        laidOut.LayOutInRows(0, columns);
    laidOut.clear();
    return true;
}

bool PatternEditor::LoadPatterns(FILE* file, int32_t version, bool append, const QString& path, float dxfScale,
                                 float particleDistance, bool dxfOption, int32_t source, bool, bool askSize)
{
    if (source == kSourceGarment && file == nullptr)
        return false;
    Library& library = Library::Instance();
    const bool wasSynchronized = m_Synchronized;
    m_Synchronized = false;
    std::vector<ElementSelectionState> selectionBefore;
    if (append)
        library.CollectSelectionStates(selectionBefore);
    library.UnselectAll();

    // An import is read whole before the editor changes, so that a file that
    // cannot be read leaves the garment and its undo steps as they were.
    ImportedPieces imported;
    if (source != kSourceGarment &&
        !ReadImportFile(source, path, dxfScale, particleDistance, dxfOption, askSize, imported)) {
        m_Synchronized = wasSynchronized;
        if (MainFrameBase* frame = GetMainFrame())
            frame->RebuildSceneTree(static_cast<Element*>(nullptr));
        return false;
    }

    if (!append) {
        ClearAll();
        if (source != kSourceGarment)
            library.GetRecentFileInfo(Library::kRecentGarment).SetFile(path);
    } else {
        SetEditMode(ModeEditPattern);
        if (!wasSynchronized)
            library.Synchronize(false, false);
        m_Synchronized = false;
    }
    // A PACX document brings a garment of its own: the old cloth and the
    // sketches drawn over it go before its pieces come in.
    if (source == kSourcePacx) {
        MainFrameBase* frame = GetMainFrame();
        if (View3DBase* scene = frame != nullptr ? frame->GetScene3D() : nullptr)
            scene->ClearCloth();
    }

    auto depositBefore = std::make_unique<HierarchyDeposit>(this);
    const PatternList patternsBefore(m_Patterns);
    const SeamLinePairList seamsBefore(m_SeamLinePairs);
    const std::vector<SubLayer> subLayersBefore(m_subLayers);
    ElementVector<Fabric*> fabricsBefore;
    library.CopyFabricList(fabricsBefore);
    // The copy only lends the document's pointers.
    fabricsBefore.SetOwnsElements(false);
    const size_t firstPattern = m_Patterns.size();
    const size_t firstSeam = m_SeamLinePairs.size();
    const size_t firstSubLayer = m_subLayers.size();

    std::vector<Fabric*> newFabrics;
    if (source == kSourceGarment) {
        if (!ReadGarmentSection(file, version, path, append, newFabrics)) {
            m_Synchronized = wasSynchronized && append;
            return false;
        }
        // A garment file keeps each piece's mesh but not the outline
        // segments through which a seam finds its mesh vertices: without
        // them the cloth built from the file could not pull a seam closed
        // or keep a sewn one joined.
        if (m_SeamLinePairs.size() > firstSeam)
            PrepareLoadedGarment();
    } else {
        AdoptImported(imported, particleDistance, newFabrics);
    }

    auto depositAfter = std::make_unique<HierarchyDeposit>(this);
    PatternList addedPatterns;
    for (Pattern* pattern : TailFrom(m_Patterns, firstPattern))
        addedPatterns.push_back(pattern);
    const std::vector<SeamLinePair*> addedSeams = TailFrom(m_SeamLinePairs, firstSeam);
    const std::vector<SubLayer> addedSubLayers = TailFrom(m_subLayers, firstSubLayer);
    if (append) {
        for (Pattern* pattern : addedPatterns)
            pattern->Select();
    }

    // The editor keeps what a load brings until it is cleared, whether or
    // not a record can take the load back: a record deleted while applied
    // leaves its additions to the lists, which own nothing, so the clearing
    // would otherwise never let them go.
    for (Pattern* pattern : addedPatterns)
        m_RetiredPatterns.push_back(pattern);
    for (SeamLinePair* seam : addedSeams)
        m_RetiredSeamLinePairs.push_back(seam);
    for (Fabric* fabric : newFabrics) {
        m_RetiredFabrics.push_back(fabric);
        static_cast<Element*>(fabric)->PlusRefer();
    }
    if (source == kSourceGarment && !append) {
        MarkSynchronized();
        m_SavedUndoPosition = m_curStackPos;
        // The opened garment stays linked to its cloth when the designer
        // had the link on.
        m_Synchronized = wasSynchronized;
    } else {
        std::vector<ElementSelectionState> selectionAfter;
        library.CollectSelectionStates(selectionAfter);
        // A garment appended in step with its own cloth counts as synchronised.
        m_Synchronized = source == kSourceGarment;
        auto* record = new UnReChangePatternAndSeamListAndFabric(
            this, depositBefore.release(), depositAfter.release(), patternsBefore, seamsBefore, subLayersBefore,
            fabricsBefore, addedPatterns, addedSeams, addedSubLayers, newFabrics, false, std::move(selectionBefore),
            std::move(selectionAfter));
        m_Synchronized = false;
        PushUndo(record);
        if (source == kSourceGarment) {
            MarkSynchronized();
            m_Synchronized = true;
        } else {
            if (!append)
                m_SavedUndoPosition = m_curStackPos;
            m_Synchronized = wasSynchronized;
            if (wasSynchronized)
                library.Synchronize(false, false);
            AddDisplayFlags(kShowBaseLines | kShowBaseLineMarks);
            ZoomToAllPatterns();
        }
    }
    addedPatterns.clear();

    for (Fabric* fabric : library.GetFabricLibrary()) {
        if (fabric != nullptr)
            fabric->UpdateThumbnail();
    }
    if (MainFrameBase* frame = GetMainFrame())
        frame->RebuildFabricList();
    return true;
}

void PatternEditor::AdoptImported(ImportedPieces& imported, float particleDistance, std::vector<Fabric*>& newFabrics)
{
    Library& library = Library::Instance();
    if (imported.dxf) {
        const size_t first = m_Patterns.size();
        m_Patterns.CreateFromDxf(this, *imported.dxf, first);
        imported.dxf.reset();
        if (Pattern::IsValidMeshResolution(particleDistance)) {
            for (size_t i = first; i < m_Patterns.size(); ++i)
                m_Patterns[i]->SetMeshResolution(particleDistance);
        }
    }
    for (Fabric* fabric : imported.fabrics) {
        library.AddFabric(fabric, false);
        newFabrics.push_back(fabric);
    }
    imported.fabrics.clear();
    for (Pattern* pattern : imported.patterns) {
        m_Patterns.push_back(pattern);
        library.AddPattern(pattern);
        pattern->PlusRefer();
        AddChild(pattern);
    }
    imported.patterns.clear();
    for (SeamLinePair* seam : imported.seams)
        m_SeamLinePairs.AddPair(seam);
    imported.seams.clear();
    m_subLayers.insert(m_subLayers.end(), imported.subLayers.begin(), imported.subLayers.end());
    if (!imported.sizeNames.empty()) {
        std::vector<QString> names = m_Patterns.GetSizeNames();
        names.insert(names.end(), imported.sizeNames.begin(), imported.sizeNames.end());
        m_Patterns.SetSizeNames(names);
        m_Patterns.SetCurrentSizeIndex(imported.currentSizeIndex);
    }
    m_Patterns.UpdateIndices();
}

}  // namespace Tandrel

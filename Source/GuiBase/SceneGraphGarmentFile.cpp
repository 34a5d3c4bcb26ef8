// Reading garment files of every container form and stream version.
#include "GuiBase/SceneGraph.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/ClothFileInfo.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/ScopedTempFolder.h"
#include "Common/TRProgressManager.h"
#include "Common/ZipUtility.h"
#include "Ingredient/AnimationController.h"
#include "Ingredient/ArticulatedBodyAnimation.h"
#include "GuiBase/GarmentLoadOptions.h"
#include "GuiBase/GarmentStreamHeader.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Files/GarmentSectionMark.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Editor/SketchEditor.h"

#include <QByteArray>
#include <QFile>
#include <cctype>
#include <cstdio>
#include <memory>

namespace Tandrel {

namespace {

// Version gates of the garment body.
constexpr int32_t kLastSolverTagVersion = 49;
// A version 42 stream brings up the notice about arranging the patterns again and rebuilds its
// render node without the reset flag; version 43 skips the notice and passes the flag as true.
constexpr int32_t kFirstArrangementResetVersion = 43;
// Streams below this version end with the cloth part, so neither the probe nor the load looks for
// sketches in them.
constexpr int32_t kFirstSketchVersion = 77;
// For an older stream the probe reads no fabric block, and the patterns load with an empty list of
// new fabrics.
constexpr int32_t kFirstFabricBlockVersion = 202;
constexpr int32_t kFirstSubLayerVersion = 94;
// Used only to check a sub layer count against the file before the loop starts: 100 records stand
// for 900 bytes.
constexpr uint64_t kSubLayerRecordBytes = 9;
// The shortest sketch record: a name, its counts and the 64-byte camera.
constexpr uint64_t kMinimumSketchRecordBytes = 4 + 16 + 64;

// Shown when the probe refuses the body and also when the pattern read after it fails, so both
// cases look the same to the user.
const char kCorruptMessage[] = "Failed to load - Corrupted File.";

// Does nothing when the library has no progress manager, so the load also runs without a progress
// display.
void ShowLoadProgress(const QString& text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(text, percent);
}

// The line old streams carry before the solver state. The text sections
// before it are read by number and leave their last line end (and any
// blank lines) unread, so white space ahead of the tag is passed over.
bool SkipSolverTag(FILE* file, int32_t version)
{
    // Version 50 returns here without taking a byte, because the next byte already belongs to the
    // solver state; version 49 and older must go on to find the tag.
    if (version > kLastSolverTagVersion)
        return true;
    // The character stays an int: EOF keeps apart from a byte of 0xFF, and isspace accepts only
    // EOF or values in the unsigned char range, which is what getc returns.
    int c = std::getc(file);
    while (c != EOF && std::isspace(c) != 0)
        c = std::getc(file);
    // The character that ended the loop is the first of the tag, so it goes back for the line read
    // to see the tag whole. One pushed-back character is as much as C guarantees.
    if (c == EOF || std::ungetc(c, file) == EOF)
        return false;
    QByteArray line;
    // Trimming drops a carriage return or trailing blanks; otherwise the line must match the tag
    // exactly, upper and lower case included.
    return GarmentStreamHeader::ReadTextLine(file, line) && line.trimmed() == "DeforTandrel";
}

// The lists a section read added after the mark.
struct GarmentAdditions {
    PatternList patterns;
    SeamLinePairList seams;
    std::vector<SubLayer> subLayers;
};

// Relies on a load appending to the end of the editor's lists, so everything from the mark's index
// on is new. With a first pattern of 5 and 8 patterns now in the list, entries 5, 6 and 7 are
// returned. The pattern entries are pointers to the editor's own objects, not copies of them.
GarmentAdditions CollectAdditions(PatternEditor& editor, const GarmentSectionMark& mark)
{
    GarmentAdditions out;
    const PatternList& patterns = editor.GetPatterns();
    for (size_t i = mark.GetFirstPattern(); i < patterns.size(); ++i)
        out.patterns.push_back(patterns[i]);
    const SeamLinePairList& seams = editor.GetSeamLinePairs();
    for (size_t i = mark.GetFirstSeam(); i < seams.size(); ++i)
        out.seams.push_back(seams[i]);
    const std::vector<SubLayer>& subLayers = editor.GetSubLayers();
    // The mark's index must not exceed the current size, since the range is formed by iterator
    // arithmetic and has no loop condition to stop it.
    out.subLayers.assign(subLayers.begin() + static_cast<std::ptrdiff_t>(mark.GetFirstSubLayer()), subLayers.end());
    return out;
}

// The sketch section read aside and dropped.
bool ProbeSketches(FILE* file, int32_t version, Camera* camera)
{
    // The sign is tested before the cast, as -1 would turn into a huge unsigned number. The
    // plausibility test then stops a damaged count before the loop builds editors for records the
    // file cannot hold.
    int32_t count = 0;
    if (!ReadI32(file, count) || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumSketchRecordBytes))
        return false;
    const int mode = Library::Instance().GetEditMode();
    for (int32_t i = 0; i < count; ++i) {
        // A local editor takes in each record and is gone before the next, so no sketch reaches
        // the library; only the file position and the result of the read matter.
        SketchEditor sketch(camera, mode);
        if (!sketch.Read(file, static_cast<uint32_t>(version)))
            return false;
    }
    // The number after the sketches is read just to prove that it is there; its value is not used.
    int32_t active = 0;
    return ReadI32(file, active);
}

// Holds back the boxes of the trial read: the read that follows shows them
// (and asks its questions) once. Fatal errors still go out.
class QuietProbeSink : public MessageSink {
public:
    // The current sink is remembered before this one takes its place. Sinks must therefore be
    // released in the reverse order of their creation, or the wrong one is put back.
    QuietProbeSink() : m_previous(GetMessageSink()) { SetMessageSink(this); }
    ~QuietProbeSink() override { SetMessageSink(m_previous); }
    // A copy would restore the previous sink a second time when it is destroyed, so copying is
    // ruled out.
    QuietProbeSink(const QuietProbeSink&) = delete;
    QuietProbeSink& operator=(const QuietProbeSink&) = delete;

    // Returns the close code for the kind of box at once, so code that asks a question during the
    // probe goes on without waiting for a user.
    int ShowMessageBox(const QString&, int kind, const QString&) override { return MessageBoxCloseCode(kind); }
    void ShowFatalErrorAndQuit(const QString& text) override
    {
        if (m_previous != nullptr)
            m_previous->ShowFatalErrorAndQuit(text);
    }

private:
    // Not owned, and may be null; then a fatal error raised during the probe is dropped.
    MessageSink* m_previous;
};

// Reads the whole body after the header as the load would, then takes out
// again everything it added: true when every section reads.
bool ProbeGarmentBody(FILE* file, int32_t version, PatternEditor& editor, Camera* camera, const QString& sourcePath)
{
    // Declared first and so destroyed last: boxes stay held back through the removal of the
    // additions and the end of the mark.
    const QuietProbeSink quiet;
    Library& library = Library::Instance();
    QString folder;
    GetFolderOfFile(sourcePath, folder);
    // Must be taken before the first section is read, because it is what later tells the garment
    // already in the editor from the one being tried.
    GarmentSectionMark mark(editor);
    std::vector<Fabric*> newFabrics;
    // The number of fabrics before the read goes along with the new ones to the fabric and pattern
    // readers. With 12 fabrics in the library it starts as 12.
    int firstFabric = library.GetFabricCount();
    bool ok = version < kFirstFabricBlockVersion ||
              library.ReadFabrics(file, folder, version, newFabrics, firstFabric, true);

    // Counted before the patterns load, so the seam reader gets the number of children the editor
    // had without the patterns of this stream.
    const auto firstChild = static_cast<uint32_t>(editor.GetChildren().size());
    // The sections follow each other without a gap, and each read starts where the last one
    // stopped. The chain ends at the first failure because the file position means nothing after
    // it.
    ok = ok &&
         editor.GetPatterns().Load(file, static_cast<uint32_t>(version), &editor, sourcePath, 0, newFabrics,
                                   firstFabric) &&
         editor.GetSeamLinePairs().Read(file, static_cast<uint32_t>(version), &editor, firstChild, 0, sourcePath);
    // Collected here and not in the editor, which is why the cloth setup below gets this list and
    // not the one in the collected additions.
    std::vector<SubLayer> subLayers;
    if (ok && version >= kFirstSubLayerVersion) {
        int32_t count = 0;
        ok = ReadI32(file, count) && count >= 0 &&
             IsPlausibleCount(file, static_cast<uint64_t>(count), kSubLayerRecordBytes);
        // The patterns of this stream begin at this index of the editor's list: 0 in an empty
        // editor, 5 if five pieces were there. Each record gets it as the base for looking up its
        // two pieces.
        const auto base = static_cast<uint32_t>(mark.GetFirstPattern());
        for (int32_t i = 0; ok && i < count; ++i) {
            const SubLayer subLayer(file, editor.GetPatterns(), base);
            // A record that names the same piece as upper and lower is refused too. It is still
            // pushed, but ok then ends the loop and keeps the list from being used.
            ok = subLayer.IsValid() && subLayer.GetUpper() != subLayer.GetLower();
            subLayers.push_back(subLayer);
        }
    }
    ok = ok && SkipSolverTag(file, version);
    if (ok) {
        // Held while the cloth part is read: a fabric no piece uses would
        // otherwise be purged when the probing controller lets go.
        for (Fabric* fabric : newFabrics)
            static_cast<Element*>(fabric)->PlusRefer();
        {
            // The inner block ends the life of the probing controller before the references are
            // given back below. Released in the other order, the fabrics would have lost their
            // hold by the time it lets go.
            GarmentAdditions added = CollectAdditions(editor, mark);
            ClothController probe;
            bool sizesMissing = false;
            ok = probe.SetupFromGarmentFile(file, version, {}, added.patterns, added.seams, subLayers,
                                            library.GetSimulationProperties().GetProperties(),
                                            library.GetKeptClothDisplayState(), false, sizesMissing);
        }
        // Matches the loop above one for one and runs whether or not the cloth part was read, so
        // no fabric keeps an extra reference.
        for (Fabric* fabric : newFabrics)
            static_cast<Element*>(fabric)->MinusRefer();
    }
    ok = ok && (version < kFirstSketchVersion || ProbeSketches(file, version, camera));
    // Reached on success and on failure alike, as nothing above returns early. A return added
    // before this line would leave half a garment in the editor.
    mark.TakeOutAdditions(newFabrics);
    return ok;
}

// The stream of an unpacked container and the pose beside it.
struct GarmentStream {
    QString streamPath;
    // Stays empty unless a zip holds a .pos member, and the pose step at the end of the load is
    // then left out.
    QString posePath;
    bool textVersion = false;
    bool temporary = false;  // the stream file is ours to delete
};

// Picks the message by the first two bytes: PK for a zip, 1F 8B for gzip. An unreadable file gets
// the general message, and any other signature shows none from here.
void ShowUnpackFailure(const QString& path)
{
    char signature[2] = {0, 0};
    if (!ReadFileSignature(path, signature)) {
        ShowInformationMessage(QStringLiteral("Failed to load file"));
    } else if (signature[0] == 'P' && signature[1] == 'K') {
        ShowInformationMessage(QStringLiteral("Failed to load ZPac file"));
    } else if (static_cast<unsigned char>(signature[0]) == 0x1F && static_cast<unsigned char>(signature[1]) == 0x8B) {
        // The bytes were compared as unsigned because plain char may be signed: 0x8B would then
        // read as -117 and never equal 139.
        ShowInformationMessage(QStringLiteral("Failed to load Pac file"));
    }
}

}  // namespace

// Packs the separate flags into the options and hands over to the overload below. The unnamed flag
// has no effect, and probeOnly keeps its default.
bool SceneGraph::LoadGarment(const QString& path, PatternEditor* editor, bool merge,
                             std::vector<ClothFileInfo>* history, QString* infoText, bool loadPose,
                             bool poseTypeFixed, bool, bool forgetPath)
{
    GarmentLoadOptions options;
    options.merge = merge;
    options.loadPose = loadPose;
    options.poseTypeFixed = poseTypeFixed;
    options.forgetPath = forgetPath;
    return LoadGarment(path, editor, history, infoText, options);
}

// Works in two passes over one open file: a trial read that is taken out again, then a rewind and
// the real read. Until the trial succeeds the garment in the editor stays, so a damaged file costs
// the user nothing. With probeOnly the work ends after the first pass.
bool SceneGraph::LoadGarment(const QString& path, PatternEditor* editor, std::vector<ClothFileInfo>* history,
                             QString* infoText, const GarmentLoadOptions& options)
{
    const bool merge = options.merge;
    const bool loadPose = options.loadPose;
    const bool poseTypeFixed = options.poseTypeFixed;
    const bool forgetPath = options.forgetPath;
    // Nothing is ever written beside the file: every temporary goes into
    // private folders that are removed again.
    ScopedTempFolder work;
    if (!work.IsValid()) {
        ShowInformationMessage(QStringLiteral("Failed to load file"));
        return false;
    }
    // Unpacking works on source, which becomes a temporary copy if the file has a header of its
    // own. The recent file entry and the member names keep going by path.
    QString source = path;
    FileHeader header(path, kHeaderAccessQFile);
    if (header.IsValid()) {
        QByteArray body;
        source = work.GetPath() + GetFileNameFromPath(path);
        QFile bodyFile(source);
        if (!header.ReadBody(body) || !bodyFile.open(QIODevice::WriteOnly) ||
            bodyFile.write(body) != body.size() || !bodyFile.flush()) {
            // A garment container cut short says so, as its damaged archive would.
            ShowInformationMessage(header.GetType() == kFileTypeZPAC ? QStringLiteral("Failed to load ZPac file")
                                                                     : QStringLiteral("Failed to load file"));
            return false;
        }
        // Closed before unpacking, which opens the same file again by name; the flush above has
        // already shown whether all bytes could be written.
        bodyFile.close();
    }
    if (editor == nullptr)
        return false;
    if (!options.probeOnly)
        BeforeActionReset();
    ShowLoadProgress(QStringLiteral("Loading Cloth"), 1);

    int kind = kContainerPlain;
    QStringList members;
    QString extractFolder;
    const QString gunzipTarget = work.GetPath() + GetFileNameFromPath(path) + QStringLiteral(".tmp");
    const bool unpacked = UnpackFileBySignature(source, gunzipTarget, kind, members, extractFolder, true);
    // Takes charge of the zip's folder before the result is checked, so a failed unpacking is
    // cleaned up as well.
    ScopedTempFolder extracted(kind == kContainerZip ? extractFolder : QString());
    if (!unpacked) {
        ShowUnpackFailure(source);
        return false;
    }
    GarmentStream stream;
    stream.streamPath = source;
    if (kind == kContainerGzip) {
        stream.streamPath = gunzipTarget;
        stream.textVersion = true;
    } else if (kind == kContainerZip) {
        // A zip has no stream until a .pac member turns up. Without one the path stays empty, no
        // file is opened and the ZPac message follows; with several, the last one listed counts.
        stream.streamPath.clear();
        for (const QString& member : members) {
            if (member.endsWith(QLatin1String(".pac"), Qt::CaseInsensitive))
                stream.streamPath = member;
            else if (member.endsWith(QLatin1String(".pos"), Qt::CaseInsensitive))
                stream.posePath = member;
        }
    }
    // Declared after both folder guards, so on an early return the file closes before its folder
    // is removed. The deleter is not run on a null pointer.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(
        stream.streamPath.isEmpty() ? nullptr : OpenFileByMode(stream.streamPath, "rb"), std::fclose);
    if (file == nullptr) {
        ShowInformationMessage(QStringLiteral("Failed to load ZPac file"));
        return false;
    }

    GarmentStreamHeader garment;
    if (!garment.Read(file.get(), stream.textVersion))
        return false;
    const int32_t version = garment.m_version;
    // Where the garment's pictures are found: the unpacked container's
    // folder, else beside the file.
    const QString sourcePath =
        kind == kContainerZip ? extractFolder + GetFileNameFromPath(path) : path;
    // Marks where the body begins, so that the real read starts at the same byte as the trial. The
    // seek back also clears an end-of-file state left by the trial.
    const long bodyStart = std::ftell(file.get());
    if (bodyStart < 0 || !ProbeGarmentBody(file.get(), version, *editor, GetCamera(), sourcePath) ||
        std::fseek(file.get(), bodyStart, SEEK_SET) != 0) {
        ShowInformationMessage(QString::fromLatin1(kCorruptMessage));
        return false;
    }
    if (options.probeOnly)
        return true;
    if (version < kFirstArrangementResetVersion)
        ShowInformationNotice(QStringLiteral(
            "This file was created in very initial version. For safety drape again patterns using \"Initilalize "
            "Pattern Arrangement\" function if they include inner shapes like pockets or buttons."));

    // The whole stream reads: from here on the garment changes.
    if (history != nullptr)
        *history = garment.m_history;
    if (infoText != nullptr)
        *infoText = garment.m_infoText;
    Library& library = Library::Instance();
    // Taken after the trial has removed its additions, so in a merge it separates the old pieces
    // from those the next read adds.
    GarmentSectionMark mark(*editor);
    // Copied by value now, because a replacing load removes the controller that holds this list
    // before the new cloth needs it.
    const std::vector<Mesh*> colliders = library.GetClothController() != nullptr
                                             ? library.GetClothController()->GetColliders()
                                             : CollectColliders();
    if (!editor->LoadPatterns(file.get(), version, merge, sourcePath, 1.0f, 0.0f, false, 0, false, false)) {
        ShowInformationMessage(QString::fromLatin1(kCorruptMessage));
        return false;
    }
    if (!merge)
        editor->SetGarmentState(garment.m_state);
    BeforeActionReset();
    ShowLoadProgress(QStringLiteral("Loading Cloth"), 40);
    // The result can be ignored, since the trial already found the tag here; the call only moves
    // the file on to the solver state.
    SkipSolverTag(file.get(), version);

    // A replacing read drops the old cloth with the old garment.
    ClothController* existing = library.GetClothController();
    bool sizesMissing = false;
    bool ok = true;
    const bool rebuildWithReset = version >= kFirstArrangementResetVersion;
    // A merge into a scene without cloth takes the other branch, which builds a controller from
    // the editor's whole lists.
    if (merge && existing != nullptr) {
        library.GetMotionController().Reset();
        const GarmentAdditions added = CollectAdditions(*editor, mark);
        ClothController addition;
        ok = addition.SetupFromGarmentFile(file.get(), version, colliders, added.patterns, added.seams,
                                           added.subLayers, library.GetSimulationProperties().GetProperties(),
                                           *existing, false, sizesMissing);
        ShowLoadProgress(QStringLiteral("Loading Cloth"), 70);
        // The existing controller takes over the new pieces and each pattern is pointed at it,
        // because the controller that read them lasts only to the end of this block.
        existing->AppendGarment(added.patterns, added.seams, added.subLayers);
        for (Pattern* pattern : added.patterns)
            pattern->SetClothController(existing);
        existing->RebuildRenderTransformer(rebuildWithReset);
        if (Transformer3D* node = existing->GetRenderTransformer(); node != nullptr && node->GetParent() == nullptr)
            GetRoot()->AddChild(node);
        // Sketches are read only if the cloth part came through, since otherwise the file does not
        // stand at their section.
        ok = ok && (version < kFirstSketchVersion || library.ReadSketchEditors(file.get(), version, GetCamera(), true));
    } else {
        library.RemoveController(existing);
        const ClothControllerDisplayState& kept = library.GetKeptClothDisplayState();
        if (!editor->GetPatterns().empty()) {
            auto* cloth = new ClothController(editor->GetPatterns(), editor->GetSeamLinePairs(),
                                              editor->GetSubLayers(), colliders, kept);
            ok = cloth->SetupFromGarmentFile(file.get(), version, colliders, editor->GetPatterns(),
                                             editor->GetSeamLinePairs(), editor->GetSubLayers(),
                                             library.GetSimulationProperties().GetProperties(), kept, true, sizesMissing);
            library.AddController(cloth);
            GetRoot()->AttachController(cloth);
            ShowLoadProgress(QStringLiteral("Loading Cloth"), 70);
            cloth->RebuildRenderTransformer(rebuildWithReset);
            if (Transformer3D* node = cloth->GetRenderTransformer(); node != nullptr && node->GetParent() == nullptr)
                GetRoot()->AddChild(node);
            // A map mode is stored as its distance from the stress mode, so stress gives 0, strain
            // 1 and fit 2.
            const int32_t mode = kept.GetDisplayMode();
            // The map the garment was saved showing is the one the map
            // settings show: stress, strain and fit in the modes' order.
            if (ClothControllerDisplayState::IsMapMode(mode))
                library.GetMapDisplaySettings().m_mapKind = mode - ClothControllerDisplayState::kModeStressMap;
        } else {
            // No cloth to build; its section is passed over to reach the
            // sketches.
            ClothController passOver;
            ok = passOver.SetupFromGarmentFile(file.get(), version, {}, PatternList(), SeamLinePairList(), {},
                                               library.GetSimulationProperties().GetProperties(), kept, false,
                                               sizesMissing);
        }
        // An old stream brings no sketches to replace the present ones, so a replacing load
        // deletes them here and a merge keeps them.
        if (version < kFirstSketchVersion) {
            if (!merge)
                library.DeleteAllSketchEditors();
        } else {
            ok = ok && library.ReadSketchEditors(file.get(), version, GetCamera(), merge);
        }
    }
    // The garment has changed by now and cannot be put back, so a mismatch is only logged and the
    // load runs to its end.
    if (!ok)
        std::fprintf(stderr, "SceneGraph::LoadGarment: a section read differently the second time\n");
    if (sizesMissing && library.GetAvatar().IsLoaded())
        ShowInformationMessage(QStringLiteral(
            "Can't fit the garment to the avatar since the Avatar Size Data is not loaded. Please load the Avatar "
            "Size Data first to fit the garment."));
    ShowLoadProgress(QStringLiteral("Loading Cloth"), 90);
    // The text NULL stands for no file in these records. After a merge the entry still names the
    // garment that was there first.
    if (!merge)
        library.GetRecentFileInfo(Library::kRecentGarment).SetFile(forgetPath ? QStringLiteral("NULL") : path);
    // Asked for again, because the controller found before the read may have been replaced above.
    if (ClothController* cloth = library.GetClothController())
        cloth->InvalidateCloth();

    MainFrameBase* frame = library.GetMainFrame();
    Avatar& avatar = library.GetAvatar();
    if (!stream.posePath.isEmpty() && avatar.IsLoaded() && loadPose) {
        // A fixed pose type, or a missing main window, means type 0. Otherwise the window supplies
        // the type, and 2 or more leaves the avatar's pose alone.
        const int loadType = poseTypeFixed ? 0 : (frame != nullptr ? frame->LoadPose(stream.posePath, false) : 0);
        if (loadType < 2) {
            library.GetRecentFileInfo(Library::kRecentPose).SetFile(stream.posePath);
            avatar.LoadPoseFile(stream.posePath, false, false, loadType, false);
        }
    }
    // The pictures of a zip stay where the loaded fabrics found them; the
    // stream and the pose go.
    if (!stream.posePath.isEmpty())
        RemoveFile(stream.posePath);
    if (kind == kContainerZip) {
        RemoveFile(stream.streamPath);
        // Lets the folder with the pictures outlive this call. Only a completed load gets here, so
        // each earlier return still removes the folder.
        extracted.Keep();
    }
    if (frame != nullptr)
        frame->RebuildFabricList();
    ShowLoadProgress(QStringLiteral("Completed"), 100);
    return true;
}

}  // namespace Tandrel

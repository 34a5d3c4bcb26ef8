// Reading garment files of every container form and stream version.
#include "Document/GarmentOpening.h"

#include "Avatar/Avatar.h"
#include "Common/ClothFileInfo.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/ScopedTempFolder.h"
#include "Common/TRProgressManager.h"
#include "Common/ZipUtility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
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
// Used twice in ReadPatterns: streams below 43 bring up the arrangement notice, and streams from
// 43 on set rebuildWithReset for the cloth read.
constexpr int32_t kFirstArrangementResetVersion = 43;
constexpr int32_t kFirstSketchVersion = 77;
constexpr int32_t kFirstFabricBlockVersion = 202;
constexpr int32_t kFirstSubLayerVersion = 94;
// Multiplied by the stored count in IsPlausibleCount, so that a damaged count is turned down
// before the loop starts reading records.
constexpr uint64_t kSubLayerRecordBytes = 9;
// The shortest sketch record: a name, its counts and the 64-byte camera.
constexpr uint64_t kMinimumSketchRecordBytes = 4 + 16 + 64;

const char kCorruptMessage[] = "Failed to load - Corrupted File.";

void ShowLoadProgress(const QString& text, int percent)
{
    // Without a progress manager the report is dropped, so callers need no check of their own.
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(text, percent);
}

// The line old streams carry before the solver state. The text sections
// before it are read by number and leave their last line end (and any
// blank lines) unread, so white space ahead of the tag is passed over.
bool SkipSolverTag(FILE* file, int32_t version)
{
    // Streams from version 50 on carry no tag; the position stays where it is and the caller reads
    // on.
    if (version > kLastSolverTagVersion)
        return true;
    int c = std::getc(file);
    while (c != EOF && std::isspace(c) != 0)
        c = std::getc(file);
    // The first character that is not white space belongs to the tag, so it is put back for
    // ReadTextLine. With "\n\n DeforTandrel" the loop stops at "D", and without the ungetc the
    // line would read "eforTandrel" and fail the comparison.
    if (c == EOF || std::ungetc(c, file) == EOF)
        return false;
    QByteArray line;
    return GarmentStreamHeader::ReadTextLine(file, line) && line.trimmed() == "DeforTandrel";
}

// The lists a section read added after the mark.
struct GarmentAdditions {
    PatternList patterns;
    SeamLinePairList seams;
    std::vector<SubLayer> subLayers;
};

// Relies on a read appending to the editor's lists: whatever lies at or after the mark's index is
// new. With 5 patterns at the mark and 8 now, patterns 5, 6 and 7 are collected. The editor's own
// lists stay as they are.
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
    out.subLayers.assign(subLayers.begin() + static_cast<std::ptrdiff_t>(mark.GetFirstSubLayer()), subLayers.end());
    return out;
}

// The sketch section read aside and dropped.
bool ProbeSketches(FILE* file, int32_t version, Camera* camera)
{
    // A negative count is refused before the cast to uint64_t, which would turn -1 into a huge
    // number. The minimum record is 4 + 16 + 64 = 84 bytes, so a count of 100 stands for at least
    // 8400 bytes.
    int32_t count = 0;
    if (!ReadI32(file, count) || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumSketchRecordBytes))
        return false;
    const int mode = Library::Instance().GetEditMode();
    for (int32_t i = 0; i < count; ++i) {
        // A local editor that ends with each pass, so the sketches read here do not join the
        // library's own sketch editors.
        SketchEditor sketch(camera, mode);
        if (!sketch.Read(file, static_cast<uint32_t>(version)))
            return false;
    }
    // The number after the records is part of the section: its value is dropped, but a stream that
    // ends before it fails the probe.
    int32_t active = 0;
    return ReadI32(file, active);
}

// Holds back the boxes of the trial read: the read that follows shows them
// (and asks its questions) once. Fatal errors still go out.
class QuietProbeSink : public MessageSink {
public:
    // m_previous must be fetched before SetMessageSink replaces it; the destructor puts that sink
    // back, so these objects have to end in the reverse order of their making.
    QuietProbeSink() : m_previous(GetMessageSink()) { SetMessageSink(this); }
    ~QuietProbeSink() override { SetMessageSink(m_previous); }
    QuietProbeSink(const QuietProbeSink&) = delete;
    QuietProbeSink& operator=(const QuietProbeSink&) = delete;

    // Answers at once with the close code for this kind of box, so code that asks a question
    // during the trial read goes on without a user.
    int ShowMessageBox(const QString&, int kind, const QString&) override { return MessageBoxCloseCode(kind); }
    void ShowFatalErrorAndQuit(const QString& text) override
    {
        if (m_previous != nullptr)
            m_previous->ShowFatalErrorAndQuit(text);
    }

private:
    MessageSink* m_previous;
};

// Reads the whole body after the header as the load would, then takes out
// again everything it added: true when every section reads.
bool ProbeGarmentBody(FILE* file, int32_t version, PatternEditor& editor, Camera* camera, const QString& sourcePath)
{
    // Declared first and therefore destroyed last: the boxes stay held back until the additions
    // have been taken out again.
    const QuietProbeSink quiet;
    Library& library = Library::Instance();
    QString folder;
    GetFolderOfFile(sourcePath, folder);
    // Must be made before the first section is read, since it marks where the editor's existing
    // content ends.
    GarmentSectionMark mark(editor);
    std::vector<Fabric*> newFabrics;
    int firstFabric = library.GetFabricCount();
    // From here on each section is read only while ok holds. The sections follow one another
    // without an index, so after a failed one the position of the next is unknown.
    bool ok = version < kFirstFabricBlockVersion ||
              library.ReadFabrics(file, folder, version, newFabrics, firstFabric, true);

    // Counted before the patterns load, so it is the number of children the editor had without
    // this stream; the seam read receives it as its base.
    const auto firstChild = static_cast<uint32_t>(editor.GetChildren().size());
    ok = ok &&
         editor.GetPatterns().Load(file, static_cast<uint32_t>(version), &editor, sourcePath, 0, newFabrics,
                                   firstFabric) &&
         editor.GetSeamLinePairs().Read(file, static_cast<uint32_t>(version), &editor, firstChild, 0, sourcePath);
    // The trial keeps its sub layers in this local list and hands them to the cloth probe
    // directly, instead of the subLayers member that CollectAdditions fills from the editor.
    std::vector<SubLayer> subLayers;
    if (ok && version >= kFirstSubLayerVersion) {
        int32_t count = 0;
        ok = ReadI32(file, count) && count >= 0 &&
             IsPlausibleCount(file, static_cast<uint64_t>(count), kSubLayerRecordBytes);
        const auto base = static_cast<uint32_t>(mark.GetFirstPattern());
        for (int32_t i = 0; ok && i < count; ++i) {
            const SubLayer subLayer(file, editor.GetPatterns(), base);
            // A sub layer whose upper and lower piece are the same is treated as damage, and ok
            // then ends the loop.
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
            // The inner block destroys these lists before the fabric references are given back and
            // before the mark takes the additions out.
            GarmentAdditions added = CollectAdditions(editor, mark);
            ok = ClothDriver::Instance().ProbeGarmentCloth(file, version, added.patterns, added.seams, subLayers);
        }
        for (Fabric* fabric : newFabrics)
            static_cast<Element*>(fabric)->MinusRefer();
    }
    ok = ok && (version < kFirstSketchVersion || ProbeSketches(file, version, camera));
    // Has to run on success and on failure alike, which is why the sections above clear ok instead
    // of returning early. An early return would leave half a garment in the editor.
    mark.TakeOutAdditions(newFabrics);
    return ok;
}

void ShowUnpackFailure(const QString& path)
{
    // Plain char may be signed: 0x8B would then compare as -117 and not match, hence the casts to
    // unsigned char in the gzip test below.
    char signature[2] = {0, 0};
    if (!ReadFileSignature(path, signature)) {
        ShowInformationMessage(QStringLiteral("Failed to load file"));
    } else if (signature[0] == 'P' && signature[1] == 'K') {
        ShowInformationMessage(QStringLiteral("Failed to load ZPac file"));
    } else if (static_cast<unsigned char>(signature[0]) == 0x1F && static_cast<unsigned char>(signature[1]) == 0x8B) {
        ShowInformationMessage(QStringLiteral("Failed to load Pac file"));
    }
}

}  // namespace

bool SceneGraph::LoadGarment(const QString& path, PatternEditor* editor, bool merge,
                             std::vector<ClothFileInfo>* history, QString* infoText, bool loadPose,
                             bool poseTypeFixed, bool, bool forgetPath)
{
    // The unnamed bool parameter has no effect, and options not set here, such as probeOnly, keep
    // their defaults.
    GarmentLoadOptions options;
    options.merge = merge;
    options.loadPose = loadPose;
    options.poseTypeFixed = poseTypeFixed;
    options.forgetPath = forgetPath;
    return LoadGarment(path, editor, history, infoText, options);
}

bool SceneGraph::LoadGarment(const QString& path, PatternEditor* editor, std::vector<ClothFileInfo>* history,
                             QString* infoText, const GarmentLoadOptions& options)
{
    // The temporary lives until Run has returned, so the stream and the folders it holds stay
    // available for the whole load.
    return GarmentOpening(*this, editor, path, options).Run(history, infoText);
}

GarmentOpening::GarmentOpening(SceneGraph& scene, PatternEditor* editor, const QString& path,
                               const GarmentLoadOptions& options)
    : m_scene(scene), m_editor(editor), m_path(path), m_options(options)
{
}

// Defined here because unique_ptr needs the complete types of GarmentSectionMark and
// ScopedTempFolder to delete them.
GarmentOpening::~GarmentOpening() = default;

// Works in two halves. Unpack and Check may fail while the present garment is still whole; the
// later steps change it and depend on their order, because ReadPatterns and ReadCloth continue
// from one stream position and Pose needs a file that RemoveUnpacked deletes.
bool GarmentOpening::Run(std::vector<ClothFileInfo>* history, QString* infoText)
{
    if (!Unpack() || !Check())
        return false;
    // A probe ends before history and infoText are filled, so the caller's objects keep their
    // values.
    if (m_options.probeOnly)
        return true;
    // The whole stream reads: from here on the garment changes.
    if (history != nullptr)
        *history = m_header.m_history;
    if (infoText != nullptr)
        *infoText = m_header.m_infoText;
    if (!ReadPatterns())
        return false;
    // By now the patterns are already in the editor, so a failure is only logged and the load
    // still finishes and returns true.
    if (!ReadCloth())
        std::fprintf(stderr, "GarmentOpening: a section read differently the second time\n");
    Register();
    Pose();
    RemoveUnpacked();
    ShowLoadProgress(QStringLiteral("Completed"), 100);
    return true;
}

bool GarmentOpening::Unpack()
{
    if (!m_work.IsValid()) {
        ShowInformationMessage(QStringLiteral("Failed to load file"));
        return false;
    }
    QString source = m_path;
    FileHeader header(m_path, kHeaderAccessQFile);
    // A file with a valid FileHeader has its body copied to the work folder under the same bare
    // name, and the unpacking below works on that copy. Any other file is used where it is.
    if (header.IsValid()) {
        QByteArray body;
        source = m_work.GetPath() + GetFileNameFromPath(m_path);
        QFile bodyFile(source);
        if (!header.ReadBody(body) || !bodyFile.open(QIODevice::WriteOnly) ||
            bodyFile.write(body) != body.size() || !bodyFile.flush()) {
            // A garment container cut short says so, as its damaged archive would.
            ShowInformationMessage(header.GetType() == kFileTypeZPAC ? QStringLiteral("Failed to load ZPac file")
                                                                     : QStringLiteral("Failed to load file"));
            return false;
        }
        // Closed here because the unpacking opens the same file again by its path.
        bodyFile.close();
    }
    if (m_editor == nullptr)
        return false;
    // A probe must leave the scene alone, so the reset is left out for it.
    if (!m_options.probeOnly)
        m_scene.BeforeActionReset();
    ShowLoadProgress(QStringLiteral("Loading Cloth"), 1);

    QStringList members;
    QString extractFolder;
    // The suffix keeps the target apart from the source. The body of "coat.pac" may already lie in
    // this folder under that name, and opening the same name for writing would empty the file
    // before it is inflated.
    const QString gunzipTarget = m_work.GetPath() + GetFileNameFromPath(m_path) + QStringLiteral(".tmp");
    const bool unpacked = UnpackFileBySignature(source, gunzipTarget, m_container, members, extractFolder, true);
    // Set up before the result is looked at, so that a folder left by an extraction that failed
    // halfway has an owner too. Other containers pass an empty path.
    m_extracted = std::make_unique<ScopedTempFolder>(m_container == kContainerZip ? extractFolder : QString());
    if (!unpacked) {
        ShowUnpackFailure(source);
        return false;
    }
    m_streamPath = source;
    bool textVersion = false;
    if (m_container == kContainerGzip) {
        m_streamPath = gunzipTarget;
        textVersion = true;
    } else if (m_container == kContainerZip) {
        // Cleared so that an archive without a .pac member ends in the null stream check below
        // instead of reading the zip itself as a garment. If several members share an extension,
        // the last one in archive order is taken.
        m_streamPath.clear();
        for (const QString& member : members) {
            if (member.endsWith(QLatin1String(".pac"), Qt::CaseInsensitive))
                m_streamPath = member;
            else if (member.endsWith(QLatin1String(".pos"), Qt::CaseInsensitive))
                m_posePath = member;
        }
    }
    m_file.reset(m_streamPath.isEmpty() ? nullptr : OpenFileByMode(m_streamPath, "rb"));
    if (m_file == nullptr) {
        ShowInformationMessage(QStringLiteral("Failed to load ZPac file"));
        return false;
    }
    // The sections look up neighbouring files through the folder of this path. For a zip it joins
    // the extraction folder with the original file name, so "coat.zpac" points beside the
    // extracted members; gzip and plain files keep the user's own folder.
    m_sourcePath = m_container == kContainerZip ? extractFolder + GetFileNameFromPath(m_path) : m_path;
    // Leaves the stream at the start of the body, the position Check remembers.
    return m_header.Read(m_file.get(), textVersion);
}

bool GarmentOpening::Check()
{
    const int32_t version = m_header.m_version;
    const long bodyStart = std::ftell(m_file.get());
    // The order of the tests matters: the trial read moves the stream to its end, and the seek
    // brings it back so that ReadPatterns meets the same bytes. A failed seek counts as
    // corruption, as the second read would start at the wrong place.
    if (bodyStart < 0 || !ProbeGarmentBody(m_file.get(), version, *m_editor, m_scene.GetCamera(), m_sourcePath) ||
        std::fseek(m_file.get(), bodyStart, SEEK_SET) != 0) {
        ShowInformationMessage(QString::fromLatin1(kCorruptMessage));
        return false;
    }
    return true;
}

bool GarmentOpening::ReadPatterns()
{
    const int32_t version = m_header.m_version;
    if (version < kFirstArrangementResetVersion)
        ShowInformationNotice(QStringLiteral(
            "This file was created in very initial version. For safety drape again patterns using \"Initilalize "
            "Pattern Arrangement\" function if they include inner shapes like pockets or buttons."));
    Library& library = Library::Instance();
    // A recording of the old cloth fits no cloth this load makes, not even
    // one that only gains pieces.
    library.RemoveClothAnimations();
    // Taken before LoadPatterns, because ReadCloth uses it when merging to tell the new pieces
    // from those already there.
    m_mark = std::make_unique<GarmentSectionMark>(*m_editor);
    m_cloth.file = m_file.get();
    m_cloth.version = version;
    // Collected before LoadPatterns, since a replacing read drops the old cloth and its colliders
    // could not be asked for afterwards.
    m_cloth.colliders = library.GetGarmentCloth() != nullptr ? library.GetGarmentCloth()->GetColliders()
                                                             : m_scene.CollectColliders();
    m_cloth.rebuildWithReset = version >= kFirstArrangementResetVersion;
    if (!m_editor->LoadPatterns(m_file.get(), version, m_options.merge, m_sourcePath, 1.0f, 0.0f, false, 0, false,
                                false)) {
        ShowInformationMessage(QString::fromLatin1(kCorruptMessage));
        return false;
    }
    // A merge adds pieces to the present garment, which therefore keeps its own state.
    if (!m_options.merge)
        m_editor->SetGarmentState(m_header.m_state);
    m_scene.BeforeActionReset();
    ShowLoadProgress(QStringLiteral("Loading Cloth"), 40);
    // Called to move the stream past the tag to the cloth section. Check has already accepted the
    // tag in these bytes, so the result is not tested.
    SkipSolverTag(m_file.get(), version);
    return true;
}

bool GarmentOpening::ReadCloth()
{
    Library& library = Library::Instance();
    ClothDriver& driver = ClothDriver::Instance();
    const int32_t version = m_header.m_version;
    const bool merge = m_options.merge;
    // A replacing read drops the old cloth with the old garment.
    bool ok = true;
    // Merging needs a cloth to merge into; without one, the replacing branch builds the cloth even
    // when merge is set.
    if (merge && library.GetGarmentCloth() != nullptr) {
        library.GetMotionController().Reset();
        const GarmentAdditions added = CollectAdditions(*m_editor, *m_mark);
        ok = driver.MergeGarmentCloth(m_cloth, added.patterns, added.seams, added.subLayers, m_scene);
    } else {
        ok = driver.ReplaceGarmentCloth(m_cloth, *m_editor, m_scene);
    }
    ShowLoadProgress(QStringLiteral("Loading Cloth"), 70);
    // The sketches follow the cloth directly, so they are read only if the cloth section
    // succeeded. Older streams have none: a replacing load then clears the existing sketch
    // editors, and a merge keeps them.
    if (version >= kFirstSketchVersion)
        return ok && library.ReadSketchEditors(m_file.get(), version, m_scene.GetCamera(), merge);
    if (!merge)
        library.DeleteAllSketchEditors();
    return ok;
}

void GarmentOpening::Register()
{
    Library& library = Library::Instance();
    // Tested after ReadCloth, which has passed m_cloth through the cloth driver. The message makes
    // sense only with an avatar loaded.
    if (m_cloth.sizesMissing && library.GetAvatar().IsLoaded())
        ShowInformationMessage(QStringLiteral(
            "Can't fit the garment to the avatar since the Avatar Size Data is not loaded. Please load the Avatar "
            "Size Data first to fit the garment."));
    ShowLoadProgress(QStringLiteral("Loading Cloth"), 90);
    // A merged file does not become the current garment, so the recent entry stays. With
    // forgetPath the literal text "NULL" is stored in place of the path.
    if (!m_options.merge)
        library.GetRecentFileInfo(Library::kRecentGarment)
            .SetFile(m_options.forgetPath ? QStringLiteral("NULL") : m_path);
    if (GarmentCloth* cloth = library.GetGarmentCloth())
        cloth->InvalidateCloth();
}

void GarmentOpening::Pose()
{
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    // m_posePath is set only when a zip held a .pos member, so gzip and plain garments leave here.
    if (m_posePath.isEmpty() || !avatar.IsLoaded() || !m_options.loadPose)
        return;
    // A fixed type skips the question to the scene; otherwise ChoosePoseLoadType decides, and a
    // result of kPoseCancelled or above ends without touching the pose.
    const int32_t loadType =
        m_options.poseTypeFixed ? SceneGraph::kPoseAsSaved : m_scene.ChoosePoseLoadType(m_posePath, false);
    if (loadType >= SceneGraph::kPoseCancelled)
        return;
    library.GetRecentFileInfo(Library::kRecentPose).SetFile(m_posePath);
    avatar.LoadPoseFile(m_posePath, false, false, loadType, false);
}

void GarmentOpening::RemoveUnpacked()
{
    if (!m_posePath.isEmpty())
        RemoveFile(m_posePath);
    if (m_container == kContainerZip) {
        // Stream and pose have been read and are deleted singly. Keep then leaves the folder with
        // the remaining members, since the garment was loaded with a source path inside it.
        RemoveFile(m_streamPath);
        m_extracted->Keep();
    }
}

}  // namespace Tandrel

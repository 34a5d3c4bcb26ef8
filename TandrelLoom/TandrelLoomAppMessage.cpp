// The command-line messages and the pictures of unattended runs: the main
// window's side of AppMessageRunner and CaptureThumbnail.
#include "TandrelLoom.h"
#include "Dialog/DialogAvatarEditor.h"

#include "AppMessageRunner.h"
#include "AppMessageStatusFile.h"
#include "AppMessageUnattendedSink.h"
#include "CaptureThumbnail.h"
#include "Files/FileDispatcher.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Common/BugReports.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/Units.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "GuiBase/GarmentLoadOptions.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSettings>

namespace {

Tandrel::PatternEditor* EditorOf(Tandrel::MainFrameBase& frame)
{
    Tandrel::View2DBase* view = frame.GetView2D();
    return view ? view->GetEditor() : nullptr;
}

// A file the command line names to be read: missing, it is told as the
// open dialog tells it; something else under its name is told for what it is.
bool FileFound(const QString& path)
{
    const QString refusal = FileDispatcher::NotAFileText(path);
    if (refusal.isEmpty())
        return true;
    Tandrel::ShowInformationMessage(refusal);
    return false;
}

// "-Load_Pose": the pose of the file on the loaded avatar.
AppMessageRunner::PoseResult PoseAvatar(Tandrel::MainFrameBase& frame, const QString& path, bool allowMotion)
{
    using PoseResult = AppMessageRunner::PoseResult;
    Tandrel::View3DBase* scene = frame.GetScene3D();
    Tandrel::Library& library = Tandrel::Library::Instance();
    Tandrel::Avatar& avatar = library.GetAvatar();
    if (!scene || !avatar.IsLoaded() || !FileFound(path))
        return PoseResult::Failed;
    // A garment follows the avatar into the pose as cloth: the avatar moves
    // there while the simulation runs, and the pictures wait for the end.
    if (allowMotion && library.GetClothController() != nullptr) {
        if (!scene->LoadAvatarMotion(path, true, false, false))
            return PoseResult::Failed;
        scene->SetSimulationOn(true, true);
        return PoseResult::Moving;
    }
    // The load type is settled as for a pose opened from the menu.
    const int loadType = scene->ChoosePoseLoadType(path, false);
    bool read = false;
    if (loadType < Tandrel::SceneGraph::kPoseCancelled)
        avatar.LoadPoseFile(path, false, false, loadType, false, &read);
    scene->RequestRedraw();
    return read ? PoseResult::Applied : PoseResult::Failed;
}

}  // namespace

void TandrelLoom::AppMessage(const QString& message)
{
    auto* runner = findChild<AppMessageRunner*>(QString(), Qt::FindDirectChildrenOnly);
    if (!runner) {
        AppMessageRunner::Hooks hooks;
        hooks.lastOpenFailed = [this] { return m_pFiles && m_pFiles->GetDispatcher().DidLastLoadFail(); };
        hooks.newGarment = [this] { return NewGarment(); };
        hooks.releaseShapeLocks = [this] { ReleaseShapeLocks(); };
        hooks.loadGarment = [this](const QString& path) {
            if (!FileFound(path) || !LoadGarment(path, Tandrel::GarmentLoadOptions{}))
                return false;
            RebuildFabricList();
            return true;
        };
        hooks.importAmx = [this](const QString& path) {
            return FileFound(path) && ImportDXF(path, false, 100.0f, 5.0f, false, true);
        };
        hooks.patternCount = [this] {
            Tandrel::PatternEditor* editor = EditorOf(*this);
            return editor ? static_cast<int>(editor->CollectPatterns().size()) : 0;
        };
        hooks.loadPacx = [this](const QString& path) {
            Tandrel::View3DBase* scene = GetScene3D();
            if (!scene || !FileFound(path) || !scene->LoadClothFile(path, false, false))
                return false;
            SetCurrentFileName(Tandrel::Library::Instance()
                                   .GetRecentFileInfo(Tandrel::Library::kRecentGarment)
                                   .GetFileName());
            return true;
        };
        hooks.updatePatternsFromFile = [this](const QString& path) {
            Tandrel::PatternEditor* editor = EditorOf(*this);
            if (!editor || !FileFound(path))
                return false;
            Tandrel::Library::Instance().Synchronize(true, true);
            if (!editor->RefreshFromFile(path, QCoreApplication::applicationName()))
                return false;
            Tandrel::Library::Instance().Synchronize(true, true);
            if (Tandrel::View2DBase* view = GetView2D())
                view->RequestRedraw();
            if (Tandrel::View3DBase* scene = GetScene3D())
                scene->RequestRedraw();
            return true;
        };
        hooks.writePacx = [this](const QString& path) {
            Tandrel::PatternEditor* editor = EditorOf(*this);
            if (!editor)
                return false;
            Tandrel::PacxDocument document(editor, GetPacxGids(), false);
            return document.Write(path, GetPacxGids(), true);
        };
        hooks.currentGarmentPath = [] {
            const QString path =
                Tandrel::Library::Instance().GetRecentFileInfo(Tandrel::Library::kRecentGarment).GetFilePath();
            return path == QLatin1String("NULL") ? QString() : path;
        };
        hooks.loadAvatar = [this](const QString& path) {
            Tandrel::View3DBase* scene = GetScene3D();
            return scene && FileFound(path) &&
                   scene->LoadAvatar(path, 1.0f, false, 0, 1, 2, false, false, false, false);
        };
        hooks.loadMorphTarget = [this](const QString& path, int frameCount) {
            Tandrel::View3DBase* scene = GetScene3D();
            if (!scene || !FileFound(path))
                return false;
            return scene->ImportMorphTarget(path, 1.0f, static_cast<uint32_t>(std::max(1, frameCount)), false, 0,
                                            1, 2, false, false, false);
        };
        hooks.startSizeMorph = [this](const std::vector<float>& lengths, bool heightToNeck, float frameCount) {
            Tandrel::Avatar& avatar = Tandrel::Library::Instance().GetAvatar();
            Tandrel::View3DBase* scene = GetScene3D();
            if (!scene || !avatar.GetRoot() || !avatar.IsBodySpaceDataValid(avatar.GetBodySpace()))
                return false;
            std::vector<float> values = lengths;
            Tandrel::ConvertLengths(values, Tandrel::kUnitCentimetre, Tandrel::kUnitMillimetre);
            avatar.CompleteMeasurements(values, heightToNeck);
            if (values.size() != Tandrel::Avatar::kMeasurementCount)
                return false;
            scene->SetSimulationOn(true, true);
            avatar.StartSizeMorph(values, frameCount);
            avatar.SetSizeMorphActive(true);
            avatar.SaveStartMeasurements();
            return true;
        };
        hooks.loadPose = [this](const QString& path, bool allowMotion) {
            return PoseAvatar(*this, path, allowMotion);
        };
        // A size morph running beside a pose stops the motion so the
        // pictures come when the morph ends.
        hooks.stopMotion = [] { Tandrel::Library::Instance().GetMotionController().SetActive(false); };
        hooks.hideAvatar = [this] {
            if (QAction* action = FindAction(QStringLiteral("action_AvatarHide")))
                action->setChecked(false);
            if (m_pView3DWidget && m_pView3DWidget->GetScene())
                m_pView3DWidget->GetScene()->OnAvatarHide();
        };
        hooks.saveImages = [this](const CommandLineRequest& request, const QString& baseName) {
            return CaptureThumbnail::SavePictures(m_pView3DWidget, request.imagePath,
                                                  QSize(request.imageWidth, request.imageHeight), request.imageAngle,
                                                  request.eightDirections, baseName, request.cameraDistanceOffset,
                                                  request.cameraHeightOffset);
        };
        hooks.deferImages = [this](const CommandLineRequest& request, const QString& baseName) {
            if (Tandrel::View3DBase* scene = GetScene3D())
                scene->RequestSaveImagesAtEnd(request.imagePath, request.imageWidth, request.imageHeight,
                                              request.imageAngle, request.eightDirections, baseName,
                                              request.cameraDistanceOffset, request.cameraHeightOffset);
        };
        hooks.isImageRequestPending = [this] {
            Tandrel::View3DBase* scene = GetScene3D();
            return scene && scene->IsSaveImagesPending();
        };
        hooks.cancelImageRequest = [this] {
            if (Tandrel::View3DBase* scene = GetScene3D())
                scene->ClearSaveImagesRequest();
        };
        hooks.quit = [](int exitCode) {
            Tandrel::EmptyTempFolderKeepingReports();
            QCoreApplication::exit(exitCode);
        };
        runner = new AppMessageRunner(*this, std::move(hooks), AppMessageUnattendedSink::IsUnattended(), this);
    }
    runner->Run(message);
}

QPixmap* TandrelLoom::CaptureThumbnail(const QSize& size, int camera, int avatarDisplayMode, bool avatarVisible,
                                       bool clothVisible, bool scenePropsVisible, bool avatarXRay)
{
    // The garment's and project's pictures: the 3D view rendered as the
    // file headers' thumbnails are.
    const Tandrel::ThumbnailView view{camera, avatarDisplayMode, avatarVisible, clothVisible, scenePropsVisible,
                                      avatarXRay};
    const QPixmap picture = ::CaptureThumbnail::Capture(size, view);
    return picture.isNull() ? nullptr : new QPixmap(picture);
}

void TandrelLoom::SaveImages(const QString& path, int width, int height, float angle, bool eightDirections,
                             const QString& text, int cameraA, int cameraB)
{
    // The frame tick comes here with a request that waited for the
    // animation's end; the runner polls for the status this writes.
    const bool written = CaptureThumbnail::SavePictures(m_pView3DWidget, path, QSize(width, height), angle,
                                                        eightDirections, text, cameraA, cameraB);
    AppMessageStatusFile::Write(path, written);
    MainFrameBase::SaveImages(path, width, height, angle, eightDirections, text, cameraA, cameraB);
}

void TandrelLoom::InitializeScene()
{
    const QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    const QString project = settings.value(QStringLiteral("projectFilePath")).toString();
    if (m_pAvatarEditor != nullptr) {
        m_pAvatarEditor->PrepareStartup(*this);
        m_pAvatarEditor->RestoreStyleSelection();
    }
    if (project.isEmpty())
        Tandrel::ShowInformationMessage(
            tr("No Project file (.RAze) specified in Preference. Please specify Project file path in the Preference "
               "menu."));
    if (Tandrel::View3DBase* scene = GetScene3D())
        scene->LoadStartupScene(project);
    SetCurrentFileName(
        Tandrel::Library::Instance().GetRecentFileInfo(Tandrel::Library::kRecentGarment).GetFileName());
    // Both docks name the project, or read "Untitled" without one.
    QString title;
    Tandrel::GetFileName(QFileInfo(project).isFile() ? project : QStringLiteral("Untitled"), title);
    SetViewDockTitle(kPatternView, title);
    SetViewDockTitle(kAvatarView, title);
    // The document's tree walks (selection, look-ups, the object browser)
    // reach the 3D scene through the Library's root. That root's child list
    // never deletes its nodes: the scene keeps owning its root and takes it
    // off the list when it is destroyed.
    if (Tandrel::View3DBase* scene = GetScene3D()) {
        Tandrel::Transformer& documentRoot = Tandrel::Library::Instance().GetSceneRoot();
        Tandrel::Transformer3D* root = scene->GetRoot();
        if (root && root->GetParent() != &documentRoot)
            documentRoot.AddChild(root);
    }
    // The command line runs once the start-up's progress window has closed:
    // while it shows, every open by path is refused as an open that
    // interrupts another, and a file named first would never be read.
    if (!m_commandLine.isEmpty())
        QMetaObject::invokeMethod(this, [this, commandLine = m_commandLine] { AppMessage(commandLine); },
                                  Qt::QueuedConnection);
    RebuildObjectBrowser(nullptr);
    RefreshAvatarEditor();
    if (Tandrel::View2DBase* view = GetView2D())
        view->RequestRedraw();
    if (Tandrel::View3DBase* scene = GetScene3D())
        scene->RequestRedraw();
}

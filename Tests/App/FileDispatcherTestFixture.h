#pragma once
// The dispatchers between stand-ins for everything a window gives: dialogs
// that answer from a script, an options dialog with fixed values, a window
// that records titles and grabs, and writers that record their calls. The
// frame forwards the core's open and save operations to the dispatcher as
// the main window does.
#include "Files/ClothExportWriters.h"
#include "Files/FileDialogs.h"
#include "Files/FileDispatcher.h"
#include "Files/FileOptionDialogs.h"
#include "Files/FileWindow.h"

#include "Common/FileHeader.h"
#include "Common/ProductInfo.h"
#include "Core/AvatarTestScene.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Tandrel::Test {

class ScriptedFileDialogs : public FileDialogs {
public:
    struct Answer {
        QString path;
        QString filter;  // the filter "picked"; empty keeps the preselected one
    };
    struct Call {
        QString kind;  // "open", "save" or "folder"
        QString start;
        QString filter;
        QString preselected;
    };

    QString GetOpenFileName(const QString&, const QString& folder, const QString& filter,
                            QString& selectedFilter) override
    {
        return Next({QStringLiteral("open"), folder, filter, selectedFilter}, selectedFilter);
    }
    QString GetSaveFileName(const QString&, const QString& startPath, const QString& filter,
                            QString& selectedFilter) override
    {
        return Next({QStringLiteral("save"), startPath, filter, selectedFilter}, selectedFilter);
    }
    QString GetExistingDirectory(const QString&, const QString& folder) override
    {
        QString unused;
        return Next({QStringLiteral("folder"), folder, QString(), QString()}, unused);
    }

    // Answers in order; once they run out every dialog is cancelled.
    std::deque<Answer> answers;
    std::vector<Call> calls;
    // Runs inside the next dialog, before it answers.
    std::function<void()> duringDialog;

private:
    QString Next(const Call& call, QString& selectedFilter)
    {
        calls.push_back(call);
        if (duringDialog) {
            auto action = std::move(duringDialog);
            duringDialog = nullptr;
            action();
        }
        if (answers.empty())
            return {};
        Answer answer = answers.front();
        answers.pop_front();
        if (!answer.filter.isEmpty())
            selectedFilter = answer.filter;
        return answer.path;
    }
};

class ScriptedOptionDialogs : public FileOptionDialogs {
public:
    bool RunImportExportOptions(int mode, Transformer3D*, ImportExportOptions& options) override
    {
        modes.push_back(mode);
        if (duringOptions) {
            auto action = std::move(duringOptions);
            duringOptions = nullptr;
            action();
        }
        if (accept)
            options = values;
        return accept;
    }
    bool RunAnimationSave(bool& entireRegion) override
    {
        ++animationSaveCount;
        entireRegion = wholeAnimation;
        return acceptAnimationSave;
    }
    bool AskLoadPose() override
    {
        ++poseQuestionCount;
        return loadPose;
    }

    bool accept = true;
    ImportExportOptions values;
    std::vector<int> modes;
    std::function<void()> duringOptions;
    bool acceptAnimationSave = true;
    bool wholeAnimation = true;
    int animationSaveCount = 0;
    bool loadPose = false;
    int poseQuestionCount = 0;
};

class RecordingFileWindow : public FileWindow {
public:
    void SetPatternDockTitle(const QString& title) override { patternTitles.push_back(title); }
    void SetAvatarDockTitle(const QString& title) override { avatarTitles.push_back(title); }
    QString GetLibraryBrowserFolder() const override { return browserFolder; }
    void ReloadLibraryBrowser() override { ++browserReloads; }
    void SetView3DIconPanelsVisible(bool visible) override { iconPanelsVisible = visible; }
    QImage GrabView3D(bool) override
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
    void GrabMultiView3D(bool threeViews, QImage& image) override
    {
        multiViewSizes.push_back(image.size());
        multiViewThree = threeViews;
        image.fill(Qt::darkMagenta);
    }
    int GetView3DHeight() const override { return viewHeight; }
    bool RefreshAvatarEditorSizeSliders() override { return false; }
    bool ClearAvatarEditorStyle() override
    {
        if (avatarEditorOpen)
            ++avatarStyleClears;
        return avatarEditorOpen;
    }
    bool IsGroupingModeChecked() const override { return groupingMode; }
    bool IsStitchSelectionOfOnePattern() const override { return stitchesOfOnePattern; }

    std::vector<QString> patternTitles;
    std::vector<QString> avatarTitles;
    QString browserFolder;
    int browserReloads = 0;
    bool iconPanelsVisible = true;
    std::vector<QSize> multiViewSizes;
    bool multiViewThree = false;
    int viewHeight = 272;
    bool groupingMode = false;
    bool stitchesOfOnePattern = false;
    bool avatarEditorOpen = false;
    int avatarStyleClears = 0;
};

class RecordingExportWriters : public ClothExportWriters {
public:
    struct ObjCall {
        QString path;
        size_t shapeCount = 0;
        bool animated = false;
    };

    std::unique_ptr<DeformableBodyAnimation> SampleClothAnimation(const std::vector<DeformableBodyAnimation*>&,
                                                                  float, float) override
    {
        return sample ? std::unique_ptr<DeformableBodyAnimation>(sample()) : nullptr;
    }
    bool ExportObj(const QString& path, const std::vector<MatShape*>& shapes, DeformableBodyAnimation* animation,
                   uint64_t, uint64_t, const ImportExportOptions&) override
    {
        objCalls.push_back({path, shapes.size(), animation != nullptr});
        return writes;
    }
    bool ExportMayaCache(const QString&, DeformableBodyAnimation*, uint64_t, uint64_t, const ImportExportOptions&,
                         bool, float) override
    {
        ++cacheCalls;
        return writes;
    }
    bool ExportPointCache2(const QString&, DeformableBodyAnimation*, uint64_t, uint64_t,
                           const ImportExportOptions&) override
    {
        ++cacheCalls;
        return writes;
    }
    bool ExportMdd(const QString&, DeformableBodyAnimation*, uint64_t, uint64_t, const ImportExportOptions&, float,
                   bool) override
    {
        ++cacheCalls;
        return writes;
    }

    bool writes = true;
    std::function<DeformableBodyAnimation*()> sample;
    std::vector<ObjCall> objCalls;
    int cacheCalls = 0;
};

// An editor that records which exchange reader each import asked for.
class ImportRecordingEditor : public PatternEditor {
public:
    struct Import {
        int32_t source;
        QString path;
    };
    std::vector<Import> imports;

protected:
    bool ReadImportFile(int32_t source, const QString& path, float dxfScale, float particleDistance, bool dxfOption,
                        bool askSize, ImportedPieces& imported) override
    {
        imports.push_back({source, path});
        return PatternEditor::ReadImportFile(source, path, dxfScale, particleDistance, dxfOption, askSize,
                                             imported);
    }
};

// The main window's part: both views, and the core's open and save
// operations handed to the dispatcher.
class DispatcherFrame : public MainFrameBase {
public:
    explicit DispatcherFrame(PatternEditor& editor) { m_view.SetEditor(&editor); }

    View3DBase* GetScene3D() override { return m_withScene ? &m_scene : nullptr; }
    View2DBase* GetView2D() override { return &m_view; }
    void SetCurrentFileName(const QString& name) override { fileNames.push_back(name); }
    QPixmap* CaptureThumbnail(const QSize& size, int, int, bool, bool, bool, bool) override
    {
        auto* picture = new QPixmap(size);
        picture->fill(Qt::darkCyan);
        return picture;
    }
    bool SaveFileDialog(int code, bool inPlace, const QString& name) override
    {
        return dispatcher->SaveFileDialog(Tandrel::FileCode{code}, inPlace, name);
    }
    void OpenFileDialog(int code, bool merge) override { dispatcher->OpenFileDialog(Tandrel::FileCode{code}, merge); }
    int AskToSaveGarment() override { return dispatcher->AskToSaveGarment(); }
    bool SaveGarment(const QString& path, int, bool keep) override
    {
        return dispatcher->SaveGarment(path, keep);
    }
    bool IsModified() override { return dispatcher->IsModified(); }
    bool OpenFile(const QString& path) override { return dispatcher->OpenFile(path); }
    void RefreshAvatarEditor() override { ++avatarEditorRefreshes; }

    View3DBase& Scene() { return m_scene; }
    void SetWithScene(bool with) { m_withScene = with; }

    FileDispatcher* dispatcher = nullptr;
    std::vector<QString> fileNames;
    int avatarEditorRefreshes = 0;

private:
    View3DBase m_scene;
    View2DBase m_view;
    bool m_withScene = true;
};

class FileDispatcherFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Library& library = Library::Instance();
        m_previousFrame = library.GetMainFrame();
        m_hadFabrics = library.GetFabricCount() > 0;
        library.SetMainFrame(&m_frame);
        library.GetSceneRoot().AddChild(&m_editor);
        library.GetRecentFileInfo(Library::kRecentGarment).SetFile(QStringLiteral("NULL"));
        m_editor.ClearAll();
        m_frame.dispatcher = &m_dispatcher;
        PathSettings().clear();
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::darkCyan);
            return picture;
        });
    }

    void TearDown() override
    {
        SetViewCaptureFunction(nullptr);
        Library& library = Library::Instance();
        if (m_avatarLoaded) {
            Avatar& avatar = library.GetAvatar();
            avatar.SetRoot(nullptr);
            avatar.UpdateBindSkeleton(nullptr, false);
            avatar.GetRootJointIds().clear();
        }
        m_editor.ClearAll();
        library.DeleteAllSketchEditors();
        library.DeleteLoadedEntries();
        library.SetGarmentName(QStringLiteral("Default"));
        library.GetRecentFileInfo(Library::kRecentGarment).SetFile(QStringLiteral("NULL"));
        if (!m_hadFabrics)
            library.ReleaseDefaultFabric();
        m_editor.GetChildren().clear();
        library.GetSceneRoot().RemoveChild(&m_editor);
        library.SetMainFrame(m_previousFrame);
    }

    static QSettings PathSettings()
    {
        return QSettings(FileDispatcher::PathSettingsOrganisation(), QStringLiteral("Path"));
    }
    static QString Setting(const QString& key) { return PathSettings().value(key).toString(); }

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString Folder() const { return m_dir.path() + QLatin1Char('/'); }

    void LoadAvatar()
    {
        m_avatarScene.Load(Library::Instance().GetAvatar(), 1, 1);
        m_avatarLoaded = true;
    }

    void AddPiece(const QString& name, float x)
    {
        auto* piece = new Pattern(std::vector<vec2>{vec2(x, 0), vec2(x + 100, 0), vec2(x + 100, 80), vec2(x, 80)});
        piece->SetName(name);
        piece->SetFabric(Library::Instance().GetFabric(0));
        m_editor.GetPatterns().AddPattern(piece, &m_editor);
        // The editor lets it go when it is cleared.
        m_editor.RetainUntilCleared({piece}, {}, {});
    }

    std::vector<QString> PieceNames()
    {
        std::vector<QString> names;
        for (const Pattern* piece : m_editor.GetPatterns())
            names.push_back(piece->GetName());
        return names;
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    bool HasMessage(const QString& text, int kind = -1) const
    {
        for (const auto& message : m_sink.Messages()) {
            if (message.text == text && (kind < 0 || message.kind == kind))
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    RecordingMessageSink m_sink;
    ImportRecordingEditor m_editor;
    AvatarTestScene m_avatarScene;
    bool m_avatarLoaded = false;
    DispatcherFrame m_frame{m_editor};
    ScriptedFileDialogs m_dialogs;
    ScriptedOptionDialogs m_options;
    RecordingFileWindow m_window;
    RecordingExportWriters m_writers;
    FileDispatcher m_dispatcher{m_frame, m_dialogs, m_options, m_window, m_writers};
    MainFrameBase* m_previousFrame = nullptr;
    bool m_hadFabrics = false;
};

}  // namespace Tandrel::Test

#pragma once
// The two ends of every open, import, save and export command of the main
// window: the open dispatcher shows the open dialog (or takes a dropped
// path) and runs the file type's open function (FileHandlers.cpp) inside a
// progress bracket; the save dispatcher asks for a writable path, runs the
// type's save function and refreshes the titles and the library browser. The main window owns one and forwards the core's
// open and save operations to it; what only a window can give comes through
// the four small interfaces it is built with.
#include <QObject>
#include <QString>
#include <set>

class QSettings;
class ClothExportWriters;
class FileDialogs;
class FileOptionDialogs;
class FileWindow;

namespace Tandrel {
enum FileCode : int;
class Image;
class MainFrameBase;
class PatternEditor;
class View3DBase;
}

class FileDispatcher : public QObject {
    Q_OBJECT

public:
    FileDispatcher(Tandrel::MainFrameBase& frame, FileDialogs& dialogs, FileOptionDialogs& optionDialogs,
                   FileWindow& window, ClothExportWriters& writers);

    // The settings group "Path" of the product's organisation, where every
    // remembered folder lives.
    static QString PathSettingsOrganisation();

    // Where a file dialog of the settings key starts: the folder (or, for
    // projects, the file) the key remembers while it exists; else, when
    // opening, the program's own folder of that kind in its data tree
    // (avatars, poses, motions, environments); else the user's documents.
    // Never the program's folder itself nor the working folder.
    static QString StartFolder(const QSettings& pathSettings, const QString& key, bool opening);
    // The user's documents folder, or the home folder while it is missing.
    static QString UserFilesFolder();
    // Why the path cannot be read as a file: "File not found - " and the
    // path when nothing is there, else what it names instead (a named pipe,
    // a device, a folder), whose opening could wait for ever. Empty for a
    // regular file.
    static QString NotAFileText(const QString& path);

    // The images whose files the garment's textures use: the fabrics, print
    // textures and topstitches of the cloth's and the editor's pieces.
    static void CollectGarmentTextureImages(std::set<Tandrel::Image*>& images);
    // Copies every existing file of the images into the folder (made when
    // missing) under its own name, written aside, and points each image at
    // its copy, so the garment refers to the copies. False when the folder
    // cannot be made or a copy fails; an image whose copy failed keeps its
    // file.
    static bool CopyTextureFilesToFolder(const QString& folder, const std::set<Tandrel::Image*>& images);

    // ---- Opening ----
    // The menus: asks about the current garment for the garment-replacing
    // codes, starts in the code's remembered folder and opens.
    void OpenFileDialog(Tandrel::FileCode code, bool merge);
    // A file dropped on the 3D window or named by the command line; false
    // when missing or refused before its reader ran.
    bool OpenFile(const QString& path);
    // The library browser's requests: open by path, add with merging.
    void OpenBrowserFile(const QString& path);
    void AddFile(Tandrel::FileCode code, const QString& path);
    // Shows the open dialog when path is empty and reads the file with the
    // reader of the code. False only when refused before the dialog or when
    // the dialog was cancelled; a reader's failure leaves the titles alone.
    bool LoadFileByType(Tandrel::FileCode code, bool merge, QSettings& pathSettings, QString& folder, const QString& filter,
                        QString& path);
    // Whether the reader of the last LoadFileByType refused its file.
    bool DidLastLoadFail() const { return m_lastLoadFailed; }
    // "No Avatars." and false for the codes that need a loaded avatar.
    bool CheckAvatarForType(Tandrel::FileCode code);
    // The pattern dock takes the file name for garment and pattern files,
    // the avatar dock for body and model files, both for a project.
    void SetDockTitlesForFile(Tandrel::FileCode code, const QString& path);

    // ---- Saving ----
    // False when nothing could be done or the writer failed.
    bool SaveFileDialog(Tandrel::FileCode code, bool inPlace, const QString& defaultName);
    // Writes the garment container with its picture, whatever the name's
    // extension.
    bool SaveGarment(const QString& path, bool keepStateNumber);
    // 3 when unchanged; else the answer to the save question, with 2
    // (cancel) also when the save it asked for failed.
    int AskToSaveGarment();
    bool IsModified();
    // As SetDockTitlesForFile; a project save first forgets the garment file.
    void SetFrameDockTitlesForFile(Tandrel::FileCode code, const QString& path);

    // ---- The window's state the dispatchers read ----
    const QString& GetFileFilters() const { return m_fileFilters; }
    void SetFileFilters(const QString& filters) { m_fileFilters = filters; }
    bool IsFileOpenInProgress() const { return m_isFileOpenProgress; }
    bool IsSkipTitleAfterLoad() const { return m_skipTitleAfterLoad; }
    bool IsSkipTitleAfterSave() const { return m_skipTitleAfterSave; }
    bool IsFileInfoChanged() const { return m_fileInfoChanged; }
    // The file-information box sets it when its text was edited.
    void SetFileInfoChanged(bool changed) { m_fileInfoChanged = changed; }

    // ---- What the file types' functions work with (FileHandlers.cpp) ----
    Tandrel::MainFrameBase& Frame() { return m_frame; }
    FileWindow& Window() { return m_window; }
    FileOptionDialogs& OptionDialogs() { return m_optionDialogs; }
    ClothExportWriters& Writers() { return m_writers; }
    Tandrel::View3DBase* Scene();
    Tandrel::PatternEditor* Editor();

public slots:
    // ---- Open and import menu commands ----
    void OnFileLoad();
    void OnImport();
    void OnLoadGarment();
    void OnAddGarment();
    void OnLoadTCO();
    void OnLoadAvatar();
    void OnAddAvatar();
    void OnLoadPose();
    void OnLoadEnvironment();
    void OnLoadMorphTarget();
    void OnLoadMotion();
    void OnLoadAnimation();
    void OnOpenProject();
    void OnLoadCameraProjection();
    void OnLoadCameraTransformation();
    void OnImportOBJ();
    void OnImportOBJGarment();
    void OnImportSTL();
    void OnImportCollada();
    void OnImportMayaCache();
    void OnImportPointCache();
    void OnImportMayaMaxMDDCache();
    void OnImportLightWaveMDDCache();
    void OnImportGerber();
    void OnImportLectra();
    void OnImportOptitex();
    void OnLoadBackgroundTexture();

    // ---- Save and export menu commands ----
    void OnFileSave();
    void OnExport();
    void OnSaveGSTP();
    void OnFileSaveCloth();
    void OnFileSaveover();
    void OnFileSaveAllGarmentRelatedTextures();
    void OnFileSavePACX();
    void OnFileSaveTCO();
    void OnFileSavePose();
    void OnFileSaveAvatar();
    void OnFileSaveMotion();
    void OnFileSaveAnimation();
    void OnFileSave3DScreen();
    void OnFileSaveMultiViewCapture();
    void OnFileSaveProject();
    void OnFileSaveCameraProjection();
    void OnFileSaveCameraTransformation();
    void OnExportClothOBJ();
    void OnExportOBJAnimation();
    void OnExportMayaCache2009AndBelow();
    void OnExportMayaCache2010AndAbove();
    void OnExportPointCache();
    void OnExportMayaMaxMDDCache();
    void OnExportLightWaveMDDCache();
    void OnExportDxf();

private:
    // Opening (FileDispatcherOpen.cpp).
    // A drop checks that the file exists and drops the tools' state first;
    // the library browser's request does neither.
    bool OpenByPath(const QString& path, QString folder, bool fromDrop);
    // Runs the open function of the type's row (FileHandlers.cpp).
    bool RunOpenBranch(Tandrel::FileCode code, bool merge, QSettings& settings, const QString& folder, const QString& path);
    void FinishOpenCommand();

    // Saving (FileDispatcherSave.cpp).
    QString AskForSavePath(Tandrel::FileCode code, QString& folder, const QString& filter, const QString& defaultName,
                           QString& selectedFilter, bool& existedBefore);
    // Runs the save function of the type's row (FileHandlers.cpp).
    bool RunSaveBranch(Tandrel::FileCode code, QString& path, QSettings& settings, const QString& folder,
                       const QString& defaultName);
    bool SaveInPlace(QSettings& settings, const QString& folder);
    void ReloadLibraryBrowserFor(const QString& path);
    void ShowNoWritePermission(QString& folder);

    Tandrel::MainFrameBase& m_frame;
    FileDialogs& m_dialogs;
    FileOptionDialogs& m_optionDialogs;
    FileWindow& m_window;
    ClothExportWriters& m_writers;

    QString m_fileFilters;
    bool m_isFileOpenProgress = false;
    // Set by the add-garment and add-avatar commands: the next successful
    // load keeps the dock titles.
    bool m_skipTitleAfterLoad = false;
    // Set by the OBJ export of the cloth: the next successful save keeps the
    // titles.
    bool m_skipTitleAfterSave = false;
    bool m_fileInfoChanged = false;
    bool m_lastLoadFailed = false;
};

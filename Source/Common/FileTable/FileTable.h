#pragma once

#include <QString>

#include <array>
#include <span>

namespace Tandrel {

struct FileRequest;

// The file types of the open, import, save and export commands. The menus,
// the library browser and the window's dialogs pass these numbers, and the
// tests and peers that drive the window rely on them: each name keeps its
// number. The underlying type is fixed, so a number from outside (a peer, a
// command line) is a FileCode as it is and an unknown one reaches no branch.
enum FileCode : int {
    kFileCodeUnknown = -1,
    kFileCodeGarment = 0,
    kFileCodeMotion = 2,
    kFileCodePose = 3,
    kFileCodeAvatar = 4,
    kFileCodeEnvironment = 5,
    kFileCodeMorphTarget = 6,
    kFileCodeCollada = 7,
    kFileCodeAnimation = 8,
    kFileCodeBoards = 9,
    kFileCodeArrangementPoints = 10,
    kFileCodeMeasures = 11,
    kFileCodeObj = 12,
    kFileCodeObjGarment = 13,
    kFileCodeStl = 14,
    kFileCodeDxf = 15,
    kFileCodeAmx = 16,
    kFileCodeBvh = 17,
    kFileCodeScreenCapture = 18,
    kFileCodeBackgroundImage = 19,
    kFileCodeObjSequence = 20,
    kFileCodeMayaCache2009 = 21,
    kFileCodeMayaCache2010 = 22,
    kFileCodeMayaCache = 23,
    kFileCodePointCache = 24,
    kFileCodeMayaMaxMdd = 25,
    kFileCodeLightWaveMdd = 26,
    kFileCodeProject = 27,
    kFileCodeGarmentWithTexture = 28,
    kFileCodeZpac = 29,
    kFileCodeTextureFolder = 30,
    kFileCodePacx = 31,
    kFileCodeTco = 32,
    kFileCodeCameraProjection = 36,
    kFileCodeCameraTransformation = 37,
    kFileCodeGerber = 38,
    kFileCodeLectra = 39,
    kFileCodeOptitex = 40,
    // The choice is left to the filter the user picks in a multi-filter dialog.
    kFileCodePickByFilter = 41,
    kFileCodeMultiViewCapture = 42,
    kFileCodeFabric = 44,
    kFileCodeStitchPreset = 45,
    kFileCodeStitchGroup = 46,
};

// Where a type's open dialog starts when no folder was remembered for it.
enum class StartFolder { Program, None, Motion, Pose, Avatar, Current };

// Which window dock takes the name of a file of the type once it is opened
// or saved.
enum class DockTitle { None, Pattern, Avatar, Both };

// What a type asks of the window before its file is read.
enum FileTypeNeed : unsigned {
    kNeedsNothing = 0,
    // The open dialog replaces the garment: a changed one is offered for
    // saving first (a merge asks nothing).
    kAsksToSaveBeforeDialog = 1u << 0,
    // As above for a file opened by its path (a drop, the library browser).
    kAsksToSaveByPath = 1u << 1,
    // Nothing can be read without a loaded avatar.
    kNeedsAvatar = 1u << 2,
    // The type's extension names it, but the window opens no such file by
    // its path: the library browser and the views' drops pass it by.
    kNotOpenedByPath = 1u << 3,
};

// What the window does with a type's files: every type's open, import, save
// and export functions. The application implements them once, over its
// window; the rows below name the one each type runs, so the core keeps
// the table without reaching the window. Each returns false when its file
// could not be read or written (a cancelled options dialog is no failure).
class FileActions {
public:
    virtual ~FileActions() = default;

    virtual bool OpenGarment(FileRequest& request) = 0;
    virtual bool OpenMotion(FileRequest& request) = 0;
    virtual bool OpenPose(FileRequest& request) = 0;
    virtual bool OpenAvatar(FileRequest& request) = 0;
    virtual bool OpenEnvironment(FileRequest& request) = 0;
    virtual bool OpenMorphTarget(FileRequest& request) = 0;
    // A COLLADA or OBJ model, as an avatar, a prop or a morph target.
    virtual bool OpenModel(FileRequest& request) = 0;
    virtual bool OpenObjGarment(FileRequest& request) = 0;
    virtual bool OpenStl(FileRequest& request) = 0;
    virtual bool OpenAnimation(FileRequest& request) = 0;
    virtual bool OpenBoards(FileRequest& request) = 0;
    virtual bool OpenArrangementPoints(FileRequest& request) = 0;
    virtual bool OpenMeasures(FileRequest& request) = 0;
    // DXF-AAMA and AMX pattern files.
    virtual bool OpenPatternExchange(FileRequest& request) = 0;
    virtual bool OpenBackgroundImage(FileRequest& request) = 0;
    // Maya cache, PC2 and both MDD forms.
    virtual bool OpenVertexCache(FileRequest& request) = 0;
    virtual bool OpenProject(FileRequest& request) = 0;
    virtual bool OpenPacx(FileRequest& request) = 0;
    virtual bool OpenCamera(FileRequest& request) = 0;

    virtual bool SaveGarment(FileRequest& request) = 0;
    virtual bool SaveMotion(FileRequest& request) = 0;
    virtual bool SavePose(FileRequest& request) = 0;
    virtual bool SaveAvatarStyle(FileRequest& request) = 0;
    virtual bool SaveAnimation(FileRequest& request) = 0;
    virtual bool SaveBoards(FileRequest& request) = 0;
    virtual bool SaveArrangementPoints(FileRequest& request) = 0;
    virtual bool SaveMeasures(FileRequest& request) = 0;
    virtual bool ExportObj(FileRequest& request) = 0;
    virtual bool ExportDxf(FileRequest& request) = 0;
    virtual bool SaveScreenCapture(FileRequest& request) = 0;
    virtual bool SaveMultiViewCapture(FileRequest& request) = 0;
    // OBJ sequence, Maya cache, PC2 and MDD.
    virtual bool ExportClothAnimation(FileRequest& request) = 0;
    virtual bool SaveProject(FileRequest& request) = 0;
    virtual bool SaveTextureFolder(FileRequest& request) = 0;
    virtual bool SavePacx(FileRequest& request) = 0;
    virtual bool SaveCamera(FileRequest& request) = 0;
    virtual bool SaveFabric(FileRequest& request) = 0;
    virtual bool SaveStitchGroup(FileRequest& request) = 0;
};

// One of the functions above; null in a row: the type has none that way.
using FileAction = bool (FileActions::*)(FileRequest& request);

// One way of a type's dialog: the settings key of the remembered folder and
// the dialog's filter. A null key: the type has no dialog that way. A null
// filter with a key: the dialog shows the window's multi-filter list.
struct FileDialogSetup {
    const char* key = nullptr;
    const char* filter = nullptr;
};

// Everything the window decides and runs by a type's code, in one row.
// Adding a format adds its row here (the checklist is in the README of
// Source/Common).
struct FileType {
    FileCode code;
    // The extensions, in lower case, that open a file by its path as this
    // type; the rest of the array is null.
    std::array<const char*, 3> extensions;
    // The texts of the multi-filter lists that pick this type, compared
    // whole and ignoring case.
    std::array<const char*, 2> listFilters;
    FileDialogSetup open;
    StartFolder openFolder;
    FileDialogSetup save;
    DockTitle dockTitle;
    unsigned needs;
    // Null: the type's files load nothing.
    FileAction openAction = nullptr;
    // Null: the type has no writer; its save is refused with a message.
    FileAction saveAction = nullptr;
};

// The multi-filter lists of the window's menus. Each is shown with
// kFileCodePickByFilter (the stitch-group list with its own code), and the
// filter the user picks decides the type.
enum class FileFilterList { Open, Import, Save, Export, StitchGroup };

// Every row, in the order of their codes.
std::span<const FileType> FileTypes();
// The row of a type; null for a code that has none.
const FileType* FindFileType(FileCode code);

// The type a filter of a multi-filter list picks, the text compared whole and
// ignoring case; kFileCodePickByFilter for any other text.
FileCode FileCodeFromFilter(const QString& filter);
// The type that opens a file of the extension (without the dot, any case);
// kFileCodeUnknown for one that none opens.
FileCode FileCodeFromExtension(const QString& extension);
// The list's filters as the dialog takes them, each followed by ";;".
QString FileFilterListText(FileFilterList list);
// "Image File (...)": the filter of the background pictures of the 3D window.
QString ImageFilter();

}  // namespace Tandrel

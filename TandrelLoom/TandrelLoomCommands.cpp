// The main window's commands: action groups and icons, the tool bars with
// their drop-down buttons and the small command slots. The wiring of the
// commands is in TandrelLoomConnections.cpp.
#include "TandrelLoom.h"

#include "ActionConnection.h"
#include "DummyMainFrame.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Common/Utility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/FeatureSwitches.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"
#include "TRWidget/TRToolBar.h"
#include "TRWidget/TRToolButton.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>

using Tandrel::TRToolBar;
using Tandrel::TRToolButton;

namespace {

// Gives the form's named actions their icons, sorts them into exclusive groups and places them on
// tool bars, then answers the small commands that switch windows, zoom and lock. The setup is
// table driven: SetCommandIcons walks the icon tables, CreateActionGroups walks the group table,
// and FillToolBars looks up bars and actions by object name, skipping a name that is not found. A
// choice in one of the first four groups comes back through a handler that makes it the default
// action of its drop-down button. The window commands act on the docks and scenes held by the main
// window and test those pointers before use.
const QString kIconRoot = QStringLiteral(":/TandrelLoom/Resources/");

// How an icon set is laid out on its files (see the picture script).
enum class IconSet {
    // This is the one set whose base already carries its file extension; the others get a suffix
    // and ".png" in FilesOf. QIcon derives the remaining modes and states from the one picture,
    // for example a greyed one for a disabled action.
    kSingle,     // one file, normal mode, off
    // No picture is given for hovering over a checked button. QIcon then falls back to the normal
    // picture of the same state, so such a button keeps showing "_on".
    kToolBar,    // "_none", "_on", "_over"
    kToolBar4,   // the three and "_onover"
    kSimulate,   // the three and "_on_over"
    kOverlay,    // six switch pictures of the 3D overlay panels
    kStyle,      // four style pictures of the 3D overlay panels
    // Differs from kStyle in one slot only, Selected with Off, which takes "_Selected_Over"
    // instead of "_Normal_Over".
    kMapStyle,   // a style whose selected-off picture is the selected-over one
};

// One row gives one action its whole icon. The strings are literals, so the pointers stay valid
// for the life of the program, which FilesOf relies on when it returns base itself for a single
// file.
struct IconRow {
    const char* action;
    IconSet set;
    // Joined letter for letter with a suffix, so it has to follow the spelling of the resource,
    // odd or not. Two actions may share a base: action_PatternEdit and actionEdit_Pattern_in_3D
    // show the same pictures.
    const char* base;  // under the resource root
};

// The first column is matched against the actions' object names at run time. A name that matches
// nothing is passed over without a message, so renaming an action in the form means renaming it
// here too. The order of the rows has no effect as long as each action appears once.
const IconRow kIcons[] = {
    {"action_NewFile", IconSet::kSingle, "TitleBar/titlebar_menu_new.png"},
    {"action_FilePrint", IconSet::kSingle, "TitleBar/titlebar_menu_print.png"},
    {"action_EditUndo", IconSet::kSingle, "TitleBar/titlebar_btn_undo_over.png"},
    {"action_EditRedo", IconSet::kSingle, "TitleBar/titlebar_btn_redo_over.png"},
    {"action_EditCut", IconSet::kSingle, "cut.png"},
    {"action_EditCopy", IconSet::kSingle, "TitleBar/titlebar_menu_copy.png"},
    {"action_EditPaste", IconSet::kSingle, "TitleBar/titlebar_menu_past.png"},
    {"actionRemove_Pin", IconSet::kSingle, "menu_PinFixedAdd.png"},
    {"actionAttach_All_Pins_to_Avatar", IconSet::kSingle, "menu_PinFixedAttach.png"},
    {"actionDetach_All_Pins_from_Avatar", IconSet::kSingle, "menu_PinFixedRelease.png"},
    {"action_transformPattern_3D", IconSet::kSingle, "Icon/icon_transform_pattern.png"},
    {"action_FileOpen", IconSet::kSingle, "TitleBar/titlebar_menu_open.png"},
    {"action_FileSaveToolbar", IconSet::kSingle, "save.png"},
    {"action_Import", IconSet::kSingle, "Icon/open01.png"},
    {"action_Export", IconSet::kSingle, "Icon/save01.png"},
    {"action_DrapePattern", IconSet::kToolBar, "ToolBar/toolbar_3d_cloth_04pattern_all"},
    {"actionInitialize_to_Arrange", IconSet::kToolBar, "ToolBar/toolbar_3d_cloth_03pattern_all"},
    {"actionFreeze_Only_Pattern", IconSet::kToolBar, "ToolBar/toolbar_3d_cloth_01freeze"},
    {"actionUnFreeze_Only_Pattern", IconSet::kToolBar, "ToolBar/toolbar_3d_cloth_02unfreeze"},
    {"actionMove_Pattern", IconSet::kToolBar, "ToolBar/toolbar_3d_sel"},
    {"actionMorph_Target", IconSet::kToolBar, "ToolBar/toolbar_3d_avt_02morph"},
    {"action_AvatarStyle", IconSet::kToolBar, "ToolBar/toolbar_3d_avt_03avtst"},
    {"action_PatternEdit", IconSet::kToolBar, "ToolBar/toolbar_common_sel01"},
    {"actionEdit_Pattern_in_3D", IconSet::kToolBar, "ToolBar/toolbar_common_sel01"},
    {"action_TransformShape", IconSet::kToolBar, "ToolBar/toolbar_common_sel02"},
    {"action_PatternCreate", IconSet::kToolBar, "ToolBar/toolbar_2d_shape_01polygon"},
    {"action_CreateRectanglePattern", IconSet::kToolBar, "ToolBar/toolbar_2d_shape_02square"},
    {"actionCreate_Circle_Pattern", IconSet::kToolBar, "ToolBar/toolbar_2d_shape_03circle"},
    {"action_CreateInnerPolygon", IconSet::kToolBar, "ToolBar/toolbar_2d_shape_04polygon"},
    {"action_CreateInnerRectangle", IconSet::kToolBar, "ToolBar/toolbar_2d_shape_05square"},
    {"actionCreate_Inner_Circle", IconSet::kToolBar, "ToolBar/toolbar_2d_shape_06circle"},
    {"action_CreateDart", IconSet::kToolBar, "ToolBar/toolbar_2d_shape_07dart"},
    {"action_Trace_Shape", IconSet::kToolBar, "ToolBar/toolbar_2d_shape_08trace"},
    {"action_ChangeToCurve", IconSet::kToolBar, "ToolBar/toolbar_2d_curve_01modi"},
    {"action_Edit_Curve_Point", IconSet::kToolBar, "ToolBar/toolbar_2d_curve_02point"},
    {"action_PointAdd", IconSet::kToolBar, "ToolBar/toolbar_2d_curve_03add"},
    {"actionSet_Sublayer", IconSet::kToolBar, "ToolBar/toolbar_2d_sublayer"},
    {"action_SeamModify", IconSet::kToolBar, "ToolBar/toolbar_common_sewing_01sel"},
    {"actionEdit_Seam_Lines_in_3D", IconSet::kToolBar, "ToolBar/toolbar_common_sewing_01sel"},
    {"action_SeamAdd", IconSet::kToolBar, "ToolBar/toolbar_common_sewing_02nor"},
    {"actionSegment_Sewing_in_3D", IconSet::kToolBar, "ToolBar/toolbar_common_sewing_02nor"},
    {"actionFree_Sewing", IconSet::kToolBar, "ToolBar/toolbar_common_sewing_03free"},
    {"actionFree_Sewing_in_3D", IconSet::kToolBar, "ToolBar/toolbar_common_sewing_03free"},
    {"action_EditTexture", IconSet::kToolBar, "ToolBar/toolbar_common_texture_01sel"},
    {"actionEdit_Texture_3D", IconSet::kToolBar, "ToolBar/toolbar_common_texture_01sel"},
    {"action_InsertPrintTexture", IconSet::kToolBar, "ToolBar/toolbar_common_texture_02nor"},
    {"actionCreate_Print_Overlay_3D", IconSet::kToolBar, "ToolBar/toolbar_common_texture_02nor"},
    {"actionEdit_Stitch", IconSet::kToolBar, "ToolBar/toolbar_common_stitch_01sel"},
    {"actionSegment_Stitching", IconSet::kToolBar, "ToolBar/toolbar_common_stitch_02nor"},
    {"actionFree_Stitching", IconSet::kToolBar, "ToolBar/toolbar_common_stitch_03free"},
    {"actionSeamLine_Stitching", IconSet::kToolBar, "ToolBar/toolbar_common_stitch_04sewingline"},
    {"action_EditGrainLine", IconSet::kToolBar, "ToolBar/toolbar_common_selvage_01sel"},
    {"action_SketchEdit", IconSet::kToolBar, "ToolBar/toolbar_spec_01edit"},
    {"actionFree_Pen", IconSet::kToolBar, "ToolBar/toolbar_spec_02free"},
    {"actionPoly_Pen", IconSet::kToolBar, "ToolBar/toolbar_spec_03nor"},
    {"actionComment", IconSet::kToolBar, "ToolBar/toolbar_spec_04new"},
    {"actionEdit_Measure_Line", IconSet::kToolBar, "ToolBar/toolbar_3d_measure_01sel"},
    {"actionBasic_Circumference_Measure", IconSet::kToolBar, "ToolBar/toolbar_3d_measure_02_1"},
    {"actionCreate_Circumference_Measure", IconSet::kToolBar, "ToolBar/toolbar_3d_measure_02_1"},
    {"actionSurface_Circumference_Measure", IconSet::kToolBar, "ToolBar/toolbar_3d_measure_02_2"},
    {"actionBasic_Tape_Measure", IconSet::kToolBar, "ToolBar/toolbar_3d_measure_03_1"},
    {"actionCreate_Tape_Measure", IconSet::kToolBar, "ToolBar/toolbar_3d_measure_03_1"},
    {"actionSurface_Tape_Measure", IconSet::kToolBar, "ToolBar/toolbar_3d_measure_03_2"},
    {"actionBasic_Height_Measure", IconSet::kToolBar, "ToolBar/toolbar_3d_measure_03_3"},
    {"actionMultiple_Selection", IconSet::kToolBar, "ToolBar/toolbar_3d_box_selection"},
    {"actionBox_Selecting_Tool", IconSet::kToolBar, "ToolBar/toolbar_3d_box_selection"},
    {"actionLasso_Selecting_Tool", IconSet::kToolBar, "ToolBar/toolbar_3d_lasso_selection"},
    {"actionPoint_Selecting_Tool", IconSet::kToolBar, "ToolBar/toolbar_3d_point_selection"},
    {"actionMultiple_Pinning", IconSet::kToolBar, "ToolBar/toolbar_3d_box_pinning"},
    {"actionBox_Pinning_Tool", IconSet::kToolBar, "ToolBar/toolbar_3d_box_pinning"},
    {"actionLasso_Pinning_Tool", IconSet::kToolBar, "ToolBar/toolbar_3d_lasso_pinning"},
    {"actionPoint_Pinning_Tool", IconSet::kToolBar, "ToolBar/toolbar_3d_point_pinning"},
    {"actionGo_to_Start", IconSet::kToolBar, "Animation/ani_btn_left_double"},
    {"actionGo_to_End", IconSet::kToolBar, "Animation/ani_btn_right_double"},
    {"actionRepeat", IconSet::kToolBar, "Animation/ani_btn_re"},
    {"action_SyncOption", IconSet::kToolBar4, "ToolBar/toolbar_2d_sync"},
    {"action_Show2DSeamLine", IconSet::kToolBar4, "ToolBar/toolbar_common_sewing_04view"},
    {"action_ShowPatternTexture", IconSet::kToolBar4, "ToolBar/toolbar_common_texture_03view"},
    {"actionShow_Stitch_Lines", IconSet::kToolBar4, "ToolBar/toolbar_common_stitch_05veiw"},
    {"actionShow_GrainLine", IconSet::kToolBar4, "ToolBar/toolbar_common_selvage_02viewl"},
    {"action_SimStop", IconSet::kSimulate, "ToolBar/toolbar_3d_simul"},
    {"action_ShowCloth", IconSet::kOverlay, "IconIn3D/CLT_01View"},
    {"action_ShowContactPoint", IconSet::kOverlay, "IconIn3D/CLT_02Pressure"},
    {"action_ShowClothFixedPoint", IconSet::kOverlay, "IconIn3D/CLT_03Pin"},
    {"action_ShowClothSeamLine", IconSet::kOverlay, "IconIn3D/CLT_04Sim"},
    {"actionShow_Seam_Spring", IconSet::kOverlay, "IconIn3D/CLT_05Thread"},
    {"actionShow_Line_Length", IconSet::kOverlay, "IconIn3D/CLT_06Length"},
    {"action_AvatarHide", IconSet::kOverlay, "IconIn3D/AVT_01View"},
    {"action_ShowPan", IconSet::kOverlay, "IconIn3D/AVT_02Arrangement"},
    {"action_ShowArrangement", IconSet::kOverlay, "IconIn3D/AVT_03Points"},
    {"actionX_Ray", IconSet::kOverlay, "IconIn3D/AVT_04XRay"},
    {"actionShow_Measure", IconSet::kOverlay, "IconIn3D/AVT_05Length"},
    {"action_ClothThick", IconSet::kStyle, "IconIn3D/CLT_Grouup_01Thick"},
    {"action_ClothTexture", IconSet::kStyle, "IconIn3D/CLT_Grouup_02Texture"},
    {"action_ClothFill", IconSet::kStyle, "IconIn3D/CLT_Grouup_03Monochrom"},
    {"action_ClothWireFrame", IconSet::kStyle, "IconIn3D/CLT_Grouup_04Mesh"},
    {"action_AvatarFill", IconSet::kStyle, "IconIn3D/AVT_Grouup_01Texture"},
    {"action_AvatarOnlyFill", IconSet::kStyle, "IconIn3D/AVT_Grouup_02Monochrome"},
    {"action_AvatarWireFrame", IconSet::kStyle, "IconIn3D/AVT_Grouup_03Mesh"},
    {"action_ClothPressure", IconSet::kMapStyle, "IconIn3D/CLT_Grouup_05Stress"},
    {"actionStrain_Map", IconSet::kMapStyle, "IconIn3D/CLT_Grouup_06Strain"},
    {"actionFit_Map", IconSet::kMapStyle, "IconIn3D/CLT_Grouup_06Stress"},
};

// One picture and the slot of the icon it fills. The struct does not own its text: rows in
// kOwnIcons point at literals, while rows made by FilesOf point into the caller's names and are
// valid only as long as those strings are.
struct IconFile {
    const char* file;  // full path under the root
    // Active is the mode under the mouse pointer. Disabled is listed just for action_MotionStart;
    // elsewhere QIcon makes the greyed picture itself.
    QIcon::Mode mode;
    // On belongs to a checked action and Off to an unchecked one. That is how a toggle such as
    // actionAnimation_Play changes from its play picture to its stop picture without any code
    // swapping icons.
    QIcon::State state;
};

// The sets whose files follow no pattern.
const std::pair<const char*, std::vector<IconFile>> kOwnIcons[] = {
    {"action_RecordAnimation",
     {{"Animation/ani_02rec_none.png", QIcon::Normal, QIcon::Off},
      {"Animation/ani_02rec_stop_none.png", QIcon::Normal, QIcon::On},
      {"Animation/ani_02rec_over.png", QIcon::Active, QIcon::Off},
      {"Animation/ani_02rec_stop_over.png", QIcon::Active, QIcon::On}}},
    {"action_MotionStart",
     {{"ToolBar/toolbar_3d_avt_01motion_play_none.png", QIcon::Normal, QIcon::Off},
      {"ToolBar/toolbar_3d_avt_01motion_stop_none.png", QIcon::Normal, QIcon::On},
      {"ToolBar/toolbar_3d_avt_01motion_none.png", QIcon::Disabled, QIcon::Off},
      {"ToolBar/toolbar_3d_avt_01motion_none.png", QIcon::Disabled, QIcon::On},
      {"ToolBar/toolbar_3d_avt_01motion_play_over.png", QIcon::Active, QIcon::Off},
      {"ToolBar/toolbar_3d_avt_01motion_stop_over.png", QIcon::Active, QIcon::On}}},
    {"actionAnimation_Play",
     {{"Animation/ani_btn_play_none.png", QIcon::Normal, QIcon::Off},
      {"Animation/ani_btn_stop_over.png", QIcon::Normal, QIcon::On},
      {"Animation/ani_btn_play_on.png", QIcon::Active, QIcon::Off},
      {"Animation/ani_btn_stop_on.png", QIcon::Active, QIcon::On}}},
    {"actionSet_Gizmo_Mode",
     {{"Tandrel_icon_s.png", QIcon::Normal, QIcon::Off}, {"Tandrel_icon_32.png", QIcon::Normal, QIcon::On}}},
};

// Expands a row into its list of pictures. The built file names are stored in names and the result
// only points at them, so the caller must keep names unchanged until the icon has been made. For
// action_SimStop the list starts with "ToolBar/toolbar_3d_simul_none.png" and ends with
// "ToolBar/toolbar_3d_simul_on_over.png".
std::vector<IconFile> FilesOf(const IconRow& row, std::vector<QByteArray>& names)
{
    const QByteArray base(row.base);
    // Stores the joined name first and hands out a pointer into the stored copy; a pointer into
    // the temporary sum would dangle as soon as the lambda returned.
    const auto file = [&names, &base](const char* suffix) {
        names.push_back(base + suffix);
        return names.back().constData();
    };
    // The overlay set adds the most names, six, so room for eight means the vector does not have
    // to grow while pointers are being handed out. A set with more than eight pictures needs a
    // larger number here.
    names.reserve(8);
    switch (row.set) {
    case IconSet::kSingle:
        // Nothing goes into names here: the pointer is the literal from the table.
        return {{row.base, QIcon::Normal, QIcon::Off}};
    case IconSet::kToolBar:
    case IconSet::kToolBar4:
    case IconSet::kSimulate: {
        // The three pictures these sets have in common; the two tests below add the fourth slot,
        // checked and hovered, where a file for it exists.
        std::vector<IconFile> files{{file("_none.png"), QIcon::Normal, QIcon::Off},
                                    {file("_on.png"), QIcon::Normal, QIcon::On},
                                    {file("_over.png"), QIcon::Active, QIcon::Off}};
        // The fourth picture has two spellings, "_onover" here and "_on_over" for the simulate
        // button, which is the sole reason these are separate sets. action_SyncOption, for
        // instance, ends up with "ToolBar/toolbar_2d_sync_onover.png".
        if (row.set == IconSet::kToolBar4)
            files.push_back({file("_onover.png"), QIcon::Active, QIcon::On});
        if (row.set == IconSet::kSimulate)
            files.push_back({file("_on_over.png"), QIcon::Active, QIcon::On});
        return files;
    }
    case IconSet::kOverlay:
        // Three modes times two states, so no slot but Disabled is left to QIcon's fallback.
        // action_ShowCloth starts with "IconIn3D/CLT_01View_Off.png" and ends with
        // "IconIn3D/CLT_01View_On_Press.png".
        return {{file("_Off.png"), QIcon::Normal, QIcon::Off},        {file("_On.png"), QIcon::Normal, QIcon::On},
                {file("_Off_Over.png"), QIcon::Active, QIcon::Off},   {file("_On_Over.png"), QIcon::Active, QIcon::On},
                {file("_Off_Press.png"), QIcon::Selected, QIcon::Off}, {file("_On_Press.png"), QIcon::Selected, QIcon::On}};
    case IconSet::kStyle:
    case IconSet::kMapStyle: {
        // These two names are made ahead because more than one slot uses them. Four stored names
        // thus serve six slots.
        const char* normalOver = file("_Normal_Over.png");
        const char* selectedOver = file("_Selected_Over.png");
        // The slot that depends on the set is Selected with Off. action_ClothThick gets
        // "IconIn3D/CLT_Grouup_01Thick_Normal_Over.png" there, while action_ClothPressure gets
        // "IconIn3D/CLT_Grouup_05Stress_Selected_Over.png".
        return {{file("_Normal.png"), QIcon::Normal, QIcon::Off},
                {file("_Selected.png"), QIcon::Normal, QIcon::On},
                {normalOver, QIcon::Active, QIcon::Off},
                {row.set == IconSet::kMapStyle ? selectedOver : normalOver, QIcon::Selected, QIcon::Off},
                {selectedOver, QIcon::Active, QIcon::On},
                {selectedOver, QIcon::Selected, QIcon::On}};
    }
    }
    // The listed sets have all returned by now. An empty list would make MakeIcon give a null
    // icon.
    return {};
}

// Puts the resource root before each name and registers the file for its mode and state. The empty
// QSize sets no size hint, so the pictures count with their own size. The full paths are new
// strings held by the icon, which is why the caller may drop the short names afterwards.
QIcon MakeIcon(const std::vector<IconFile>& files)
{
    QIcon icon;
    for (const IconFile& file : files)
        icon.addFile(kIconRoot + QLatin1String(file.file), QSize(), file.mode, file.state);
    return icon;
}

// Groups over the form's actions, in the order they are made; the first
// member named in "checked" is checked when the group is built.
struct GroupRow {
    // May hold a name twice, as the pattern tools do with action_CreateRectanglePattern;
    // CreateActionGroups filters the second one out.
    std::vector<const char*> members;
    // Null leaves the group without a checked member at this stage, as for the lights and the
    // gizmo modes. Otherwise it should name one of the members, since it is looked up among all
    // actions and not within the group.
    const char* checked;
};

// Positions matter in this table. Rows 0 to 3 are stored in the four named group members in
// CreateActionGroups, and the language row is found by its index, so a new row belongs at the end
// unless those places are changed along with it.
const GroupRow kGroups[] = {
    {{"actionBox_Selecting_Tool", "actionLasso_Selecting_Tool"}, "actionBox_Selecting_Tool"},
    {{"actionBox_Pinning_Tool", "actionLasso_Pinning_Tool"}, "actionBox_Pinning_Tool"},
    {{"actionBasic_Circumference_Measure", "actionSurface_Circumference_Measure"},
     "actionBasic_Circumference_Measure"},
    {{"actionBasic_Tape_Measure", "actionSurface_Tape_Measure", "actionBasic_Height_Measure"},
     "actionBasic_Tape_Measure"},
    {{"action_ClothThick", "action_ClothTexture", "action_ClothFill", "action_ClothWireFrame",
      "action_ClothPressure", "actionStrain_Map", "actionFit_Map"},
     "action_ClothTexture"},
    {{"action_AvatarFill", "action_AvatarOnlyFill", "action_AvatarWireFrame"}, "action_AvatarFill"},
    {{"actionLight0", "actionLight1", "actionLight2", "actionLight3"}, nullptr},
    {{"action_World_Coordinate_Gizmo", "action_Local_Coordinate_Gizmo", "action_Screen_Coordinate_Gizmo",
      "actionScale_Gizmo"},
     nullptr},
    {{"action_PatternEdit",        "action_TransformShape",  "action_Edit_Curve_Point",    "action_PatternCreate",
      "action_CreateRectanglePattern", "actionCreate_Circle_Pattern", "action_Trace_Shape", "actionCreate_Inner_Circle",
      "action_CreateRectanglePattern", "action_CreateDart",     "action_PointAdd",            "action_SeamAdd",
      "action_SeamModify",         "action_ChangeToCurve",   "actionFree_Sewing",          "action_EditTexture",
      "action_CreateInnerPolygon", "action_CreateInnerRectangle", "action_Insert_Memo",    "actionEdit_Stitch",
      "actionSegment_Stitching",   "actionFree_Stitching",   "actionSeamLine_Stitching",   "actionSet_Sublayer"},
     "action_PatternEdit"},
    {{"actionEnglish", "actionKorean", "actionArabic", "actionChinese", "actionJapanese", "actionFrench",
      "actionRussian", "actionTurkish", "actionPortuguese_Brazil", "actionSpanish"},
     "actionEnglish"},
    {{"actionMove_Pattern", "actionEdit_Texture_3D", "actionCreate_Print_Overlay_3D"}, nullptr},
    {{"actionNormal_Simulation", "actionComplete_Simulation", "actionBest_Simulation"}, "actionNormal_Simulation"},
    {{"actionRed_Color", "actionSeam_Line_Color"}, "actionSeam_Line_Color"},
};
// Counted from zero in kGroups: the selection tools are 0, the pattern tools 8 and the languages
// 9. A row inserted before the languages would make m_pLanguageGroup point at another group.
constexpr size_t kLanguageGroup = 9;

}  // namespace

// Needs the form's actions to exist already. Running it again just sets the same icons anew.
void TandrelLoom::SetCommandIcons()
{
    // Declared outside the loop because the lists from FilesOf point into it. Each row's icon is
    // complete before the next row clears it, and clearing keeps the reserved room.
    std::vector<QByteArray> names;
    for (const IconRow& row : kIcons) {
        names.clear();
        if (QAction* action = FindAction(QLatin1String(row.action)))
            action->setIcon(MakeIcon(FilesOf(row, names)));
    }
    // These rows carry finished file names from literals, so they go to MakeIcon directly and need
    // no names vector.
    for (const auto& [name, files] : kOwnIcons) {
        if (QAction* action = FindAction(QLatin1String(name)))
            action->setIcon(MakeIcon(files));
    }
    for (const char* menuName : {"menu_OpenFile", "menu_SaveFile"}) {
        if (QMenu* menu = FindMenu(QLatin1String(menuName)))
            menu->setIcon(QIcon(kIconRoot + QStringLiteral("TitleBar/titlebar_menu_open.png")));
    }
}

// Makes one exclusive group for each row of kGroups. Each run creates new groups and appends them
// to m_actionGroups, so it is meant for a single call during setup, once the form's actions exist.
void TandrelLoom::CreateActionGroups()
{
    // Takes the addresses of the members so that the loop can fill them by index. The order has to
    // match the first four rows of kGroups: index 2, the circumference row, lands in
    // m_pCircumferenceGroup.
    QActionGroup** named[] = {&m_pSelectingGroup, &m_pPinningGroup, &m_pCircumferenceGroup, &m_pTapeGroup};
    for (size_t index = 0; index < std::size(kGroups); ++index) {
        const GroupRow& row = kGroups[index];
        auto* group = new QActionGroup(this);
        group->setExclusive(true);
        for (const char* member : row.members) {
            // A name without an action is left out and the group is built from the rest.
            QAction* action = FindAction(QLatin1String(member));
            // Adding an action twice keeps it a single member.
            if (action && !group->actions().contains(action))
                Tandrel::AddActionToGroup(group, action);
        }
        // Comes after the members have been added, so the group's exclusiveness already applies
        // when the starting choice is checked.
        if (row.checked)
            Tandrel::SetActionChecked(FindAction(QLatin1String(row.checked)), true);
        // Keeps the order of kGroups, so an index into this list is also a row number of the
        // table.
        m_actionGroups.push_back(group);
        if (index < std::size(named))
            *named[index] = group;
        if (index == kLanguageGroup)
            m_pLanguageGroup = group;
    }
    // Made after the loop, when all four pointers have been set. The signal comes from an action
    // being triggered, not from a changed check mark, so checking a member from code does not by
    // itself move a button's default action.
    connect(m_pSelectingGroup, &QActionGroup::triggered, this, &TandrelLoom::OnChangeMultipleSelection);
    connect(m_pPinningGroup, &QActionGroup::triggered, this, &TandrelLoom::OnChangeMultiplePinning);
    connect(m_pCircumferenceGroup, &QActionGroup::triggered, this, &TandrelLoom::OnChangedMeasureCircum);
    connect(m_pTapeGroup, &QActionGroup::triggered, this, &TandrelLoom::OnChangedMeasureLength);
}

// Builds a button that runs defaultAction on a click and offers the choices in its menu, and
// places it on the tool bar. Returns null, with nothing created, when the bar or the default
// action is missing. Choices that are not found are left out of the menu.
TRToolButton* TandrelLoom::AddDropDownButton(TRToolBar* toolBar, const char* defaultAction,
                                             std::initializer_list<const char*> choices, QActionGroup*,
                                             void (TandrelLoom::*)(QAction*))
{
    QAction* action = FindAction(QLatin1String(defaultAction));
    if (!toolBar || !action)
        return nullptr;
    // Starts without a parent; inserting it into the tool bar gives it one. The menu gets the main
    // window as its parent instead, because setMenu does not take ownership.
    auto* button = new TRToolButton(nullptr);
    auto* menu = new QMenu(this);
    for (const char* choice : choices) {
        if (QAction* member = FindAction(QLatin1String(choice)))
            menu->addAction(member);
    }
    button->setMenu(menu);
    button->setDefaultAction(action);
    // With a delayed popup a short click runs the default action and holding the button down opens
    // the menu. The simulate button differs: it has a separate arrow part.
    button->setPopupMode(QToolButton::DelayedPopup);
    // Has to follow setDefaultAction, which copies the action's checked state to the button.
    button->setChecked(false);
    connect(button, &QToolButton::triggered, button, &TRToolButton::OnActionTriggered);
    // Inserts before the right cap, so the cap stays to the right and buttons added by successive
    // calls appear from left to right in the order of the calls.
    toolBar->insertWidget(toolBar->m_rightCapAction, button);
    return button;
}

// Fills the tool-bar menu and the bars, then shows the bars of the current mode. The commands must
// be connected beforehand, because the menu part judges its toggles by their receivers. Each run
// inserts further drop-down buttons, so it belongs in setup and should run once.
void TandrelLoom::FillToolBars()
{
    const auto toolBar = [this](const char* name) { return findChild<TRToolBar*>(QLatin1String(name)); };
    // Adds the actions in the order given. A missing bar ends the call and a missing action is
    // skipped, so one absent name does not disturb the rest.
    const auto fill = [this, &toolBar](const char* name, std::initializer_list<const char*> actions) {
        TRToolBar* bar = toolBar(name);
        if (!bar)
            return;
        for (const char* actionName : actions) {
            if (QAction* action = FindAction(QLatin1String(actionName)))
                bar->AddActionButton(action);
        }
    };

    if (QMenu* menu = FindMenu(QStringLiteral("menu_ShowToolBar"))) {
        // Emptied first, so the menu holds just the toggles below in this order, whatever the form
        // had put there.
        menu->clear();
        for (const char* toggle :
             {"action_ToolBarSimulation", "action_ToolBar3DPatternSelect", "action_ToolBar3DCloth",
              "action_ToolBarAvatar", "action_ToolBarMeasure", "action_ToolBar3DPatternEdit", "action_ToolBar3DSeam",
              "action_ToolBar3DFabric", "action_ToolBarSync", "action_ToolBar2DPatternEdit",
              "action_ToolBar2DLineEdit", "action_ToolBar2DPatternCreate", "action_ToolBar2DSeam",
              "action_ToolBar2DStitch", "action_ToolBar2DFabric", "action_ToolBarCapture",
              "action_ToolBarAniSimulation", "action_ToolBarSketch"}) {
            if (QAction* action = FindAction(QLatin1String(toggle)))
                menu->addAction(action);
        }
        // A toggle of a tool bar this program does not build would switch
        // nothing: it stays in its place, greyed.
        for (QAction* toggle : menu->actions()) {
            // The test is made once, at this moment. A toggle that gets its connection later would
            // already be grey, and nothing in this function enables it again.
            if (ActionConnection::LiveReceivers(*toggle).isEmpty())
                toggle->setEnabled(false);
        }
    }

    // The simulate button offers the two qualities in its drop-down part.
    TRToolBar* simulation = toolBar("Simulation ToolBar");
    QAction* simulate = FindAction(QStringLiteral("action_SimStop"));
    if (simulation && simulate) {
        m_pSimulationButton = new TRToolButton(this);
        m_pSimulationButton->setContentsMargins(0, 0, 0, 0);
        auto* menu = new QMenu(this);
        // The group of qualities also has actionBest_Simulation, but the button does not offer it.
        for (const char* quality : {"actionNormal_Simulation", "actionComplete_Simulation"}) {
            if (QAction* action = FindAction(QLatin1String(quality)))
                menu->addAction(action);
        }
        m_pSimulationButton->setMenu(menu);
        m_pSimulationButton->setDefaultAction(simulate);
        // Splits the button in two: the main part starts or stops through action_SimStop, and the
        // arrow part opens the menu of qualities.
        m_pSimulationButton->setPopupMode(QToolButton::MenuButtonPopup);
        connect(m_pSimulationButton, &QToolButton::triggered, m_pSimulationButton, &TRToolButton::OnActionTriggered);
        simulation->insertWidget(simulation->m_rightCapAction, m_pSimulationButton);
    }

    if (TRToolBar* select = toolBar("Pattern Select ToolBar")) {
        fill("Pattern Select ToolBar", {"actionMove_Pattern"});
        // Stands between the move tool and the two drop-down buttons, which are inserted at the
        // same place afterwards and so end up to its right.
        select->insertSeparator(select->m_rightCapAction);
        // At first the button runs actionMultiple_Selection, which is not in its menu. Choosing
        // actionLasso_Selecting_Tool there triggers m_pSelectingGroup, and
        // OnChangeMultipleSelection makes the lasso the default action, so the button shows the
        // lasso picture and the next click uses the lasso.
        m_pSelectionToolButton =
            AddDropDownButton(select, "actionMultiple_Selection",
                              {"actionBox_Selecting_Tool", "actionLasso_Selecting_Tool"}, m_pSelectingGroup,
                              &TandrelLoom::OnChangeMultipleSelection);
        m_pPinningToolButton = AddDropDownButton(select, "actionMultiple_Pinning",
                                                 {"actionBox_Pinning_Tool", "actionLasso_Pinning_Tool"},
                                                 m_pPinningGroup, &TandrelLoom::OnChangeMultiplePinning);
    }
    fill("Cloth ToolBar", {"actionInitialize_to_Arrange", "action_DrapePattern"});
    fill("Avatar ToolBar", {"action_MotionStart", "action_AvatarStyle"});
    // With the feature off, neither measuring button is created here. The two measure handlers
    // therefore test their pointers.
    if (Tandrel::FeatureSwitches::IsOn(Tandrel::kFeatureMeasures)) {
        if (TRToolBar* measure = toolBar("Measure ToolBar")) {
            fill("Measure ToolBar", {"actionEdit_Measure_Line"});
            m_pCircumferenceToolButton = AddDropDownButton(
                measure, "actionCreate_Circumference_Measure",
                {"actionBasic_Circumference_Measure", "actionSurface_Circumference_Measure"}, m_pCircumferenceGroup,
                &TandrelLoom::OnChangedMeasureCircum);
            m_pTapeToolButton = AddDropDownButton(
                measure, "actionCreate_Tape_Measure",
                {"actionBasic_Tape_Measure", "actionSurface_Tape_Measure", "actionBasic_Height_Measure"},
                m_pTapeGroup, &TandrelLoom::OnChangedMeasureLength);
        }
    }
    if (Tandrel::FeatureSwitches::IsOn(Tandrel::kFeature3DPatternEdit)) {
        fill("3D Pattern Edit ToolBar", {"actionEdit_Pattern_in_3D"});
        // action_Show2DSeamLine is also placed on the Seam Line ToolBar below. Both buttons stand
        // for one action, so its checked state is the same on either bar.
        fill("Seam Line Edit ToolBar", {"actionEdit_Seam_Lines_in_3D", "actionSegment_Sewing_in_3D",
                                        "actionFree_Sewing_in_3D", "action_Show2DSeamLine"});
    }
    fill("Fabric Edit ToolBar", {"actionEdit_Texture_3D", "actionCreate_Print_Overlay_3D"});
    fill("Pattern Sync ToolBar", {"action_SyncOption"});
    fill("Pattern Edit ToolBar", {"action_PatternEdit", "action_TransformShape"});
    fill("Line Edit ToolBar", {"action_ChangeToCurve", "action_Edit_Curve_Point", "action_PointAdd"});
    fill("Pattern Create ToolBar",
         {"action_PatternCreate", "action_CreateRectanglePattern", "actionCreate_Circle_Pattern",
          "action_CreateInnerPolygon", "action_CreateInnerRectangle", "actionCreate_Inner_Circle", "action_CreateDart"});
    fill("Seam Line ToolBar", {"action_SeamModify", "action_SeamAdd", "actionFree_Sewing", "action_Show2DSeamLine"});
    if (Tandrel::FeatureSwitches::IsOn(Tandrel::kFeatureStitches)) {
        fill("Stitch ToolBar", {"actionEdit_Stitch", "actionSegment_Stitching", "actionFree_Stitching",
                                "actionSeamLine_Stitching", "actionShow_Stitch_Lines"});
    }
    fill("Fabric ToolBar", {"action_EditGrainLine", "actionShow_GrainLine", "action_EditTexture",
                            "action_InsertPrintTexture", "action_ShowPatternTexture"});
    // Filled whatever its feature switch says; the loop further down takes care of the
    // switched-off case.
    fill("Sublayer ToolBar", {"actionSet_Sublayer"});
    if (Tandrel::FeatureSwitches::IsOn(Tandrel::kFeatureCaptureToolBar))
        fill("Capture ToolBar", {"actionLoad_Background_Texture", "actionCapture_3D_Cloth_Window"});

    // A switched-off feature's tool bar is not offered: it stays hidden in
    // every mode.
    for (const auto& [name, featureSwitch] : std::initializer_list<std::pair<const char*, Tandrel::FeatureSwitch>>{
             {"Measure ToolBar", Tandrel::kFeatureMeasures},
             {"3D Pattern Edit ToolBar", Tandrel::kFeature3DPatternEdit},
             {"Seam Line Edit ToolBar", Tandrel::kFeature3DPatternEdit},
             {"Capture ToolBar", Tandrel::kFeatureCaptureToolBar},
             {"Stitch ToolBar", Tandrel::kFeatureStitches},
             {"Sublayer ToolBar", Tandrel::kFeatureSublayers},
         }) {
        // One switch can govern several bars: kFeature3DPatternEdit stands for two rows. A bar
        // whose feature is on keeps the mode it already has.
        if (Tandrel::FeatureSwitches::IsOn(featureSwitch))
            continue;
        if (TRToolBar* bar = toolBar(name))
            bar->m_mode = -1;
    }
    // Comes last, because it has to see both the filled bars and the modes just set to -1.
    ShowToolBarsOfMode(Tandrel::Library::Instance().GetApplicationMode());
}

// Runs when a member of m_pCircumferenceGroup is triggered and puts it on the button, so the next
// plain click repeats that kind of measuring. The other three handlers do the same for their own
// group and button.
void TandrelLoom::OnChangedMeasureCircum(QAction* action)
{
    if (m_pCircumferenceToolButton)
        m_pCircumferenceToolButton->setDefaultAction(action);
}

void TandrelLoom::OnChangedMeasureLength(QAction* action)
{
    if (m_pTapeToolButton)
        m_pTapeToolButton->setDefaultAction(action);
}

// The button is null until FillToolBars has made it, and stays so if its bar or default action was
// not found. The choice then still holds in the group, just without a button to show it.
void TandrelLoom::OnChangeMultipleSelection(QAction* action)
{
    if (m_pSelectionToolButton)
        m_pSelectionToolButton->setDefaultAction(action);
}

void TandrelLoom::OnChangeMultiplePinning(QAction* action)
{
    if (m_pPinningToolButton)
        m_pPinningToolButton->setDefaultAction(action);
}

// Lets the dock follow the check mark of action_WindowPattern. If the action cannot be found, the
// dock is treated as one to hide. Showing the dock also brings the tool bars back in line with the
// application mode.
void TandrelLoom::OnShow2DWindow()
{
    QAction* action = FindAction(QStringLiteral("action_WindowPattern"));
    const bool shown = action && action->isChecked();
    if (m_pPatternDock) {
        m_pPatternDock->setVisible(shown);
        if (shown)
            ShowToolBarsOfMode(Tandrel::Library::Instance().GetApplicationMode());
    }
}

// Follows action_WindowCloth in the same way. The tool bars are refreshed here on hiding as well
// as on showing, and even when there is no dock.
void TandrelLoom::OnShow3DWindow()
{
    QAction* action = FindAction(QStringLiteral("action_WindowCloth"));
    if (m_pAvatarDock)
        m_pAvatarDock->setVisible(action && action->isChecked());
    ShowToolBarsOfMode(Tandrel::Library::Instance().GetApplicationMode());
}

// Leaves exactly one of the two docks shown. The pattern dock decides: if both are visible, the
// first call hides it and keeps the 3D window, the second call shows the pattern window alone, and
// the third returns to 3D. Without both docks nothing happens, since one could be hidden with no
// other to take its place.
void TandrelLoom::OnSwichingWindow()
{
    if (!m_pPatternDock || !m_pAvatarDock)
        return;
    // Sets the visibility directly, by name, and leaves the bar's m_mode alone. A later
    // ShowToolBarsOfMode may therefore change what is set here.
    const auto showToolBars = [this](std::initializer_list<const char*> names, bool shown) {
        for (const char* name : names) {
            if (TRToolBar* bar = findChild<TRToolBar*>(QLatin1String(name)))
                bar->setVisible(shown);
        }
    };
    // Has to be read before either dock is changed, because both branches change the state that is
    // being tested.
    if (m_pPatternDock->isVisible()) {
        m_pPatternDock->hide();
        m_pAvatarDock->show();
        showToolBars({"Simulation ToolBar", "Pattern Select ToolBar", "Cloth ToolBar", "Avatar ToolBar"}, true);
        showToolBars({"Measure ToolBar"}, false);
        showToolBars({"3D Pattern Edit ToolBar", "Seam Line Edit ToolBar"}, true);
        showToolBars({"Pattern Sync ToolBar", "Pattern Edit ToolBar", "Line Edit ToolBar", "Pattern Create ToolBar",
                      "Seam Line ToolBar", "Stitch ToolBar", "Fabric ToolBar"},
                     false);
        return;
    }
    m_pAvatarDock->hide();
    m_pPatternDock->show();
    // Only pattern editing is left to choose in its tool bar.
    if (TRToolBar* edit = findChild<TRToolBar*>(QStringLiteral("Pattern Edit ToolBar"))) {
        edit->show();
        // Walks a copy of the list of actions, so changing their visibility during the loop does
        // not disturb it.
        for (QAction* item : edit->actions()) {
            auto* button = qobject_cast<QToolButton*>(edit->widgetForAction(item));
            // A bar item may be only the holder of a button, whose real command is the button's
            // default action. Where there is no such button the item itself is used, so separators
            // and caps are handled too and, having another object name, are hidden.
            QAction* action = button && button->defaultAction() ? button->defaultAction() : item;
            // For the two commands placed on this bar, action_PatternEdit stays visible, enabled
            // and checked, while action_TransformShape is hidden and disabled.
            const bool patternEdit = action->objectName() == QLatin1String("action_PatternEdit");
            Tandrel::SetActionVisible(action, patternEdit);
            Tandrel::SetActionEnabled(action, patternEdit);
            if (patternEdit)
                Tandrel::SetActionChecked(action, true);
        }
    }
    showToolBars({"3D Pattern Edit ToolBar", "Seam Line Edit ToolBar", "Fabric Edit ToolBar", "Seam Line ToolBar",
                  "Fabric ToolBar"},
                 true);
    // Repeated outside the loop so that the action is checked even when the tool bar was not
    // found.
    Tandrel::SetActionChecked(FindAction(QStringLiteral("action_PatternEdit")), true);
    // Puts the 2D scene itself into pattern editing by a direct call, rather than counting on the
    // check mark to do so.
    if (QtView2D* host = m_pView2DWidget ? m_pView2DWidget->GetScene() : nullptr)
        host->OnPatternEdit();
    // A running simulation is switched off on the way to the pattern window. The branch that
    // returns to the 3D window does not start it again.
    if (Tandrel::View3DBase* scene = GetScene3D(); scene && scene->IsClothSimulationOn())
        scene->SetSimulationOn(false, false);
}

// Chooses the views to zoom by keyboard focus. With focus on the central 2D widget only the
// pattern editor zooms, on the dock's title bar both views do, and anywhere else only the 3D scene
// does.
void TandrelLoom::OnZoomToSelected()
{
    QWidget* central2D = m_pDummyWin2 ? m_pDummyWin2->centralWidget() : nullptr;
    QWidget* titleBar2D = m_pPatternDock ? m_pPatternDock->m_titleBar : nullptr;
    // Both widgets are needed for the decision, so without either of them no view is zoomed, the
    // 3D one included.
    if (!central2D || !titleBar2D)
        return;
    // A focus in the pattern window zooms it alone; any other focus zooms
    // the 3D window, and the pattern dock's title bar zooms both.
    if (central2D->hasFocus() || titleBar2D->hasFocus()) {
        if (Tandrel::PatternEditor* editor = GetPatternEditor()) {
            editor->ZoomToSelected();
            GetView2D()->RequestRedraw();
        }
    }
    // Tests the central widget alone. Focus on the title bar passes this point, which is how both
    // views get zoomed.
    if (central2D->hasFocus())
        return;
    if (QtView3D* scene = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr)
        scene->OnZoomToSelected();
}

// Flips the scene's information display and asks for a redraw, so that the change shows without
// waiting for another event.
void TandrelLoom::OnShowFrameRate()
{
    QtView3D* scene = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;
    if (!scene)
        return;
    scene->SetShowInfo(!scene->IsShowInfo());
    scene->RequestRedraw();
}

// The order counts: the entries are deleted first, then the scene tree is rebuilt, and the views
// are redrawn last, so that tree and views show the library as it is after the deletion. Either
// view may be missing.
void TandrelLoom::OnClearAllScenesProps()
{
    Tandrel::Library::Instance().DeleteLoadedEntries();
    // The cast gives the null pointer a type, which settles which form of RebuildSceneTree is
    // called.
    RebuildSceneTree(static_cast<Tandrel::Element*>(nullptr));
    if (Tandrel::View2DBase* view = GetView2D())
        view->RequestRedraw();
    if (Tandrel::View3DBase* scene = GetScene3D())
        scene->RequestRedraw();
}

// Passes the state straight to the editor. Unlike the inner shape lock it is not kept in the
// window, so without an editor the call has no effect.
void TandrelLoom::OnClickedPatternLockFunction(bool locked)
{
    if (Tandrel::PatternEditor* editor = GetPatternEditor())
        editor->SetPatternLock(locked);
}

void TandrelLoom::OnClickedInnerShapeLockFunction(bool locked)
{
    // Kept first: the tool-bar refresh applies it even without an editor.
    m_isInnerShapeLocked = locked;
    if (Tandrel::PatternEditor* editor = GetPatternEditor())
        editor->SetInnerShapeLock(locked);
}

// Chooses between stepping frame by frame and playing in real time, by the text of the mode.
void TandrelLoom::OnChangeAnimationPlayMode(const QString& mode)
{
    Tandrel::AnimationController& motion = Tandrel::Library::Instance().GetMotionController();
    // The comparison is exact and case sensitive. Any other text, an empty or translated one
    // included, selects real time.
    if (mode == QLatin1String("Frame Stepping")) {
        motion.SetRealTime(false);
        return;
    }
    motion.SetRealTime(true);
    // Reached only for real time, and after the mode has been set; frame stepping returns earlier
    // and leaves the clock as it is.
    motion.RestartClock();
}

// Follows the chain from the 2D widget to its scene and on to the editor, and gives null as soon
// as a link is missing. The chain is followed anew on each call, so callers test the result each
// time and do not store it.
Tandrel::PatternEditor* TandrelLoom::GetPatternEditor() const
{
    QtView2D* host = m_pView2DWidget ? m_pView2DWidget->GetScene() : nullptr;
    return host ? host->GetEditor() : nullptr;
}

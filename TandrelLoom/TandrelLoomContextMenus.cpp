// The twenty context menus: one table builds them, and each popup
// operation brings its entries up to date before the menu opens.
#include "TandrelLoom.h"

#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Common/Utility.h"
#include "Ingredient/Camera.h"
#include "Ingredient/FeatureSwitches.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/WindController.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdio>

using Tandrel::SetActionEnabled;
using Tandrel::SetActionVisible;

namespace {

// A menu's entries: an action's object name, "-" a separator, ">name" a
// form menu as sub-menu, "+Pin" the new pin sub-menu, "?N:entry" an entry
// that stands only while feature switch N is on.
// The rows built whatever the switches say.
constexpr int kAlwaysBuilt = -1;

// One context menu as data. The strings are literals, so the bare pointers stay valid for the
// whole run.
struct MenuRow {
    // Serves as the menu's object name and as its key in m_contextMenus. The popup methods look
    // the menu up by the same text, so a change here must be made there too.
    const char* operation;
    int featureSwitch;  // a FeatureSwitch, or kAlwaysBuilt
    std::vector<const char*> entries;
};

// Shared by the 2D and the 3D seam menu. Both get the same QAction objects, so hiding or disabling
// an entry for one menu shows in the other as well.
const char* const kSeamEntries[] = {"action_Reverse_SeamLine", "action_Delete_SeamLine", "-",
                                    "actionActivate_Seam_Line", "actionDeactivate_Seam_Line", "-",
                                    "actionShow_Seam_Line", "actionHide_Seam_Line", "actionShow_All_Seam_Lines"};

// The table is a local static, filled on the first call and kept from then on. A new menu needs a
// row here and a popup method that asks for it by the row's operation name.
const std::vector<MenuRow>& MenuRows()
{
    static const std::vector<MenuRow> rows = {
        {"PopupView3DMenu", kAlwaysBuilt,
         {"action_CamFront", "action_CamBack", "action_CamLeft", "action_CamRight", "actionCam_Top", "actionCam_Bottom",
          "-", ">menu_Light", ">menuWind", ">menu_Gizmo_Mode", "-", "actionShow_Background_Texture",
          "actionLoad_Background_Texture", "actionChange_Background_Color", "-", "actionShow_All_Patterns", "-",
          "actionRender_in_3D_Stereo", "actionDouble_Sided_Rendering", "action_ShowShadow", "-",
          "actionRefresh_Textures", "-", "actionZoom_Extents_All_3D", "-", "actionSet_Simulation_Property"}},
        {"PopupView3DPatternMenu", kAlwaysBuilt,
         {"actionReverse_Horizontally", "actionReverse_Vertically", "-", "actionReset_To_2D_Arrangement",
          "actionInitialize_Selected_Pattern_Arrangement", "actionArrange_to_Plane",
          "actionReverse_arrange_Horizontally", "actionReverse_arrange_Vertically", "-",
          "actionActivate_Pattern_with_Seam_Lines", "actionFreeze_Only_Pattern", "actionUnFreeze_Only_Pattern",
          "actionPattern_Strengthen", "-", "+Pin", "-", "actionHide_Pattern", "actionShow_All_Patterns",
          "action_3D_Show_Pattern_Name", ">menuSewing_Thread_Color", "-", "actionStretching_Ratio_Display_Option",
          "-", "actionDouble_Sided_Rendering", "action_ShowShadow", "-", "actionRefresh_Textures", "-",
          "actionSet_Simulation_Property"}},
        {"PopupAvatarMenu", kAlwaysBuilt,
         {"actionClear_Avatar", "actionClear_Scenes_Props", "-", "actionRender_in_3D_Stereo",
          "actionDouble_Sided_Rendering", "action_ShowShadow", ">menuLightPreset", "-", "actionShow_All_Patterns", "-",
          "actionRefresh_Textures", "-", "actionSet_Avatar_Property", "-", "actionSet_Simulation_Property"}},
        {"PopupView2DMenu", kAlwaysBuilt,
         {"action_EditPaste", "action_EditMirrorPaste", "-", "action_PatternLock", "action_InnerShapeLock", "-",
          "actionRefresh_Textures", "action_Delete_All_Base_Lines", "-", "action_ViewGrid", "action_ActivateGrid",
          "action_ActivateSnapping", "-", "actionShow_Pattern_Name", "actionShow_Base_Line", "action_ShowLineLength",
          "actionShow_Seam_Line_Length", "action_ShowMesh", "actionShow_PickedPoint", "?43:actionShow_GrainLine", "-",
          "actionShow_All_Patterns_in_Window", "-", "actionPattern_Editor_Property"}},
        {"PopupView2DPatternMenu", kAlwaysBuilt,
         {"actionDelete", "-", "actionDelete_Texture", "actionDelete_Print_Overlay", "actionReset_Fabric", "-",
          "action_EditCopy", "action_Copy_As_Pattern", "action_Copy_As_Internal_Polygon", "action_EditPaste",
          "action_EditMirrorPaste", "-", "actionLayer_Pattern_Cloning", "-", "action_Convert_to_Hole",
          "action_Convert_to_InternalShape", "-", "actionTurn_Left_in_90", "actionTurn_Right_in_90", "action_ReflectLR",
          "action_ReflectUD", "-", "action_Flip_Texture_Horizontally", "action_Flip_Texture_Vertically", "-",
          "action_Bring_Forward", "action_Bring_To_Front", "action_Send_Backward", "action_Send_To_Back", "-",
          "actionShow_Pattern_Name", "actionShow_Base_Line", "action_ShowLineLength", "actionShow_Seam_Line_Length",
          "action_ShowMesh", "actionShow_PickedPoint", "-", "actionShow_Selected_Patterns_in_Window", "?22:-",
          "?22:actionCreate_Stitch_On_Selected_Shapes"}},
        {"PopupAvatarAttachMenu", kAlwaysBuilt, {"actionRemove_Pin", "actionAttach_to_Avatar", "actionDetach_from_Avatar"}},
        {"PopupReverseRollMenu", kAlwaysBuilt,
         {"actionCreate_Pin", "-", "actionReverse_Horizontally", "actionReverse_Vertically",
          "actionRoll_Up_Horizontally", "actionRoll_Up_Vertically"}},
        {"PopupView3DSeamMenu", kAlwaysBuilt, {std::begin(kSeamEntries), std::end(kSeamEntries)}},
        {"PopupPointMenu", kAlwaysBuilt, {"actionDelete_Point", "action_Convert_to_Curve_Point", "action_Convert_to_Segment_Point"}},
        {"PopupLineMenu", kAlwaysBuilt, {"actionDelete_Line", "action_FlipMirror", "action_SplitLine"}},
        {"PopupView2DSeamMenu", kAlwaysBuilt, {std::begin(kSeamEntries), std::end(kSeamEntries)}},
        {"PopupConnectedSeamsMenu", kAlwaysBuilt,
         {"actionActivate_All_Connected_Seam_Lines2D", "actionDeactivate_All_Connected_Seam_Lines2D",
          "actionActivate_All_Seam_Line2D", "-", "actionShow_All_Connected_Seam_Lines",
          "actionHide_All_Connected_Seam_Lines", "actionShow_All_Seam_Lines"}},
        {"PopupStitchMenu", Tandrel::kFeatureStitches, {"actionDelete_Stitch_Line"}},
        {"PopupStitchesMenu", Tandrel::kFeatureStitches, {"actionDelete_Stitch_Lines"}},
        {"PopupMirrorPasteMenu", Tandrel::kFeatureSketches, {"action_EditPaste", "action_EditMirrorPaste"}},
        {"PopupCopyPasteMenu", Tandrel::kFeatureSketches, {"actionDelete_Sketch", "action_EditCopy", "action_EditPaste", "action_EditMirrorPaste"}},
        {"PopupSketchLineMenu", Tandrel::kFeatureSketches, {"actionDelete_Line_Sketch"}},
        {"PopupSketchPointMenu", Tandrel::kFeatureSketches, {"actionDelete_Point_Sketch"}},
        {"PopupTraceMenu", kAlwaysBuilt, {"actionCreate_Trace_Pattern", "actionCreate_Trace_Inner_Shape"}},
        {"PopupWindMenu", kAlwaysBuilt, {"actionActivate_Wind", "actionShow_Wind", "actionSet_Wind_Property"}},
    };
    return rows;
}

// The element types the 2D pattern menu tells apart.
constexpr int32_t kTypePattern = 16;
constexpr int32_t kTypeShape = 17;
// A print overlay or a shape counts as a part placed on a piece only when it has a parent element.
// A shape without a parent is handled like a whole piece.
constexpr int32_t kTypePrintOverlay = 24;

// The result is true in every case, so that callers can write "!editor && NoEditor(...)" as one
// condition: the message is printed only when the editor is null, and the caller then returns.
bool NoEditor(const char* menu)
{
    // The menu cannot be filled without the pattern editor; the program
    // goes on rather than losing the user's work.
    std::fprintf(stderr, "%s: no pattern editor, no menu shown\n", menu);
    return true;
}

}  // namespace

// Turns the table into QMenu objects and hooks up the menus that refresh themselves on opening.
// The form's actions and menus must exist first, because an entry whose name is not found is left
// out without a message. Feature switches are read here once, so flipping one later does not
// change a menu already built. Until this has run, the popup methods find no menu and show
// nothing.
void TandrelLoom::BuildContextMenus()
{
    for (const MenuRow& row : MenuRows()) {
        // A row skipped here gets no key in m_contextMenus, so its popup operation later finds
        // null and opens nothing.
        if (row.featureSwitch != kAlwaysBuilt && !Tandrel::FeatureSwitches::IsOn(row.featureSwitch))
            continue;
        // The window is the parent and deletes the menu; the map holds only a plain pointer.
        auto* menu = new QMenu(this);
        menu->setObjectName(QLatin1String(row.operation));
        for (const char* entry : row.entries) {
            QString text = QLatin1String(entry);
            // The switch prefix is taken off before the other forms are tested, so what follows it
            // may be an action or a separator. For "?43:actionShow_GrainLine" the colon is at 3,
            // mid(1, 2) gives 43 and mid(4) gives the action name. "?22:-" becomes a separator
            // when switch 22 is on.
            if (text.startsWith(QLatin1Char('?'))) {
                const int colon = text.indexOf(QLatin1Char(':'));
                if (!Tandrel::FeatureSwitches::IsOn(text.mid(1, colon - 1).toInt()))
                    continue;
                text = text.mid(colon + 1);
            }
            if (text == QLatin1String("-")) {
                // QMenu by default merges neighbouring separators and drops those at either end,
                // so entries that are missing or hidden do not leave stray lines.
                menu->addSeparator();
            } else if (text == QLatin1String("+Pin")) {
                // Unlike the menus taken from the form, this one is made here. addMenu does not
                // take ownership, so the window is given as parent. It is not entered in
                // m_contextMenus and is reached only through the menu that holds it.
                auto* pin = new QMenu(tr("Pin"), this);
                for (const char* name : {"actionAttach_All_Pins_to_Avatar", "actionDetach_All_Pins_from_Avatar",
                                         "actionRemove_All_Pins", "actionRemove_All_Pins_on_Selected_Patterns"}) {
                    if (QAction* action = FindAction(QLatin1String(name)))
                        pin->addAction(action);
                }
                menu->addMenu(pin);
            } else if (text.startsWith(QLatin1Char('>'))) {
                // The form's own menu is reused, not copied, so its contents are the same here as
                // wherever else the form shows it.
                if (QMenu* form = FindMenu(text.mid(1)))
                    menu->addMenu(form);
            } else if (QAction* action = FindAction(text)) {
                // The QAction is shared by each menu that lists it. Text, check mark, visibility
                // and enabled state set for one menu therefore hold in the others, which is why
                // the popup methods set what they depend on before opening.
                menu->addAction(action);
                // Starts hidden, and since the action is shared this holds wherever it is shown,
                // not just in this menu.
                if (text == QLatin1String("actionUnFreeze_Only_Pattern"))
                    action->setVisible(false);
            }
        }
        m_contextMenus[QLatin1String(row.operation)] = menu;
    }
    // aboutToShow fires inside QMenu::popup, after the popup method has set its own states. Where
    // both touch the same action, UpdateMenu has the last word. These six rows are built whatever
    // the switches say, so their lookups succeed after the loop above.
    for (const char* operation : {"PopupView3DPatternMenu", "PopupAvatarAttachMenu", "PopupView3DMenu",
                                  "PopupConnectedSeamsMenu", "PopupTraceMenu", "PopupView2DMenu"}) {
        if (QMenu* menu = GetContextMenu(QLatin1String(operation)))
            connect(menu, &QMenu::aboutToShow, this, &TandrelLoom::UpdateMenu);
    }
    // The form menus go through the same slot, so UpdateMenu has to cope with being called for
    // either kind.
    for (const char* name :
         {"menu_3DCloth", "menu_3DAvatar", "menu_2DPattern", "menu_Environment", "menu_Window", "menu_Setting"}) {
        if (QMenu* menu = FindMenu(QLatin1String(name)))
            connect(menu, &QMenu::aboutToShow, this, &TandrelLoom::UpdateMenu);
    }
}

// Gives null for an unknown name and for a menu whose feature switch was off at build time. Using
// find and not operator[] keeps a failed lookup from adding an empty entry.
QMenu* TandrelLoom::GetContextMenu(const QString& operation) const
{
    const auto found = m_contextMenus.find(operation);
    return found == m_contextMenus.end() ? nullptr : found->second;
}

// Puts a function in place of QMenu::popup for all context menus. Passing an empty function brings
// the normal behaviour back. A function that does not open the menu also means that aboutToShow is
// not sent, so UpdateMenu does not run.
void TandrelLoom::SetContextMenuShower(std::function<void(QMenu*, const QPoint&)> shower)
{
    m_contextMenuShower = std::move(shower);
}

// The one way out for all popup methods. A null menu is ignored, so they can pass the result of
// GetContextMenu unchecked. The position goes to QMenu::popup as it is and so must be in global
// screen coordinates. popup returns at once, without waiting for a choice.
void TandrelLoom::ShowContextMenu(QMenu* menu, int x, int y)
{
    if (!menu)
        return;
    if (m_contextMenuShower)
        m_contextMenuShower(menu, QPoint(x, y));
    else
        menu->popup(QPoint(x, y));
}

// Sets nothing itself; the entries are refreshed by UpdateMenu through aboutToShow.
void TandrelLoom::PopupView3DMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupView3DMenu")), x, y);
}

// Both flags are negative: true greys entries out. noArrangement governs the three plane
// arrangement commands and noRearrange the two that reset an arrangement. All five are set on each
// call, so nothing is left over from the last opening.
void TandrelLoom::PopupView3DPatternMenu(int x, int y, bool noArrangement, bool noRearrange)
{
    for (const char* name :
         {"actionArrange_to_Plane", "actionReverse_arrange_Horizontally", "actionReverse_arrange_Vertically"})
        SetActionEnabled(FindAction(QLatin1String(name)), !noArrangement);
    for (const char* name : {"actionReset_To_2D_Arrangement", "actionInitialize_Selected_Pattern_Arrangement"})
        SetActionEnabled(FindAction(QLatin1String(name)), !noRearrange);
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupView3DPatternMenu")), x, y);
}

// Like the 3D view menu, this one leaves its refresh to UpdateMenu on opening.
void TandrelLoom::PopupAvatarAttachMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupAvatarAttachMenu")), x, y);
}

// Not hooked to UpdateMenu, so the entries appear in whatever state they were last given. The two
// reverse commands are the same actions as in the 3D pattern menu.
void TandrelLoom::PopupReverseRollMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupReverseRollMenu")), x, y);
}

// Opens with the seam actions as they stand. PopupView2DSeamMenu sets the visibility and enabled
// state of these same actions, so its last result carries over to here.
void TandrelLoom::PopupView3DSeamMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupView3DSeamMenu")), x, y);
}

void TandrelLoom::PopupAvatarMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupAvatarMenu")), x, y);
}

// Opens nothing when the stitches feature was off as the menus were built; the same holds for the
// menu for several stitches below.
void TandrelLoom::PopupStitchMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupStitchMenu")), x, y);
}

void TandrelLoom::PopupStitchesMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupStitchesMenu")), x, y);
}

void TandrelLoom::PopupTraceMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupTraceMenu")), x, y);
}

// This and the next three menus depend on the sketches feature: with it off at build time they
// were not made, and the call does nothing.
void TandrelLoom::PopupMirrorPasteMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupMirrorPasteMenu")), x, y);
}

void TandrelLoom::PopupCopyPasteMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupCopyPasteMenu")), x, y);
}

void TandrelLoom::PopupSketchLineMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupSketchLineMenu")), x, y);
}

void TandrelLoom::PopupSketchPointMenu(int x, int y)
{
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupSketchPointMenu")), x, y);
}

// Makes the shared actions visible again, sets the lock and grain line entries from the editor,
// then opens the menu. The first step comes before the editor check and so happens even when no
// menu is shown. UpdateMenu still runs on opening, after these settings.
void TandrelLoom::PopupView2DMenu(int x, int y)
{
    // What the pattern menu hid comes back first.
    if (QMenu* patternMenu = GetContextMenu(QStringLiteral("PopupView2DPatternMenu"))) {
        // Several of these actions are in both menus. The pattern menu hides action_ShowMesh in
        // edit mode 7, for instance, and without this reset it would be missing here too. The list
        // from actions() includes the separators.
        for (QAction* action : patternMenu->actions())
            action->setVisible(true);
    }
    Tandrel::PatternEditor* editor = Tandrel::Library::Instance().FindPatternEditor();
    if (!editor && NoEditor("PopupView2DMenu"))
        return;
    // The entry stays in view but greyed out in edit mode 36. With switch 43 off it is not in this
    // menu, yet the action is set all the same.
    SetActionEnabled(FindAction(QStringLiteral("actionShow_GrainLine")), editor->GetEditMode() != 36);
    QAction* patternLock = FindAction(QStringLiteral("action_PatternLock"));
    QAction* innerLock = FindAction(QStringLiteral("action_InnerShapeLock"));
    const bool hasPatterns = !editor->GetPatterns().empty();
    // With no patterns there is nothing to lock, so both entries go. Their check marks are then
    // left alone, and are read from the display bits again once patterns exist.
    SetActionVisible(patternLock, hasPatterns);
    SetActionVisible(innerLock, hasPatterns);
    if (hasPatterns) {
        Tandrel::SetActionChecked(patternLock, editor->HasDisplayBit(0x100));
        Tandrel::SetActionChecked(innerLock, editor->HasDisplayBit(0x200));
    }
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupView2DMenu")), x, y);
}

// Picks again at the given point and fits the menu to the element found. In edit mode 11 it hides
// everything and then shows a few entries; in other modes it shows everything and then hides what
// does not apply. With no point, or nothing but a non-shape under it, no menu opens, though the
// visibility of the actions has already been changed by then.
void TandrelLoom::PopupView2DPatternMenu(int x, int y, Tandrel::vec2* pickedPoint)
{
    Tandrel::PatternEditor* editor = Tandrel::Library::Instance().FindPatternEditor();
    if (!editor && NoEditor("PopupView2DPatternMenu"))
        return;
    QMenu* menu = GetContextMenu(QStringLiteral("PopupView2DPatternMenu"));
    if (!menu)
        return;
    const int editMode = editor->GetEditMode();
    for (QAction* action : menu->actions())
        action->setVisible(editMode != 11);
    if (!pickedPoint)
        return;
    Tandrel::Camera& camera = editor->GetCamera();
    // The tolerance is four pixels turned into world length, so it stays the same on screen at
    // different zoom levels.
    Tandrel::Element* picked = editor->Pick(*pickedPoint, camera.PixelsToWorldLength(4), true, 20, &camera);
    // dynamic_cast passes null through, so this one test covers both an empty pick and an element
    // that is not a shape.
    auto* shape = dynamic_cast<Tandrel::Shape2D*>(picked);
    if (!shape)
        return;
    const auto show = [this](const char* name, bool visible) { SetActionVisible(FindAction(QLatin1String(name)), visible); };
    // Null when the shape has no parent or when the parent is not an Element; both count as
    // standing alone below.
    const auto* parent = dynamic_cast<const Tandrel::Element*>(shape->GetParent());
    const int32_t type = shape->GetType();
    if (editMode == 11) {
        show("actionDelete", true);
        show("actionShow_Selected_Patterns_in_Window", true);
        // A placed part gets only the two entries shown above. A whole piece also gets the fabric
        // reset and, if textured, the texture commands.
        const bool placedPart = parent && (type == kTypePrintOverlay || type == kTypeShape);
        if (!placedPart) {
            show("actionReset_Fabric", true);
            auto* fabricShape = dynamic_cast<Tandrel::FabricShape2D*>(shape);
            Tandrel::Fabric* fabric = fabricShape ? fabricShape->GetFabric() : nullptr;
            // Deleting or flipping needs a texture on face 0. A shape that is not a FabricShape2D,
            // or has no fabric, ends with a null fabric and gets none of the three.
            if (fabric && fabric->GetFaceTexture(0)) {
                for (const char* name :
                     {"actionDelete_Texture", "action_Flip_Texture_Horizontally", "action_Flip_Texture_Vertically"})
                    show(name, true);
            }
        }
    } else {
        // The flags start false and one path through the tests below sets them. Take a closed
        // inner shape, not a hole, on a pattern that is not entirely selected: copyAsPiece and
        // toHole become true, so copying as a pattern and converting to a hole are offered, while
        // cloning, copying as an internal polygon and converting to an internal shape are hidden.
        bool wholePiece = false;
        bool copyAsPiece = false;
        bool toInternal = false;
        bool toHole = false;
        if (type == kTypeShape && parent) {
            auto* parentShape = dynamic_cast<const Tandrel::Shape2D*>(parent);
            if (parent->GetType() == kTypePattern && parentShape) {
                // When the whole parent pattern is selected, the commands are those for the piece,
                // even though the pick landed on a shape inside it.
                if (parentShape->IsEntirelySelected(false)) {
                    wholePiece = true;
                } else if (shape->GetLines().IsClosed()) {
                    // Only a closed outline can be copied as a piece or converted. An open one
                    // leaves all four flags false. The conversion offered is the one the shape has
                    // not had: a hole can become internal, and the reverse.
                    copyAsPiece = true;
                    (shape->IsHole() ? toInternal : toHole) = true;
                }
            }
        } else if (!(type == kTypePrintOverlay && parent)) {
            // Reached by patterns and by shapes or overlays without a parent. A print overlay with
            // a parent sets no flag.
            wholePiece = true;
        }
        // In these modes the texture, fabric and overlay commands are dropped whatever was picked,
        // as are the flip and stacking commands further down.
        for (const char* name : {"actionDelete_Texture", "actionReset_Fabric", "actionDelete_Print_Overlay"})
            show(name, false);
        show("actionLayer_Pattern_Cloning", wholePiece);
        show("action_Copy_As_Internal_Polygon", wholePiece);
        show("action_Copy_As_Pattern", copyAsPiece);
        show("action_Convert_to_Hole", toHole);
        show("action_Convert_to_InternalShape", toInternal);
        for (const char* name : {"action_Flip_Texture_Horizontally", "action_Flip_Texture_Vertically",
                                 "action_Bring_Forward", "action_Bring_To_Front", "action_Send_Backward",
                                 "action_Send_To_Back"})
            show(name, false);
        // These six are also entries of the 2D view menu, and stay hidden until PopupView2DMenu or
        // the next call of this method shows them again.
        if (editMode == 7 || editMode == 19) {
            for (const char* name : {"actionShow_Pattern_Name", "actionShow_Base_Line", "action_ShowLineLength",
                                     "actionShow_Seam_Line_Length", "action_ShowMesh", "actionShow_PickedPoint"})
                show(name, false);
        }
    }
    ShowContextMenu(menu, x, y);
}

// Offers the curve conversion only when the editor says the picked point can be converted, and the
// segment conversion only in edit mode 14. Without an editor the menu still opens, with both
// entries as they were.
void TandrelLoom::PopupPointMenu(int x, int y)
{
    if (Tandrel::PatternEditor* editor = GetPatternEditor()) {
        SetActionVisible(FindAction(QStringLiteral("action_Convert_to_Curve_Point")), editor->CanConvertPickedPoint());
        SetActionVisible(FindAction(QStringLiteral("action_Convert_to_Segment_Point")), editor->GetEditMode() == 14);
    }
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupPointMenu")), x, y);
}

// Enables action_FlipMirror only when exactly one pattern is selected and no more than one of its
// lines is. One pattern with no line or one line selected passes; two lines, two patterns or no
// editor leave it greyed out. The menu opens in each case.
void TandrelLoom::PopupLineMenu(int x, int y)
{
    bool unfold = false;
    if (Tandrel::PatternEditor* editor = GetPatternEditor()) {
        std::vector<Tandrel::Pattern*> selected;
        editor->CollectSelectedPatterns(selected);
        if (selected.size() == 1) {
            int selectedLines = 0;
            // Null lines are possible in the list and count as not selected.
            for (const Tandrel::Line* line : selected.front()->GetLines())
                selectedLines += line && line->m_Selected ? 1 : 0;
            unfold = selectedLines <= 1;
        }
    }
    SetActionEnabled(FindAction(QStringLiteral("action_FlipMirror")), unfold);
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupLineMenu")), x, y);
}

// Offers commands by what the selected seam pairs would gain from them. With one pair shown and
// active and another hidden and inactive, all four show, hide, activate and deactivate entries
// appear. With no pair selected, or no editor, those four are hidden; reverse, delete and the
// command to show all seam lines remain.
void TandrelLoom::PopupView2DSeamMenu(int x, int y)
{
    static const char* const kEntries[] = {"actionHide_Seam_Line",   "actionShow_Seam_Line",
                                           "action_Reverse_SeamLine", "action_Delete_SeamLine",
                                           "actionActivate_Seam_Line", "actionDeactivate_Seam_Line"};
    // Undoes what earlier openings left on the shared actions. For reverse and delete this is the
    // final state; the other four are set again after the scan.
    for (const char* name : kEntries) {
        SetActionVisible(FindAction(QLatin1String(name)), true);
        SetActionEnabled(FindAction(QLatin1String(name)), true);
    }
    bool anyHidden = false;
    bool anyShown = false;
    bool anyInactive = false;
    bool anyActive = false;
    if (Tandrel::PatternEditor* editor = GetPatternEditor()) {
        for (const Tandrel::SeamLinePair* pair : editor->GetSeamLinePairs()) {
            if (!pair || !pair->IsSelected())
                continue;
            (pair->IsSeamLineShown() ? anyShown : anyHidden) = true;
            (pair->IsActive() ? anyActive : anyInactive) = true;
        }
    }
    // Each command is paired with the opposite state: showing needs a hidden pair in the
    // selection, hiding needs a shown one, and activation works the same way.
    for (const auto& [name, offered] : {std::pair{"actionShow_Seam_Line", anyHidden},
                                        std::pair{"actionHide_Seam_Line", anyShown},
                                        std::pair{"actionActivate_Seam_Line", anyInactive},
                                        std::pair{"actionDeactivate_Seam_Line", anyActive}}) {
        SetActionVisible(FindAction(QLatin1String(name)), offered);
        SetActionEnabled(FindAction(QLatin1String(name)), offered);
    }
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupView2DSeamMenu")), x, y);
}

// Opens only with an editor, a picked shape and at least one seam connected to it. The "all"
// commands are judged by every seam pair in the editor, the "connected" ones by the seams of the
// picked shape.
void TandrelLoom::PopupConnectedSeamsMenu(int x, int y)
{
    Tandrel::PatternEditor* editor = Tandrel::Library::Instance().FindPatternEditor();
    if (!editor && NoEditor("PopupConnectedSeamsMenu"))
        return;
    // The seams connected to the shape under the menu are those the menu's
    // commands act on: a side's piece is that shape. With none of them
    // both queries hold, and there is nothing to offer.
    const bool allActive = editor->AreConnectedSeamsAllActive();
    const bool noneActive = editor->AreConnectedSeamsAllInactive();
    if (editor->GetPickedShape() == nullptr || (allActive && noneActive))
        return;
    bool anyInactive = false;
    bool anyHidden = false;
    // Runs over all pairs, selected or not, because the two entries set from it act beyond the
    // connected seams. Null pairs are skipped.
    for (const Tandrel::SeamLinePair* pair : editor->GetSeamLinePairs()) {
        if (!pair)
            continue;
        anyInactive = anyInactive || !pair->IsActive();
        anyHidden = anyHidden || !pair->IsSeamLineShown();
    }
    // These two are greyed out when they would change nothing, whereas the connected commands
    // below are hidden.
    SetActionEnabled(FindAction(QStringLiteral("actionActivate_All_Seam_Line2D")), anyInactive);
    SetActionEnabled(FindAction(QStringLiteral("actionShow_All_Seam_Lines")), anyHidden);
    QAction* activate = FindAction(QStringLiteral("actionActivate_All_Connected_Seam_Lines2D"));
    QAction* deactivate = FindAction(QStringLiteral("actionDeactivate_All_Connected_Seam_Lines2D"));
    if (allActive) {
        SetActionVisible(activate, false);
        SetActionVisible(deactivate, true);
    } else if (noneActive) {
        SetActionVisible(activate, true);
        SetActionVisible(deactivate, false);
    }
    // The first connected seam speaks for the group, so exactly one of the show and hide entries
    // is visible even when the group is mixed.
    const bool firstShown = editor->IsFirstConnectedSeamLineShown();
    SetActionVisible(FindAction(QStringLiteral("actionShow_All_Connected_Seam_Lines")), !firstShown);
    SetActionVisible(FindAction(QStringLiteral("actionHide_All_Connected_Seam_Lines")), firstShown);
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupConnectedSeamsMenu")), x, y);
}

// The label names what a click will do, so an active wind reads "Deactivate Wind". It is set
// afresh on each opening, and on the shared action, so other menus holding it show the new text
// too. With no wind controller the old label stays and the menu still opens.
void TandrelLoom::PopupWindMenu(int x, int y)
{
    QAction* activate = FindAction(QStringLiteral("actionActivate_Wind"));
    if (Tandrel::WindController* wind = Tandrel::Library::Instance().GetWindController(); wind && activate)
        activate->setText(wind->m_Active ? tr("Deactivate Wind") : tr("Activate Wind"));
    ShowContextMenu(GetContextMenu(QStringLiteral("PopupWindMenu")), x, y);
}

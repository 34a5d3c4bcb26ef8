/*
 * Declares a form as a set of public pointers, with private row types that can describe its
 * actions and menus as data. setupUi has to run before any pointer is used, and retranslateUi can
 * follow whenever the texts must change. A row names its target by pointer to member instead of by
 * object address, so one static table can serve any instance of the form. ActionRow joins such a
 * target to its strings and flag bits, while MenuRow joins a menu to its parent and its list of
 * MenuEntry values.
 */
#pragma once
// The main window's form: every action and menu of the window, each a member
// named like its object, so that the wiring, the stored shortcuts and check
// marks and the feature switches can all find them by name. The main window
// derives from it and calls setupUi once; the window owns every object the
// form creates, the form frees nothing.
#include <span>
#include <vector>

// Forward declarations are enough because the form holds only pointers to these types. Code that
// calls into an action, menu or layout must include the matching Qt header itself.
class QAction;
class QGridLayout;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// The class has no destructor and no virtual functions, and copying a form copies the pointers,
// not the objects, so both copies would refer to the same actions. The row types and table
// accessors are private, which keeps them out of reach of a window class that derives from the
// form.
class Ui_TandrelLoomClass {
public:
    // The File menu.
    QAction* action_NewFile = nullptr;
    // The null initialisers give an action a defined value before setupUi. Code that can run that
    // early, such as an event handler triggered during construction, has to test the pointer
    // before using it.
    QAction* action_FileLoadCloth = nullptr;
    QAction* action_FileMergeCloth = nullptr;
    QAction* actionTextile_Coordination_File_Load = nullptr;
    QAction* actionPacx_Load = nullptr;
    QAction* actionAdd_PACX = nullptr;
    QAction* action_LoadAvatar = nullptr;
    QAction* action_AddAvatar = nullptr;
    QAction* action_LoadMotion = nullptr;
    QAction* action_LoadPose = nullptr;
    QAction* actionMorph_Target = nullptr;
    QAction* action_LoadAnimation = nullptr;
    QAction* actionEnvironment = nullptr;
    QAction* actionOpen_Camera_Projection = nullptr;
    QAction* actionOpen_Camera_Transformation = nullptr;
    QAction* actionOpen_Project = nullptr;
    QAction* action_FileSaveCloth = nullptr;
    QAction* actionSave_Over = nullptr;
    QAction* actionSave_All_Garment_related_Textures = nullptr;
    QAction* actionPacx_Save = nullptr;
    QAction* actionTextile_Coordination_File_Save = nullptr;
    QAction* action_FileSaveAvatar = nullptr;
    QAction* action_FileSaveMotion = nullptr;
    QAction* action_FileSavePose = nullptr;
    QAction* action_FileSaveAnimation = nullptr;
    QAction* actionSave_Camera_Projection = nullptr;
    QAction* actionSave_Camera_Transformation = nullptr;
    QAction* actionSave_Project = nullptr;
    QAction* action_ImportCollada = nullptr;
    QAction* action_ImportOBJ = nullptr;
    QAction* actionOBJ_to_Garment = nullptr;
    QAction* actionSTL = nullptr;
    QAction* action_ImportDXF = nullptr;
    QAction* action_MergeDXF = nullptr;
    QAction* actionGerber = nullptr;
    QAction* actionLectra = nullptr;
    QAction* actionOptitex = nullptr;
    QAction* action_ImportDUZ = nullptr;
    QAction* actionMaya_Cache = nullptr;
    QAction* actionPoint_Cache_2 = nullptr;
    QAction* actionImport_MDD_Cache_Standard_LightWave = nullptr;
    // This member and actionMDD_Cache_File differ only in letter case. C++ and Qt's object name
    // lookup keep them apart, but a store with case-insensitive keys would merge their entries.
    QAction* actionMdd_Cache_File = nullptr;
    QAction* action_ExportOBJ = nullptr;
    QAction* action_ExportDXF = nullptr;
    QAction* actionOBJ_Sequence = nullptr;
    QAction* actionMaya_Cache_2010_Above = nullptr;
    // Not to be confused with actionPoint_Cache_2 further up, which is a separate action with its
    // own pointer.
    QAction* actionPoint_Cache = nullptr;
    QAction* actionExport_MDD_Cache_Standard_LightWave = nullptr;
    QAction* actionMDD_Cache_File = nullptr;
    QAction* actionCapture_3D_Cloth_Window = nullptr;
    QAction* actionMulti_view_Capture = nullptr;
    QAction* actionMulti_view_Print = nullptr;
    QAction* action_FileInfo = nullptr;
    QAction* action_AppExit = nullptr;
    // The Edit menu.
    QAction* action_EditUndo = nullptr;
    QAction* action_EditRedo = nullptr;
    QAction* actionDelete = nullptr;
    QAction* action_EditCopy = nullptr;
    QAction* action_EditPaste = nullptr;
    QAction* action_EditMirrorPaste = nullptr;
    // The Garment menu.
    QAction* action_SimStop = nullptr;
    QAction* action_SyncOption = nullptr;
    QAction* actionMove_Pattern = nullptr;
    QAction* actionEdit_Pattern_in_3D = nullptr;
    QAction* actionInitialize_to_Arrange = nullptr;
    QAction* action_DrapePattern = nullptr;
    QAction* actionInitialize_Selected_Pattern_Arrangement = nullptr;
    QAction* actionReverse_Horizontally = nullptr;
    QAction* actionReverse_Vertically = nullptr;
    QAction* actionSolidify_Selected_Patterns = nullptr;
    QAction* actionShow_All_Patterns = nullptr;
    QAction* actionHide_Pattern = nullptr;
    QAction* actionEdit_Seam_Lines_in_3D = nullptr;
    QAction* actionSegment_Sewing_in_3D = nullptr;
    // Several commands come in two members, one with a 3D suffix and one without, as here and in
    // actionFree_Sewing. They are independent actions: enabling, checking or rebinding one leaves
    // the other unchanged.
    QAction* actionFree_Sewing_in_3D = nullptr;
    QAction* actionEdit_Texture_3D = nullptr;
    QAction* actionAttach_All_Pins_to_Avatar = nullptr;
    QAction* actionDetach_All_Pins_from_Avatar = nullptr;
    QAction* actionRemove_All_Pins = nullptr;
    QAction* actionRemove_All_Pins_on_Selected_Patterns = nullptr;
    QAction* action_ShowCloth = nullptr;
    QAction* action_ShowContactPoint = nullptr;
    QAction* action_ShowClothSeamLine = nullptr;
    QAction* actionShow_Seam_Spring = nullptr;
    QAction* action_ShowClothFixedPoint = nullptr;
    // A separate action from actionShow_Pattern_Name; their check marks, if they have them, are
    // not linked by this class.
    QAction* action_3D_Show_Pattern_Name = nullptr;
    QAction* actionRed_Color = nullptr;
    QAction* actionSeam_Line_Color = nullptr;
    QAction* action_ClothThick = nullptr;
    QAction* action_ClothTexture = nullptr;
    QAction* action_ClothFill = nullptr;
    QAction* action_ClothWireFrame = nullptr;
    QAction* action_ClothPressure = nullptr;
    QAction* actionStrain_Map = nullptr;
    QAction* actionFit_Map = nullptr;
    QAction* actionStretching_Ratio_Display_Option = nullptr;
    QAction* actionZoom_Extents_All_3D = nullptr;
    // The form has no QActionGroup member, so these three pointers do not by themselves make a set
    // in which checking one clears the others. Such exclusivity has to be set up on the actions.
    QAction* actionNormal_Simulation = nullptr;
    QAction* actionComplete_Simulation = nullptr;
    QAction* actionBest_Simulation = nullptr;
    QAction* actionSet_Simulation_Property = nullptr;
    // The Avatar menu.
    QAction* action_MotionStart = nullptr;
    QAction* actionClear_Avatar = nullptr;
    QAction* action_AvatarHide = nullptr;
    QAction* action_ShowArrangement = nullptr;
    QAction* action_ShowPan = nullptr;
    QAction* actionX_Ray = nullptr;
    // setupUi places this action in menuMeasure, although it is declared here among the avatar
    // actions. The grouping of the declarations has no effect on where an action appears.
    QAction* actionShow_Measure = nullptr;
    QAction* action_AvatarFill = nullptr;
    QAction* action_AvatarOnlyFill = nullptr;
    QAction* action_AvatarWireFrame = nullptr;
    QAction* actionEdit_Measure_Line = nullptr;
    QAction* actionBasic_Tape_Measure = nullptr;
    QAction* actionSurface_Tape_Measure = nullptr;
    QAction* actionBasic_Height_Measure = nullptr;
    QAction* actionBasic_Circumference_Measure = nullptr;
    QAction* actionSurface_Circumference_Measure = nullptr;
    QAction* action_AvatarStyle = nullptr;
    QAction* actionAvatar_Sizing_Controller = nullptr;
    QAction* actionAvatar_Sizing_Loader = nullptr;
    QAction* actionSet_Avatar_Property = nullptr;
    // The Pattern menu.
    QAction* action_PatternEdit = nullptr;
    QAction* action_TransformShape = nullptr;
    QAction* action_ChangeToCurve = nullptr;
    QAction* action_Edit_Curve_Point = nullptr;
    QAction* action_Trace_Shape = nullptr;
    QAction* action_PatternCreate = nullptr;
    QAction* action_CreateRectanglePattern = nullptr;
    QAction* actionCreate_Circle_Pattern = nullptr;
    QAction* action_CreateInnerPolygon = nullptr;
    QAction* action_CreateInnerRectangle = nullptr;
    QAction* actionCreate_Inner_Circle = nullptr;
    QAction* action_CreateDart = nullptr;
    QAction* action_Copy_As_Pattern = nullptr;
    QAction* actionLayer_Pattern_Cloning = nullptr;
    QAction* action_PointAdd = nullptr;
    QAction* actionSet_Sublayer = nullptr;
    QAction* action_ReflectLR = nullptr;
    QAction* action_ReflectUD = nullptr;
    QAction* actionTurn_Left_in_90 = nullptr;
    QAction* actionTurn_Right_in_90 = nullptr;
    QAction* actionShow_Pattern_Name = nullptr;
    QAction* actionShow_Base_Line = nullptr;
    // actionShow_Line_Length, declared later, has nearly the same name but is another action. A
    // change meant for both has to be made to both.
    QAction* action_ShowLineLength = nullptr;
    QAction* actionShow_Seam_Line_Length = nullptr;
    QAction* action_ShowMesh = nullptr;
    QAction* actionShow_PickedPoint = nullptr;
    QAction* action_ActivateSnapping = nullptr;
    QAction* action_Bring_Forward = nullptr;
    QAction* action_Bring_To_Front = nullptr;
    QAction* action_Send_Backward = nullptr;
    QAction* action_Send_To_Back = nullptr;
    QAction* actionShow_All_Patterns_in_Window = nullptr;
    QAction* action_SeamModify = nullptr;
    QAction* action_SeamAdd = nullptr;
    QAction* actionFree_Sewing = nullptr;
    QAction* action_Show2DSeamLine = nullptr;
    QAction* action_Reverse_SeamLine = nullptr;
    QAction* action_Delete_SeamLine = nullptr;
    QAction* action_EditTexture = nullptr;
    // Its counterpart actionDelete_Texture_3D is declared with the context menu actions, so a
    // search by the full name finds only one of the two.
    QAction* actionDelete_Texture = nullptr;
    QAction* actionDelete_Print_Overlay = nullptr;
    QAction* action_InsertPrintTexture = nullptr;
    QAction* action_Flip_Texture_Horizontally = nullptr;
    QAction* action_Flip_Texture_Vertically = nullptr;
    QAction* action_ShowPatternTexture = nullptr;
    // setupUi creates this action and enters it in menuStitch. Only the text is set in
    // retranslateUi, so it starts without a shortcut.
    QAction* actionEdit_Stitch = nullptr;
    QAction* actionSegment_Stitching = nullptr;
    QAction* actionFree_Stitching = nullptr;
    QAction* actionSeamLine_Stitching = nullptr;
    QAction* actionShow_Stitch_Lines = nullptr;
    QAction* actionSet_Grouping_Mode = nullptr;
    QAction* actionReset_Fabric = nullptr;
    // retranslateUi binds this to plain G with no modifier key. The shortcut context stays at Qt's
    // default, so it answers only while its own window is active.
    QAction* action_EditGrainLine = nullptr;
    // One of three similarly named members, with action_ShowGrainLine and action_ShowGrainLine_2.
    // Each is its own pointer, so check which one a menu or tool bar holds before changing its
    // state.
    QAction* actionShow_GrainLine = nullptr;
    QAction* action_ViewGrid = nullptr;
    QAction* action_ActivateGrid = nullptr;
    QAction* actionPattern_Editor_Property = nullptr;
    // The sketch menu.
    QAction* actionFree_Pen = nullptr;
    QAction* actionPoly_Pen = nullptr;
    QAction* actionComment = nullptr;
    QAction* action_SketchEdit = nullptr;
    // The Animation menu.
    QAction* actionAnimation_Play = nullptr;
    QAction* actionRepeat = nullptr;
    QAction* actionGo_to_Start = nullptr;
    QAction* actionGo_to_End = nullptr;
    // setupUi adds this to menuAnimation ahead of action_SimStop. It is distinct from
    // action_MovieRecord, which is declared with the environment actions.
    QAction* action_RecordAnimation = nullptr;
    QAction* action_QuarterTime = nullptr;
    // The spelling is part of the identifier. Correcting it means changing every use of the
    // member, and a matching object name would also change the key under which by-name lookups
    // find the action.
    QAction* action_harfTime = nullptr;
    QAction* action_normalTime = nullptr;
    QAction* action_2Times = nullptr;
    QAction* action_4Times = nullptr;
    QAction* action_8Times = nullptr;
    // The Environment menu.
    QAction* actionClear_Scenes_Props = nullptr;
    QAction* actionRefresh_Textures = nullptr;
    QAction* action_CamFront = nullptr;
    QAction* action_CamBack = nullptr;
    QAction* action_CamLeft = nullptr;
    QAction* action_CamRight = nullptr;
    QAction* actionCam_Top = nullptr;
    QAction* actionCam_Bottom = nullptr;
    QAction* actionFront_Right = nullptr;
    QAction* actionZoom_to_Selected = nullptr;
    QAction* action_MovieRecord = nullptr;
    QAction* actionShow_Light = nullptr;
    // The four lights are separate members, not an array, so code that handles them by index needs
    // its own list of these pointers, or of pointers to members, in the order 0 to 3.
    QAction* actionLight0 = nullptr;
    QAction* actionLight1 = nullptr;
    QAction* actionLight2 = nullptr;
    QAction* actionLight3 = nullptr;
    QAction* action_ShowShadow = nullptr;
    QAction* actionShow_Background_Texture = nullptr;
    QAction* actionLoad_Background_Texture = nullptr;
    QAction* actionChange_Background_Color = nullptr;
    // Entered in menuWind by setupUi. It is not made checkable there, so triggering it runs a
    // command and leaves no check mark to read back.
    QAction* actionActivate_Wind = nullptr;
    QAction* actionShow_Wind = nullptr;
    QAction* actionSet_Wind_Property = nullptr;
    QAction* action_Screen_Coordinate_Gizmo = nullptr;
    QAction* action_Local_Coordinate_Gizmo = nullptr;
    QAction* action_World_Coordinate_Gizmo = nullptr;
    QAction* actionScale_Gizmo = nullptr;
    // The Render menu.
    QAction* actionCartoon_Rendering = nullptr;
    QAction* actionRender_in_3D_Stereo = nullptr;
    QAction* actionDouble_Sided_Rendering = nullptr;
    // The Window menu.
    QAction* actionShow_Frame_Rate = nullptr;
    QAction* actionShow_3D_Cloth_Window_Size = nullptr;
    QAction* action_WindowCloth = nullptr;
    QAction* action_WindowPattern = nullptr;
    QAction* action_ToolBarSimulation = nullptr;
    QAction* action_ToolBarAvatar = nullptr;
    QAction* action_ToolBar3DPattern = nullptr;
    QAction* action_ModeChange = nullptr;
    QAction* action_ToolBarPatternDesign = nullptr;
    QAction* action_ToolBarSketch = nullptr;
    QAction* actionSwitching_Window = nullptr;
    QAction* action_Window_Default_Layout = nullptr;
    // The Setting menu.
    QAction* actionArabic = nullptr;
    QAction* actionChinese = nullptr;
    QAction* actionEnglish = nullptr;
    QAction* actionJapanese = nullptr;
    QAction* actionKorean = nullptr;
    QAction* actionFrench = nullptr;
    QAction* actionRussian = nullptr;
    QAction* actionTurkish = nullptr;
    QAction* actionPortuguese_Brazil = nullptr;
    QAction* actionSpanish = nullptr;
    QAction* actionPreference = nullptr;
    // The Help menu.
    QAction* actionChinese_Manual = nullptr;
    QAction* actionEnglish_Manual = nullptr;
    QAction* actionJapanese_Manual = nullptr;
    QAction* actionKorean_Manual = nullptr;
    QAction* actionEnglish_Tutorial = nullptr;
    QAction* action_AppAbout = nullptr;
    // Shown only in tool bars, tool buttons and context menus.
    QAction* action_FilePrint = nullptr;
    QAction* action_FilePrintPreview = nullptr;
    QAction* action_EditCut = nullptr;
    QAction* actionRemove_Pin = nullptr;
    QAction* actionActivate_All_Patterns_with_Seam_Lines = nullptr;
    QAction* actionArrange_to_Plane = nullptr;
    QAction* actionReverse_arrange_Horizontally = nullptr;
    QAction* actionReverse_arrange_Vertically = nullptr;
    QAction* actionActivate_Pattern = nullptr;
    QAction* actionDelete_Point = nullptr;
    QAction* actionDelete_Line = nullptr;
    QAction* action_Insert_Memo = nullptr;
    QAction* actionShow_Line_Length = nullptr;
    QAction* action_2D_Show_Memo = nullptr;
    QAction* action_3D_Show_Memo = nullptr;
    QAction* action_ImportBVH = nullptr;
    QAction* actionMaya_Cache_2009_Below = nullptr;
    QAction* action_FlipMirror = nullptr;
    // Declared apart from actionEnglish_Tutorial, which sits with the Help actions. Code that
    // treats the tutorials as a set has to name both.
    QAction* actionKorean_Tutorial = nullptr;
    QAction* actionShow_Selected_Patterns_in_Window = nullptr;
    QAction* action_SplitLine = nullptr;
    QAction* action_Copy_As_Internal_Polygon = nullptr;
    QAction* action_Change_To_Internal_Polygon = nullptr;
    QAction* action_Convert_to_Hole = nullptr;
    QAction* action_Convert_to_InternalShape = nullptr;
    QAction* actionShow_Seam_Line = nullptr;
    QAction* actionShow_All_Connected_Seam_Lines = nullptr;
    // The 2D and 3D suffixes distinguish this action from
    // actionDeactivate_All_Connected_Seam_Lines2D. The activating pair further on follows the same
    // pattern.
    QAction* actionDeactivate_All_Connected_Seam_Lines3D = nullptr;
    QAction* actionActivate_Only_Shown_Seam_Lines = nullptr;
    QAction* actionHide_All_Connected_Seam_Lines = nullptr;
    QAction* actionHide_Seam_Line = nullptr;
    QAction* actionActivate_All_Connected_Seam_Lines3D = nullptr;
    QAction* actionActivate_Pattern_with_Seam_Lines = nullptr;
    QAction* actionActivate_Seam_Line = nullptr;
    QAction* actionDeactivate_Seam_Line = nullptr;
    QAction* actionDeactivate_All_Connected_Seam_Lines2D = nullptr;
    QAction* actionActivate_All_Connected_Seam_Lines2D = nullptr;
    // This name and actionFreeze_Only_Pattern differ only in word order. They are two objects, so
    // connecting or disabling one does nothing to the other.
    QAction* actionFreeze_Pattern_Only = nullptr;
    QAction* actionFreeze_Pattern_with_Seam_Lines = nullptr;
    QAction* actionActivate_All_Seam_Line2D = nullptr;
    QAction* actionActivate_All_Seam_Line3D = nullptr;
    QAction* actionAttach_to_Avatar = nullptr;
    QAction* actionDetach_from_Avatar = nullptr;
    QAction* actionShow_All_Seam_Lines = nullptr;
    QAction* actionDelete_Texture_3D = nullptr;
    QAction* action_AccFileMaker = nullptr;
    QAction* action_transformPattern_3D = nullptr;
    QAction* actionSet_Gizmo_Mode = nullptr;
    QAction* action_FileOpen = nullptr;
    QAction* action_FileSaveToolbar = nullptr;
    QAction* action_Import = nullptr;
    QAction* action_Export = nullptr;
    QAction* actionDelete_Stitch_Lines = nullptr;
    // The singular and plural forms are separate actions, and one missing letter selects the wrong
    // one without a compile error.
    QAction* actionDelete_Stitch_Line = nullptr;
    QAction* actionReset_To_2D_Arrangement = nullptr;
    QAction* actionCreate_Trace_Pattern = nullptr;
    QAction* actionCreate_Trace_Inner_Shape = nullptr;
    QAction* actionFreeze_Only_Pattern = nullptr;
    QAction* actionUnFreeze_Only_Pattern = nullptr;
    QAction* actionFreeze_with_Seam_Lines = nullptr;
    QAction* actionUnFreeze_with_Seam_Lines = nullptr;
    QAction* actionLasso_Cut = nullptr;
    QAction* actionCreate_Circumference_Measure = nullptr;
    QAction* actionCreate_Tape_Measure = nullptr;
    QAction* actionCreate_Print_Overlay_3D = nullptr;
    QAction* action_ToolBar3DPatternSelect = nullptr;
    QAction* action_ToolBar3DCloth = nullptr;
    QAction* action_ToolBarMeasure = nullptr;
    QAction* action_ToolBar3DSeam = nullptr;
    QAction* action_ToolBarSync = nullptr;
    QAction* action_ToolBar2DPatternEdit = nullptr;
    QAction* action_ToolBar2DLineEdit = nullptr;
    QAction* action_ToolBar2DPatternCreate = nullptr;
    QAction* action_ToolBar2DSeam = nullptr;
    QAction* action_ToolBar2DStitch = nullptr;
    QAction* action_ToolBar2DFabric = nullptr;
    QAction* action_ToolBarCapture = nullptr;
    QAction* action_ToolBar3DFabric = nullptr;
    QAction* action_ToolBarAniSimulation = nullptr;
    QAction* action_ToolBarAniShow = nullptr;
    QAction* action_ToolBar3DPatternEdit = nullptr;
    QAction* action_Convert_to_Curve_Point = nullptr;
    QAction* action_Convert_to_Segment_Point = nullptr;
    QAction* actionDelete_Sketch = nullptr;
    QAction* actionDelete_Measure = nullptr;
    QAction* actionDelete_Line_Sketch = nullptr;
    QAction* actionDelete_Point_Sketch = nullptr;
    QAction* actionCreate_Stitch_On_Selected_Shapes = nullptr;
    QAction* actionMultiple_Selection = nullptr;
    QAction* actionMultiple_Pinning = nullptr;
    QAction* actionBox_Selecting_Tool = nullptr;
    QAction* actionLasso_Selecting_Tool = nullptr;
    QAction* actionPoint_Selecting_Tool = nullptr;
    QAction* actionBox_Pinning_Tool = nullptr;
    QAction* actionLasso_Pinning_Tool = nullptr;
    QAction* actionPoint_Pinning_Tool = nullptr;
    QAction* actionDe = nullptr;
    QAction* actionPattern_Strengthen = nullptr;
    QAction* actionCreate_Pin = nullptr;
    QAction* action_Delete_All_Base_Lines = nullptr;
    QAction* actionRoll_Up_Horizontally = nullptr;
    QAction* actionRoll_Up_Vertically = nullptr;
    QAction* action_Delete_Base_Line = nullptr;
    QAction* actionSave_Group_Stitch = nullptr;
    QAction* action_PatternLock = nullptr;
    QAction* action_InnerShapeLock = nullptr;
    QAction* action_ShowGrainLine = nullptr;
    QAction* action_ShowGrainLine_2 = nullptr;

    QWidget* centralWg = nullptr;
    // Installed on the central widget by setupUi with all four margins at 0, so whatever is added
    // to it reaches the edges of the central area.
    QGridLayout* gridLayout = nullptr;
    QMenuBar* myMenuBar = nullptr;
    // Parents before their sub-menus; the ones without a parent are the menu bar's.
    QMenu* menu_File = nullptr;
    QMenu* menu_OpenFile = nullptr;
    QMenu* menu_SaveFile = nullptr;
    QMenu* menu_Import = nullptr;
    // In setupUi this menu is a child of menu_File and is entered there through its menuAction.
    // Adding that action does not transfer ownership; the parent given at creation does.
    QMenu* menuDXF = nullptr;
    QMenu* menuImport_Vertex_Animation = nullptr;
    QMenu* menu_Export = nullptr;
    QMenu* menuExport_Garment_Animation = nullptr;
    QMenu* menuScreen_Capture = nullptr;
    QMenu* menuPrint = nullptr;
    QMenu* menu_Edit = nullptr;
    QMenu* menu_3DCloth = nullptr;
    QMenu* menu_Pattern_Arrangement = nullptr;
    QMenu* menuSeam_Lines_in_3D = nullptr;
    // menuTexture and menu_Texture differ by one underscore and are two menus. Adding an action to
    // the wrong one compiles and simply shows it elsewhere.
    QMenu* menuTexture = nullptr;
    QMenu* menu_PinFix = nullptr;
    QMenu* menuSewing_Thread_Color = nullptr;
    QMenu* menuCloth_Rendering_Style = nullptr;
    QMenu* menuSimulation_Property = nullptr;
    QMenu* menu_3DAvatar = nullptr;
    QMenu* menuAvatar_Rendering_Style = nullptr;
    QMenu* menuMeasure = nullptr;
    QMenu* menu_2D = nullptr;
    QMenu* menu_2DPattern = nullptr;
    QMenu* menu_SeamLine = nullptr;
    QMenu* menu_Texture = nullptr;
    QMenu* menuStitch = nullptr;
    QMenu* menuFabric = nullptr;
    // An example of nesting: setupUi creates it with menu_Edit as parent and then adds its
    // menuAction to menu_Edit after Delete. Both steps are needed, one for lifetime and one for
    // display.
    QMenu* menu_GrainLine = nullptr;
    QMenu* menu_Grid = nullptr;
    QMenu* menuSketch = nullptr;
    QMenu* menuAnimation = nullptr;
    QMenu* menuPlay_Speed = nullptr;
    QMenu* menu_Environment = nullptr;
    QMenu* menu_Camera = nullptr;
    QMenu* menu_Light = nullptr;
    QMenu* menuLightPreset = nullptr;
    QMenu* menu_Shadow = nullptr;
    QMenu* menuBackground = nullptr;
    QMenu* menuWind = nullptr;
    QMenu* menu_Gizmo_Mode = nullptr;
    QMenu* menuRender = nullptr;
    QMenu* menu_Window = nullptr;
    QMenu* menu_ShowToolBar = nullptr;
    QMenu* menu_Setting = nullptr;
    QMenu* menuLanguage = nullptr;
    QMenu* menu_Help = nullptr;
    QMenu* menuManual = nullptr;

    // Builds every action, the central widget, the menu bar and the menus on
    // the window, then sets the texts.
    void setupUi(QMainWindow* window);
    // Sets every visible text through the translator (context
    // "TandrelLoomClass"), shortcut strings included, so a translation can
    // change keys as well as words.
    void retranslateUi(QMainWindow* window);

private:
    // What an action differs in from Qt's defaults.
    enum ActionSetting : unsigned {
        // Each setting is one bit, so a row combines them with a bitwise or. Checkable is 1 and
        // Checked is 2, so an action with both stores 3, and 3 & Checked gives 2, which tests as
        // true.
        Checkable = 1u << 0,
        // Has an effect only together with Checkable, since a QAction that is not checkable
        // reports itself as unchecked.
        Checked = 1u << 1,
        // Disabled, Hidden and NoAutoRepeat are phrased as departures from Qt's defaults. A row
        // with settings 0 therefore describes an enabled, visible action whose shortcut repeats
        // while the key is held.
        Disabled = 1u << 2,
        Hidden = 1u << 3,
        NoAutoRepeat = 1u << 4,
        // A QAction has one shortcut context at a time, so a row should carry at most one of
        // ApplicationShortcut and WidgetShortcut. With neither, Qt's window context applies.
        ApplicationShortcut = 1u << 5,
        WidgetShortcut = 1u << 6,
        // The highest bit in use, 128. All eight flags together make 255, so a new flag would
        // start at 1u << 8, which is 256 and still fits the unsigned field.
        KernedAntialiasedFont = 1u << 7,
    };

    // An aggregate whose last three fields have defaults, so a row may stop after its text. A row
    // ending with the shortcut "Ctrl+Z" gets settings 0 and a null toolTip.
    struct ActionRow {
        // Says which pointer of the form the row is about without naming a form object. With a
        // form at hand, form->*member reads or assigns that pointer.
        QAction* Ui_TandrelLoomClass::*member;
        // The row keeps only the addresses of its strings, so they must outlive the table. String
        // literals do.
        const char* objectName;
        const char* text;
        // Null means no shortcut. Fields are filled by position, so a row that needs settings but
        // no shortcut must write nullptr here; otherwise the flags would land in the wrong field.
        const char* shortcut = nullptr;
        unsigned settings = 0;
        // Only where it differs from the text.
        const char* toolTip = nullptr;
    };

    // One entry of a menu: an action, a sub-menu or (neither) a separator.
    struct MenuEntry {
        // Leaves both pointers null, which is the separator case. Write MenuEntry{} for it,
        // because a bare nullptr would fit both constructors below and be ambiguous.
        constexpr MenuEntry() = default;
        // Not explicit on purpose of use: a list of entries can name members directly, and the
        // member's type picks the constructor. &Ui_TandrelLoomClass::action_EditUndo sets action
        // and leaves menu null.
        constexpr MenuEntry(QAction* Ui_TandrelLoomClass::*entryAction) : action(entryAction) {}
        constexpr MenuEntry(QMenu* Ui_TandrelLoomClass::*entryMenu) : menu(entryMenu) {}

        // The constructors set at most one of these two. Code that assigns the fields directly has
        // to keep that rule, or an entry would be both an action and a sub-menu.
        QAction* Ui_TandrelLoomClass::*action = nullptr;
        QMenu* Ui_TandrelLoomClass::*menu = nullptr;
    };

    // The parent field and the entries are separate facts, as in setupUi, where a menu gets its
    // parent on creation and its position when its menuAction is added. A parent's row has to come
    // before its sub-menus, because the form's pointer to the parent is still null until that menu
    // exists.
    struct MenuRow {
        QMenu* Ui_TandrelLoomClass::*member;
        const char* objectName;
        const char* title;
        // Null for the menus of the menu bar.
        QMenu* Ui_TandrelLoomClass::*parent;
        // A vector lets each menu have its own number of entries. It also means the rows own
        // memory, unlike ActionRow, which holds only pointers and a number.
        std::vector<MenuEntry> entries;
    };

    // In creation order (TandrelLoomClassActions.cpp).
    static std::span<const ActionRow> ActionRows();
    // Parents before their sub-menus; the menu bar's menus in its order
    // (TandrelLoomClassMenus.cpp).
    static const std::vector<MenuRow>& MenuRows();
};

namespace Ui {
// Adds nothing to the base class; it makes the form available as Ui::TandrelLoomClass, so a window
// class outside the namespace can use the short name without a clash. Pointers to members of the
// base work on it unchanged.
class TandrelLoomClass : public Ui_TandrelLoomClass {};
}  // namespace Ui

/*
 * Keeps the tables that tie feature switches to the window's form objects and file types, and
 * turns graphic options from a command line into stored settings. The lists of switches and object
 * names are local statics handed out by reference, so they are built once and shared by all
 * callers. One list names the features switched off, another can be filled by tests, and a lookup
 * gives the object names belonging to a switch. File types are answered from the current state of
 * the switches instead. The graphic options work apart from all this, through QSettings.
 */
#include "TandrelLoom.h"

#include "Dialog/DialogGraphicOption.h"

#include "Common/FileTable/FileTable.h"
#include "Common/ProductInfo.h"
#include "Ingredient/FeatureSwitches.h"

#include <QSettings>
#include <QStringList>
#include <map>

// Not every switch here has form objects: kFeatureShiftSegmentSewing, for one, has no entry in
// FeatureObjects, which then returns an empty list.
const std::vector<int>& TandrelLoom::SwitchedOffFeatures()
{
    // In the order the window has always switched them off.
    static const std::vector<int> kOff = {
        Tandrel::kFeatureDxfImport, Tandrel::kFeatureDxfExport, Tandrel::kFeatureDuzImport,
        Tandrel::kFeatureUnused3, Tandrel::kFeaturePacxSave, Tandrel::kFeaturePacxLoad,
        Tandrel::kFeatureAvatarSizing, Tandrel::kFeatureStereo, Tandrel::kFeaturePrinting,
        Tandrel::kFeatureUnused13, Tandrel::kFeatureClothMaps, Tandrel::kFeatureWindowSwitching,
        Tandrel::kFeatureShiftSegmentSewing, Tandrel::kFeatureStitches, Tandrel::kFeatureSketches,
        Tandrel::kFeatureUnused24, Tandrel::kFeatureConverterImport, Tandrel::kFeatureMeasures,
        Tandrel::kFeatureCaptureToolBar, Tandrel::kFeatureLayerCloning, Tandrel::kFeatureSublayers,
        Tandrel::kFeature3DPatternEdit, Tandrel::kFeatureGrainLines};
    return kOff;
}

// The reference is writable and the list lives as long as the program, so what one test adds is
// still there for the next unless it is removed.
std::vector<int>& TandrelLoom::SwitchedOnForTests()
{
    static std::vector<int> on;
    return on;
}

// A type served by two switches needs both: with DXF import on and export off, DXF is not offered
// at all, not even for import.
bool TandrelLoom::IsFileTypeOffered(Tandrel::FileCode type)
{
    using namespace Tandrel;
    switch (type) {
    case kFileCodeDxf: return FeatureSwitches::IsOn(kFeatureDxfImport) && FeatureSwitches::IsOn(kFeatureDxfExport);
    case kFileCodePacx: return FeatureSwitches::IsOn(kFeaturePacxSave) && FeatureSwitches::IsOn(kFeaturePacxLoad);
    // These eight codes share one answer and depend on the animation switch alone;
    // kFeatureMotionStart has no part in it.
    case kFileCodeMotion:
    case kFileCodeAnimation:
    case kFileCodeMayaCache2009:
    case kFileCodeMayaCache2010:
    case kFileCodeMayaCache:
    case kFileCodePointCache:
    case kFileCodeMayaMaxMdd:
    case kFileCodeLightWaveMdd: return FeatureSwitches::IsOn(kFeatureAnimation);
    // A code without a case is offered whatever the switches say, so a new type that depends on a
    // feature needs its own case above.
    default: return true;
    }
}

const std::vector<const char*>& TandrelLoom::FeatureObjects(int featureSwitch)
{
    // Only the form's objects: tool bars and windows of a feature that is
    // off are never built.
    static const std::map<int, std::vector<const char*>> kObjects = {
        {Tandrel::kFeatureDxfImport, {"menuDXF", "action_MergeDXF", "action_Trace_Shape"}},
        {Tandrel::kFeatureDxfExport, {"action_ExportDXF"}},
        {Tandrel::kFeatureDuzImport, {"action_ImportDUZ"}},
        {Tandrel::kFeatureObjExport, {"action_ExportOBJ"}},
        {Tandrel::kFeaturePacxSave, {"actionPacx_Save"}},
        {Tandrel::kFeaturePacxLoad, {"actionPacx_Load", "actionAdd_PACX"}},
        {Tandrel::kFeatureMotionStart, {"action_MotionStart"}},
        {Tandrel::kFeatureAvatarSizing, {"actionAvatar_Sizing_Loader", "actionAvatar_Sizing_Controller"}},
        {Tandrel::kFeatureAnimation,
         {"menuAnimation", "menuPlay_Speed", "menuImport_Vertex_Animation", "menuExport_Garment_Animation",
          "action_ImportBVH"}},
        {Tandrel::kFeatureStereo, {"actionRender_in_3D_Stereo"}},
        {Tandrel::kFeatureWind, {"menuWind", "actionActivate_Wind", "actionShow_Wind", "actionSet_Wind_Property"}},
        {Tandrel::kFeature3DPatternEdit, {"action_ToolBar3DPatternEdit", "action_ToolBar3DSeam", "menuSeam_Lines_in_3D"}},
        {Tandrel::kFeature2DTools, {"menu_2DPattern", "menu_Texture", "menu_Grid"}},
        {Tandrel::kFeature2DEditing,
         {"menu_Edit", "actionDelete", "action_EditCopy", "action_EditPaste", "action_EditMirrorPaste",
          "action_Copy_As_Pattern", "action_Copy_As_Internal_Polygon", "action_Convert_to_Hole",
          "action_Convert_to_InternalShape", "actionLasso_Cut", "action_SyncOption"}},
        {Tandrel::kFeaturePrinting,
         {"menuPrint", "action_FilePrint", "action_FilePrintPreview", "actionMulti_view_Print",
          "actionMulti_view_Capture"}},
        {Tandrel::kFeatureWindowSwitching, {"actionSwitching_Window"}},
        {Tandrel::kFeatureClothMaps, {"action_ClothPressure", "actionFit_Map", "actionStretching_Ratio_Display_Option"}},
        {Tandrel::kFeatureStitches,
         {"action_ToolBar2DStitch", "menuStitch", "actionEdit_Stitch", "actionSegment_Stitching",
          "actionFree_Stitching", "actionSeamLine_Stitching", "actionShow_Stitch_Lines", "actionDelete_Stitch_Lines",
          "actionDelete_Stitch_Line"}},
        {Tandrel::kFeatureSketches,
         {"action_ToolBarSketch", "menuSketch", "action_Insert_Memo", "action_2D_Show_Memo", "action_3D_Show_Memo",
          "actionFree_Pen", "actionPoly_Pen", "actionComment", "action_SketchEdit"}},
        {Tandrel::kFeatureConverterImport, {"actionGerber", "actionLectra", "actionOptitex"}},
        {Tandrel::kFeatureMeasures,
         {"action_ToolBarMeasure", "menuMeasure", "actionEdit_Measure_Line", "actionShow_Measure",
          "actionCreate_Circumference_Measure", "actionBasic_Circumference_Measure",
          "actionSurface_Circumference_Measure", "actionCreate_Tape_Measure", "actionBasic_Tape_Measure",
          "actionSurface_Tape_Measure", "actionBasic_Height_Measure"}},
        {Tandrel::kFeatureLibraryBrowser, {"action_Library"}},
        {Tandrel::kFeatureCaptureToolBar, {"action_ToolBarCapture"}},
        {Tandrel::kFeatureCartoonRendering, {"actionCartoon_Rendering"}},
        {Tandrel::kFeatureFreeSewing, {"actionFree_Sewing"}},
        {Tandrel::kFeaturePrintTexture, {"action_InsertPrintTexture"}},
        {Tandrel::kFeatureLayerCloning, {"actionLayer_Pattern_Cloning"}},
        {Tandrel::kFeatureSublayers, {"actionSet_Sublayer"}},
        {Tandrel::kFeature3DToolBars,
         {"action_ToolBarSimulation", "action_ToolBar3DPatternSelect", "action_ToolBar3DCloth",
          "action_ToolBarAvatar"}},
        {Tandrel::kFeatureFabricEditToolBar, {"action_ToolBar3DFabric"}},
        {Tandrel::kFeatureGrainLines, {"menu_GrainLine", "action_EditGrainLine", "actionShow_GrainLine"}},
        {Tandrel::kFeatureObjToGarment, {"actionOBJ_to_Garment"}},
    };
    // Static because the function returns a reference; a local empty list would be gone by the
    // time the caller read it.
    static const std::vector<const char*> kNone;
    const auto found = kObjects.find(featureSwitch);
    // Both arms are const vectors that outlive the call, so the expression yields a reference to
    // one of them and makes no temporary copy.
    return found == kObjects.end() ? kNone : found->second;
}

// Returns true only if at least one switch had a usable value and the settings were written. For
// "-View_Shadow^true^-Anti_Aliasing^8" the shadow becomes true and the sample index 3, while the
// shader keeps its stored value.
bool TandrelLoom::ApplyGraphicSwitches(const QString& commandLine)
{
    // The stored options are the starting values, so that writing all of them back below does not
    // reset those the command line leaves out.
    DialogGraphicOption stored;
    stored.ReadSettings();
    bool viewShadow = stored.IsViewShadow();
    bool useShader = stored.IsUseShader();
    int sampleIndex = stored.GetSampleIndex();
    bool given = false;

    // Maps the text to an index, not to a sample count: "16" gives 4. A value such as "3" is not
    // in the table and leaves the stored index alone.
    static const std::map<QString, int> kSampleIndexOf = {
        {QStringLiteral("off"), 0}, {QStringLiteral("2"), 1},  {QStringLiteral("4"), 2},
        {QStringLiteral("8"), 3},   {QStringLiteral("16"), 4}, {QStringLiteral("32"), 5},
    };
    // Only the exact lower-case words count. Anything else, "TRUE" included, changes neither the
    // flag nor given.
    auto readFlag = [&given](const QString& value, bool& flag) {
        if (value == QLatin1String("true") || value == QLatin1String("false")) {
            flag = value == QLatin1String("true");
            given = true;
        }
    };
    // Empty parts are kept so that each value stays next to its switch. In "-View_Shadow^^true"
    // the value is empty and is ignored; if empty parts were dropped, "true" would move up and be
    // taken.
    const QStringList entries = commandLine.split(QLatin1Char('^'), Qt::KeepEmptyParts);
    // A switch in the last entry has no value.
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
        // The loop moves one entry at a time, so an entry tried as a value is next tried as a
        // switch. In "-Use_Shader^-View_Shadow^true" the shader gets no usable value, yet the
        // shadow is still read. If a switch is repeated, its last usable value wins.
        const QString& value = entries[i + 1];
        if (entries[i] == QLatin1String("-View_Shadow")) {
            readFlag(value, viewShadow);
        } else if (entries[i] == QLatin1String("-Use_Shader")) {
            readFlag(value, useShader);
        } else if (entries[i] == QLatin1String("-Anti_Aliasing")) {
            const auto index = kSampleIndexOf.find(value);
            if (index != kSampleIndexOf.end()) {
                sampleIndex = index->second;
                given = true;
            }
        }
    }
    // Without a usable value the stored settings are not touched.
    if (!given)
        return false;

    // All options are written together, the unchanged ones with the values read at the start.
    // QSettings saves them at the latest when this object is destroyed.
    QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Graphic Option"));
    settings.setValue(QStringLiteral("registryVersion"), 1);
    settings.setValue(QStringLiteral("viewShadow"), viewShadow);
    settings.setValue(QStringLiteral("useShader"), useShader);
    // Stores the index from the table above, so "8" is kept as 3.
    settings.setValue(QStringLiteral("samples"), sampleIndex);
    return true;
}

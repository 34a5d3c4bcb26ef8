#include "TandrelLoom.h"

#include "Dialog/DialogGraphicOption.h"

#include "Common/FileCodes.h"
#include "Common/ProductInfo.h"
#include "Ingredient/FeatureSwitches.h"

#include <QSettings>
#include <QStringList>
#include <map>

const std::vector<int>& TandrelLoom::SwitchedOffFeatures()
{
    static const std::vector<int> kOff = {0,  1,  2,  3,  5,  6,  8,  11, 17, 13, 19, 18,
                                          21, 22, 23, 24, 25, 26, 29, 37, 38, 14, 43};
    return kOff;
}

std::vector<int>& TandrelLoom::SwitchedOnForTests()
{
    static std::vector<int> on;
    return on;
}

bool TandrelLoom::IsFileTypeOffered(Tandrel::FileCode type)
{
    using Tandrel::FeatureSwitches;
    switch (type) {
    case Tandrel::kFileCodeDxf:
        return FeatureSwitches::IsOn(0) && FeatureSwitches::IsOn(1);
    case Tandrel::kFileCodePacx:
        return FeatureSwitches::IsOn(5) && FeatureSwitches::IsOn(6);
    case Tandrel::kFileCodeMotion:
    case Tandrel::kFileCodeAnimation:
        return FeatureSwitches::IsOn(10);
    default:
        break;
    }
    if (type >= Tandrel::kFileCodeMayaCache2009 && type <= Tandrel::kFileCodeLightWaveMdd)
        return FeatureSwitches::IsOn(10);
    return true;
}

const std::vector<const char*>& TandrelLoom::FeatureObjects(int featureSwitch)
{
    // Only the form's objects: tool bars and windows of a feature that is
    // off are never built.
    static const std::map<int, std::vector<const char*>> kObjects = {
        {0, {"menuDXF", "action_MergeDXF", "action_Trace_Shape"}},
        {1, {"action_ExportDXF"}},
        {2, {"action_ImportDUZ"}},
        {4, {"action_ExportOBJ"}},
        {5, {"actionPacx_Save"}},
        {6, {"actionPacx_Load", "actionAdd_PACX"}},
        {7, {"action_MotionStart"}},
        {8, {"actionAvatar_Sizing_Loader", "actionAvatar_Sizing_Controller"}},
        {10,
         {"menuAnimation", "menuPlay_Speed", "menuImport_Vertex_Animation", "menuExport_Garment_Animation",
          "action_ImportBVH"}},
        {11, {"actionRender_in_3D_Stereo"}},
        {12, {"menuWind", "actionActivate_Wind", "actionShow_Wind", "actionSet_Wind_Property"}},
        {14, {"action_ToolBar3DPatternEdit", "action_ToolBar3DSeam", "menuSeam_Lines_in_3D"}},
        {15, {"menu_2DPattern", "menu_Texture", "menu_Grid"}},
        {16,
         {"menu_Edit", "actionDelete", "action_EditCopy", "action_EditPaste", "action_EditMirrorPaste",
          "action_Copy_As_Pattern", "action_Copy_As_Internal_Polygon", "action_Convert_to_Hole",
          "action_Convert_to_InternalShape", "actionLasso_Cut", "action_SyncOption"}},
        {17,
         {"menuPrint", "action_FilePrint", "action_FilePrintPreview", "actionMulti_view_Print",
          "actionMulti_view_Capture"}},
        {18, {"actionSwitching_Window"}},
        {19, {"action_ClothPressure", "actionFit_Map", "actionStretching_Ratio_Display_Option"}},
        {22,
         {"action_ToolBar2DStitch", "menuStitch", "actionEdit_Stitch", "actionSegment_Stitching",
          "actionFree_Stitching", "actionSeamLine_Stitching", "actionShow_Stitch_Lines", "actionDelete_Stitch_Lines",
          "actionDelete_Stitch_Line"}},
        {23,
         {"action_ToolBarSketch", "menuSketch", "action_Insert_Memo", "action_2D_Show_Memo", "action_3D_Show_Memo",
          "actionFree_Pen", "actionPoly_Pen", "actionComment", "action_SketchEdit"}},
        {25, {"actionGerber", "actionLectra", "actionOptitex"}},
        {26,
         {"action_ToolBarMeasure", "menuMeasure", "actionEdit_Measure_Line", "actionShow_Measure",
          "actionCreate_Circumference_Measure", "actionBasic_Circumference_Measure",
          "actionSurface_Circumference_Measure", "actionCreate_Tape_Measure", "actionBasic_Tape_Measure",
          "actionSurface_Tape_Measure", "actionBasic_Height_Measure"}},
        {27, {"action_Library"}},
        {29, {"action_ToolBarCapture"}},
        {30, {"actionCartoon_Rendering"}},
        {31, {"actionFree_Sewing"}},
        {33, {"action_InsertPrintTexture"}},
        {37, {"actionLayer_Pattern_Cloning"}},
        {38, {"actionSet_Sublayer"}},
        {39,
         {"action_ToolBarSimulation", "action_ToolBar3DPatternSelect", "action_ToolBar3DCloth",
          "action_ToolBarAvatar"}},
        {42, {"action_ToolBar3DFabric"}},
        {43, {"menu_GrainLine", "action_EditGrainLine", "actionShow_GrainLine"}},
        {44, {"actionOBJ_to_Garment"}},
    };
    static const std::vector<const char*> kNone;
    const auto found = kObjects.find(featureSwitch);
    return found == kObjects.end() ? kNone : found->second;
}

bool TandrelLoom::ApplyGraphicSwitches(const QString& commandLine)
{
    DialogGraphicOption stored;
    stored.ReadSettings();
    bool viewShadow = stored.IsViewShadow();
    bool useShader = stored.IsUseShader();
    int sampleIndex = stored.GetSampleIndex();
    bool given = false;

    static const std::map<QString, int> kSampleIndexOf = {
        {QStringLiteral("off"), 0}, {QStringLiteral("2"), 1},  {QStringLiteral("4"), 2},
        {QStringLiteral("8"), 3},   {QStringLiteral("16"), 4}, {QStringLiteral("32"), 5},
    };
    auto readFlag = [&given](const QString& value, bool& flag) {
        if (value == QLatin1String("true") || value == QLatin1String("false")) {
            flag = value == QLatin1String("true");
            given = true;
        }
    };
    const QStringList entries = commandLine.split(QLatin1Char('^'), Qt::KeepEmptyParts);
    // A switch in the last entry has no value.
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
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
    if (!given)
        return false;

    QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Graphic Option"));
    settings.setValue(QStringLiteral("registryVersion"), 1);
    settings.setValue(QStringLiteral("viewShadow"), viewShadow);
    settings.setValue(QStringLiteral("useShader"), useShader);
    settings.setValue(QStringLiteral("samples"), sampleIndex);
    return true;
}

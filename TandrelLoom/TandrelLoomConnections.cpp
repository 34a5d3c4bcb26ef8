// The body's command connections: form actions to the view hosts' and the
// main window's slots. The file commands are wired to the file dispatcher by
// member function (TandrelLoomFiles.cpp), not here.
#include "TandrelLoom.h"

#include "ActionConnection.h"
#include "QtView2D.h"
#include "QtView3D.h"
#include "View2DWidget.h"
#include "View3DWidget.h"

#include <QAction>
#include <QMetaMethod>

namespace {

using enum ActionConnection::Receiver;

// In the order they are made; the order decides the order slots run in.
const ActionConnection kBodyConnections[] = {
    {"action_Window_Default_Layout", "triggered()", kMainWindow, "OnClickedDefaultWindowLayout()"},
    {"action_Delete_All_Base_Lines", "triggered()", kHost2D, "OnDeleteAllBaseLines()"},
    {"actionDelete", "triggered()", kMainWindow, "OnDelete()"},
    {"action_EditCopy", "triggered()", kMainWindow, "OnEditCopy()"},
    {"action_Copy_As_Pattern", "triggered()", kHost2D, "OnCopyAsPatternFromShapeAndPattern()"},
    {"action_Copy_As_Internal_Polygon", "triggered()", kHost2D, "OnCopyAsInnerShapeFromShapeAndPattern()"},
    {"action_Convert_to_Hole", "triggered()", kHost2D, "OnConvertToHole()"},
    {"action_Convert_to_InternalShape", "triggered()", kHost2D, "OnConvertToInternalShape()"},
    {"action_EditPaste", "triggered()", kMainWindow, "OnEditPaste()"},
    {"action_EditMirrorPaste", "triggered()", kMainWindow, "OnEditMirrorpaste()"},
    {"action_SyncOption", "triggered()", kHost3D, "OnSyncOption()"},
    {"action_PatternEdit", "triggered()", kHost2D, "OnPatternEdit()"},
    {"action_TransformShape", "triggered()", kHost2D, "OnTransformShape()"},
    {"action_ChangeToCurve", "triggered()", kHost2D, "OnChangeToCurve()"},
    {"action_Edit_Curve_Point", "triggered()", kHost2D, "OnEditCurvePoint()"},
    {"action_PatternCreate", "triggered()", kHost2D, "OnPatternCreate()"},
    {"action_CreateRectanglePattern", "triggered()", kHost2D, "OnCreateRectanglePattern()"},
    {"actionCreate_Circle_Pattern", "triggered()", kHost2D, "OnCreateCirclePattern()"},
    {"action_CreateInnerPolygon", "triggered()", kHost2D, "OnCreateInnerPolygon()"},
    {"action_CreateInnerRectangle", "triggered()", kHost2D, "OnCreateInnerRectangle()"},
    {"actionCreate_Inner_Circle", "triggered()", kHost2D, "OnCreateInnerCircle()"},
    {"action_CreateDart", "triggered()", kHost2D, "OnCreateDart()"},
    {"action_PointAdd", "triggered()", kHost2D, "OnPointAdd()"},
    {"action_ReflectLR", "triggered()", kHost2D, "OnReflectLr()"},
    {"action_ReflectUD", "triggered()", kHost2D, "OnReflectUd()"},
    {"actionTurn_Left_in_90", "triggered()", kHost2D, "OnTurnLeftIn90()"},
    {"actionTurn_Right_in_90", "triggered()", kHost2D, "OnTurnRightIn90()"},
    {"actionShow_Pattern_Name", "triggered()", kHost2D, "OnShowPatternName()"},
    {"actionShow_Base_Line", "triggered()", kHost2D, "OnViewDummyShape()"},
    {"action_ShowLineLength", "triggered()", kHost2D, "OnShowLineLength()"},
    {"actionShow_Seam_Line_Length", "triggered()", kHost2D, "OnShowSeamLineLength()"},
    {"action_ShowMesh", "triggered()", kHost2D, "OnShowMesh()"},
    {"actionShow_PickedPoint", "triggered()", kHost2D, "OnShowPickedPoint()"},
    {"action_ActivateSnapping", "triggered()", kHost2D, "OnActivateSnapping()"},
    {"action_Bring_Forward", "triggered()", kHost2D, "OnBringForward()"},
    {"action_Bring_To_Front", "triggered()", kHost2D, "OnBringToFront()"},
    {"action_Send_Backward", "triggered()", kHost2D, "OnSendBackward()"},
    {"action_Send_To_Back", "triggered()", kHost2D, "OnSendToBack()"},
    {"actionShow_All_Patterns_in_Window", "triggered()", kHost2D, "OnPatternFitScreen()"},
    {"actionZoom_Extents_All_3D", "triggered()", kHost3D, "OnPatternFit3DScreen()"},
    {"action_EditTexture", "triggered()", kHost2D, "OnEditTexture()"},
    {"actionDelete_Texture", "triggered()", kHost2D, "OnDeleteTexture()"},
    {"actionDelete_Print_Overlay", "triggered()", kHost2D, "OnDeletePattern()"},
    {"actionReset_Fabric", "triggered()", kHost2D, "OnResetFabric()"},
    {"action_Flip_Texture_Horizontally", "triggered()", kHost2D, "OnFlipTextureHorizontally()"},
    {"action_Flip_Texture_Vertically", "triggered()", kHost2D, "OnFlipTextureVertically()"},
    {"action_ShowPatternTexture", "triggered()", kHost2D, "OnShowPatternTexture()"},
    {"action_ViewGrid", "triggered()", kHost2D, "OnViewGrid()"},
    {"action_ActivateGrid", "triggered()", kHost2D, "OnActivateGrid()"},
    {"actionPattern_Editor_Property", "triggered()", kHost2D, "OnPatterneditorProperty()"},
    {"action_WindowPattern", "triggered()", kMainWindow, "OnShow2DWindow()"},
    {"actionAvatar_Sizing_Controller", "triggered()", kMainWindow, "OnAvatarSize()"},
    {"action_MotionStart", "triggered()", kHost3D, "OnToggleMotionPlay()"},
    {"actionAnimation_Play", "triggered()", kHost3D, "OnClickedPlayButton()"},
    {"actionRepeat", "triggered()", kHost3D, "OnMotionRepeat()"},
    {"action_RecordAnimation", "triggered()", kHost3D, "OnRecordAnimation()"},
    {"actionActivate_Wind", "triggered()", kHost3D, "OnActivateWind()"},
    {"actionShow_Wind", "triggered()", kHost3D, "OnShowWind()"},
    {"actionSet_Wind_Property", "triggered()", kHost3D, "OnSetWindProperty()"},
    {"actionRender_in_3D_Stereo", "triggered()", kHost3D, "OnRenderStereo()"},
    {"action_ClothPressure", "triggered()", kHost3D, "OnClothPressure()"},
    {"actionFit_Map", "triggered()", kHost3D, "OnFitMap()"},
};

// Run after the stitch, sketch and measure parts exist.
const ActionConnection kLateConnections[] = {
    {"action_MergeDXF", "triggered()", kMainWindow, "OnMergeDXF()"},
    {"action_Trace_Shape", "triggered()", kHost2D, "OnTraceShape()"},
    {"action_ImportDUZ", "triggered()", kMainWindow, "OnImportDUZ()"},
    {"actionPacx_Load", "triggered()", kMainWindow, "OnFileLoadPACX()"},
    {"actionAdd_PACX", "triggered()", kMainWindow, "OnPacxFileMergeCloth()"},
    {"actionPacx_Save", "triggered()", kMainWindow, "OnFileSavePACX()"},
    {"actionCartoon_Rendering", "triggered()", kHost3D, "OnCartoonRendering()"},
    {"actionFree_Sewing", "triggered()", kHost2D, "OnFreeSewing()"},
    {"action_InsertPrintTexture", "triggered()", kHost2D, "OnInsertPrintTexture()"},
    {"actionLayer_Pattern_Cloning", "triggered()", kHost2D, "OnLayerPatternCloning()"},
    {"actionSet_Sublayer", "triggered()", kHost2D, "OnSetSubLayer()"},
    {"action_EditGrainLine", "triggered()", kHost2D, "OnEditGrainLine()"},
    {"actionShow_GrainLine", "triggered()", kHost2D, "OnShowGrainLine()"},
};

}  // namespace

// Looks both signatures up at run time through the meta-objects, so a misspelt name gives false
// here and not a compile error. Signatures are written bare, as in "triggered()", without the
// SIGNAL and SLOT macros. The result is false for a null sender or receiver, for an unknown name,
// and for a pair Qt refuses to join. The connection is not a unique one: a second call with the
// same arguments makes the slot run twice for one signal.
bool TandrelLoom::ConnectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    if (!sender || !receiver)
        return false;
    const QMetaObject* senderMeta = sender->metaObject();
    const QMetaObject* receiverMeta = receiver->metaObject();
    // Normalizing brings the text to the form the meta-object stores, without stray spaces. The
    // lookup covers base classes as well. QAction::triggered has a default argument, so moc also
    // registers it without one and "triggered()" is found. The temporary QByteArray lives to the
    // end of the statement, long enough for constData().
    const int signalIndex = senderMeta->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    const int slotIndex = receiverMeta->indexOfSlot(QMetaObject::normalizedSignature(slot).constData());
    // A failed lookup gives -1, which must not reach method() below.
    if (signalIndex < 0 || slotIndex < 0)
        return false;
    // The QMetaMethod form of connect returns a Connection that converts to false when it was not
    // made, for example when the slot wants arguments the signal does not carry.
    return static_cast<bool>(
        QObject::connect(sender, senderMeta->method(signalIndex), receiver, receiverMeta->method(slotIndex)));
}

// Checks and connects the rows in table order and returns one line of text for each row that
// failed, so an empty list means no fault was found. A row whose host is not built is only
// checked: with good names it is neither connected nor listed, and nothing here tries it again.
// The views need their scenes before this runs if the host rows are to take effect.
QStringList ConnectActionRows(TandrelLoom& window, std::span<const ActionConnection> rows)
{
    // The host is null both when the view widget is missing and when the widget has no scene yet;
    // the loop treats the two alike.
    QObject* host3D = window.GetView3DWidget() ? window.GetView3DWidget()->GetScene() : nullptr;
    QObject* host2D = window.GetView2DWidget() ? window.GetView2DWidget()->GetScene() : nullptr;
    QStringList broken;
    for (const ActionConnection& row : rows) {
        // The 2D host is the fall-through for whatever is neither kMainWindow nor kHost3D. A new
        // kind of receiver needs its own arm here and in the choice of class below. The cast gives
        // both sides of the conditional the type QObject*.
        QObject* receiver = row.receiver == kMainWindow ? static_cast<QObject*>(&window)
                            : row.receiver == kHost3D   ? host3D
                                                        : host2D;
        // A host not built is checked against its class.
        const QMetaObject& receiverClass = receiver != nullptr         ? *receiver->metaObject()
                                           : row.receiver == kHost3D ? QtView3D::staticMetaObject
                                                                     : QtView2D::staticMetaObject;
        QAction* action = window.FindAction(QLatin1String(row.action));
        // The null test comes first, so a missing action ends the check. The signal is looked up
        // in QAction itself and the slot in receiverClass, which for a live receiver is its
        // run-time class, so slots added by a derived class count too.
        const bool named = action != nullptr &&
                           QAction::staticMetaObject.indexOfSignal(QMetaObject::normalizedSignature(row.signal)) >= 0 &&
                           receiverClass.indexOfSlot(QMetaObject::normalizedSignature(row.slot)) >= 0;
        if (!named) {
            // With no 2D host and no action called action_PointAdd, the text reads
            // "action_PointAdd triggered() -> QtView2D::OnPointAdd()". The four values go into one
            // arg call, so a percent sign inside one of them is not taken for a place marker.
            broken.append(QStringLiteral("%1 %2 -> %3::%4")
                              .arg(QLatin1String(row.action), QLatin1String(row.signal),
                                   QLatin1String(receiverClass.className()), QLatin1String(row.slot)));
            // One bad row does not stop the rest from being connected.
            continue;
        }
        // The names have been found by now, so a failure here comes from the connect call, and the
        // longer text keeps the two cases apart. A null receiver skips the call, since
        // ConnectByName would return false and the row would be listed as broken.
        if (receiver != nullptr && !TandrelLoom::ConnectByName(action, row.signal, receiver, row.slot))
            broken.append(QStringLiteral("%1 %2 -> %3::%4 did not connect")
                              .arg(QLatin1String(row.action), QLatin1String(row.signal),
                                   QLatin1String(receiverClass.className()), QLatin1String(row.slot)));
    }
    return broken;
}

// Adds to the list of broken rows and does not replace it, so the results of both tables end up
// together. Run it once: a repeat would connect each good row a second time.
void TandrelLoom::ConnectBodyActions()
{
    m_brokenActionConnections += ConnectActionRows(*this, kBodyConnections);
}

// Qt runs slots in the order they were connected, so these come after body connections already
// made on the same signal. As with the body table, a second run would double the connections.
void TandrelLoom::ConnectLateBodyActions()
{
    m_brokenActionConnections += ConnectActionRows(*this, kLateConnections);
}

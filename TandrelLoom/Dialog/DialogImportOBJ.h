#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogImportOBJ.h"

#include <vector>

class QButtonGroup;
class QListWidgetItem;

namespace Tandrel {

class InteractiveMesh;
class MatShape;
class TitleBar;
class Transformer3D;

// The options of every mesh exchange: loading avatars, props, morph targets
// and garments from OBJ, COLLADA and STL, reading vertex caches onto the
// avatar and writing the draped garment out. The mode chooses the title,
// the groups shown and what the unit buttons mean. The dialog loads and
// writes nothing; its caller reads the controls once it was accepted.
class DialogImportOBJ : public TRDialog, public Ui::ImportOBJ {
    Q_OBJECT

public:
    // The scale a unit button gives, in per cent: importing, the millimetres
    // one unit of the file holds; exporting, the units of the file in one
    // millimetre, shown with the decimals the unit needs.
    struct UnitScale {
        double percent;
        int decimals;
    };
    static UnitScale ScaleForUnit(int unit, bool importing);

    // root is the 3D scene's root: the OBJ export lists its shapes and the
    // cache imports the avatar's meshes; without it the list stays empty.
    DialogImportOBJ(QWidget* parent, int mode, Transformer3D* root);
    ~DialogImportOBJ() override;

    int GetMode() const { return m_mode; }
    bool IsImport() const { return m_isImport; }
    int GetObjectType() const;
    int GetWeld() const;
    int GetThickness() const;
    int GetAxisX() const { return m_axisX; }
    int GetAxisY() const { return m_axisY; }
    int GetAxisZ() const { return m_axisZ; }
    // After OK: the checked export rows in row order, or the cache target of
    // the first checked row (null when there is none).
    const std::vector<MatShape*>& GetSelectedShapes() const { return m_selectedShapes; }
    InteractiveMesh* GetSelectedTarget() const { return m_selectedTarget; }

public slots:
    void OnSetValue();
    void OnSelectMeasureUnit();
    void OnCheckAutoScale();
    void OnChangeXYZ(int index);
    void OnSelectAll();
    void OnChangeShapeListWidgetItem(QListWidgetItem* item);
    void OnSelectFps();
    void OnChangeLoadObjectTypeButtonGroup(bool on);
    void UpdateFrameObjectInnerState();

private:
    void ApplyMode();
    // Shows or hides a whole option group; hidden controls are also disabled
    // so that nothing reads as offered.
    static void Offer(QWidget* widget, bool offered);
    void FillExportList(Transformer3D& root);
    void FillCacheTargets();
    void AddListRow(const QString& text, bool checked);
    void Connect();

    QButtonGroup* m_objectTypeGroup = nullptr;
    QButtonGroup* m_unitGroup = nullptr;
    QButtonGroup* m_fpsGroup = nullptr;
    QButtonGroup* m_thicknessGroup = nullptr;
    std::vector<MatShape*> m_selectedShapes;
    std::vector<InteractiveMesh*> m_skinTargets;
    InteractiveMesh* m_selectedTarget = nullptr;
    int m_axisX = 0;
    int m_axisY = 1;
    int m_axisZ = 2;
    bool m_isImport = false;
    int m_mode = 0;
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel

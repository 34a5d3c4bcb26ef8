#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <vector>

class QComboBox;
class QLabel;

// The pattern page's "Fabric" row: a combo of the document's active
// fabrics in the fabric list's row order, showing the selected pattern's
// fabric; a choice gives it to every selected pattern with one record.
class FabricSelectorWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    explicit FabricSelectorWidget(QWidget* parent = nullptr);
    ~FabricSelectorWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;
    void RefillCombo();
    QComboBox* GetCombo() const { return m_combo; }

public slots:
    void OnChangeFabric(int index);

private:
    void Connect(bool on);

    QLabel* m_label = nullptr;
    QComboBox* m_combo = nullptr;
    QMetaObject::Connection m_choice;
};

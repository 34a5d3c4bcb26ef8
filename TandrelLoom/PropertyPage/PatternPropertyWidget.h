#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <set>
#include <vector>

class ArrangementPropertyWidget;
class FabricSelectorWidget;

namespace Tandrel {
class Element;
class TREditor;
class TRPropertyItem;
class TRSubPropertyItemT;
}  // namespace Tandrel

// The page of selected patterns, internal shapes and their lines: names,
// the fold of internal fold lines, the elastic selected lines, each
// pattern's simulation values, its fabric, its place on an arrangement
// point and the size of its mesh.
class PatternPropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    explicit PatternPropertyWidget(QWidget* parent = nullptr);
    ~PatternPropertyWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

    // The mixed test of the rows whose shown value is a whole number taken
    // from the model's float: distinct levels, not distinct floats, count.
    static void CollectFoldStrengths(Tandrel::TRSubPropertyItemT& editor, std::set<int>& values,
                                     const std::vector<Tandrel::Element*>& elements);
    static void CollectFoldAngles(Tandrel::TRSubPropertyItemT& editor, std::set<int>& values,
                                  const std::vector<Tandrel::Element*>& elements);
    static void CollectLineElasticFlags(Tandrel::TRSubPropertyItemT& editor, std::set<bool>& values,
                                        const std::vector<Tandrel::Element*>& elements);
    static void CollectLineStrengths(Tandrel::TRSubPropertyItemT& editor, std::set<int>& values,
                                     const std::vector<Tandrel::Element*>& elements);
    static void CollectLineRatios(Tandrel::TRSubPropertyItemT& editor, std::set<int>& values,
                                  const std::vector<Tandrel::Element*>& elements);

    // Shown, and followed by the page, only outside the animation mode.
    Tandrel::TRPropertyItem* m_particleDistanceRow = nullptr;

public slots:
    // "Ratio" and "Length" depend on each other: every row reads again.
    void OnEditingFinished();

private:
    void BuildRows();
    void BuildSimulationRows(Tandrel::TRPropertyItem* group);

    ArrangementPropertyWidget* m_arrangementPage = nullptr;
    FabricSelectorWidget* m_fabricSelector = nullptr;
    Tandrel::TREditor* m_lineLength = nullptr;
    Tandrel::TRPropertyItem* m_arrangementGroup = nullptr;
    Tandrel::TRPropertyItem* m_fabricGroup = nullptr;
    Tandrel::TRPropertyItem* m_grainDirectionRow = nullptr;
    Tandrel::TRPropertyItem* m_foldGroup = nullptr;
    Tandrel::TRPropertyItem* m_simulationGroup = nullptr;
    Tandrel::TRPropertyItem* m_miscGroup = nullptr;
};

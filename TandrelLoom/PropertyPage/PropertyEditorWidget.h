#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

namespace Tandrel {
class TREditor;
class TRPropertyItem;
}  // namespace Tandrel

// The page of everything without a page of its own: seams, arrangement
// points, boards, the 2D editors, the wind, lights and measures. Every row
// shows while the selection holds an object of its class; the groups follow
// the kind of the first selected element.
class PropertyEditorWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    explicit PropertyEditorWidget(QWidget* parent);
    ~PropertyEditorWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

private:
    void BuildSeamRows();
    void BuildArrangementGroup();
    void BuildBoardGroup(const QString& unitSuffix);
    void BuildEditorRows(const QString& unitSuffix);
    void BuildWindGroup();
    void BuildLightGroup();
    void BuildMeasureRows();
    // The measure rows follow the first selected measure's kind and type.
    void ShowMeasureRows();

    Tandrel::TRPropertyItem* m_arrangementGroup = nullptr;
    Tandrel::TRPropertyItem* m_matrixGroup = nullptr;
    Tandrel::TRPropertyItem* m_boardGroup = nullptr;
    Tandrel::TRPropertyItem* m_windGroup = nullptr;
    Tandrel::TRPropertyItem* m_lightGroup = nullptr;
    Tandrel::TRPropertyItem* m_measureTypeRow = nullptr;
    Tandrel::TRPropertyItem* m_basicLengthRow = nullptr;
    Tandrel::TRPropertyItem* m_surfaceLengthRow = nullptr;
    Tandrel::TRPropertyItem* m_lengthRow = nullptr;
    Tandrel::TREditor* m_basicLengthEditor = nullptr;
    Tandrel::TREditor* m_surfaceLengthEditor = nullptr;
    Tandrel::TREditor* m_lengthEditor = nullptr;
};

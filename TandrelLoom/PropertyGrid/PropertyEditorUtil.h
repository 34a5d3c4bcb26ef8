#pragma once

#include <QWidget>
#include <vector>

namespace Tandrel {
class Element;
}

// A page of the property dock: it shows and edits the elements of one
// selection. The pages of each kind fill themselves from the selection.
class PropertyEditorUtil : public QWidget {
    Q_OBJECT

public:
    explicit PropertyEditorUtil(QWidget* parent = nullptr);
    ~PropertyEditorUtil() override;

    virtual void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements);

    const std::vector<Tandrel::Element*>& GetElements() const { return m_elements; }

private:
    std::vector<Tandrel::Element*> m_elements;
};

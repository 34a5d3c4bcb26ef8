#include "PropertyGrid/PropertyEditorUtil.h"

PropertyEditorUtil::PropertyEditorUtil(QWidget* parent)
    : QWidget(parent)
{
}

PropertyEditorUtil::~PropertyEditorUtil() = default;

void PropertyEditorUtil::UpdateFromSelection(const std::vector<Tandrel::Element*>& elements)
{
    m_elements = elements;
}

#pragma once

#include "ui_TRPropertyItem.h"

#include <QWidget>

namespace Tandrel {

// The group row of a property page: a column of open/close icons, the main
// editor (or a group caption), a separator line and a frame of sub-items
// that ShowSubItem opens and closes. A row without sub-items shows a blank
// placeholder before its editor.
class TRPropertyItem : public QWidget, public Ui::TRPropertyItem {
    Q_OBJECT

public:
    // Made in the widget that will hold it, a row takes its style once;
    // a finished row moved into a page is re-styled whole.
    explicit TRPropertyItem(QWidget* parent = nullptr);
    ~TRPropertyItem() override;

    // Where sub-items are best made.
    QWidget* SubItemParent() const { return subSetLayout->parentWidget(); }

    // The row's one main editor, before any sub-item. Colour rows, check-box
    // rows and radio-button rows open their sub-items through the editor.
    void AddEditor(QWidget* editor);
    void AddSubItem(QWidget* subItem);

    // The main editor draws its own open/close control: no icon column.
    bool isColourRow = false;
    bool hasSubItems = false;
    // Cleared, the page's refresh passes the row's editor over.
    bool updateMark = true;

public slots:
    void ShowSubItem(bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StyleSeparator();
};

}  // namespace Tandrel

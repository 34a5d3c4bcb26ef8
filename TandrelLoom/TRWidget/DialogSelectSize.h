#pragma once

#include "ui_DialogSelectSize.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidgetItem;

namespace Tandrel {

// "Import Pattern": the size of a graded pattern file to import and how to
// turn it. It only collects the choice; the caller reads the selected name
// and the rotation buttons after exec and applies them.
class DialogSelectSize : public QDialog, public Ui::DialogSelectSize {
    Q_OBJECT

public:
    // One list item per name, in order, the first selected; no names leave
    // "Load" disabled.
    explicit DialogSelectSize(const QStringList& sizeNames);
    ~DialogSelectSize() override;

    // Empty until a double-click or a "Load" with one item selected.
    const QString& GetSelectedSizeName() const { return m_selectedSizeName; }

public slots:
    void OnGetSelectedItemName(QListWidgetItem* item);
    void OnSelectedPatternSize();

private:
    QString m_selectedSizeName;
};

}  // namespace Tandrel

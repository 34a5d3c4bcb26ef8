#pragma once

#include "Common/ClothFileInfo.h"
#include "TRWidget/TRDialog.h"
#include "ui_DialogFileInfo.h"

#include <QString>
#include <vector>

namespace Tandrel {

class TitleBar;

// "Cloth File Info": the garment's save history to read and its cloth id to
// edit. The dialog changes nothing itself; the caller takes the id back.
class DialogFileInfo : public TRDialog, public Ui::DialogFileInfo {
    Q_OBJECT

public:
    DialogFileInfo(const QString& clothId, QWidget* parent);
    ~DialogFileInfo() override;

    // One paragraph per entry, oldest first, numbered by position. Ids come
    // from garment files, so they are shown as plain text, never as markup.
    void SetSaveHistory(const std::vector<ClothFileInfo>& history);
    // The id passed in, or the field's text when OK closed the dialog.
    const QString& GetClothId() const { return m_clothId; }

public slots:
    void accept() override;

private:
    QString m_clothId;
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel

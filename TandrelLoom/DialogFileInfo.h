#pragma once

#include "Common/ClothFileInfo.h"

#include <QDialog>
#include <QString>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

// The garment file information box: the cloth ID to edit and the save
// history to read.
class DialogFileInfo : public QDialog {
    Q_OBJECT

public:
    DialogFileInfo(const QString& clothId, QWidget* parent);

    // One line per entry of the history, in its order.
    void FillHistory(const std::vector<Tandrel::ClothFileInfo>& history);
    // The ID as the line edit held it when OK was pressed (before: the start ID).
    const QString& GetClothId() const { return m_clothId; }
    QLineEdit* GetIdEdit() const { return m_idEdit; }
    QPlainTextEdit* GetHistoryView() const { return m_history; }

    void accept() override;

private:
    QString m_clothId;
    QLineEdit* m_idEdit = nullptr;
    QPlainTextEdit* m_history = nullptr;
};

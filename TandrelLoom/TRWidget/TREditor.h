#pragma once

#include "ui_TREditor.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

namespace Tandrel {

// A caption and a one-line text field (names of patterns, fabrics, lights,
// measures) with a rename icon that shows while the field is being edited.
// Escape brings back the text of the focus-in; Return moves on and commits.
class TREditor : public QWidget, public Ui::TREditor {
    Q_OBJECT

public:
    TREditor(const QString& caption, QWidget* parent = nullptr);
    ~TREditor() override;

    // Sets the text without a commit.
    void SetText(const QString& text);
    void SetReadOnly(bool readOnly);

public slots:
    virtual void OnEditingFinished();

signals:
    void editingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect();

    QMetaObject::Connection m_finishedConnection;
    QString m_savedText;
};

}  // namespace Tandrel

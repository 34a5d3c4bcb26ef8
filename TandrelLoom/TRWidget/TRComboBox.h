#pragma once

#include "ui_TRComboBox.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

namespace Tandrel {

// A caption and a choice from a list. An entry "not assigned" stands for no
// value; typed text is taken only when it names an entry exactly; the wheel
// never changes the choice.
class TRComboBox : public QWidget, public Ui::TRComboBox {
    Q_OBJECT

public:
    // Without a parent: the owner's layout adopts the row.
    explicit TRComboBox(const QString& caption);
    ~TRComboBox() override;

    // Selections by the owner reach neither the slots nor the signals.
    // -1 selects "not assigned" when the list has it.
    void SetIndex(int index);
    // An unknown text selects "not assigned" when the list has it.
    void SetText(const QString& text);
    // An unknown text changes nothing.
    void SelectText(const QString& text);
    // -1 while "not assigned" shows.
    int GetIndex() const;
    QString GetText() const;
    void SetLabel(const QString& caption);
    void SetReadOnly(bool readOnly);

    static QString NotAssignedText() { return QStringLiteral("not assigned"); }

public slots:
    virtual void OnCurrentIndexChanged(const QString& text) { (void)text; }
    virtual void OnCurrentIndexChanged(int index) { (void)index; }
    // Through the row's connections.
    void setCurrentIndex(int index);

signals:
    void TRCurrentIndexChanged(int index);
    void editingFinishedWithChanges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The owner shows a value: the text shown is the program's, and a
    // user's edit starts from it. Before the row may be hidden, since that
    // moves the focus on, which judges the text.
    void KeepShownText() { m_savedText = comboBox->currentText(); }

private:
    void Connect();
    void Disconnect();
    // Selects the entry with the text; false when there is none.
    bool SelectSilently(const QString& text);
    // Takes a typed or chosen text that differs from the saved one; false
    // when no entry has it.
    bool AcceptChangedText();

    QString m_savedText;
    QMetaObject::Connection m_indexConnection;
    QMetaObject::Connection m_textConnection;
};

}  // namespace Tandrel

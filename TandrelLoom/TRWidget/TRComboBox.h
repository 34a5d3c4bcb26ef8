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

    // While the owner shows its values, the shown text is the program's and
    // not the user's: a row hidden meanwhile passes the focus on without
    // judging it, and the text shown last is the one a user's edit starts
    // from.
    class ShowingValues {
    public:
        explicit ShowingValues(TRComboBox& row) : m_row(row), m_outer(row.m_showingValues)
        {
            m_row.m_showingValues = true;
        }
        ~ShowingValues()
        {
            m_row.m_showingValues = m_outer;
            if (!m_outer)
                m_row.m_savedText = m_row.comboBox->currentText();
        }
        ShowingValues(const ShowingValues&) = delete;
        ShowingValues& operator=(const ShowingValues&) = delete;

    private:
        TRComboBox& m_row;
        bool m_outer;
    };

private:
    void Connect();
    void Disconnect();
    // Selects the entry with the text; false when there is none.
    bool SelectSilently(const QString& text);
    // Takes a typed or chosen text that differs from the saved one; false
    // when no entry has it.
    bool AcceptChangedText();

    QString m_savedText;
    bool m_showingValues = false;
    QMetaObject::Connection m_indexConnection;
    QMetaObject::Connection m_textConnection;
};

}  // namespace Tandrel

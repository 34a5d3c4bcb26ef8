#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace Tandrel {

class TitleBar;

// The program's own modal message box: the picture title bar, the message in
// a framed panel and a centred row of buttons chosen by the kind (see
// MessageBoxKind). Callers read m_result after exec(); closing the box by
// its title bar or Escape leaves the kind's preset code.
class DialogMessageBox : public QDialog {
    Q_OBJECT

public:
    DialogMessageBox(const QString& text, int kind, QWidget* parent = nullptr, const QString& key = QString());
    ~DialogMessageBox() override;

    int m_result = 0;
    QCheckBox* m_doNotShowAgain = nullptr;  // kind 1 only

    TitleBar* GetTitleBar() const { return m_titleBar; }
    QDialogButtonBox* GetButtonBox() const { return m_buttonBox; }
    QLabel* GetMessageLabel() const { return m_messageLabel; }
    int GetKind() const { return m_kind; }

public slots:
    void OnClicked(QAbstractButton* button);
    void OnCheckDoNotShowAgain(int state);
    void OnReport();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadDoNotShowAgain();
    void AddButtons();
    QPushButton* AddTextButton(const QString& text);  // accept role, Ok icon

    int m_kind = 0;
    QString m_key;
    TitleBar* m_titleBar = nullptr;
    QVBoxLayout* m_outerLayout = nullptr;
    QLabel* m_messageLabel = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    QPushButton* m_overwriteButton = nullptr;
    QPushButton* m_saveAsButton = nullptr;
    QPushButton* m_reportButton = nullptr;
};

}  // namespace Tandrel

#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFont;
class QFontComboBox;
class QPushButton;
class QTextCharFormat;
class QTextEdit;

namespace Tandrel {

class TitleBar;

// The small frameless rich-text editor of a comment note: font family,
// size, colour and the four styles for the selection, or for the word
// under the cursor when nothing is selected. It edits a copy of the note's
// text; the caller applies the result to the note it opened it for.
class DialogEditComment : public QDialog {
    Q_OBJECT
public:
    // over: the note's text area, which the editor's own text area covers;
    // may be null.
    DialogEditComment(QWidget* parent, const QString& html, const QWidget* over);

    QString GetHtml() const;
    QTextEdit* GetTextEdit() const { return m_textEdit; }

    void SyncFontControls(const QFont& font);
    void SetColorSwatch(const QColor& colour);

private slots:
    void OnCurrentCharFormatChanged(const QTextCharFormat& format);
    void OnTextFamily(const QString& family);
    void OnTextSize(const QString& text);
    void OnChangeColor();
    void OnTextBold();
    void OnTextItalic();
    void OnTextUnderline();
    void OnTextStrikeout();

private:
    void BuildForm();
    void PlaceOver(const QWidget& over);
    // Merges the format into the selection, or the word under the cursor.
    void MergeFormat(const QTextCharFormat& format);

    QFontComboBox* m_comboFont = nullptr;
    QComboBox* m_comboSize = nullptr;
    QPushButton* m_pushButtonColor = nullptr;
    QTextEdit* m_textEdit = nullptr;
    QPushButton* m_pushButtonBold = nullptr;
    QPushButton* m_pushButtonItalic = nullptr;
    QPushButton* m_pushButtonUnderline = nullptr;
    QPushButton* m_pushButtonStrikeout = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel

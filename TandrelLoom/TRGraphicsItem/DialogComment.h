#pragma once

#include <QDialog>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSizeGrip;

namespace Tandrel {

class NoteTextBrowser;
class TitleBar;

// The popup of a comment note: its rich text, a title bar with the close
// button, the arrow that starts a leader line and the size grip. It is
// embedded in the note's graphics item (CommentNoteItem), which decides
// what a click does; the popup only shows and reports its close button.
class DialogComment : public QDialog {
    Q_OBJECT
public:
    DialogComment(QWidget* parent, const QString& html);

    // Shows the text in the browser; the stored text is what the note holds.
    void SetText(const QString& html);
    const QString& GetText() const { return m_text; }
    void SetNoteVisible(bool visible);
    // The hover frame: the title bar's look, and in the note tools its
    // close button, arrow and size grip.
    void SetFrameShown(bool shown, bool withHandles);

    NoteTextBrowser* GetTextBrowser() const { return m_textBrowser; }
    QLabel* GetArrow() const { return m_commentArrow; }
    QLabel* GetSizeGripLabel() const { return m_sizeGripLabel; }
    TitleBar* GetTitleBar() const { return m_titleBar; }

signals:
    // The close button was pressed; the note decides what happens.
    void CloseRequested();

private slots:
    void OnClose();

private:
    QGridLayout* m_gridLayout = nullptr;
    QGridLayout* m_gridLayout2 = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QLabel* m_commentArrow = nullptr;
    QLabel* m_extraLabel = nullptr;
    QLabel* m_sizeGripLabel = nullptr;
    QSizeGrip* m_sizeGrip = nullptr;
    NoteTextBrowser* m_textBrowser = nullptr;
    TitleBar* m_titleBar = nullptr;
    QString m_text;
};

}  // namespace Tandrel

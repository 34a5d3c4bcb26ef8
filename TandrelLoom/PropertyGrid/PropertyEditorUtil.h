#pragma once

#include "Ingredient/ElementHandle.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace Tandrel {
class Element;
class TRPropertyItem;
class TRSubPropertyItemT;
}  // namespace Tandrel

// A page of the property dock and the frame every page is built in: a
// column of rows (scrolling or plain), the bound editors that follow the
// selection, and the page's copy of the selection. The pages of each kind
// build their rows and show or hide their groups.
class PropertyEditorUtil : public QWidget {
    Q_OBJECT

public:
    explicit PropertyEditorUtil(QWidget* parent = nullptr);
    ~PropertyEditorUtil() override;

    // Builds the column on the page; first thing in a page's set-up. A page
    // made in a stack that gives its pages a sheet takes that sheet here.
    void SetupFrame(QWidget* page, const QString& objectName, bool scrollable);
    // The sheet each page made in the stack then takes. Given to a page
    // before its rows exist, since a sheet set on a finished page re-styles
    // every row of it.
    static void SetStackPageSheet(QWidget* stack, const QString& sheet);
    // A row, or a sub-row of a group, with the editor built by
    // makeEditor(row) inside it: a finished editor moved into its row would
    // take its style a second time, and a colour row alone holds about a
    // hundred widgets.
    using EditorMaker = std::function<QWidget*(QWidget* row)>;
    Tandrel::TRPropertyItem* AddRowBuiltInPlace(QBoxLayout* layout, bool registerEditor, const EditorMaker& makeEditor);
    Tandrel::TRPropertyItem* AddSubRowBuiltInPlace(Tandrel::TRPropertyItem* group, bool registerEditor,
                                                   const EditorMaker& makeEditor);
    // A sub-row without the icon column, its editor built in it; the editor
    // always follows the selection.
    Tandrel::TRPropertyItem* AddPlainSubRow(Tandrel::TRPropertyItem* group, const EditorMaker& makeEditor);
    Tandrel::TRPropertyItem* AddGroup(const QString& title);
    Tandrel::TRPropertyItem* AddLabelRow(QBoxLayout* layout, const QString& title, QWidget* parent);
    // A text button of a header row: object name, text and the picture of
    // the property icons.
    struct HeaderButton {
        const char* objectName;
        QString text;
        const char* icon;
    };
    // The page's header row at the end of the base layout: the title, then
    // the buttons pushed to the right; gives the buttons in their order.
    std::vector<QPushButton*> AddHeaderRow(const QString& title, const std::vector<HeaderButton>& buttons);
    static void AppendToLayout(Tandrel::TRPropertyItem* row, QBoxLayout* layout);
    // Last in a page's set-up: the rows stack at the top.
    void AddSpacer(QBoxLayout* layout);

    // Answers every layout request the fill of a page left pending. Each
    // nested layout asks its parent's only once its own is done, one turn of
    // the event loop per level, so a page filled and then painted would show
    // every intermediate layout and move its rows under the mouse.
    static void SettleLayouts();

    // Keeps the elements and hands them to every registered editor; an
    // empty selection leaves the editors as they are.
    virtual void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements);
    // Each element once, in ascending pointer order.
    void MakeSelectionUnique();

    // The kept selection without the elements deleted since it was given.
    std::vector<Tandrel::Element*> GetElements() const;
    const std::vector<Tandrel::TRSubPropertyItemT*>& GetEditors() const { return m_editors; }
    QVBoxLayout* GetBaseLayout() const { return m_baseLayout; }
    QScrollArea* GetScrollArea() const { return m_scrollArea; }

protected:
    void SetSelection(const std::vector<Tandrel::Element*>& elements);
    // A page shows for a selection, each element once, and hides for none;
    // false when hidden.
    bool ShowForSelection(const std::vector<Tandrel::Element*>& elements);
    // Hands the kept selection to the registered editors in their order.
    void UpdateEditors();
    void Register(QWidget* editor);

private:
    QHBoxLayout* m_outerLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_scrollContents = nullptr;
    QVBoxLayout* m_verticalLayout = nullptr;
    QVBoxLayout* m_baseLayout = nullptr;
    QVBoxLayout* m_spacerLayout = nullptr;
    QSpacerItem* m_spacer = nullptr;
    std::vector<Tandrel::TRSubPropertyItemT*> m_editors;
    // Handles, so that an undo that deleted the shown elements leaves no
    // dangling pointer for the next edit.
    std::vector<Tandrel::ElementHandle> m_selection;
    QWidget* m_rowParent = nullptr;
};

#pragma once
// The property dock's pages: their places in the dock's stack, which page a
// selection shows and how each page the dock builds with the panel is made.
// Adding a page touches this pair and the page's own class (see README).
#include <QtGlobal>

#include <functional>

class FileDialogs;
class PropertyEditorUtil;
class QWidget;

// A page's place in the stack; None is the empty page shown for nothing.
enum class PropertyPage : int {
    None = 0,
    Pattern = 1,
    Shape = 2,
    Fabric = 3,
    Avatar = 4,
    Simulation = 5,
    General = 6,
    PrintTexture = 7,
    // An empty page holds the place while the stitch tools are switched off.
    Stitch = 8,
    Sketch = 9,
};

// The dock builds every page from Pattern to this one, in stack order.
inline constexpr PropertyPage kLastPropertyPage = PropertyPage::Sketch;

// The page for a selection kind (TandrelLoom::GetSelectionPropertyKind);
// None for a kind no page shows.
PropertyPage PropertyPageOfKind(int selectionKind);

// A new page of the kind; an empty page for None and for a page whose
// feature is switched off. The main window is the simulation page's owner of
// its commands.
PropertyEditorUtil* MakePropertyPage(PropertyPage page, QWidget* parent, QWidget* mainWindow,
                                     const std::function<FileDialogs&()>& dialogs);

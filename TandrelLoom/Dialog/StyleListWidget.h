#pragma once

#include "Avatar/AvatarStyleCatalogue.h"

#include <QListWidget>

namespace Tandrel {

class DialogAvatarEditor;

// One of the avatar editor's catalogue lists (avatar styles, hair, shoes):
// a picture and a name per catalogue row, its group in the status tip, its
// file in "what's this" and its name and file in the tool tip. Choosing is one press of any mouse button on a row; the
// list starts no drag, no rubber band and accepts no drop, and a double
// click chooses nothing more.
class StyleListWidget : public QListWidget {
public:
    StyleListWidget(AvatarStyleCatalogue::Kind kind, DialogAvatarEditor& editor, QWidget* parent);
    ~StyleListWidget() override;

    AvatarStyleCatalogue::Kind GetKind() const { return m_kind; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SetupItems();

    AvatarStyleCatalogue::Kind m_kind;
    DialogAvatarEditor& m_editor;
};

}  // namespace Tandrel

#pragma once

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TREditor.h"
#include "TRWidget/TRFieldEditing.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace Tandrel {

// A text property in a line edit. A finished edit renames every object,
// even to the text it had, and the object browser lists the new names; the
// form without a setter only shows.
template <typename Model, typename Value = QString>
class TREditorT : public TREditor, public TRBoundEditorT<Model, Value> {
public:
    using Bound = TRBoundEditorT<Model, Value>;

    TREditorT(typename Bound::Setter setter, typename Bound::Getter getter, const QString& caption,
              QWidget* parent = nullptr, bool undo = true, int updateLevel = 0)
        : TREditor(caption, parent), Bound(std::move(setter), std::move(getter), undo, updateLevel)
    {
        // A page's caption colour; a read-only row dims it afterwards.
        TRSubPropertyItemT::StyleCaption(label, false);
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        const QSignalBlocker blocker(lineEdit);
        // Differing texts show the first one as it is: the caption keeps the
        // colour its row gave it (dimmed while read-only), never a mixed one.
        const std::optional<Value> first = this->TakeObjects(objects);
        if (first) {
            SetText(*first);
            lineEdit->setCursorPosition(0);
        }
    }

    void OnEditingFinished() override
    {
        const QSignalBlocker blocker(lineEdit);
        lineEdit->setModified(false);
        if (this->IsDisplayOnly())
            return;
        this->Apply(lineEdit->text());
        const std::vector<Element*> live = this->LiveObjects();
        if (MainFrameBase* frame = Library::Instance().GetMainFrame(); frame != nullptr && !live.empty())
            frame->RebuildObjectBrowser(live.front());
    }

protected:
    // Return on an untouched name commits it all the same; the line edit
    // reports a finished edit only for a changed text.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool untouchedReturn = watched == lineEdit && event->type() == QEvent::KeyPress &&
                                     TRFieldEditing::KeyOf(event) == TRFieldEditing::Key::kReturn &&
                                     !lineEdit->isModified();
        const bool handled = TREditor::eventFilter(watched, event);
        if (untouchedReturn)
            OnEditingFinished();
        return handled;
    }
};

}  // namespace Tandrel

#pragma once

#include "Ingredient/Library/Library.h"
#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/Color/TRColorPalette.h"
#include "TRWidget/Color/TRColorSpectrum.h"
#include "TRWidget/Color/TRColorSpectrumContainer.h"
#include "TRWidget/Color/TREditColor.h"

#include <QColor>
#include <QPointer>
#include <vector>

namespace Tandrel {

// A colour property of the listed objects, chosen in the spectrum under the
// row or in the palette dialog. The dialog previews every colour it shows
// on all objects at once; OK leaves them with the chosen colour and one
// record that gives each object back the colour it had when the dialog
// opened, Cancel gives each its own colour back without a record. In the
// spectrum a press on a colour is recorded, a drag only written.
template <typename Model>
class TREditColorT : public TREditColor, public TRBoundEditorT<Model, QColor> {
public:
    using Bound = TRBoundEditorT<Model, QColor>;

    TREditColorT(typename Bound::Setter setter, typename Bound::Getter getter, const QString& caption,
                 ColorType colourType, bool undo = true, int updateLevel = 0, QWidget* parent = nullptr)
        : TREditColor(caption, colourType, parent), Bound(std::move(setter), std::move(getter), undo, updateLevel)
    {
    }

    // The swatch shows the first object's colour; the row is never marked
    // mixed and never hidden by this editor.
    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        this->SetObjects(objects);
        const std::vector<QColor> colours = this->template CollectValues<Model, QColor>(this->m_getter);
        if (!colours.empty())
            SetColor(colours.front());
    }

    void OnChangedColor(const QColor& colour) override
    {
        TRColorPalette* dialog = GetDialog();
        if (dialog != nullptr && dialog != m_openedDialog) {
            // The first word of a new dialog: the objects still hold their own colours.
            m_openedDialog = dialog;
            m_coloursAtOpening = this->template CollectValues<Model, QColor>(this->m_getter);
        }
        // Only a shown dialog previews; the word before it shows and the
        // result after it closed leave each object its own colour first.
        const bool previewing = dialog != nullptr && dialog->isVisible();
        if (dialog != nullptr && !previewing) {
            RestoreColoursAtOpening();
            if (dialog->IsAccepted() && !this->IsDisplayOnly()) {
                this->template CommitDrag<Model, QColor>(m_coloursAtOpening, this->m_getter, this->m_setter, colour,
                                                         this->m_undo, 0);
            } else {
                Library::Instance().RedrawViews();
            }
            m_openedDialog = nullptr;
        } else if (!this->IsDisplayOnly()) {
            this->template SetValue<Model, QColor>(this->m_getter, this->m_setter, colour, false, 0);
        }
        SetColor(colour);
        NotifyListener();
    }

    void OnChangeColorSpectrum(const QColor& colour) override
    {
        const bool committing = GetSpectrum()->m_colorSpectrum->IsCommitting();
        if (!this->IsDisplayOnly())
            this->template SetValue<Model, QColor>(this->m_getter, this->m_setter, colour, this->m_undo && committing, 0);
        SetColor(colour);
        NotifyListener();
    }

    // Refreshed with this editor's objects after every write; not owned.
    TRSubPropertyItemT* m_listener = nullptr;

private:
    // Each object gets its own colour from the dialog's opening back,
    // without a record; a list that changed meanwhile is left alone.
    void RestoreColoursAtOpening()
    {
        const std::vector<Model*> models = this->template CollectObjects<Model>();
        if (models.size() != m_coloursAtOpening.size() || this->IsDisplayOnly())
            return;
        for (size_t i = 0; i < models.size(); ++i)
            this->m_setter(*models[i], m_coloursAtOpening[i]);
    }

    void NotifyListener()
    {
        if (m_listener != nullptr)
            m_listener->UpdateFromObjects(this->LiveObjects());
    }

    QPointer<TRColorPalette> m_openedDialog;
    std::vector<QColor> m_coloursAtOpening;
};

}  // namespace Tandrel

#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <QMetaObject>
#include <functional>
#include <vector>

class FileDialogs;
class PageMaterial;

namespace Tandrel {
class OuterLineStitchShape2D;
class StitchProperty;
template <typename Model, typename Value>
class TRCheckboxT;
template <typename Model, typename Value>
class TRComboBoxT;
template <typename Model, typename Value>
class TRDoubleSpinboxT;
}  // namespace Tandrel

// The page of the selected topstitches: the preset type and the rows that
// follow it, the face, offset, length, space, thicknesses and the thread's
// kind and size, the outline-only corner, extension and flip switches, and
// ".STP" presets opened onto the selection and saved from it. Every edit
// gives each selected stitch a new whole value in one undo record, so that
// the values derived from a choice come back together; the pattern editor's
// stitch templates then take the first selected stitch, so that the next
// stitch drawn looks like the last one edited.
class StitchPropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    using StitchCombo = Tandrel::TRComboBoxT<Tandrel::StitchProperty, int>;
    using CornerCombo = Tandrel::TRComboBoxT<Tandrel::OuterLineStitchShape2D, int>;
    using StitchValue = Tandrel::TRDoubleSpinboxT<Tandrel::StitchProperty, float>;
    using OutlineSwitch = Tandrel::TRCheckboxT<Tandrel::OuterLineStitchShape2D, bool>;

    // dialogs gives the file dialogs the header's Open and Save ask with.
    StitchPropertyWidget(QWidget* parent, std::function<FileDialogs&()> dialogs);
    ~StitchPropertyWidget() override;

    // Only reads: a selection of anything never writes a stitch.
    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

    // The place of a tex number in the general tex list ("T-10" is 1).
    static int TexListIndex(int tex);
    // The thread thickness (display unit) of a size position: of the silk
    // sizes for a silk thread, else of the general tex list.
    static float ThreadThicknessForSize(int position, bool silk);

    // The rows, for the page's own tests and the main window.
    StitchCombo* GetFaceRow() const { return m_face; }
    StitchCombo* GetTypeRow() const { return m_type; }
    CornerCombo* GetCornerRow() const { return m_corner; }
    StitchCombo* GetOffsetIndexRow() const { return m_offsetIndex; }
    StitchValue* GetOffsetRow() const { return m_offset; }
    StitchCombo* GetLengthSelectorRow() const { return m_lengthSelector; }
    StitchValue* GetLengthRow() const { return m_length; }
    StitchValue* GetSpaceRow() const { return m_space; }
    StitchValue* GetThicknessRow() const { return m_thickness; }
    StitchCombo* GetThreadRow() const { return m_thread; }
    StitchCombo* GetCottonCountRow() const { return m_cottonCount; }
    StitchCombo* GetPlyRow() const { return m_ply; }
    StitchCombo* GetTexRow() const { return m_tex; }
    StitchValue* GetThreadThicknessRow() const { return m_threadThickness; }
    OutlineSwitch* GetFlipRow() const { return m_flip; }
    // The front face material of the shown stitches.
    PageMaterial* GetMaterialPage() const { return m_materialPage; }
    // Which choice handler the length selector reaches: the pick interval
    // one for a "Pick Stitch" preset, else the stitches-per-inch one.
    bool IsPickIntervalBound() const { return m_pickIntervalBound; }

public slots:
    void OnPressOpen();
    void OnPressSave();

private:
    void BuildHeader();
    void BuildRows();
    void ConnectRows();

    // The type of the preset the stitch names (the first preset when it
    // names none); empty with no preset at all.
    static QString PresetTypeOf(const Tandrel::StitchProperty* stitch);
    // The length selector lists stitches per inch, or pick intervals.
    void BindLengthSelector(bool pickInterval);
    // The size lists of the thread kind (the thread index + 1; 3 is silk).
    void BindSizeLists(int threadKind);
    // Labels, tips and enabled rows as the preset type asks.
    void UpdateRowsForType(const QString& type);
    void UpdateFlipRow();
    void UpdateOffsetRows();

    // The selected stitches, in page order (each once, lowest address first).
    std::vector<Tandrel::StitchProperty*> Stitches() const;
    // Each stitch's new value from a copy of its own (change gets the copy and
    // the stitch); one record keeps each stitch's value from before. No
    // stitch: nothing. The page then refreshes.
    void EditStitches(const std::function<void(Tandrel::StitchProperty&, const Tandrel::StitchProperty&)>& change);
    // The first selected stitch becomes both templates of the pattern editor.
    void SyncEditorStitchProperties();

    // Choices of the list rows.
    void OnSelectedPreset(int index);
    void OnSelectedStitchOffset(int index);
    void OnSelectedSPI(int index);
    void OnSelectedPickStitch(int index);
    void OnSelectedThread(int index);
    void OnSelectedCottonCountYarn(int index);
    void OnSelectedCottonCountPly(int index);
    void OnSelectedTex(int index);
    void OnSelectedCornerType(int index);

    void OpenOrSavePreset(bool save);
    void ApplyPresetFile(const QString& path);
    void SavePresetFile(const QString& path) const;

    std::function<FileDialogs&()> m_dialogs;
    StitchCombo* m_face = nullptr;
    StitchCombo* m_type = nullptr;
    CornerCombo* m_corner = nullptr;
    StitchCombo* m_offsetIndex = nullptr;
    StitchValue* m_offset = nullptr;
    StitchCombo* m_lengthSelector = nullptr;
    StitchValue* m_length = nullptr;
    StitchValue* m_space = nullptr;
    StitchValue* m_thickness = nullptr;
    StitchCombo* m_thread = nullptr;
    StitchCombo* m_cottonCount = nullptr;
    StitchCombo* m_ply = nullptr;
    StitchCombo* m_tex = nullptr;
    StitchValue* m_threadThickness = nullptr;
    OutlineSwitch* m_extendStart = nullptr;
    OutlineSwitch* m_extendEnd = nullptr;
    OutlineSwitch* m_flip = nullptr;
    PageMaterial* m_materialPage = nullptr;
    QMetaObject::Connection m_lengthConnection;
    bool m_pickIntervalBound = false;
    bool m_lengthBound = false;
    // The size lists the cotton count and tex rows show: silk or general.
    bool m_silkSizes = false;
    // The file of the last preset opened or saved.
    QString m_presetPath;
};

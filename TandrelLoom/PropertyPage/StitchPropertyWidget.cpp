/*
 * Shows the selected stitches as rows and turns the user's choices into whole stitch values. List
 * and number rows have no setter; their signals or commits reach EditStitches, which changes
 * copies of the stitches, applies them together, passes the first one on to the pattern editor,
 * redraws and refreshes the page. The face, corner and outline switches write through setters of
 * their own instead. A refresh must bind the length and size lists before the rows are read,
 * because those lists depend on the first stitch's type and thread. Preset files are loaded into,
 * and saved from, the same selection.
 */
#include "PropertyPage/StitchPropertyWidget.h"

#include "Files/FileDialogs.h"
#include "PropertyPage/PageFileChooser.h"
#include "PropertyPage/PageMaterial.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Editor/StitchOptionTables.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"
#include "TRWidget/TREditImage.h"
#include "TRWidget/TRPropertyItem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

using Tandrel::Element;
using Tandrel::Library;
using Tandrel::OuterLineStitchShape2D;
using Tandrel::SeamLineStitchShape2DPair;
using Tandrel::StitchProperty;
using Tandrel::TRPropertyItem;
using Tandrel::TRSubPropertyItemT;
namespace Tables = Tandrel::StitchOptionTables;

namespace {

constexpr int kStitchLevel = TRSubPropertyItemT::kStitchUpdateLevel;
// Thread kinds as the size rows know them: the thread index + 1.
constexpr int kSilkThreadKind = Tables::kThreadSilk + 1;
// The general lists also stand when no stitch is shown.
constexpr int kGeneralThreadKind = 1;
// These counts are limits for QComboBox::setMaxCount, not lengths read from the tables. Entries
// beyond a limit are dropped from the box, so a table that grows past its number here needs the
// number raised too.
constexpr int kCottonCountEntries = 97;
constexpr int kTexEntries = 202;
constexpr int kSilkEntries = 6;
constexpr int kPlyEntries = 11;
constexpr int kVisibleEntries = 10;
// Seam stitches have no outline to keep a distance from: offset index 1 is 0.
constexpr int kZeroOffsetIndex = 1;

QString TrStitch(const char* text)
{
    return QCoreApplication::translate("StitchPropertyWidget", text);
}

QString UnitText()
{
    return Library::Instance().GetDisplayUnitText();
}

// Limits in this code are written in millimetres while the rows show the display unit. The
// conversion goes through float, so the result carries float precision only.
double MillimetresShown(double millimetres)
{
    return double(Library::Instance().ToDisplayUnit(float(millimetres)));
}

// The font tag makes Qt show the whole tooltip as rich text, not just the tag. Text put before it
// therefore must not contain a bare angle bracket or ampersand that is meant literally.
QString GreenTag(const char* tag)
{
    return QStringLiteral(" <font color= green>[%1]</font>").arg(QLatin1String(tag));
}

// A number row of a stitch: it shows the first stitch's value and hands a
// committed value (Return, leaving the field, an arrow key or a wheel step)
// to the page, which writes it into every stitch as one recorded edit, so
// that no commit reaches a stitch unrecorded.
class StitchValueRow : public StitchPropertyWidget::StitchValue {
public:
    // The base gets an empty setter, so m_commit is the path by which a number typed here reaches
    // the stitches.
    StitchValueRow(Getter getter, const QString& caption, QWidget* parent, std::function<void(float)> commit)
        : StitchPropertyWidget::StitchValue(Setter{}, std::move(getter), true, caption, parent, false, kStitchLevel),
          m_commit(std::move(commit))
    {
    }

    void OnEditingFinished() override
    {
        // The commit ends in a refresh of the page, so this box may already hold another number
        // when the signal goes out. Listeners of editingFinished find the stitches changed,
        // because the signal comes second.
        m_commit(float(doubleSpinBox->value()));
        emit editingFinished();
    }

    // Return on the shown value of a mixed selection makes it everyone's.
    void ApplyShownValue() override
    {
        // When OthersDiffer reports no difference, nothing is committed, so pressing Return on a
        // uniform selection adds no record.
        const float shown = float(doubleSpinBox->value());
        if (OthersDiffer(shown))
            m_commit(shown);
    }

private:
    std::function<void(float)> m_commit;
};

// The two limits are converted from millimetres, but the step is taken as a number in the shown
// unit. The blocker matters because a new range can move the value: with millimetres shown, a box
// standing at 0 would jump to 0.5 under the length row's range of 0.5 to 30 and signal a change
// nobody made.
void Ranged(StitchPropertyWidget::StitchValue* row, double minimumMm, double maximumMm, double step)
{
    const QSignalBlocker blocker(row->doubleSpinBox);
    row->SetRange(MillimetresShown(minimumMm), MillimetresShown(maximumMm));
    row->doubleSpinBox->setDecimals(2);
    row->doubleSpinBox->setSingleStep(step);
}

}  // namespace

StitchPropertyWidget::StitchPropertyWidget(QWidget* parent, std::function<FileDialogs&()> dialogs)
    : PropertyEditorUtil(parent), m_dialogs(std::move(dialogs))
{
    SetupFrame(this, TrStitch("StitchProperty"), true);
    setWindowFlags(Qt::FramelessWindowHint);
    // The rows are built before they are connected, since ConnectRows uses the row pointers that
    // BuildRows sets, and since filling the lists while building must not run the choice handlers.
    BuildHeader();
    BuildRows();
    AddSpacer(GetBaseLayout());
    ConnectRows();
}

StitchPropertyWidget::~StitchPropertyWidget() = default;

void StitchPropertyWidget::BuildHeader()
{
    const std::vector<QPushButton*> buttons =
        AddHeaderRow(TrStitch("Stitch"), {{"btnStitchOpen", TrStitch("Open"), "property_txtbtn_icon_open_none.png"},
                                          {"btnStitchSave", TrStitch("Save"), "property_txtbtn_icon_save_none.png"}});
    // The buttons are used in the order of the descriptions above: 0 is Open and 1 is Save.
    // Changing that order means changing these indices.
    connect(buttons[0], &QPushButton::clicked, this, &StitchPropertyWidget::OnPressOpen);
    connect(buttons[1], &QPushButton::clicked, this, &StitchPropertyWidget::OnPressSave);
}

void StitchPropertyWidget::BuildRows()
{
    QVBoxLayout* base = GetBaseLayout();
    const QString unit = UnitText();
    // The list rows the page's choice handlers write show only: each choice
    // becomes whole values with one record there.
    const auto list = [this](QWidget* row, StitchCombo::Getter getter, QStringList (*items)(), const QString& caption) {
        auto* combo = new StitchCombo(
            StitchCombo::Setter{}, std::move(getter), [items](StitchProperty&) { return items(); }, caption, row, false,
            0);
        combo->m_showNotAssigned = true;
        combo->m_listener = this;
        return combo;
    };
    const auto value = [this](QWidget* row, StitchValue::Getter getter, const QString& caption,
                              void (*apply)(StitchProperty&, float)) {
        // The commit function outlives BuildRows, so it holds apply by value and must not refer to
        // locals. The number goes to apply just as the box shows it, in the display unit, as no
        // conversion is done on this page.
        return new StitchValueRow(std::move(getter), caption, row, [this, apply](float shown) {
            EditStitches([apply, shown](StitchProperty& stitch, const StitchProperty&) { apply(stitch, shown); });
        });
    };

    // The face is the one row that records its own change.
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        m_face = new StitchCombo(
            &StitchProperty::SetFace, &StitchProperty::GetFace, [](StitchProperty&) { return Tables::GetFaceItems(); },
            TrStitch("Face"), row, true, kStitchLevel);
        return m_face;
    });
    m_face->m_showNotAssigned = true;

    TRPropertyItem* typeRow = AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return m_type =
                   list(row, &StitchProperty::FindPresetIndex, Tables::GetStitchPresetItems, TrStitch("Stitch Type"));
    });
    m_type->setToolTip(TrStitch("STP preset added by user will be removed from the list when turning off the "
                                "program.") +
                       GreenTag("SPW-1-1"));

    AddSubRowBuiltInPlace(typeRow, true, [&](QWidget* row) {
        // This row writes the outline stitches through its own setter. OnSelectedCornerType
        // listens to the same row but only passes the choice on to the pattern editor, so the two
        // don't edit the stitches twice.
        m_corner = new CornerCombo(
            &OuterLineStitchShape2D::SetCornerType, &OuterLineStitchShape2D::GetCornerType,
            [](OuterLineStitchShape2D&) { return Tables::GetCornerTypeItems(); }, TrStitch("Corner Type"), row, true,
            kStitchLevel);
        return m_corner;
    });
    m_corner->m_showNotAssigned = true;
    m_corner->m_listener = this;

    // The list and the number below it are two views of one distance. Choosing an entry goes
    // through OnSelectedStitchOffset and typing a number through ApplyTypedOffset; the refresh
    // after either brings the other row into line.
    TRPropertyItem* offsetRow = AddSubRowBuiltInPlace(typeRow, true, [&](QWidget* row) {
        return m_offsetIndex = list(row, &StitchProperty::GetStitchOffsetIndex, Tables::GetStitchOffsetItems,
                                    TrStitch("Offset(in)"));
    });
    m_offsetIndex->setToolTip(TrStitch("Please choose a desired Offset(inch). The calculated offset distance between "
                                       "the end of a pattern and the stitch will be displayed in (%1) in the unit the "
                                       "user set on the preference")
                                  .arg(unit) +
                              GreenTag("SPW-1-2"));
    AddSubRowBuiltInPlace(offsetRow, true, [&](QWidget* row) {
        return m_offset =
                   value(row, &StitchProperty::GetOffset, QStringLiteral("(%1)").arg(unit), Tables::ApplyTypedOffset);
    });
    Ranged(m_offset, 0.0, 50.0, 1.0);
    m_offset->setToolTip(TrStitch("If you set the stitch offset here, the revised stitch will be applied on the 2D/3D "
                                  "window. (Offset(inch) will be changed to 'N/A').")
                         + GreenTag("SPW-1-3"));

    TRPropertyItem* lengthRow = AddSubRowBuiltInPlace(typeRow, true, [&](QWidget* row) {
        return m_lengthSelector = list(row, &StitchProperty::GetSpiIndex, Tables::GetSpiItems, TrStitch("Length(SPI)"));
    });
    AddSubRowBuiltInPlace(lengthRow, true, [&](QWidget* row) {
        return m_length = value(row, &StitchProperty::GetStitchLength, TrStitch("(Length-%1)").arg(unit),
                                Tables::ApplyTypedLength);
    });
    Ranged(m_length, 0.5, 30.0, 0.1);
    AddSubRowBuiltInPlace(lengthRow, true, [&](QWidget* row) {
        return m_space =
                   value(row, &StitchProperty::GetSpace, TrStitch("(Space-%1)").arg(unit), Tables::ApplyTypedSpace);
    });
    Ranged(m_space, 0.0, 30.0, 0.1);

    AddSubRowBuiltInPlace(typeRow, true, [&](QWidget* row) {
        return m_thickness = value(row, &StitchProperty::GetThickness, TrStitch("Stitch Thickness(%1)").arg(unit),
                                   Tables::ApplyTypedThickness);
    });
    Ranged(m_thickness, 0.25, 5.0, 0.5);

    TRPropertyItem* threadRow = AddSubRowBuiltInPlace(typeRow, true, [&](QWidget* row) {
        return m_thread =
                   list(row, &StitchProperty::GetThreadIndex, Tables::GetThreadTypeItems, TrStitch("Thread Type"));
    });
    const QString sizeTip = TrStitch("Please choose Cotton Count and Ply. The matched Tex value for Cotton Count & Ply "
                                     "will be chosen automatically. The calculated stitch thickness will be displayed "
                                     "in Thickness(%1) in the unit the user set on the preference.")
                                .arg(unit);
    AddSubRowBuiltInPlace(threadRow, true, [&](QWidget* row) {
        return m_cottonCount = list(row, &StitchProperty::GetCottonCountYarnIndex, Tables::GetCottonCountItems,
                                    TrStitch("Size-Cotton Count"));
    });
    m_cottonCount->setToolTip(sizeTip + GreenTag("SPW-1-6"));
    AddSubRowBuiltInPlace(threadRow, true, [&](QWidget* row) {
        return m_ply = list(row, &StitchProperty::GetCottonCountPlyIndex, Tables::GetPlyItems,
                            TrStitch("                    Ply "));
    });
    m_ply->setToolTip(sizeTip + GreenTag("SPW-1-7"));
    AddSubRowBuiltInPlace(threadRow, true, [&](QWidget* row) {
        return m_tex = list(row, &StitchProperty::GetTexIndex, Tables::GetTexItems, TrStitch("Size-Tex"));
    });
    m_tex->setToolTip(TrStitch("Please choose a desired Tex. The calculated stitch thickness will be displayed in "
                               "Thickness(%1) in the unit the user set on the preference. (Size-Cotton Count and Ply "
                               "will be changed to 'N/A')")
                          .arg(unit)
                      + GreenTag("SPW-1-8"));
    for (StitchCombo* size : {m_cottonCount, m_ply, m_tex}) {
        size->comboBox->setEditable(true);
        size->comboBox->setMaxVisibleItems(kVisibleEntries);
    }
    // The count and Tex limits are only starting values for the general lists; BindSizeLists
    // changes them with the thread. The ply limit stays as set here, because silk has no plies and
    // the ply box is merely disabled for it.
    m_cottonCount->comboBox->setMaxCount(kCottonCountEntries);
    m_ply->comboBox->setMaxCount(kPlyEntries);
    m_tex->comboBox->setMaxCount(kTexEntries);
    AddSubRowBuiltInPlace(threadRow, true, [&](QWidget* row) {
        return m_threadThickness = value(row, &StitchProperty::GetThreadThickness,
                                         TrStitch("Thread Thickness(%1)").arg(unit), Tables::ApplyTypedThreadThickness);
    });
    Ranged(m_threadThickness, 0.25, 1.5, 0.03);
    m_threadThickness->setToolTip(TrStitch("If you set the stitch thickness here, the revised stitch will be applied "
                                           "on the 2D/3D window. (Size-Cotton Count, Ply and Size-Tex will be changed "
                                           "to 'N/A')")
                                  + GreenTag("SPW-1-9"));

    // Makes a switch that writes outline stitches through its own setter, without EditStitches.
    // The builder stores the new widget in the local pointer, so AddRowBuiltInPlace has to run the
    // builder before it returns, or the pointer would still be null when the update level is set.
    const auto outlineSwitch = [this, base](void (OuterLineStitchShape2D::*setter)(bool),
                                            bool (OuterLineStitchShape2D::*getter)() const, const QString& caption) {
        OutlineSwitch* outline = nullptr;
        AddRowBuiltInPlace(base, true, [&](QWidget* row) {
            return outline = new OutlineSwitch(setter, getter, caption, true, false, row);
        });
        outline->m_updateLevel = kStitchLevel;
        return outline;
    };
    m_extendStart =
        outlineSwitch(&OuterLineStitchShape2D::SetExtendStart, &OuterLineStitchShape2D::IsExtendStart, TrStitch("Extend Start"));
    m_extendEnd =
        outlineSwitch(&OuterLineStitchShape2D::SetExtendEnd, &OuterLineStitchShape2D::IsExtendEnd, TrStitch("Extend End"));
    m_flip = outlineSwitch(&OuterLineStitchShape2D::SetFlip, &OuterLineStitchShape2D::IsFlip, TrStitch("Flip"));

    for (TRPropertyItem* group : {typeRow, offsetRow, lengthRow, threadRow})
        group->ShowSubItem(true);

    TRPropertyItem* material = AddGroup(TrStitch("Material"));
    m_materialPage = new PageMaterial(material->SubItemParent(), true);
    material->AddSubItem(m_materialPage);
    material->ShowSubItem(true);
    m_materialPage->HideSpecularAndEmissionRows();
    m_materialPage->ConnectChangeSignals();
}

// The face row and the outline switches are left out, as they write their own changes. Number rows
// are left out too: their commit function was handed to them when they were built.
void StitchPropertyWidget::ConnectRows()
{
    connect(m_type, &StitchCombo::TRCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedPreset);
    connect(m_offsetIndex, &StitchCombo::TRCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedStitchOffset);
    connect(m_thread, &StitchCombo::TRCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedThread);
    connect(m_cottonCount, &StitchCombo::TRCurrentIndexChanged, this,
            &StitchPropertyWidget::OnSelectedCottonCountYarn);
    connect(m_ply, &StitchCombo::TRCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedCottonCountPly);
    connect(m_tex, &StitchCombo::TRCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedTex);
    connect(m_corner, &CornerCombo::TRCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedCornerType);
    // The length list has no fixed handler like the lists above, because its entries mean either
    // SPI or pick intervals. It starts as SPI, and a refresh rebinds it when the stitch type asks
    // for the other.
    BindLengthSelector(false);
    // A stitch drawn next takes the material just given to the shown ones.
    connect(m_materialPage, &PageMaterial::PropertyChange, this, &StitchPropertyWidget::SyncEditorStitchProperties);
}

// ---- Refresh ------------------------------------------------------------------------

void StitchPropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    if (!ShowForSelection(elements))
        return;
    // The bindings first, so that every row reads the selection once.
    const std::vector<StitchProperty*> stitches = Stitches();
    // The first stitch alone decides the type, and below also the thread, for the whole page. In a
    // mixed selection the lists, labels and enabled rows therefore fit that stitch and not
    // necessarily the rest.
    const QString type = PresetTypeOf(stitches.empty() ? nullptr : stitches.front());
    const bool presets = !Library::Instance().GetStitchPresets().empty();
    // A ButtonHole stitch leaves the length list bound as it was. UpdateRowsForType labels the row
    // as SPI for that type whatever the binding.
    if (presets && type != QLatin1String("ButtonHole"))
        BindLengthSelector(Tables::RowStatesForType(type).pickIntervalList);
    // Thread kinds are the thread index plus one, so a stitch whose index is kThreadSilk arrives
    // as kSilkThreadKind and gets the silk lists.
    BindSizeLists(stitches.empty() ? kGeneralThreadKind : stitches.front()->GetThreadIndex() + 1);
    UpdateEditors();
    // The material's image rows ask for their files through the window's dialogs.
    for (auto* image : m_materialPage->findChildren<Tandrel::TREditImage*>())
        image->SetFileDialogs(&m_dialogs());
    m_materialPage->UpdateFromSelection(GetElements());
    // Without presets there is no type to go by, so labels, tooltips and enabled states stay as
    // they were.
    if (presets)
        UpdateRowsForType(type);
    UpdateFlipRow();
    UpdateOffsetRows();
}

// Returns the type name of the preset the stitch matches. A null stitch, an index of -1 and an
// index past the end fall back to the first preset's type: with 5 presets, index 4 is used as it
// is, while 5 falls back. Only an empty preset list gives an empty name, and the refresh tests for
// that case on its own.
QString StitchPropertyWidget::PresetTypeOf(const StitchProperty* stitch)
{
    const std::vector<StitchProperty>& presets = Library::Instance().GetStitchPresets();
    if (presets.empty())
        return {};
    const int index = stitch != nullptr ? stitch->FindPresetIndex() : -1;
    return index >= 0 && size_t(index) < presets.size() ? presets[size_t(index)].m_TypeName
                                                        : presets.front().m_TypeName;
}

void StitchPropertyWidget::BindLengthSelector(bool pickInterval)
{
    // Repeated refreshes with the same kind do nothing here. m_lengthBound is needed beside the
    // flag because the first call passes false, which could not otherwise be told from an SPI
    // binding already in place.
    if (m_lengthBound && pickInterval == m_pickIntervalBound)
        return;
    // The old connection has to go first. If both stayed, one choice would run OnSelectedSPI and
    // OnSelectedPickStitch, and the same index would be applied from two different tables.
    disconnect(m_lengthConnection);
    m_lengthConnection = pickInterval ? connect(m_lengthSelector, &StitchCombo::TRCurrentIndexChanged, this,
                                                &StitchPropertyWidget::OnSelectedPickStitch)
                                      : connect(m_lengthSelector, &StitchCombo::TRCurrentIndexChanged, this,
                                                &StitchPropertyWidget::OnSelectedSPI);
    m_pickIntervalBound = pickInterval;
    m_lengthBound = true;
    // Handler, getter and item list must change together. An index has meaning only within its own
    // table, so entry 3 read with the SPI getter but shown in the pick interval list would name
    // the wrong length.
    m_lengthSelector->m_getter = pickInterval ? StitchCombo::Getter(&StitchProperty::GetPickIntervalIndex)
                                              : StitchCombo::Getter(&StitchProperty::GetSpiIndex);
    m_lengthSelector->m_itemList = [pickInterval](StitchProperty&) {
        return pickInterval ? Tables::GetPickIntervalItems() : Tables::GetSpiItems();
    };
}

// Chooses the cotton count and Tex lists for the thread and notes the choice in m_silkSizes, which
// the ply row and the size handlers consult. The item functions only supply entries; the boxes are
// refilled by the UpdateEditors call that follows in the refresh.
void StitchPropertyWidget::BindSizeLists(int threadKind)
{
    const bool silk = threadKind == kSilkThreadKind;
    m_silkSizes = silk;
    m_cottonCount->m_itemList = [silk](StitchProperty&) {
        return silk ? Tables::GetSilkCottonCountItems() : Tables::GetCottonCountItems();
    };
    m_tex->m_itemList = [silk](StitchProperty&) { return silk ? Tables::GetSilkTexItems() : Tables::GetTexItems(); };
    // A shorter list drops entries and moves the choice: held off, or the
    // refresh would write that choice into the stitches.
    const QSignalBlocker countBlocker(m_cottonCount->comboBox);
    const QSignalBlocker texBlocker(m_tex->comboBox);
    // Going to silk cuts the boxes to 6 entries at once, so a current index of 40 could not
    // survive. Going back raises the limits to 97 and 202 but adds no entries by itself, which is
    // why the limits must be raised before the lists are filled again.
    m_cottonCount->comboBox->setMaxCount(silk ? kSilkEntries : kCottonCountEntries);
    m_tex->comboBox->setMaxCount(silk ? kSilkEntries : kTexEntries);
}

// Sets labels, tooltips and enabled states for one stitch type. It relies on m_pickIntervalBound
// and m_silkSizes, so BindLengthSelector and BindSizeLists have to run earlier in the same
// refresh. The unit is read anew each time, so the labels set here follow a change of the display
// unit made after the page was built.
void StitchPropertyWidget::UpdateRowsForType(const QString& type)
{
    const Tables::StitchRowStates rows = Tables::RowStatesForType(type);
    const QString unit = UnitText();
    const bool buttonHole = type == QLatin1String("ButtonHole");
    const bool pick = m_pickIntervalBound && !buttonHole;
    m_lengthSelector->SetLabel(pick ? TrStitch("Length(Pick Interval)") : TrStitch("Length(SPI)"));
    m_length->SetLabel(TrStitch("(Length-%1)").arg(unit));
    m_space->SetLabel(TrStitch("(Space-%1)").arg(unit));
    m_thickness->SetLabel(TrStitch("Stitch Thickness(%1)").arg(unit));
    m_threadThickness->SetLabel(TrStitch("Thread Thickness(%1)").arg(unit));
    m_cottonCount->SetLabel(TrStitch("Size-Cotton Count"));
    m_ply->SetLabel(TrStitch("                    Ply "));
    m_tex->SetLabel(TrStitch("Size-Tex"));
    if (buttonHole) {
        m_lengthSelector->setToolTip(
            TrStitch("Application does not support to change the Pick Interval or SPI for 'Button Hole', because the "
                     "stitch length and/or stitch space value for 'Button Hole' cannot be changed.") +
            GreenTag("SPW-3-1"));
        m_length->setToolTip(TrStitch("You cannot set the stitch length for 'ButtonHole' stitch.") + GreenTag("SPW-1-2"));
        m_space->setToolTip(TrStitch("You cannot set the stitch space for 'ButtonHole' stitch.") + GreenTag("SPW-1-2"));
    } else if (pick) {
        m_lengthSelector->setToolTip(
            TrStitch("Please choose a desired pick stitch interval(stitch length & stitch space between two stitches)") +
            GreenTag("SPW-2-1"));
        m_length->setToolTip(TrStitch("If you set the stich length here, the revised stitch will be applied on the "
                                      "2D/3D window. (Length(Pick Interval) will be changed to 'N/A')") +
                             GreenTag("SPW-2-2"));
    } else {
        m_lengthSelector->setToolTip(
            TrStitch("Please choose a desired SPI(Stitches per Inch). The calculated stitch length will be displayed "
                     "in (Length-%1) in the unit the user set on the preference.")
                .arg(unit) +
            GreenTag("SPW-1-4"));
        m_length->setToolTip(TrStitch("If you set the stich length here, the revised stitch will be applied on the "
                                      "2D/3D window. (Length(SPI) will be changed to 'N/A').") +
                             GreenTag("SPW-1-5"));
    }
    if (!buttonHole) {
        m_space->setToolTip(TrStitch("If you set the stich space here, the revised stitch will be applied on the 2D/3D "
                                     "window. (Length(Pick Interval) will be changed to 'N/A')") +
                            GreenTag("SPW-2-3"));
    }
    // Only the inner boxes are switched on or off, not the rows around them. The flags come from
    // the type's entry in the option tables, so a new type gets its behaviour there and not here.
    m_lengthSelector->comboBox->setEnabled(rows.spiOrPickRow);
    m_length->doubleSpinBox->setEnabled(rows.lengthNumber);
    m_space->doubleSpinBox->setEnabled(rows.spaceNumber);
    m_thickness->doubleSpinBox->setEnabled(rows.stitchThicknessNumber);
    for (StitchCombo* row : {m_thread, m_cottonCount, m_tex})
        row->comboBox->setEnabled(rows.threadRows);
    // Silk sizes are counts of their own, without plies.
    m_ply->comboBox->setEnabled(rows.threadRows && !m_silkSizes);
    m_threadThickness->doubleSpinBox->setEnabled(rows.threadThicknessNumber);
}

// The switch is enabled as soon as one outline stitch can flip. With three outlines of which only
// the second can, the first disables it, the second enables it and ends the search. Other elements
// are passed over, and a selection without an outline leaves the switch as it was.
void StitchPropertyWidget::UpdateFlipRow()
{
    for (Element* element : GetElements()) {
        auto* outline = dynamic_cast<OuterLineStitchShape2D*>(element);
        if (outline == nullptr)
            continue;
        if (outline->CanFlip()) {
            m_flip->SetCheckEnabled(true);
            return;
        }
        m_flip->SetCheckEnabled(false);
    }
}

void StitchPropertyWidget::UpdateOffsetRows()
{
    // The offset can be edited unless the selection is made up of stitches without an outline, or
    // of stitches that are each of type Basic_Offset_0. Two seam stitches disable the rows; a seam
    // and an outline stitch of another type enable them. An empty list also disables them, because
    // all_of is true and any_of false for it.
    const std::vector<Element*> elements = GetElements();
    const bool allStitches = std::all_of(elements.begin(), elements.end(),
                                         [](Element* e) { return dynamic_cast<StitchProperty*>(e) != nullptr; });
    const bool anyOutline = std::any_of(elements.begin(), elements.end(), [](Element* e) {
        return dynamic_cast<OuterLineStitchShape2D*>(e) != nullptr;
    });
    const bool allZeroOffset = std::all_of(elements.begin(), elements.end(), [](Element* e) {
        auto* stitch = dynamic_cast<StitchProperty*>(e);
        return stitch != nullptr && stitch->m_TypeName == QLatin1String("Basic_Offset_0");
    });
    const bool enabled = !(allStitches && !anyOutline) && !allZeroOffset;
    m_offsetIndex->comboBox->setEnabled(enabled);
    m_offset->doubleSpinBox->setEnabled(enabled);
    if (allStitches && !anyOutline)
        return;
    m_offsetIndex->SetLabel(TrStitch("Offset(in)"));
    m_offset->SetLabel(QStringLiteral("(%1)").arg(UnitText()));
}

// ---- Edits ----------------------------------------------------------------------------

std::vector<StitchProperty*> StitchPropertyWidget::Stitches() const
{
    // Keeps the order of the selection and drops elements that are not stitches. The list is built
    // afresh on each call, so no pointer is held on the page from one selection to the next.
    std::vector<StitchProperty*> stitches;
    for (Element* element : GetElements()) {
        if (auto* stitch = dynamic_cast<StitchProperty*>(element))
            stitches.push_back(stitch);
    }
    return stitches;
}

// Carries out one edit on the selected stitches. The change function gets a copy to alter and the
// live stitch to look at; the second is needed because the copy is a plain StitchProperty and no
// longer tells a seam from an outline. Without a stitch nothing happens, not even a redraw.
void StitchPropertyWidget::EditStitches(const std::function<void(StitchProperty&, const StitchProperty&)>& change)
{
    const std::vector<StitchProperty*> stitches = Stitches();
    if (stitches.empty())
        return;
    std::vector<StitchProperty> values;
    values.reserve(stitches.size());
    for (const StitchProperty* stitch : stitches) {
        values.push_back(stitch->GetProperty());
        change(values.back(), *stitch);
    }
    // Both lists run in parallel: values[i] belongs to stitches[i], so neither may be filtered or
    // sorted alone. They are applied in one call, after the last change function has run, so those
    // functions see the stitches as they were before the edit.
    TRSubPropertyItemT::ApplyStitchProperties(stitches, values);
    SyncEditorStitchProperties();
    Library::Instance().RedrawViews();
    // Refreshing last lets the rows read the applied values, including those that follow from the
    // choice, such as a thickness worked out from a Tex size.
    UpdateFromSelection(GetElements());
}

// Copies the first element's values into the editor's current and temporary stitch, for the
// outline and the other kind alike. The first element must itself be a stitch: if the selection
// starts with something else, the editor keeps its values even when stitches come later.
void StitchPropertyWidget::SyncEditorStitchProperties()
{
    const std::vector<Element*> elements = GetElements();
    auto* first = elements.empty() ? nullptr : dynamic_cast<StitchProperty*>(elements.front());
    Tandrel::PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (first == nullptr || editor == nullptr)
        return;
    const StitchProperty value = first->GetProperty();
    for (const bool outline : {false, true}) {
        editor->GetCurrentStitchProperty(outline) = value;
        editor->SetTemporaryStitchProperty(value, outline);
    }
}

void StitchPropertyWidget::OnSelectedPreset(int index)
{
    const std::vector<StitchProperty>& presets = Library::Instance().GetStitchPresets();
    // A combo box reports -1 when it has no current entry, so the index is tested for sign before
    // it is cast to size_t.
    if (index < 0 || size_t(index) >= presets.size())
        return;
    const StitchProperty& preset = presets[size_t(index)];
    // A preset never changes the face the stitch is shown on.
    EditStitches([&preset](StitchProperty& stitch, const StitchProperty&) {
        // The assignment below replaces every value, the face included, so the face has to be read
        // before it.
        const int32_t face = stitch.GetFace();
        stitch = preset;
        stitch.SetFace(face);
    });
}

void StitchPropertyWidget::OnSelectedStitchOffset(int index)
{
    EditStitches([index](StitchProperty& value, const StitchProperty& stitch) {
        // A seam stitch has no outline to keep a distance from.
        const bool seam = dynamic_cast<const SeamLineStitchShape2DPair*>(&stitch) != nullptr;
        // The test above looks at the live stitch, as the copy has lost its type. Choosing entry 4
        // for a seam and an outline stitch together gives the seam index 1 and the outline index
        // 4.
        value.SetStitchOffsetIndex(seam ? kZeroOffsetIndex : index);
    });
}

void StitchPropertyWidget::OnSelectedSPI(int index)
{
    // Entries at 0 or below leave the stitches alone, yet the editor still takes the index. The
    // editor is written after EditStitches because that call overwrites the editor's current
    // stitch with the first selected one. It also lets the choice count when no stitch is
    // selected.
    if (index > 0)
        EditStitches([index](StitchProperty& stitch, const StitchProperty&) { Tables::ApplySpiPosition(stitch, index); });
    if (Tandrel::PatternEditor* editor = Library::Instance().FindPatternEditor()) {
        editor->GetCurrentStitchProperty(false).SetSpiIndex(index);
        editor->GetCurrentStitchProperty(true).SetSpiIndex(index);
    }
}

void StitchPropertyWidget::OnSelectedPickStitch(int index)
{
    if (index > 0)
        EditStitches([index](StitchProperty& stitch, const StitchProperty&) { Tables::ApplyPickIntervalPosition(stitch, index); });
}

// A change to or from silk also changes the size lists: the refresh at the end of EditStitches
// reads the first stitch's new thread and calls BindSizeLists with it.
void StitchPropertyWidget::OnSelectedThread(int index)
{
    EditStitches([index](StitchProperty& stitch, const StitchProperty&) { Tables::ApplyThreadTypePosition(stitch, index); });
}

void StitchPropertyWidget::OnSelectedCottonCountYarn(int index)
{
    // The other boxes are read before the edit, since the refresh inside EditStitches fills them
    // again. The thread shown is written into each stitch because the count list on screen belongs
    // to that thread. Silk counts as ply 0.
    const int thread = m_thread->comboBox->currentIndex();
    const int ply = m_silkSizes ? 0 : m_ply->comboBox->currentIndex();
    EditStitches([thread, index, ply](StitchProperty& stitch, const StitchProperty&) {
        stitch.SetThreadIndex(thread);
        // A count without its ply is kept until the ply comes.
        if (index > 0 && ply <= 0 && thread != Tables::kThreadSilk)
            stitch.SetCottonCountYarnIndex(index);
        else
            Tables::ApplyCottonCountPosition(stitch, index, ply);
    });
}

void StitchPropertyWidget::OnSelectedCottonCountPly(int index)
{
    if (m_silkSizes)
        return;
    // The mirror of OnSelectedCottonCountYarn: a ply chosen while no count is shown is only
    // stored, until a count arrives to complete it.
    const int cottonCount = m_cottonCount->comboBox->currentIndex();
    EditStitches([index, cottonCount](StitchProperty& stitch, const StitchProperty&) {
        // The count shown counts, as the stitches may hold another.
        stitch.SetCottonCountYarnIndex(std::max(0, cottonCount));
        if (index > 0 && cottonCount <= 0)
            stitch.SetCottonCountPlyIndex(index);
        else
            Tables::ApplyPlyPosition(stitch, index);
    });
}

void StitchPropertyWidget::OnSelectedTex(int index)
{
    EditStitches([index](StitchProperty& stitch, const StitchProperty&) { Tables::ApplyTexPosition(stitch, index); });
}

// Passes the corner choice to the pattern editor only; the stitches get it from the row's own
// setter. Both current stitches take the index, but the curved flag and the temporary stitch are
// set for the outline kind alone. Index 0 means not curved and any other index curved.
void StitchPropertyWidget::OnSelectedCornerType(int index)
{
    Tandrel::PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr)
        return;
    editor->GetCurrentStitchProperty(false).SetCornerTypeIndex(index);
    StitchProperty& outline = editor->GetCurrentStitchProperty(true);
    outline.SetCornerTypeIndex(index);
    outline.SetCurvedCorner(index != 0);
    editor->SetTemporaryStitchProperty(outline, true);
}

int StitchPropertyWidget::TexListIndex(int tex)
{
    return Tables::TexPositionOf(tex);
}

// The position counts within the silk or the Tex table according to the flag, so the same number
// can give two thicknesses. The tables are in millimetres and the result is in the display unit.
float StitchPropertyWidget::ThreadThicknessForSize(int position, bool silk)
{
    const float millimetres =
        silk ? Tables::SilkThreadThickness(position) : Tables::ThreadThicknessForTexPosition(position);
    return Library::Instance().ToDisplayUnit(millimetres);
}

// ---- Preset files ---------------------------------------------------------------------

void StitchPropertyWidget::OnPressOpen()
{
    OpenOrSavePreset(false);
}

void StitchPropertyWidget::OnPressSave()
{
    OpenOrSavePreset(true);
}

void StitchPropertyWidget::OpenOrSavePreset(bool save)
{
    const PageFileChooser::Ask ask{save, QStringLiteral("CurrentSTPFilePath"),
                                   save ? TrStitch("Save file") : TrStitch("Open file"),
                                   QStringLiteral("Stitch Preset Files (*.STP)")};
    PageFileChooser::Choose(m_dialogs(), ask, [this, save](const QString& path) {
        // The path is remembered before it is used, so m_presetPath holds the last chosen file
        // even if loading it fails. The refresh at the end serves both directions, which is why
        // ApplyPresetFile has none of its own.
        m_presetPath = path;
        if (save)
            SavePresetFile(path);
        else
            ApplyPresetFile(path);
        UpdateFromSelection(GetElements());
    });
}

void StitchPropertyWidget::ApplyPresetFile(const QString& path)
{
    // The file is read into a local value first, so an empty path or a failed load returns with
    // the stitches unchanged. A preset that loads is applied to the whole selection as one value,
    // without the copy per stitch that EditStitches makes.
    StitchProperty preset;
    if (path.isEmpty() || !preset.LoadPreset(path))
        return;
    const std::vector<StitchProperty*> stitches = Stitches();
    if (!stitches.empty()) {
        TRSubPropertyItemT::ApplyStitchProperty(stitches, preset);
        SyncEditorStitchProperties();
    }
    Library::Instance().RedrawViews();
}

void StitchPropertyWidget::SavePresetFile(const QString& path) const
{
    // A file holds one stitch, so only the first element is saved. If that element is not a
    // stitch, nothing is written, even when stitches follow it in the selection.
    const std::vector<Element*> elements = GetElements();
    auto* first = elements.empty() ? nullptr : dynamic_cast<StitchProperty*>(elements.front());
    if (!path.isEmpty() && first != nullptr)
        first->SavePreset(path);
}

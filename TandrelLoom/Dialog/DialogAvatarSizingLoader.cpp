/*
 * Edits the sizing data of the one avatar the Library holds: its main skin, the table of sample
 * bodies, the length and width ranges and the body segments. The widgets keep no data of their
 * own: slots write edits straight into the avatar, and the OnUpdate methods refill the widgets
 * from it. The current cell or list row says which body, range or segment an edit goes to, so list
 * rows must keep the order of the avatar's vectors. Refills disconnect or block the widgets they
 * fill, so that filling is not taken for the user's editing. File actions run between
 * PauseInteraction and ResumeInteraction on the main frame, on every path out.
 */
#include "Dialog/DialogAvatarSizingLoader.h"

#include "Dialog/SizingFileChooser.h"
#include "TRWidget/DialogSelector.h"
#include "TRWidget/TitleBar.h"

#include "Avatar/Avatar.h"
#include "Avatar/Body.h"
#include "Avatar/BodySpaceTable.h"
#include "Avatar/SkinController.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QShowEvent>
#include <algorithm>

namespace Tandrel {
namespace {

// The value tables' columns.
constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;

// Looked up anew at each use, so the dialog keeps no pointer to an avatar between events.
Avatar& EditedAvatar()
{
    return Library::Instance().GetAvatar();
}

// The order is kept, so a row in a list filled from this is the joint's index in the skin.
// OnAddJointIndex and SetSegmentJoint store such rows as joint indices.
QStringList JointNames(const SkinController& skin)
{
    QStringList names;
    for (const QString& name : skin.GetJointNames())
        names << name;
    return names;
}

// Serves length and width ranges alike, as both carry a label. Row n of the result is range n,
// which CurrentRowWithin and OnSetFatnessIndex rely on.
template <typename Range>
QStringList RangeLabels(const std::vector<Range>& ranges)
{
    QStringList labels;
    for (const Range& range : ranges)
        labels << range.label;
    return labels;
}

// A body file's skin fits the main skin when it has the same joints, by
// name and in order, each bound to a node, and the same vertices: the body
// space blends joints and vertices index by index.
bool FitsMainSkin(const SkinController& candidate, const SkinController& main)
{
    if (candidate.GetJointNames() != main.GetJointNames() || candidate.GetVertexCount() != main.GetVertexCount())
        return false;
    // A slot may be null where a joint was not bound to a node, so equal counts are not enough:
    // each slot is checked too.
    const auto& nodes = candidate.GetJointSlots();
    return nodes.size() == candidate.GetJointNames().size() &&
           std::none_of(nodes.begin(), nodes.end(), [](const Transformer3D* node) { return node == nullptr; });
}

// The row of a list whose current row lies within a count, if any.
std::optional<std::size_t> CurrentRowWithin(const QListWidget& list, std::size_t count)
{
    // Qt gives -1 when no row is current. With a count of 3, rows 0 to 2 pass, while row 3, left
    // from a time when the data was longer, gives nothing.
    const int row = list.currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= count)
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

}  // namespace

// The frame is held by reference and must outlive the dialog. The file source may be empty;
// ChooseFile then returns no path.
DialogAvatarSizingLoader::DialogAvatarSizingLoader(MainFrameBase& frame, FileDialogsSource files, QWidget* parent)
    : TRDialog(parent)
    , m_frame(frame)
    , m_files(std::move(files))
{
    setWindowFlags(kTitledDialogFlags);  // before the form: see kTitledDialogFlags
    // Before the form as well: a sheet given to the finished form styled
    // each of its widgets anew, at every start of the program.
    setStyleSheet(QStringLiteral("QTableView, QListView {background: %1; font: %2; color: %4;}"
                                 "QTableView QTableCornerButton::section {background: %1;}"
                                 "QHeaderView::section {background: %1; font: %3; color: %4;}")
                      .arg(QStringLiteral("#222224"), QStringLiteral("11px"), QStringLiteral("bold 11px"),
                           QStringLiteral("#C4C4C8")));
    // Creates the widgets that all the lines below use, so nothing that touches a widget may move
    // above it.
    setupUi(this);
    m_titleBar = InstallTitleBar(windowTitle());
    // These fields only show what the avatar holds. Their values change through the tool buttons
    // and by loading, never by typing.
    for (QLineEdit* field : {lineEditBodySkinController, lineEditVertexCount, lineEditJointIndex0, lineEditJointName0,
                             lineEditJointIndex1, lineEditJointName1, lineEditFatnessIndex, lineEditFatnessName})
        field->setReadOnly(true);
    ConnectSignals();
    InstallSpinBoxFilters();
}

// The children go after this part of the dialog is gone; a signal they
// send on the way (a list losing its current row) must find no slot here.
DialogAvatarSizingLoader::~DialogAvatarSizingLoader()
{
    DisconnectSignals();
}

// May be called again at any time: a unique connection that already exists is refused, so no slot
// runs twice for one signal. Unique connections need member function slots; a lambda would not be
// recognised as a repeat. A widget added here belongs in the list of DisconnectSignals as well.
void DialogAvatarSizingLoader::ConnectSignals()
{
    using D = DialogAvatarSizingLoader;
    const auto unique = Qt::UniqueConnection;
    connect(saveButton, &QPushButton::clicked, this, &D::OnSave, unique);
    connect(openButton, &QPushButton::clicked, this, &D::OnLoad, unique);
    connect(closeButton, &QPushButton::clicked, this, &D::close, unique);
    connect(pushButtonCreateBodyMatrix, &QPushButton::clicked, this, &D::OnCreateBodyMatrix, unique);
    connect(pushButtonSetCurrentBody, &QPushButton::clicked, this, &D::OnSetCurrentBody, unique);
    connect(pushButtonLoadBody, &QPushButton::clicked, this, &D::OnLoadBody, unique);
    connect(tableWidgetBodyMatrix, &QTableWidget::currentItemChanged, this, &D::OnUpdateBody, unique);
    connect(tableWidgetBodyMatrix, &QTableWidget::itemChanged, this, &D::OnSetBodyName, unique);
    connect(tableWidgetLengthMeasurement, &QTableWidget::itemChanged, this, &D::OnSetLengthValue, unique);
    connect(tableWidgetFatnessMeasurement, &QTableWidget::itemChanged, this, &D::OnSetFatnessValue, unique);
    connect(listWidgetLength, &QListWidget::currentItemChanged, this, &D::OnUpdateBodyLength, unique);
    connect(listWidgetFatness, &QListWidget::currentItemChanged, this, &D::OnUpdateBodyFatness, unique);
    connect(doubleSpinBoxLengthMin, &QDoubleSpinBox::valueChanged, this, &D::OnSetLengthMin, unique);
    connect(doubleSpinBoxLengthMax, &QDoubleSpinBox::valueChanged, this, &D::OnSetLengthMax, unique);
    connect(doubleSpinBoxFatnessMin, &QDoubleSpinBox::valueChanged, this, &D::OnSetFatnessMin, unique);
    connect(doubleSpinBoxFatnessMax, &QDoubleSpinBox::valueChanged, this, &D::OnSetFatnessMax, unique);
    connect(checkBoxFixFirstJoint, &QCheckBox::toggled, this, &D::OnSetFixFirstJoint, unique);
    connect(pushButtonAddJointIndex, &QPushButton::clicked, this, &D::OnAddJointIndex, unique);
    connect(pushButtonDeleteJointIndex, &QPushButton::clicked, this, &D::OnDeleteJointIndex, unique);
    connect(pushButtonLoadBodySegment, &QPushButton::clicked, this, &D::OnLoadBodySegment, unique);
    connect(listWidgetBodySegment, &QListWidget::currentItemChanged, this, &D::OnUpdateBodySegment, unique);
    connect(toolButtonSkinControllerList, &QPushButton::clicked, this, &D::OnSetBodySkinController, unique);
    connect(toolButtonJointIndex0, &QPushButton::clicked, this, &D::OnSetJointIndex0, unique);
    connect(toolButtonJointIndex1, &QPushButton::clicked, this, &D::OnSetJointIndex1, unique);
    connect(toolButtonFatnessIndex, &QPushButton::clicked, this, &D::OnSetFatnessIndex, unique);
}

// A null signal and a null slot cut everything a sender has connected to this dialog, not just
// what ConnectSignals made. Connections to other receivers stay.
void DialogAvatarSizingLoader::DisconnectSignals()
{
    for (QObject* sender : std::initializer_list<QObject*>{
             saveButton, openButton, closeButton, pushButtonCreateBodyMatrix, pushButtonSetCurrentBody,
             pushButtonLoadBody, tableWidgetBodyMatrix, tableWidgetLengthMeasurement, tableWidgetFatnessMeasurement,
             listWidgetLength, listWidgetFatness, doubleSpinBoxLengthMin, doubleSpinBoxLengthMax,
             doubleSpinBoxFatnessMin, doubleSpinBoxFatnessMax, checkBoxFixFirstJoint, pushButtonAddJointIndex,
             pushButtonDeleteJointIndex, pushButtonLoadBodySegment, listWidgetBodySegment,
             toolButtonSkinControllerList, toolButtonJointIndex0, toolButtonJointIndex1, toolButtonFatnessIndex})
        disconnect(sender, nullptr, this, nullptr);
}

// The avatar may have changed while the dialog was hidden, so each show reads it anew. Qt also
// sends this event when a minimised window is restored, and the lists then go back to their first
// rows.
void DialogAvatarSizingLoader::showEvent(QShowEvent* event)
{
    TRDialog::showEvent(event);
    OnUpdateUI();
}

void DialogAvatarSizingLoader::OnUpdateUI()
{
    // Setting rows, texts and values below would otherwise run the slots in the middle of the
    // refill, with some widgets still showing old data. OnUpdateBodyMatrix connects its own table
    // again before this ends; the unique connections make the later ConnectSignals harmless for
    // it.
    DisconnectSignals();
    const Avatar& avatar = EditedAvatar();
    if (const SkinController* skin = avatar.GetMainSkin())
        lineEditBodySkinController->setText(skin->GetName());
    const Avatar::BodySpace& space = avatar.GetBodySpace();
    // An empty body space leaves the two spin boxes as they are, so the size the user last entered
    // stays ready for OnCreateBodyMatrix.
    if (!space.empty() && !space.front().empty()) {
        spinBoxRow->setValue(static_cast<int>(space.size()));
        spinBoxColumn->setValue(static_cast<int>(space.front().size()));
    }
    OnUpdateBodyMatrix();
    OnUpdateMeasurementList();
    OnUpdateBodySegmentList();
    ConnectSignals();
}

// ---- Main skin and body space ----------------------------------------------

std::optional<int> DialogAvatarSizingLoader::ChooseRow(const QStringList& texts, QWidget* parent) const
{
    // Shows the texts in a modal list and waits for the answer. Accepting with no row current
    // counts as cancelling, so a returned row is never negative and can index the list the texts
    // came from. An empty list cannot give a row.
    DialogSelector selector(parent);
    selector.listWidget->addItems(texts);
    if (selector.exec() != QDialog::Accepted || selector.listWidget->currentRow() < 0)
        return std::nullopt;
    return selector.listWidget->currentRow();
}

void DialogAvatarSizingLoader::OnSetBodySkinController()
{
    Avatar& avatar = EditedAvatar();
    std::vector<SkinController*> skins;
    avatar.GetSkinControllers(skins);
    QStringList names;
    for (const SkinController* skin : skins)
        names << skin->GetName();
    const std::optional<int> row = ChooseRow(names, this);
    if (!row)
        return;
    const QString chosen = names[*row];
    // The choice goes back from name to controller, so where two share a name the first one is
    // taken.
    const auto found = std::find_if(skins.begin(), skins.end(),
                                    [&chosen](const SkinController* skin) { return skin->GetName() == chosen; });
    if (found == skins.end())
        return;
    avatar.ChooseMainSkin({*found});
    // The avatar decides whether it takes the controller. Only if it is now the main skin do the
    // name field and the lists follow; otherwise the dialog stays as it was.
    if (avatar.GetMainSkin() != *found)
        return;
    lineEditBodySkinController->setText(chosen);
    // The joint names beside the length ranges come from the main skin and must be read again from
    // the new one.
    OnUpdateMeasurementList();
}

void DialogAvatarSizingLoader::OnCreateBodyMatrix()
{
    EditedAvatar().ResizeBodySpace(static_cast<std::size_t>(spinBoxRow->value()),
                                   static_cast<std::size_t>(spinBoxColumn->value()));
    // The table has to match the new size before the next click: SelectedBody turns cells into
    // places by the table's row count.
    OnUpdateBodyMatrix();
    OnUpdateMeasurementList();
}

void DialogAvatarSizingLoader::OnUpdateBodyMatrix()
{
    QTableWidget& table = *tableWidgetBodyMatrix;
    // Clearing and filling the table sends currentItemChanged and itemChanged for changes the user
    // did not make. Both are connected again once the table is complete.
    disconnect(&table, nullptr, this, nullptr);
    table.clearContents();
    const Avatar::BodySpace& space = EditedAvatar().GetBodySpace();
    // With an empty body space the table keeps its size but its cells hold no items, so
    // SelectedBody finds no body in them.
    if (!space.empty() && !space.front().empty()) {
        const int rows = static_cast<int>(space.size());
        const int columns = static_cast<int>(space.front().size());
        table.setRowCount(rows);
        table.setColumnCount(columns);
        for (std::size_t frame = 0; frame < space.size(); ++frame) {
            // BodySpaceTable settles which table row a frame gets, so the row number is no frame
            // number. The header shows the frame, and SelectedBody goes back through PlaceOfCell.
            const int row = BodySpaceTable::RowOfFrame(rows, frame);
            table.setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(frame)));
            // A damaged file may give a row more or fewer bodies than the
            // first: the table shows the first row's width, empty where a
            // row ends.
            const std::size_t shown = std::min(space[frame].size(), static_cast<std::size_t>(columns));
            for (std::size_t sample = 0; sample < shown; ++sample)
                table.setItem(row, static_cast<int>(sample), new QTableWidgetItem(space[frame][sample].name));
        }
        for (int column = 0; column < columns; ++column)
            table.setHorizontalHeaderItem(column, new QTableWidgetItem(QString::number(column)));
    }
    connect(&table, &QTableWidget::currentItemChanged, this, &DialogAvatarSizingLoader::OnUpdateBody,
            Qt::UniqueConnection);
    connect(&table, &QTableWidget::itemChanged, this, &DialogAvatarSizingLoader::OnSetBodyName,
            Qt::UniqueConnection);
    if (!space.empty() && !space.front().empty())
        OnUpdateBody();
}

// Gives null for a cell without an item, a cell that maps to no place and a place without a body.
// Callers write through the pointer to change the avatar. They fetch it afresh each time and hold
// it over no call that could resize the body space.
Body* DialogAvatarSizingLoader::SelectedBody() const
{
    const QTableWidget& table = *tableWidgetBodyMatrix;
    if (table.currentItem() == nullptr)
        return nullptr;
    const auto place = BodySpaceTable::PlaceOfCell(table.rowCount(), table.currentRow(), table.currentColumn());
    if (!place)
        return nullptr;
    return BodySpaceTable::BodyAt(EditedAvatar().GetBodySpace(), {place->frame, place->sample});
}

// Fills a two-column table of names and values for OnUpdateBody, then connects its itemChanged to
// the given slot, which must be the one ConnectSignals uses for that table. Row n shows range n
// and value n of the body.
void DialogAvatarSizingLoader::FillValueTable(QTableWidget& table, const QString& header, const QStringList& names,
                                              const std::vector<float>& values,
                                              void (DialogAvatarSizingLoader::*store)(QTableWidgetItem*))
{
    disconnect(&table, nullptr, this, nullptr);
    // Unlike clearContents this drops the headers too, which is why they are set again below.
    table.clear();
    table.setRowCount(static_cast<int>(names.size()));
    table.setColumnCount(2);
    table.setHorizontalHeaderItem(kNameColumn, new QTableWidgetItem(header));
    table.setHorizontalHeaderItem(kValueColumn, new QTableWidgetItem(tr("Value")));
    for (int row = 0; row < names.size(); ++row) {
        table.setItem(row, kNameColumn, new QTableWidgetItem(names[row]));
        const auto index = static_cast<std::size_t>(row);
        // A body may hold fewer values than there are ranges: with 3 names and 2 values, row 2
        // stays blank, and StoreValue ignores edits to it. Six significant digits show 0.1234567
        // as 0.123457; the body keeps its full value unless the cell is edited.
        table.setItem(row, kValueColumn,
                      new QTableWidgetItem(index < values.size() ? QString::number(values[index], 'g', 6) : QString()));
    }
    connect(&table, &QTableWidget::itemChanged, this, store, Qt::UniqueConnection);
}

// Shows the measurements of the selected body. Without a body or a current length range both
// tables keep their content. The length table is filled first, so a missing width range holds back
// only the width table.
void DialogAvatarSizingLoader::OnUpdateBody()
{
    const Body* body = SelectedBody();
    if (body == nullptr || listWidgetLength->currentRow() < 0)
        return;
    const Avatar& avatar = EditedAvatar();
    if (!CurrentRowWithin(*listWidgetLength, avatar.GetLengthRanges().size()))
        return;
    FillValueTable(*tableWidgetLengthMeasurement, tr("Length"), RangeLabels(avatar.GetLengthRanges()), body->lengths,
                   &DialogAvatarSizingLoader::OnSetLengthValue);
    if (!CurrentRowWithin(*listWidgetFatness, avatar.GetWidthRanges().size()))
        return;
    FillValueTable(*tableWidgetFatnessMeasurement, tr("Width"), RangeLabels(avatar.GetWidthRanges()), body->widths,
                   &DialogAvatarSizingLoader::OnSetFatnessValue);
}

// Writes an edited cell back to the selected body, for both value tables. The value goes by the
// table's current cell, not by the item the signal names, so edits are expected to happen in the
// current cell.
void DialogAvatarSizingLoader::StoreValue(QTableWidget& table, bool lengths)
{
    if (tableWidgetBodyMatrix->currentItem() == nullptr) {
        ShowMessageBox(tr("Select body first."), kMessageWarning);
        return;
    }
    const QTableWidgetItem* item = table.currentItem();
    // The name column shows range labels, which are not the body's to change; edits there are not
    // stored.
    if (item == nullptr || item->column() != kValueColumn)
        return;
    Body* body = SelectedBody();
    if (body == nullptr)
        return;
    std::vector<float>& values = lengths ? body->lengths : body->widths;
    const auto row = static_cast<std::size_t>(item->row());
    if (row < values.size())
        values[row] = static_cast<float>(item->text().toDouble());
}

void DialogAvatarSizingLoader::OnSetLengthValue(QTableWidgetItem*)
{
    StoreValue(*tableWidgetLengthMeasurement, true);
}

void DialogAvatarSizingLoader::OnSetFatnessValue(QTableWidgetItem*)
{
    StoreValue(*tableWidgetFatnessMeasurement, false);
}

// Also runs when OnLoadBody sets the cell's text; it then writes back the name the body already
// has.
void DialogAvatarSizingLoader::OnSetBodyName(QTableWidgetItem*)
{
    const QTableWidgetItem* current = tableWidgetBodyMatrix->currentItem();
    if (Body* body = SelectedBody(); body != nullptr && current != nullptr)
        body->name = current->text();
}

void DialogAvatarSizingLoader::OnSetCurrentBody()
{
    const QTableWidget& table = *tableWidgetBodyMatrix;
    if (table.currentItem() == nullptr)
        return;
    if (const auto place = BodySpaceTable::PlaceOfCell(table.rowCount(), table.currentRow(), table.currentColumn()))
        EditedAvatar().SelectBodySample(place->frame, place->sample, false);
}

// An empty path means that there is nothing to do, be it a cancelled choice or a missing file
// source; the callers stop on it without a message.
QString DialogAvatarSizingLoader::ChooseFile(bool save, const QString& caption, const QString& filter)
{
    if (!m_files)
        return {};
    return save ? SizingFileChooser::Save(m_files(), caption, filter)
                : SizingFileChooser::Open(m_files(), caption, filter);
}

// Replaces the selected body by one taken from a file. The file is loaded as a separate tree, the
// user picks one of its skins, and if it fits the main skin its joints and positions go into the
// body space. The tree is then deleted. A cancelled skin choice leaves nothing loaded and is
// reported like a skin that does not fit.
void DialogAvatarSizingLoader::OnLoadBody()
{
    QTableWidget& table = *tableWidgetBodyMatrix;
    if (table.currentItem() == nullptr) {
        ShowInformationMessage(tr("Select body first."));
        return;
    }
    m_frame.PauseInteraction();
    const QString path = ChooseFile(false, tr("Open File"), QLatin1String(SizingFileChooser::kColladaFilter));
    if (path.isEmpty()) {
        m_frame.ResumeInteraction();
        return;
    }
    const auto place = BodySpaceTable::PlaceOfCell(table.rowCount(), table.currentRow(), table.currentColumn());
    Avatar& avatar = EditedAvatar();
    const SkinController* main = avatar.GetMainSkin();
    bool loaded = false;
    if (Transformer3D* root = avatar.LoadSampleBody(path)) {
        std::vector<SkinController*> skins;
        root->CollectSkinControllers(skins);
        QStringList names;
        for (const SkinController* skin : skins)
            names << skin->GetName();
        // The chosen name came from skins, so the search below finds a controller and its result
        // can be dereferenced without a check.
        if (const std::optional<int> row = ChooseRow(names, nullptr); row && main != nullptr && place) {
            // Only the first controller of the chosen name is tried.
            SkinController* chosen = *std::find_if(skins.begin(), skins.end(), [&](const SkinController* skin) {
                return skin->GetName() == names[*row];
            });
            if (FitsMainSkin(*chosen, *main) &&
                BodySpaceTable::BodyAt(avatar.GetBodySpace(), {place->frame, place->sample}) != nullptr) {
                // Has to come before GetPositions, so that the positions read are those after the
                // update.
                chosen->ForceUpdateSkin();
                // Held in a local so that the pointer from data() stays valid through the
                // SetBodySample call.
                const auto positions = chosen->GetPositions();
                QString fileName;
                GetFileName(path, fileName);
                avatar.SetBodySample(place->frame, place->sample, fileName,
                                     static_cast<uint32_t>(chosen->GetJointSlots().size()),
                                     chosen->GetJointSlots().data(), static_cast<uint32_t>(positions.size()),
                                     positions.data());
                loaded = true;
            }
        }
        // Runs whether or not a skin was accepted. The controllers were collected from this tree,
        // so neither skins nor chosen may be used after this line; only the loaded flag carries
        // the outcome on.
        Avatar::DeleteSubtree(root);
        Library::Instance().DeleteUnreferencedElements();
    }
    if (loaded) {
        ShowInformationNotice(tr("Completed succesfully"));
        if (const Body* body = SelectedBody())
            table.currentItem()->setText(body->name);
        // The current cell has not moved, so no signal refills the value tables with the new
        // body's measurements.
        OnUpdateBody();
    } else {
        ShowInformationMessage(tr("Failed to Load"));
    }
    m_frame.ResumeInteraction();
}

void DialogAvatarSizingLoader::OnSave()
{
    m_frame.PauseInteraction();
    const QString path = ChooseFile(true, tr("Save Avatar Size File"), QLatin1String(SizingFileChooser::kSizeFilter));
    if (!path.isEmpty())
        EditedAvatar().SaveSizeFile(path);
    m_frame.ResumeInteraction();
}

void DialogAvatarSizingLoader::OnLoad()
{
    m_frame.PauseInteraction();
    const QString path = ChooseFile(false, tr("Load Avatar Size File"), QLatin1String(SizingFileChooser::kSizeFilter));
    if (!path.isEmpty()) {
        EditedAvatar().LoadSizeFile(path, false);
        // The whole dialog is read again, since the size file can touch each of its parts. It runs
        // inside the open button's own clicked signal; Qt allows that connection to be cut and
        // made again meanwhile.
        OnUpdateUI();
    }
    m_frame.ResumeInteraction();
}

// ---- Measurement tables ----------------------------------------------------

BodyLengthRange* DialogAvatarSizingLoader::GetCurrentLengthRange() const
{
    // The pointer leads into the avatar's vector and holds only until that vector changes, so the
    // slots ask for it at each use.
    std::vector<BodyLengthRange>& ranges = EditedAvatar().GetLengthRanges();
    const auto row = CurrentRowWithin(*listWidgetLength, ranges.size());
    return row ? &ranges[*row] : nullptr;
}

// The widgets say fatness where the avatar's data says width; both mean the same ranges.
BodyWidthRange* DialogAvatarSizingLoader::GetCurrentWidthRange() const
{
    std::vector<BodyWidthRange>& ranges = EditedAvatar().GetWidthRanges();
    const auto row = CurrentRowWithin(*listWidgetFatness, ranges.size());
    return row ? &ranges[*row] : nullptr;
}

void DialogAvatarSizingLoader::OnUpdateMeasurementList()
{
    const Avatar& avatar = EditedAvatar();
    const auto refill = [](QListWidget& list, const QStringList& labels) {
        // Silences the list, not its model, so the view still shows the new rows. As setCurrentRow
        // then reports nothing, the matching update method is called by hand after each refill.
        const QSignalBlocker quiet(&list);
        list.clear();
        list.addItems(labels);
        if (list.count() > 0)
            list.setCurrentRow(0);
    };
    refill(*listWidgetLength, RangeLabels(avatar.GetLengthRanges()));
    OnUpdateBodyLength();
    refill(*listWidgetFatness, RangeLabels(avatar.GetWidthRanges()));
    OnUpdateBodyFatness();
}

// Shows the current length range: its limits, its pivot option and its joints, next to the full
// joint list of the main skin. Without a skin or a range the widgets are left alone.
void DialogAvatarSizingLoader::OnUpdateBodyLength()
{
    const SkinController* skin = EditedAvatar().GetMainSkin();
    const BodyLengthRange* range = GetCurrentLengthRange();
    if (skin == nullptr || range == nullptr)
        return;
    {
        // A spin box rounds to its decimals, and its signal would store the rounded number: with
        // two decimals, merely selecting a range with minimum 0.123 would change it to 0.12.
        const QSignalBlocker quietMin(doubleSpinBoxLengthMin);
        const QSignalBlocker quietMax(doubleSpinBoxLengthMax);
        const QSignalBlocker quietFix(checkBoxFixFirstJoint);
        doubleSpinBoxLengthMin->setValue(range->minimum);
        doubleSpinBoxLengthMax->setValue(range->maximum);
        checkBoxFixFirstJoint->setChecked(range->pivotRelative);
    }
    const std::vector<QString>& joints = skin->GetJointNames();
    listWidgetJointIndex->clear();
    // For indices 4, 99, 7 and a skin of 50 joints, 99 is reported and skipped. Joint 7 then
    // stands in row 1 but carries position 2, which OnDeleteJointIndex needs to erase the right
    // entry.
    for (std::size_t position = 0; position < range->jointIndices.size(); ++position) {
        const uint32_t index = range->jointIndices[position];
        const QString text = QString::number(index) + QLatin1Char(' ');
        if (index >= joints.size()) {
            ShowInformationMessage(tr("Invalid joint index: ") + text);
            continue;
        }
        // The stored position goes with the row: rows of invalid indices
        // are not shown, so a row number is no position.
        auto* item = new QListWidgetItem(text + joints[index], listWidgetJointIndex);
        item->setData(Qt::UserRole, static_cast<qulonglong>(position));
    }
    listWidgetAvatarJoint->clear();
    listWidgetAvatarJoint->addItems(JointNames(*skin));
}

// Counterpart of OnUpdateBodyLength for widths, which have limits but no joints to list. The main
// skin is not read here, only required.
void DialogAvatarSizingLoader::OnUpdateBodyFatness()
{
    const BodyWidthRange* range = GetCurrentWidthRange();
    if (EditedAvatar().GetMainSkin() == nullptr || range == nullptr)
        return;
    const QSignalBlocker quietMin(doubleSpinBoxFatnessMin);
    const QSignalBlocker quietMax(doubleSpinBoxFatnessMax);
    doubleSpinBoxFatnessMin->setValue(range->minimum);
    doubleSpinBoxFatnessMax->setValue(range->maximum);
}

// Hears the user's edits only, as OnUpdateBodyLength blocks the box while filling it. The range
// stores floats, so the value is narrowed. With no current range it is dropped.
void DialogAvatarSizingLoader::OnSetLengthMin(double value)
{
    if (BodyLengthRange* range = GetCurrentLengthRange())
        range->minimum = static_cast<float>(value);
}

void DialogAvatarSizingLoader::OnSetLengthMax(double value)
{
    if (BodyLengthRange* range = GetCurrentLengthRange())
        range->maximum = static_cast<float>(value);
}

void DialogAvatarSizingLoader::OnSetFatnessMin(double value)
{
    if (BodyWidthRange* range = GetCurrentWidthRange())
        range->minimum = static_cast<float>(value);
}

void DialogAvatarSizingLoader::OnSetFatnessMax(double value)
{
    if (BodyWidthRange* range = GetCurrentWidthRange())
        range->maximum = static_cast<float>(value);
}

// The box's fixed first joint is the range's pivotRelative flag.
void DialogAvatarSizingLoader::OnSetFixFirstJoint(bool on)
{
    if (BodyLengthRange* range = GetCurrentLengthRange())
        range->pivotRelative = on;
}

void DialogAvatarSizingLoader::OnAddJointIndex()
{
    BodyLengthRange* range = GetCurrentLengthRange();
    const QList<QListWidgetItem*> selected = listWidgetAvatarJoint->selectedItems();
    if (range == nullptr || selected.isEmpty())
        return;
    for (const QListWidgetItem* item : selected) {
        // listWidgetAvatarJoint lists all joints of the main skin in order, so the row is the
        // joint index. Joints already in the range are skipped: adding 3 and 5 to 5, 8 gives 5, 8,
        // 3.
        const auto index = static_cast<uint32_t>(listWidgetAvatarJoint->row(item));
        if (std::find(range->jointIndices.begin(), range->jointIndices.end(), index) == range->jointIndices.end())
            range->jointIndices.push_back(index);
    }
    // Rebuilds both joint lists and so deletes the items that selected points to; it must stay
    // after the loop.
    OnUpdateBodyLength();
}

void DialogAvatarSizingLoader::OnDeleteJointIndex()
{
    BodyLengthRange* range = GetCurrentLengthRange();
    const QListWidgetItem* item = listWidgetJointIndex->currentItem();
    if (range == nullptr || item == nullptr)
        return;
    // Read before the refresh below, which deletes the item. The bounds check covers a range that
    // has become shorter since the list was filled.
    const auto position = static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong());
    if (position < range->jointIndices.size())
        range->jointIndices.erase(range->jointIndices.begin() + static_cast<std::ptrdiff_t>(position));
    OnUpdateBodyLength();
}

// ---- Segments --------------------------------------------------------------

BodySegment* DialogAvatarSizingLoader::CurrentSegment() const
{
    // As with the ranges, the pointer leads into the avatar's vector and is not to be kept.
    std::vector<BodySegment>& segments = EditedAvatar().GetBodySegments();
    const auto row = CurrentRowWithin(*listWidgetBodySegment, segments.size());
    return row ? &segments[*row] : nullptr;
}

// Selects the first segment after each refill. The list is blocked meanwhile, so the fields are
// brought up to date by the call at the end.
void DialogAvatarSizingLoader::OnUpdateBodySegmentList()
{
    {
        const QSignalBlocker quiet(listWidgetBodySegment);
        listWidgetBodySegment->clear();
        for (const BodySegment& segment : EditedAvatar().GetBodySegments())
            listWidgetBodySegment->addItem(segment.name);
        if (listWidgetBodySegment->count() > 0)
            listWidgetBodySegment->setCurrentRow(0);
    }
    OnUpdateBodySegment();
}

void DialogAvatarSizingLoader::OnUpdateBodySegment()
{
    const BodySegment* segment = CurrentSegment();
    if (segment == nullptr)
        return;
    const Avatar& avatar = EditedAvatar();
    const SkinController* skin = avatar.GetMainSkin();
    // Gives an empty name without a main skin or for an index outside its joints. An index of -1
    // thus shows as -1 with no name beside it.
    const auto jointName = [skin](int32_t index) {
        if (skin == nullptr || index < 0 || static_cast<std::size_t>(index) >= skin->GetJointNames().size())
            return QString();
        return skin->GetJointNames()[static_cast<std::size_t>(index)];
    };
    lineEditVertexCount->setText(QString::number(segment->vertexIndices.size()));
    lineEditJointIndex0->setText(QString::number(segment->jointIndex0));
    lineEditJointName0->setText(jointName(segment->jointIndex0));
    lineEditJointIndex1->setText(QString::number(segment->jointIndex1));
    lineEditJointName1->setText(jointName(segment->jointIndex1));
    lineEditFatnessIndex->setText(QString::number(segment->widthIndex));
    const auto& widths = avatar.GetWidthRanges();
    // widthIndex is unsigned, so the upper bound is the only one to check.
    lineEditFatnessName->setText(segment->widthIndex < widths.size() ? widths[segment->widthIndex].label : QString());
}

void DialogAvatarSizingLoader::OnLoadBodySegment()
{
    m_frame.PauseInteraction();
    const QString path = ChooseFile(false, tr("Open File"), QLatin1String(SizingFileChooser::kColladaFilter));
    if (!path.isEmpty()) {
        if (EditedAvatar().LoadBodySegments(path)) {
            ShowInformationNotice(tr("Completed succesfully"));
            // Only a successful load refills the list; after a failure the current segment row
            // stays selected.
            OnUpdateBodySegmentList();
        } else {
            ShowInformationMessage(tr("Failed to Load"));
        }
    }
    m_frame.ResumeInteraction();
}

void DialogAvatarSizingLoader::SetSegmentJoint(bool second)
{
    const SkinController* skin = EditedAvatar().GetMainSkin();
    if (skin == nullptr)
        return;
    const std::optional<int> row = ChooseRow(JointNames(*skin), this);
    // Looked up after the selector has closed: the modal dialog runs its own event loop, in which
    // the segments could change and leave an earlier pointer dangling.
    BodySegment* segment = CurrentSegment();
    if (!row || segment == nullptr)
        return;
    (second ? segment->jointIndex1 : segment->jointIndex0) = *row;
    OnUpdateBodySegment();
}

void DialogAvatarSizingLoader::OnSetJointIndex0()
{
    SetSegmentJoint(false);
}

void DialogAvatarSizingLoader::OnSetJointIndex1()
{
    SetSegmentJoint(true);
}

void DialogAvatarSizingLoader::OnSetFatnessIndex()
{
    // The rows are the width ranges in order, so the chosen row is the index to store. ChooseRow
    // gives no negative row, which makes the cast to unsigned below exact.
    const std::optional<int> row = ChooseRow(RangeLabels(EditedAvatar().GetWidthRanges()), this);
    BodySegment* segment = CurrentSegment();
    if (!row || segment == nullptr)
        return;
    segment->widthIndex = static_cast<uint32_t>(*row);
    OnUpdateBodySegment();
}

}  // namespace Tandrel

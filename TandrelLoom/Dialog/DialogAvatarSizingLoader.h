#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogAvatarSizingLoader.h"

#include <functional>
#include <optional>

class FileDialogs;
class QListWidgetItem;
class QTableWidgetItem;

namespace Tandrel {

class Body;
class BodyLengthRange;
class BodySegment;
class BodyWidthRange;
class MainFrameBase;
class TitleBar;

// "Avatar Size Loader": the expert's tool for the data the avatar is sized
// from. It edits the document's avatar in place (the main skin, the body
// space of sample bodies, their measurements, the length and width tables
// and the body segments), keeps no copy and records no undo; every show
// starts again from the avatar's present data.
class DialogAvatarSizingLoader : public TRDialog, public Ui::DialogAvatarSizingLoader {
    Q_OBJECT

public:
    using FileDialogsSource = std::function<FileDialogs&()>;

    DialogAvatarSizingLoader(MainFrameBase& frame, FileDialogsSource files, QWidget* parent);
    ~DialogAvatarSizingLoader() override;

    BodyLengthRange* GetCurrentLengthRange() const;
    BodyWidthRange* GetCurrentWidthRange() const;

public slots:
    void OnUpdateUI();
    void OnSetBodySkinController();
    void OnCreateBodyMatrix();
    void OnUpdateBodyMatrix();
    void OnSetCurrentBody();
    void OnSetBodyName(QTableWidgetItem* item);
    void OnLoadBody();
    void OnUpdateBody();
    void OnSetLengthValue(QTableWidgetItem* item);
    void OnSetFatnessValue(QTableWidgetItem* item);
    void OnSave();
    void OnLoad();
    // Measurement and segment pages.
    void OnUpdateMeasurementList();
    void OnUpdateBodyLength();
    void OnUpdateBodyFatness();
    void OnSetLengthMin(double value);
    void OnSetLengthMax(double value);
    void OnSetFatnessMin(double value);
    void OnSetFatnessMax(double value);
    void OnSetFixFirstJoint(bool on);
    void OnAddJointIndex();
    void OnDeleteJointIndex();
    void OnUpdateBodySegmentList();
    void OnLoadBodySegment();
    void OnUpdateBodySegment();
    void OnSetJointIndex0();
    void OnSetJointIndex1();
    void OnSetFatnessIndex();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ConnectSignals();
    void DisconnectSignals();
    // The body under the current cell of the body table; null without a
    // current item or outside the body space.
    Body* SelectedBody() const;
    // Fills one value table from a name list and the body's values; a value
    // the body does not hold shows empty.
    void FillValueTable(QTableWidget& table, const QString& header, const QStringList& names,
                        const std::vector<float>& values, void (DialogAvatarSizingLoader::*store)(QTableWidgetItem*));
    void StoreValue(QTableWidget& table, bool lengths);
    BodySegment* CurrentSegment() const;
    // The row chosen in a selector of the given texts; none when cancelled.
    std::optional<int> ChooseRow(const QStringList& texts, QWidget* parent) const;
    void SetSegmentJoint(bool second);
    QString ChooseFile(bool save, const QString& caption, const QString& filter);

    MainFrameBase& m_frame;
    FileDialogsSource m_files;
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel

#pragma once

#include <QDialog>

class QLineEdit;
class QObject;
class QString;

namespace Tandrel {

class TitleBar;

// The base of the program's form dialogs. The first press into the text of
// a spin box selects the whole value, so that a typed number replaces it.
// Subclasses build their form, set their own window flags, install a
// TitleBar as their layout's menu bar and call InstallSpinBoxFilters last.
class TRDialog : public QDialog {
    Q_OBJECT

public:
    explicit TRDialog(QWidget* parent);
    ~TRDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Filters the text fields of the spin boxes reachable from the dialog
    // through frames alone.
    void InstallSpinBoxFilters();
    void InstallSpinBoxFiltersInFrame(QObject* frame);

protected:
    // The flags InstallTitleBar gives. A dialog that takes them before it
    // builds its form is not moved to a window of its own, and re-styled
    // whole, after it.
    static constexpr Qt::WindowFlags kTitledDialogFlags = Qt::Dialog | Qt::FramelessWindowHint;

    // The frame every form dialog gets after its form: a grid layout when
    // the form set none, the frameless dialog flags, and a title bar with
    // the title as the layout's menu bar, above the form and as wide.
    TitleBar* InstallTitleBar(const QString& title);

private:
    // The last spin-box field a press went into; never owned.
    QLineEdit* m_lastSpinBoxEdit = nullptr;
};

}  // namespace Tandrel

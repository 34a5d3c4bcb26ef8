/*
 * Edits a rectangle's width and height in two boxes and previews it as the editor's drawn outline.
 * A change reaches OnChangeWidth or OnChangeHeight, which adjusts the other box while the lock is
 * on, and then SetValue, which converts both boxes to millimetres and redraws. The destructor
 * still uses the editor, so a given editor must outlive the dialog.
 */
#include "Dialog/DialogCreateRectangle.h"

#include "Dialog/LengthBoxes.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TitleBar.h"

#include <QEvent>
#include <QLineEdit>
#include <QPixmap>

namespace Tandrel {

DialogCreateRectangle::DialogCreateRectangle(QWidget* parent, const QString& title, PatternEditor* editor, float width,
                                             float height, bool constrained, const vec2* centre,
                                             bool useCentre)
    : TRDialog(parent), m_width(width), m_height(height), m_constrainProportions(constrained),
      m_patternEditor(editor)
{
    setupUi(this);
    if (!title.isEmpty())
        setWindowTitle(title);
    SetUpLengthBox(*RectWidth, WidthUnitLabel, width, QAbstractSpinBox::CorrectToNearestValue);
    SetUpLengthBox(*RectHeight, HeightUnitLabel, height, QAbstractSpinBox::CorrectToNearestValue);
    m_titleBar = InstallTitleBar(windowTitle());

    // Taken from the millimetre values, but as quotients they hold for the display unit too.
    m_widthPerHeight = static_cast<float>(width / height);
    m_heightPerWidth = static_cast<float>(height / width);
    ShowConstrainPixmap();
    if (useCentre && centre != nullptr)
        m_previewCentre = *centre;
    else if (editor != nullptr)
        m_previewCentre = editor->GetPressPosition();
    // The first outline is set directly, because UpdatePreview only replaces one that already has
    // four points.
    if (editor != nullptr) {
        editor->SetRectanglePreview(m_previewCentre, width, height);
        editor->RefreshView2D();
    }

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    // Qt calls slots in the order of connection: accept() closes the dialog first, then SetValue
    // stores the boxes, still before an exec() loop returns.
    connect(okButton, &QPushButton::clicked, this, &DialogCreateRectangle::SetValue);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(constrainProportions, &ClickLabel::clicked, this, &DialogCreateRectangle::SetConstrainProportions);
    connect(RectWidth, &QDoubleSpinBox::valueChanged, this, &DialogCreateRectangle::OnChangeWidth);
    connect(RectHeight, &QDoubleSpinBox::valueChanged, this, &DialogCreateRectangle::OnChangeHeight);

    FocusWithTextSelected(*RectWidth);
    InstallSpinBoxFilters();
}

DialogCreateRectangle::~DialogCreateRectangle()
{
    if (m_patternEditor != nullptr)
        m_patternEditor->SetDrawnPoints({});
}

bool DialogCreateRectangle::eventFilter(QObject* watched, QEvent* event)
{
    // Every press into a box selects its whole value, not only the first.
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("qt_spinbox_lineedit")) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            if (edit->isEnabled()) {
                edit->setFocus(Qt::MouseFocusReason);
                edit->selectAll();
            }
            // The press must stop here, also for a disabled box; passed on, it would place the
            // text cursor and drop the selection just made.
            return true;
        }
    }
    return TRDialog::eventFilter(watched, event);
}

void DialogCreateRectangle::SetValue()
{
    const Library& library = Library::Instance();
    m_width = library.FromDisplayUnit(static_cast<float>(RectWidth->value()));
    m_height = library.FromDisplayUnit(static_cast<float>(RectHeight->value()));
    UpdatePreview();
}

void DialogCreateRectangle::SetConstrainProportions()
{
    m_constrainProportions = !m_constrainProportions;
    // Locking takes the ratios from the boxes as they stand: 200 by 100 gives 2.0 and 0.5.
    // Unlocking leaves the old ratios, which are read only under the lock.
    if (m_constrainProportions) {
        m_widthPerHeight = RectWidth->value() / RectHeight->value();
        m_heightPerWidth = RectHeight->value() / RectWidth->value();
    }
    ShowConstrainPixmap();
}

void DialogCreateRectangle::OnChangeWidth(double value)
{
    if (m_constrainProportions) {
        // Without the blocker the height box would call OnChangeHeight, which would write the
        // width back from a rounded height. With a height per width of 0.5, a width of 300 sets
        // 150.
        const QSignalBlocker quiet(RectHeight);
        RectHeight->setValue(value * m_heightPerWidth);
    }
    SetValue();
}

void DialogCreateRectangle::OnChangeHeight(double value)
{
    if (m_constrainProportions) {
        const QSignalBlocker quiet(RectWidth);
        RectWidth->setValue(value * m_widthPerHeight);
    }
    SetValue();
}

void DialogCreateRectangle::UpdatePreview()
{
    // Without a four-point outline in the editor the new size is kept in the members but not
    // drawn.
    if (m_patternEditor == nullptr || m_patternEditor->GetDrawnPoints().size() != 4)
        return;
    m_patternEditor->SetRectanglePreview(m_previewCentre, static_cast<float>(m_width), static_cast<float>(m_height));
    m_patternEditor->RefreshView2D();
}

void DialogCreateRectangle::ShowConstrainPixmap()
{
    constrainProportions->setPixmap(QPixmap(m_constrainProportions
                                                ? QStringLiteral(":/TandrelLoom/Resources/Common/img_ratio_1.png")
                                                : QStringLiteral(":/TandrelLoom/Resources/Common/img_ratio_2.png")));
}

}  // namespace Tandrel

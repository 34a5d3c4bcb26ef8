/*
 * Keeps a grid of colour cells together with the colour the dialog currently has and the index of
 * the cell to write next. The dialog's other parts feed m_currentColor and m_cid through the
 * slots; the button copies that colour into a cell, and a click on a cell sends its colour back
 * through ColorChanged. Each change a cell announces writes all cells and the index to QSettings,
 * and Build reads both back.
 */
#include "TRCustomColor.h"

#include "Common/ProductInfo.h"
#include "TRColorMath.h"
#include "TRColorShow.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>

namespace Tandrel {

namespace {

const QString kColorGroup = QStringLiteral("Custom Color");
const QString kIndexGroup = QStringLiteral("Current Index");
const QString kIndexKey = QStringLiteral("Current Index");
constexpr int kGridRows = 2;

// Returned without a copy, which QSettings does not allow. Callers use a short-lived object, so an
// opened group ends with it and its destructor writes out pending changes.
QSettings OpenColorSettings()
{
    return QSettings(ProductInfo::Instance().GetProductName(), QStringLiteral("Color"));
}

}  // namespace

TRCustomColor::TRCustomColor(QWidget* parent) : QWidget(parent)
{
    Build();
}

TRCustomColor::TRCustomColor(QWidget* parent, const QColor& colour) : QWidget(parent), m_currentColor(colour)
{
    Build();
}

TRCustomColor::~TRCustomColor() = default;

void TRCustomColor::Build()
{
    setAcceptDrops(false);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(QStringLiteral("Add To Custom Color"), this);
    m_button->setObjectName(QStringLiteral("customButton"));
    m_button->setMinimumHeight(29);
    m_button->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QPushButton {font: %1; color: %2; border-image: "
                       "url(:TandrelLoom/Resources/Popup/pop_txtbtn2_bg_none.png) 3; border: 3px solid "
                       "transparent;}QPushButton:hover {border-image: "
                       "url(:TandrelLoom/Resources/Popup/pop_txtbtn2_bg_over.png) 3;}QPushButton:pressed "
                       "{border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn2_bg_press.png) 3;}"),
        {TRPalette::kFontNormal, TRPalette::kLabelText}));
    m_layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &TRCustomColor::OnSetTRCustomColor);
    m_grid = new QGridLayout;
    m_grid->setSpacing(1);
    m_grid->setContentsMargins(0, 0, 0, 0);

    // Always twenty cells, whatever the store holds; their first colours are
    // set before their signals are connected, so building saves nothing.
    for (int i = 0; i < kCellCount; ++i)
        m_cells.append(new TRColorShow(this));
    if (!LoadCustomColors())
        for (TRColorShow* cell : m_cells)
            cell->SetColor(QColor(255, 255, 255));
    // Cells fill column by column: with two rows, cell 5 lands in row 1, column 2, and the twenty
    // cells make ten columns.
    for (int i = 0; i < kCellCount; ++i) {
        TRColorShow* cell = m_cells[i];
        cell->m_index = i;
        cell->setMinimumSize(25, 20);
        m_grid->addWidget(cell, i % kGridRows, i / kGridRows);
        connect(cell, &TRColorShow::CurrentColorClicked, this, &TRCustomColor::OnClickedColorShow);
        connect(cell, &TRColorShow::CurrentColorChanged, this, &TRCustomColor::OnChangedColorFromColorShow);
    }
    m_layout->addLayout(m_grid);
    LoadCurrentIndex();
    // Only the constructor without a colour gets here with an invalid one; it starts with white,
    // which is no saturation at full value.
    if (!m_currentColor.isValid())
        m_currentColor = TRColorMath::Hsv(0, 0, 255);
    m_cid = 0;
}

bool TRCustomColor::LoadCustomColors()
{
    QSettings settings = OpenColorSettings();
    settings.beginGroup(kColorGroup);
    if (settings.childKeys().isEmpty())
        return false;
    // A missing or unreadable key shows black.
    for (int i = 0; i < kCellCount; ++i) {
        // setRgb with a QRgb ignores the alpha bits, so loaded colours are opaque. toUInt is
        // needed because an opaque colour exceeds the int range: white is 4294967295.
        QColor colour;
        colour.setRgb(QRgb(settings.value(QString::number(i)).toUInt()));
        m_cells[i]->SetColor(colour);
    }
    return true;
}

void TRCustomColor::LoadCurrentIndex()
{
    QSettings settings = OpenColorSettings();
    settings.beginGroup(kIndexGroup);
    if (settings.childKeys().isEmpty()) {
        m_currentIndex = 0;
        return;
    }
    // The store holds the cell written last; the next one follows it.
    const int stored = settings.value(kIndexKey).toInt();
    // Stored 7 gives 8, and stored 19 wraps to 0, as does anything larger. A negative value such
    // as -5 gives -4, which the clamp lifts to 0.
    const int next = stored < kCellCount - 1 ? stored + 1 : 0;
    m_currentIndex = std::clamp(next, 0, kCellCount - 1);
}

void TRCustomColor::SaveCustomColors() const
{
    QSettings settings = OpenColorSettings();
    settings.beginGroup(kColorGroup);
    for (int i = 0; i < kCellCount; ++i)
        settings.setValue(QString::number(i), uint(m_cells[i]->GetColor().rgb()));
}

void TRCustomColor::SaveCurrentIndex() const
{
    QSettings settings = OpenColorSettings();
    settings.beginGroup(kIndexGroup);
    settings.setValue(kIndexKey, m_currentIndex);
}

void TRCustomColor::OnSetTRCustomColor()
{
    // OnClickedColorShow takes its index unchecked, so the range is tested here before the cell is
    // used.
    if (m_currentIndex < 0 || m_currentIndex >= kCellCount)
        return;
    // The cell's announcement saves the colours with the index just written.
    m_cells[m_currentIndex]->SetColor(m_currentColor);
    // Must follow SetColor. At cell 19 the store receives 19 and the index moves to 0, the same
    // cell LoadCurrentIndex picks after a restart; advancing first would make it skip one.
    m_currentIndex = (m_currentIndex + 1) % kCellCount;
}

// The three numbers are read according to m_cid, so OnSetCID has to come first when the channel id
// changes. Negative numbers count as 0, and a triple that gives no valid colour leaves the old one
// in place.
void TRCustomColor::OnChangedColorFromSpinBox(int a, int b, int c)
{
    const QColor colour = TRColorMath::ColorFromTriple(m_cid, std::max(a, 0), std::max(b, 0), std::max(c, 0));
    if (colour.isValid())
        m_currentColor = colour;
}

// Takes only the id; the current colour stays until a colour slot delivers a new one.
void TRCustomColor::OnSetCID(int cid, int, int, int)
{
    m_cid = cid;
}

void TRCustomColor::TakeColor(const QColor& colour, int cid)
{
    m_currentColor = colour;
    m_cid = cid;
}

void TRCustomColor::OnChangedColorFromPicker(const QColor& colour, const int cid)
{
    TakeColor(colour, cid);
}

void TRCustomColor::OnChangedColorFromLuminancePicker(const QColor& colour, const int cid)
{
    TakeColor(colour, cid);
}

void TRCustomColor::OnChangedColorFromViewer(const QColor& colour, const int cid)
{
    TakeColor(colour, cid);
}

// The clicked cell also becomes the next one the button overwrites. This index is not stored until
// a cell's colour changes.
void TRCustomColor::OnClickedColorShow(const QColor& colour, const int index)
{
    m_currentColor = colour;
    m_currentIndex = index;
    emit ColorChanged(colour, m_cid);
}

// The argument is not needed, as saving reads the colours from the cells themselves. A cell must
// therefore hold its new colour before it signals.
void TRCustomColor::OnChangedColorFromColorShow(const QColor&)
{
    SaveCustomColors();
    SaveCurrentIndex();
}

}  // namespace Tandrel

/*
 * Builds the note editor's form in code, fills it with the note's HTML and turns the font, size,
 * colour and style controls into character formats. A user's choice goes from the control's slot
 * through MergeFormat into the text. In the other direction the text edit reports the format at
 * its cursor, and the controls are brought in line with it. The control slots hang on signals of
 * user action, textActivated and clicked, so setting a control from the text does not format the
 * text again. After the dialog closes, the text is read with GetHtml.
 */
#include "Dialog/DialogEditComment.h"

#include "TRWidget/TitleBar.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Tandrel {

namespace {

constexpr int kStyleButtonSide = 19;
constexpr int kEditorTitleHeight = 7;
// The editor is wider and taller than the note's text by its controls.
constexpr int kExtraWidth = 22;
constexpr int kExtraHeight = 63;

// QString::arg replaces each %1 with the same name, so one call fills all three pictures: "bold"
// gives spec_btn_text_bold_none.png at rest and the _over and _on pictures for hover and press.
QString StyleButtonSheet(const QString& name)
{
    return QStringLiteral("QPushButton {border-image: url(:TandrelLoom/Resources/Spec/spec_btn_text_%1_none.png) 0; "
                          "border-width: 0px; }QPushButton:hover {border-image: "
                          "url(:TandrelLoom/Resources/Spec/spec_btn_text_%1_over.png) 0}QPushButton:pressed "
                          "{border-image: url(:TandrelLoom/Resources/Spec/spec_btn_text_%1_on.png) 0}")
        .arg(name);
}

// The button is checkable, and its checked state is what the style slots read. Qt toggles the
// state before it emits clicked, so isChecked() already gives the new one there.
QPushButton* MakeStyleButton(QWidget* parent, const char* objectName, const QString& picture)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(kStyleButtonSide, kStyleButtonSide);
    button->setIconSize(QSize(kStyleButtonSide, kStyleButtonSide));
    button->setCheckable(true);
    button->setStyleSheet(StyleButtonSheet(picture));
    return button;
}

QPixmap Swatch(const QSize& size, const QColor& colour)
{
    // A new QPixmap has undefined contents, so it must be filled before it is shown.
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

}  // namespace

// BuildForm comes first, since the rest uses the widgets and the layout it makes. The signals are
// connected only after the controls and the HTML are set, so the set-up runs none of the slots.
// PlaceOver comes last because it measures the finished form.
DialogEditComment::DialogEditComment(QWidget* parent, const QString& html, const QWidget* over)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    BuildForm();
    setWindowTitle(QCoreApplication::translate("DialogEditComment", "Text Edit"));
    m_titleBar = new TitleBar(this, windowTitle());
    layout()->setMenuBar(m_titleBar);
    m_titleBar->SetTitle(QStringLiteral("Comment"));

    // The list must be filled before SyncFontControls, which finds a size by its text in this
    // list.
    for (const int size : QFontDatabase::standardSizes())
        m_comboSize->addItem(QString::number(size));
    m_pushButtonColor->setIcon(Swatch(m_pushButtonColor->size(), Qt::black));
    m_textEdit->setFocus();
    SyncFontControls(m_textEdit->font());
    SetColorSwatch(m_textEdit->textColor());

    if (!html.isEmpty())
        m_textEdit->setHtml(html);

    // A hidden menu-bar widget takes no height in a Qt layout, so the form starts at the dialog's
    // top edge.
    m_titleBar->setFixedHeight(kEditorTitleHeight);
    m_titleBar->SetTitle(QString());
    m_titleBar->hide();

    // A widget's own style sheet takes precedence over the application's, so the editor stays
    // black on white whatever style the rest of the program uses.
    setStyleSheet(QStringLiteral("QDialog {border: none; background-color: white; color: black}"));
    m_textEdit->setStyleSheet(QStringLiteral("QTextEdit {background-color: transparent; color: black}"));
    m_pushButtonColor->setStyleSheet(
        QStringLiteral("QPushButton {border-image: none; border-color: transparent; color: black}"));
    const QString plainButton =
        QStringLiteral("QPushButton {border-image: none; border-width: 0px; background-color: white; color: black}");
    m_okButton->setStyleSheet(plainButton);
    m_cancelButton->setStyleSheet(plainButton);
    const QString combo = QStringLiteral("QComboBox {background-color: white; color: black}");
    m_comboFont->setStyleSheet(combo);
    m_comboSize->setStyleSheet(combo);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pushButtonColor, &QPushButton::clicked, this, &DialogEditComment::OnChangeColor);
    connect(m_textEdit, &QTextEdit::currentCharFormatChanged, this, &DialogEditComment::OnCurrentCharFormatChanged,
            Qt::UniqueConnection);
    connect(m_comboFont, &QComboBox::textActivated, this, &DialogEditComment::OnTextFamily, Qt::UniqueConnection);
    connect(m_comboSize, &QComboBox::textActivated, this, &DialogEditComment::OnTextSize, Qt::UniqueConnection);
    connect(m_pushButtonBold, &QPushButton::clicked, this, &DialogEditComment::OnTextBold, Qt::UniqueConnection);
    connect(m_pushButtonItalic, &QPushButton::clicked, this, &DialogEditComment::OnTextItalic, Qt::UniqueConnection);
    connect(m_pushButtonUnderline, &QPushButton::clicked, this, &DialogEditComment::OnTextUnderline,
            Qt::UniqueConnection);
    connect(m_pushButtonStrikeout, &QPushButton::clicked, this, &DialogEditComment::OnTextStrikeout,
            Qt::UniqueConnection);
    // The size box ends up on the application font's size, replacing what the earlier sync showed.
    // A size that is not in the list gives index -1, which leaves the box empty.
    m_comboSize->setCurrentIndex(m_comboSize->findText(QString::number(QApplication::font().pointSize())));

    if (over != nullptr)
        PlaceOver(*over);
}

// Lays out a column of three rows: the font, size and colour controls; the text with the style
// buttons to its right; OK and Cancel. The widgets are children of the dialog, and each inner
// layout and spacer belongs to the layout it is added to, so nothing here is deleted by hand. The
// spacings and fixed widths of the second row also enter the arithmetic of PlaceOver, so a change
// to them must be matched in kExtraWidth.
void DialogEditComment::BuildForm()
{
    setObjectName(QStringLiteral("DialogEditComment"));
    resize(152, 141);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    gridLayout->addLayout(horizontalLayout, 0, 0);
    auto* verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(1);
    horizontalLayout->addLayout(verticalLayout);

    auto* firstRow = new QHBoxLayout();
    firstRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    firstRow->setSpacing(1);
    m_comboFont = new QFontComboBox(this);
    m_comboFont->setObjectName(QStringLiteral("comboFont"));
    m_comboFont->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_comboFont->setMinimumSize(50, 20);
    m_comboFont->setMaximumSize(100, 20);
    m_comboSize = new QComboBox(this);
    m_comboSize->setObjectName(QStringLiteral("comboSize"));
    m_comboSize->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_comboSize->setMinimumSize(40, 20);
    m_comboSize->setMaximumSize(80, 20);
    // Editable, so that a size missing from the standard list can be typed; OnTextSize checks what
    // comes in.
    m_comboSize->setEditable(true);
    m_pushButtonColor = new QPushButton(this);
    m_pushButtonColor->setObjectName(QStringLiteral("pushButtonColor"));
    m_pushButtonColor->setFixedSize(30, 20);
    m_pushButtonColor->setAutoFillBackground(true);
    m_pushButtonColor->setIconSize(QSize(30, 30));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then open
    // the colour picker.
    m_pushButtonColor->setAutoDefault(false);
    m_pushButtonColor->setFlat(true);
    // A disabled label without text, which serves as a fixed gap of 22 pixels at the end of the
    // row.
    auto* extraLabel = new QLabel(this);
    extraLabel->setObjectName(QStringLiteral("extraLabel_2"));
    extraLabel->setEnabled(false);
    extraLabel->setFixedSize(22, 20);
    extraLabel->setLineWidth(0);
    firstRow->addWidget(m_comboFont);
    firstRow->addWidget(m_comboSize);
    firstRow->addWidget(m_pushButtonColor);
    firstRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    firstRow->addWidget(extraLabel);
    verticalLayout->addLayout(firstRow);

    auto* secondRow = new QHBoxLayout();
    secondRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    secondRow->setSpacing(2);
    m_textEdit = new QTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    m_textEdit->setMinimumWidth(50);
    m_textEdit->setLineWidth(0);
    m_textEdit->setTextInteractionFlags(Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);
    auto* styleColumn = new QVBoxLayout();
    styleColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    styleColumn->setSpacing(2);
    m_pushButtonBold = MakeStyleButton(this, "pushButtonBold", QStringLiteral("bold"));
    m_pushButtonItalic = MakeStyleButton(this, "pushButtonItalic", QStringLiteral("italic"));
    m_pushButtonUnderline = MakeStyleButton(this, "pushButtonUnderline", QStringLiteral("underline"));
    m_pushButtonStrikeout = MakeStyleButton(this, "pushButtonStrikeout", QStringLiteral("strikethrough"));
    for (QPushButton* button : {m_pushButtonBold, m_pushButtonItalic, m_pushButtonUnderline, m_pushButtonStrikeout})
        styleColumn->addWidget(button);
    // The expanding spacer takes the height left over and keeps the four buttons together at the
    // top.
    styleColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    secondRow->addWidget(m_textEdit);
    secondRow->addLayout(styleColumn);
    verticalLayout->addLayout(secondRow);

    auto* thirdRow = new QHBoxLayout();
    thirdRow->setObjectName(QStringLiteral("hboxLayout"));
    thirdRow->setSpacing(0);
    thirdRow->setContentsMargins(0, 0, 0, 0);
    m_okButton = new QPushButton(QCoreApplication::translate("DialogEditComment", "OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setMaximumWidth(55);
    m_cancelButton = new QPushButton(QCoreApplication::translate("DialogEditComment", "Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setMaximumWidth(55);
    thirdRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    thirdRow->addWidget(m_okButton);
    thirdRow->addWidget(m_cancelButton);
    // The same 22 pixels as the gap that ends the first row, so the buttons stop where the
    // controls above do.
    thirdRow->addItem(new QSpacerItem(22, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addLayout(thirdRow);
}

void DialogEditComment::PlaceOver(const QWidget& over)
{
    // The dialog is not shown yet, so its layout has not run by itself. Without this call the text
    // edit would not have its place in the form, and the offset read below would be wrong.
    layout()->activate();
    const QPoint overTopLeft = over.mapToGlobal(QPoint(0, 0));
    const QPoint editOffset = m_textEdit->mapTo(this, QPoint(0, 0));
    const QWidget* popup = over.window();
    // Moving the dialog back by the text edit's offset brings the two text areas together, one
    // pixel further left. For a note text 200 wide the dialog is 222 wide; the style buttons take
    // 19 and the spacing 2, which leaves 201, so the right edges meet. The height comes from the
    // whole window that holds the note's text, not from the text area alone.
    setGeometry(overTopLeft.x() - editOffset.x() - 1, overTopLeft.y() - editOffset.y(), over.width() + kExtraWidth,
                popup->height() + kExtraHeight);
}

// Returns a complete HTML document. Even an emptied editor gives a string that is not empty, so
// isEmpty() on the result does not tell whether there is any text.
QString DialogEditComment::GetHtml() const
{
    return m_textEdit->toHtml();
}

void DialogEditComment::MergeFormat(const QTextCharFormat& format)
{
    // textCursor() returns a copy, so selecting the word on it does not change the selection the
    // user sees.
    QTextCursor cursor = m_textEdit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // The visible cursor needs the format as well, so that text typed next carries it.
    m_textEdit->mergeCurrentCharFormat(format);
}

// Like the other format slots, this one sets a single property, so the merge leaves the text's
// other properties alone. Switching off must set Normal explicitly, because a property that is not
// set would change nothing.
void DialogEditComment::OnTextBold()
{
    QTextCharFormat format;
    format.setFontWeight(m_pushButtonBold->isChecked() ? QFont::Bold : QFont::Normal);
    MergeFormat(format);
}

void DialogEditComment::OnTextItalic()
{
    QTextCharFormat format;
    format.setFontItalic(m_pushButtonItalic->isChecked());
    MergeFormat(format);
}

void DialogEditComment::OnTextUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(m_pushButtonUnderline->isChecked());
    MergeFormat(format);
}

void DialogEditComment::OnTextStrikeout()
{
    QTextCharFormat format;
    format.setFontStrikeOut(m_pushButtonStrikeout->isChecked());
    MergeFormat(format);
}

void DialogEditComment::OnTextSize(const QString& text)
{
    bool number = false;
    const double points = text.toDouble(&number);
    if (!number || !(points > 0.0))
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    MergeFormat(format);
}

void DialogEditComment::OnTextFamily(const QString& family)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    MergeFormat(format);
}

void DialogEditComment::OnChangeColor()
{
    // The picker blocks until it is closed and returns an invalid colour when cancelled; text and
    // swatch then stay as they are.
    const QColor colour = QColorDialog::getColor(m_textEdit->textColor(), this);
    if (!colour.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(colour);
    MergeFormat(format);
    SetColorSwatch(colour);
}

// Runs when the cursor enters text of another format, and also when a slot here changes the
// current format. A format without a foreground of its own gives a default brush, whose colour is
// black, so the swatch then shows black.
void DialogEditComment::OnCurrentCharFormatChanged(const QTextCharFormat& format)
{
    SyncFontControls(format.font());
    SetColorSwatch(format.foreground().color());
}

// Shows a font in the controls without formatting any text: setCurrentIndex does not emit
// textActivated, and setChecked does not emit clicked.
void DialogEditComment::SyncFontControls(const QFont& font)
{
    // QFontInfo names the family really in use, which may be a substitute for the one the font
    // asks for.
    m_comboFont->setCurrentIndex(m_comboFont->findText(QFontInfo(font).family()));
    // The lookup is by text, so 12 points finds "12". A size missing from the list, or the -1 of a
    // font set in pixels, empties the box.
    m_comboSize->setCurrentIndex(m_comboSize->findText(QString::number(font.pointSize())));
    m_pushButtonBold->setChecked(font.bold());
    m_pushButtonItalic->setChecked(font.italic());
    m_pushButtonUnderline->setChecked(font.underline());
    m_pushButtonStrikeout->setChecked(font.strikeOut());
}

void DialogEditComment::SetColorSwatch(const QColor& colour)
{
    m_pushButtonColor->setIcon(Swatch(m_pushButtonColor->size(), colour));
}

}  // namespace Tandrel

/*
 * Builds the bar's widgets once in the constructor, then turns mouse and button events into calls
 * on the owning TitleFrame. The mode buttons' looks are written from two sides: the click slots
 * restyle one button from its action's tick, while ShowSimulationMode and ShowAnimationMode set
 * both actions and both buttons through SetLook. For the mouse, a press records the start point
 * and the frame's geometry and has m_corners test the pointer, and later moves read that state to
 * choose between resizing and moving the frame. A maximised frame is neither moved nor resized
 * from here.
 */
#include "TRTitleBar.h"

#include "TitleFrame.h"

#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// Ends in a slash because bare file names are appended to it, both in the style rules and for the
// pixmaps.
const QString kPictureFolder = QStringLiteral(":TandrelLoom/Resources/TitleBar/");

// A mode button's normal rule: its picture with the button's fixed layout.
QString NormalRule(const char* picture)
{
    // Both arguments are filled in one pass: "titlebar_btn_simulation_on.png" gives
    // url(:TandrelLoom/Resources/TitleBar/titlebar_btn_simulation_on.png). A literal percent sign
    // followed by a digit in this text would be taken for a further placeholder.
    return QStringLiteral(
               "QToolButton{background-image: url(%1%2); background-repeat: none;"
               "background-position: bottom; width:118px; padding-left: -3px; padding-top: 0px;}")
        .arg(kPictureFolder, QLatin1String(picture));
}

// The hover rule a click leaves: the picture and the width.
QString LongHoverRule(const char* picture)
{
    return QStringLiteral(
               "QToolButton:hover{background-image: url(%1%2); background-repeat: none;"
               "background-position: bottom; width:118px;}")
        .arg(kPictureFolder, QLatin1String(picture));
}

// The hover rule of the mode looks: the picture only.
QString ShortHoverRule(const char* picture)
{
    // Repeat, position and width still come from the normal rule it is joined to, since a hover
    // rule overrides just the properties it names. Used alone it would lose that layout.
    return QStringLiteral("QToolButton:hover{background-image: url(%1%2);}")
        .arg(kPictureFolder, QLatin1String(picture));
}

// The fixed height sets minimum and maximum alike, so the Expanding vertical policy cannot stretch
// the frame; only the horizontal policy varies between callers.
QFrame* MakeFrame(QWidget* parent, const char* objectName, QSizePolicy::Policy horizontal, int height)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(objectName));
    frame->setSizePolicy(horizontal, QSizePolicy::Expanding);
    frame->setFixedHeight(height);
    return frame;
}

QAction* MakeModeAction(QObject* parent, const char* objectName, bool checked)
{
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(objectName));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// Passing the owner to the constructor installs the layout on it and gives it ownership, so call
// this once per widget: Qt refuses a second layout on the same one.
QHBoxLayout* MakeBoxLayout(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The progress manager may be null, in which case there is nothing to move.
void MoveProgressWindowsTo(const QPoint& position)
{
    if (Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager())
        progress->SetPosition(position.x(), position.y());
}

}  // namespace

// Order matters here: the frames must exist before their layouts, the actions before
// setDefaultAction, and both actions and buttons before the first restyling calls.
TRTitleBar::TRTitleBar(TitleFrame* frame) : QWidget(frame), m_pFrame(frame)
{
    setAutoFillBackground(true);
    // Without tracking, Qt sends move events only while a button is held, and the corner cursor
    // could not change on a plain hover.
    setAttribute(Qt::WA_MouseTracking);

    m_titleIcon = new QLabel(this);
    m_titleIcon->setObjectName(QStringLiteral("titleIcon"));
    const QPixmap logo = QPixmap::fromImage(QImage(kPictureFolder + QStringLiteral("titlebar_img_logo.png")));
    m_titleIcon->setPixmap(logo);
    // A picture that fails to load gives a null pixmap of width 0, so the label then takes no
    // room.
    m_titleIcon->setFixedWidth(logo.width());

    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    // The name of the first frame begins with a blank: the style sheet's
    // rules for "TitleFrame" (the window) must not reach it.
    m_titleFrame = MakeFrame(this, " TitleFrame", QSizePolicy::Minimum, 35);
    m_buttonFrame = MakeFrame(this, "ButtonFrame", QSizePolicy::Expanding, 35);
    m_menuFrame = MakeFrame(this, "MenuFrame", QSizePolicy::Expanding, 30);
    // 65 is the sum of the two rows it holds: 35 for the title and button frames, 30 for the menu
    // frame.
    m_titleBarFrame = MakeFrame(this, "TitleBarFrame", QSizePolicy::Expanding, 65);

    m_simulationAction = MakeModeAction(this, "Simulation_Action", true);
    m_animationAction = MakeModeAction(this, "Animation_Action", false);
    m_sketchAction = MakeModeAction(this, "Sketch_Action", false);

    m_saveButton = MakeButton("SaveButton");
    m_openButton = MakeButton("OpenButton");
    m_undoButton = MakeButton("UndoButton");
    m_redoButton = MakeButton("RedoButton");
    m_simulationButton = MakeButton("SimulationButton");
    // With a default action, a click on the button toggles and triggers the action. That is why
    // the mode connections below listen to the actions and not to the buttons.
    m_simulationButton->setDefaultAction(m_simulationAction);
    m_animationButton = MakeButton("AnimationButton");
    m_animationButton->setDefaultAction(m_animationAction);
    m_minButton = MakeButton("MinButton");
    m_maxButton = MakeButton("MaxButton");
    m_closeButton = MakeButton("CloseButton");
    // Called directly to give the first look: simulation starts ticked and gets its "on" picture,
    // animation its "none" picture.
    SimulationButtonClicked();
    AnimationButtonClicked();

    m_versionTitleLabel = new QLabel(QStringLiteral("Version:"), this);
    m_versionTitleLabel->setObjectName(QStringLiteral("VersionTitleLabel"));
    m_versionTitleLabel->setFixedHeight(35);
    m_versionTitleLabel->setContentsMargins(0, 0, 3, 0);
    m_versionLabel = new QLabel(Tandrel::ProductInfo::Instance().GetVersionString(), this);
    m_versionLabel->setObjectName(QStringLiteral("VersionLabel"));
    m_versionLabel->setFixedHeight(35);
    m_versionLabel->setContentsMargins(0, 0, 3, 0);
    const QPixmap separator(kPictureFolder + QStringLiteral("titlebar_img_separate.png"));
    // The loop variable is a reference to the pointer, so each new label is stored in
    // m_separators; a plain copy would leave the array null.
    for (QLabel*& label : m_separators) {
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("SeparatorLabel"));
        label->setPixmap(separator);
        label->setFixedHeight(35);
    }
    m_gapLabel8 = MakeFixedLabel(QStringLiteral(" "), 8);
    m_gapLabel3 = MakeFixedLabel(QStringLiteral(" "), 3);

    // Adding a widget to a layout reparents it to the layout's owner, so the labels and buttons
    // created as children of the bar end up as children of these frames.
    m_titleLayout = MakeBoxLayout(m_titleFrame);
    m_titleLayout->addWidget(m_titleIcon, 0, Qt::AlignBottom);
    m_titleLayout->addWidget(m_separators[0]);
    for (QWidget* widget : {m_saveButton, m_openButton, m_undoButton, m_redoButton})
        m_titleLayout->addWidget(widget);
    m_titleLayout->addWidget(m_separators[1]);

    m_buttonLayout = MakeBoxLayout(m_buttonFrame);
    // The expanding spacer takes the spare width and keeps the version, mode and window buttons at
    // the right end.
    m_buttonLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonLayout->addWidget(m_versionTitleLabel);
    m_buttonLayout->addWidget(m_versionLabel);
    m_buttonLayout->addWidget(m_separators[2]);
    m_buttonLayout->addItem(new QSpacerItem(10, 21, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_buttonLayout->addWidget(m_separators[3]);
    // The list mixes buttons and labels, so the casts give it one element type; the tool button
    // list above needs none.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_simulationButton), static_cast<QWidget*>(m_animationButton),
          static_cast<QWidget*>(m_gapLabel8), static_cast<QWidget*>(m_minButton), static_cast<QWidget*>(m_maxButton),
          static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_gapLabel3)})
        m_buttonLayout->addWidget(widget, 0, Qt::AlignRight);

    // Stays empty here; GetMenuLayout hands it out to be filled.
    m_menuLayout = MakeBoxLayout(m_menuFrame);

    m_titleBarLayout = new QGridLayout(m_titleBarFrame);
    m_titleBarLayout->setContentsMargins(0, 0, 0, 0);
    m_titleBarLayout->setSpacing(0);
    m_titleBarLayout->addWidget(m_titleFrame, 0, 0, Qt::AlignLeft);
    m_titleBarLayout->addWidget(m_buttonFrame, 0, 1, Qt::AlignRight);
    m_titleBarLayout->addWidget(m_menuFrame, 1, 0, 1, 2, Qt::AlignLeft);
    m_layout->addWidget(m_titleBarFrame, 0, 0, Qt::AlignBottom);

    // The frame hears a mode click first, so its word goes out before the
    // button restyles.
    for (QToolButton* button : {m_saveButton, m_openButton, m_undoButton, m_redoButton})
        connect(button, &QToolButton::clicked, frame, &TitleFrame::ToolButtonClicked);
    connect(m_simulationAction, &QAction::triggered, frame, &TitleFrame::ToolButtonClicked);
    connect(m_animationAction, &QAction::triggered, frame, &TitleFrame::ToolButtonClicked);
    // The action has already flipped its tick when triggered is emitted, so the restyling slots
    // read the new state.
    connect(m_simulationAction, &QAction::triggered, this, &TRTitleBar::SimulationButtonClicked);
    connect(m_animationAction, &QAction::triggered, this, &TRTitleBar::AnimationButtonClicked);
    connect(m_sketchAction, &QAction::triggered, frame, &TitleFrame::ToolButtonClicked);
    connect(m_sketchAction, &QAction::triggered, this, &TRTitleBar::SketchButtonClicked);
    connect(m_closeButton, &QToolButton::clicked, frame, &QWidget::close);
    connect(m_minButton, &QToolButton::clicked, frame, &QWidget::showMinimized);
    connect(m_maxButton, &QToolButton::clicked, frame, &TitleFrame::ShowMaxRestore);
}

// The children go with the bar; the connections with their ends.
TRTitleBar::~TRTitleBar() = default;

QToolButton* TRTitleBar::MakeButton(const char* objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

QLabel* TRTitleBar::MakeFixedLabel(const QString& text, int width)
{
    auto* label = new QLabel(text, this);
    label->setFixedWidth(width);
    label->setFixedHeight(35);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

// The long hover rule makes this sheet differ from the one ShowSimulationMode sets, so the next
// call of that method finds a mismatch and applies its own sheet once.
void TRTitleBar::SimulationButtonClicked()
{
    const bool on = m_simulationAction->isChecked();
    m_simulationButton->setStyleSheet(
        NormalRule(on ? "titlebar_btn_simulation_on.png" : "titlebar_btn_simulation_none.png")
        + LongHoverRule("titlebar_btn_simulation_over.png"));
}

void TRTitleBar::AnimationButtonClicked()
{
    const bool on = m_animationAction->isChecked();
    m_animationButton->setStyleSheet(
        NormalRule(on ? "titlebar_btn_animation_on.png" : "titlebar_btn_animation_none.png")
        + LongHoverRule("titlebar_btn_animation_over.png"));
}

void TRTitleBar::SketchButtonClicked() {}

namespace {

// The frame tick asks for the mode look every 15 ms; a style sheet set again
// re-polishes the button even when it is the same text.
void SetLook(QAction* action, QWidget* button, bool on, const QString& sheet)
{
    if (!action || !button)
        return;
    // setChecked emits toggled but not triggered, and the frame is connected to triggered, so
    // following the mode sends no command back.
    action->setChecked(on);
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}

}  // namespace

// The active button uses its "on" picture for hover too, so pointing at it changes nothing; the
// inactive one shows its "over" picture.
void TRTitleBar::ShowSimulationMode()
{
    SetLook(m_animationAction, m_animationButton, false,
            NormalRule("titlebar_btn_animation_none.png") + ShortHoverRule("titlebar_btn_animation_over.png"));
    SetLook(m_simulationAction, m_simulationButton, true,
            NormalRule("titlebar_btn_simulation_on.png") + ShortHoverRule("titlebar_btn_simulation_on.png"));
}

void TRTitleBar::ShowAnimationMode()
{
    SetLook(m_animationAction, m_animationButton, true,
            NormalRule("titlebar_btn_animation_on.png") + ShortHoverRule("titlebar_btn_animation_on.png"));
    SetLook(m_simulationAction, m_simulationButton, false,
            NormalRule("titlebar_btn_simulation_none.png") + ShortHoverRule("titlebar_btn_simulation_over.png"));
}

void TRTitleBar::UpdateCornerHover(const QPoint& globalPosition, bool pressed)
{
    // Done before the maximised test, so a corner found earlier is dropped on that path as well.
    m_corners.Forget();
    if (m_pFrame->IsMaximized()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    m_corners.Locate(m_pFrame->geometry(), globalPosition);
    m_corners.ShowCursor(*this, pressed);
}

// The press point is in the bar's coordinates and the geometry is the frame's before any drag;
// mouseMoveEvent needs both. The base handler, which would ignore the event and let it pass on to
// the parent, is not called.
void TRTitleBar::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position().toPoint();
    m_pressFrameGeometry = m_pFrame->geometry();
    UpdateCornerHover(event->globalPosition().toPoint(), event->buttons().testFlag(Qt::LeftButton));
}

void TRTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the
// recorded press stays that of the first click. The button is not checked: a double click with any
// of them switches the frame.
void TRTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_pFrame->IsMaximized())
        m_pFrame->ShowRestore();
    else
        m_pFrame->ShowMax();
}

// A held left button resizes if the press found a corner, otherwise it moves the frame; without
// it, only the hover cursor is updated. For a move, take a press at (100, 10) in a bar lying 2
// pixels inside the frame: mapTo gives (102, 12), and a pointer at (500, 300) puts the frame at
// (398, 288).
void TRTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_pFrame->IsMaximized())
        return;
    const bool leftHeld = event->buttons().testFlag(Qt::LeftButton);
    if (leftHeld && m_corners.IsResizing()) {
        // The width passed is the one saved at the press, not the current one, which changes as
        // the drag goes on.
        m_corners.Drag(*m_pFrame, event->position().toPoint() - m_pressPos, m_pressFrameGeometry.width());
    } else if (leftHeld) {
        // The bar lies inside the frame's border: the frame keeps the
        // pressed point under the pointer instead of jumping by the border.
        m_pFrame->move(event->globalPosition().toPoint() - mapTo(m_pFrame, m_pressPos));
    } else {
        UpdateCornerHover(event->globalPosition().toPoint(), false);
    }
    // Read after the branches, so the progress windows get the frame's new position; it also runs
    // on a plain hover.
    MoveProgressWindowsTo(m_pFrame->geometry().topLeft());
}

void TRTitleBar::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    unsetCursor();
    setCursor(Qt::ArrowCursor);
}

// Puts the arrow back in case a corner cursor was showing; m_corners itself is left as it is.
void TRTitleBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    unsetCursor();
    setCursor(Qt::ArrowCursor);
}

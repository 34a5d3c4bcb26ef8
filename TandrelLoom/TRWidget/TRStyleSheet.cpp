/*
 * Builds the style sheet text of the application from a fixed table of rule groups. Each group
 * pairs a rule template holding numbered markers with the fonts, colours and paths that fill them.
 * ApplicationSheet walks the table from first to last, has Fill put the arguments into one group
 * at a time, and joins the results into one string. Two orders matter: that of the groups, because
 * later rules win in the cascade, and that of the arguments, because they are matched to markers
 * by position. Nothing here installs the sheet; the caller receives plain text.
 */
#include "TRWidget/TRStyleSheet.h"

#include "TRWidget/TRPalette.h"

#include <array>

namespace Tandrel {

namespace {

// A run of rules and the texts that fill its markers, kept side by side because a change to one
// often needs a change to the other. Marker numbers are local to the group: %1 is the window
// colour in the first group and a font in the tab group. A rule moved to another group therefore
// needs its markers renumbered and its arguments carried along. Selectors with a # bind to the
// object names of widgets, so a renamed widget stops matching without any error; a spelling such
// as frame_Outter has to agree letter for letter on both sides.
struct SheetGroup {
    // Adjacent literals, joined by the compiler into one null-terminated text with nothing between
    // them; the closing brace is what ends a rule. A brace left open would draw the rules after
    // it, even those of the next group, into the same block. The text is read as Latin-1, so a
    // character saved as several bytes would come out as several characters. A percent sign
    // followed by a digit is taken as a marker of up to two digits, so %1 with a literal 0 right
    // behind it would be read as %10.
    const char* rules;
    // The first entry fills %1, the second %2 and so on, whatever order the markers have in the
    // text. An entry may be any text that fits its place: the menu group passes a font, colours
    // and, as %5, the path of the separator picture. One value may stand under several numbers:
    // the tab group lists kBlackEdge as %8, %12 and %13, so one of these edges can get another
    // colour without touching the others. An entry inserted in the middle shifts the meaning of
    // the markers behind it, while one added at the end leaves them alone.
    QStringList arguments;
};

// Rules stand in cascade order: later rules win over earlier ones of equal
// weight. The tab characters inside four declarations are part of the text.
const std::array<SheetGroup, 23>& ApplicationGroups()
{
    // Weight counts before position. A selector with an object name outweighs one without, so
    // QFrame#frame_Outter QPushButton beats QPushButton wherever the two stand; it gives only a
    // border-image, and the border width, font and colour still come from the plain rule. Position
    // decides between equals: QPushButton:hover and QPushButton:pressed weigh the same, and a
    // button held down under the pointer matches both, so the pressed rule has to come second for
    // its picture to show. The states of the push buttons are therefore written in the order
    // plain, hover, pressed.
    static const std::array<SheetGroup, 23> groups{{
        // Main windows and splitters
        {
            "QMainWindow {background: %1;}"
            "QMainWindow#dummyWin1, QMainWindow#dummyWin2 {border-left: 1px; border-top: 1px; border-right: 1px; border-bottom: 0px; border-style: solid; border-color: %2;}"
            "QMainWindow::separator {background: transparent;}"
            "QMainWindow::separator:horizontal {background: transparent;}"
            "QMainWindow::separator:vertical {background: transparent;}"
            "QSplitter::handle {background: %1;}",
            {TRPalette::kWindow, TRPalette::kOutline}},
        // Group box in the outer frame
        {
            "QFrame#frame_Outter QGroupBox#groupBox {background: %1; border: 1px solid; border-color: %2; border-bottom-color: %3; border-right-color: %3;}",
            {TRPalette::kWindow, TRPalette::kOutline, TRPalette::kRaisedLight}},
        // Tab bars and tab pages
        {
            "QTabBar::tab {font: %1; color: %2; height: 20px; background: transparent; padding: 1px 10px 1px 10px;border-top: 2px solid transparent; border-bottom: 1px solid transparent;border-left: 2px solid transparent; border-right: 1px solid transparent;}"
            "QTabBar::tab:selected, QTabBar::tab:hover {color: %3; background: %6;border-top: 2px solid %7; border-bottom: 1px solid transparent; border-left: 2px solid %9; border-right: 1px solid %8;}"
            "QTabBar QToolButton::right-arrow {border-image: url(:TandrelLoom/Resources/Property/obj_tab_arrow_left_none.png) 1; border-width: 1px;}"
            "QTabBar QToolButton::left-arrow {border-image: url(:TandrelLoom/Resources/Property/obj_tab_arrow_right_none.png) 1; border-width: 1px;}"
            "QTabBar QToolButton::right-arrow:hover {border-image: url(:TandrelLoom/Resources/Property/obj_tab_arrow_left_over.png) 1;}"
            "QTabBar QToolButton::left-arrow:hover {border-image: url(:TandrelLoom/Resources/Property/obj_tab_arrow_right_over.png) 1;}"
            "QTabBar::tear {image: url(null);}"
            "QTabWidget#tabWidgetSelection QTabBar::tab, QTabWidget#tabWidget_2 QTabBar::tab, QTabWidget#avatarEditor QTabBar::tab {height: 15px; background: %10; border-top: 2px solid %11; border-bottom: 1px solid %12;border-left: 1px solid %13; border-right: 0px;}"
            "QTabWidget#tabWidgetSelection QTabBar::tab:selected, QTabWidget#tabWidgetSelection QTabBar::tab:hover, QTabWidget#tabWidget_2 QTabBar::tab:selected, QTabWidget#tabWidget_2 QTabBar::tab:hover,QTabWidget#avatarEditor QTabBar::tab:selected, QTabWidget#avatarEditor QTabBar::tab:hover {background: %14; border-top: 2px solid %15; border-bottom: 1px solid %16; border-left: 1px solid %17; border-right: 0px;}"
            "QTabWidget#tabWidget {background: %4; border: none;}"
            "QTabWidget#tabWidget_2 {background: %5; border: none;}"
            "QWidget#tab_3, QWidget#tab_4 {background: %4; border-top: 0px; border-left: 1px solid %18; border-bottom: 1px solid %19; border-right: 0px;}"
            "QWidget#tab, QWidget#tab_2 {background: %5; border: none;}"
            "QFrame#ObjectFrame {background: %5;border-top: 0px; border-left: 1px; border-right: 1px; border-bottom: 1px; border-style: solid; border-color: %20;}"
            "QTabWidget#tabWidgetSelection {background: transparent; border: none;}"
            "QWidget#tabScene, QWidget#tabFabric, QWidget#tabArrangementPoint, QWidget#tabArrangementBV, QWidget#tabMeasure {background: transparent; border: none;}"
            "QWidget#avatarStyle, QWidget#avatarSize {background: %5; border: none;}",
            {TRPalette::kFontNormal, TRPalette::kDimmedText, TRPalette::kBrightText, TRPalette::kWindow, TRPalette::kPanel, TRPalette::kTabSelectedBackground, TRPalette::kTabSelectedTopEdge, TRPalette::kBlackEdge, TRPalette::kTabSelectedLeftEdge, TRPalette::kSmallTabBackground, TRPalette::kSmallTabTopEdge, TRPalette::kBlackEdge, TRPalette::kBlackEdge, TRPalette::kSmallTabSelectedBackground, TRPalette::kSmallTabSelectedTopEdge, TRPalette::kPanel, TRPalette::kSmallTabEdge, TRPalette::kOutline, TRPalette::kRaisedLight, TRPalette::kOutline}},
        // Dialogs
        {
            "QDialog {background-color: %1; border: 1px solid %2;}"
            "QDialogButtonBox {dialogbuttonbox-buttons-have-icons: 0;}"
            "QDialogButtonBox QWidget {icon-size: 16px;}",
            {TRPalette::kDialog, TRPalette::kOutline}},
        // Menu bar and menus
        {
            "QMenuBar {background: transparent; spacing: 0px; font: %1; color: %2;}"
            "QMenuBar::item {background: transparent;  padding-left: 6px; padding-right: 20px; padding-top: 7px;}"
            "QMenuBar::item:selected {background: transparent; color: %3;}"
            "QMenu {background: %4; font: %1; color: %2;}"
            "QMenu::item {padding: 2px 25px 2px 20px; height: 25px;}"
            "QMenu::item:selected {background:black; color: %3;}"
            "QMenu::item:disabled {background:%4 ; color: %6;}"
            "QMenu::separator {height: 2px; background-image: url(%5); background-repeat: repeat-x; border: none; margin-left: 10px; margin-right: 5px;}"
            "QMenu::indicator {width: 20px; height: 20px;}",
            {TRPalette::kFontLarge, TRPalette::kBrightText, TRPalette::kMenuHighlight, TRPalette::kWindow, QStringLiteral(":TandrelLoom/Resources/Common/img_line.png"), TRPalette::kLabelText}},
        // Push buttons
        {
            "QPushButton {border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_none.png) 5; border-width: 5px; font: %1; color: %2;}"
            "QPushButton:hover {border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_over.png) 5;}"
            "QPushButton:pressed {border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_press.png) 5;}"
            "QPushButton#InitBtn {width: 200px;}"
            "QFrame#frame_Outter QPushButton {border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn2_bg_none.png) 5;}"
            "QFrame#frame_Outter QPushButton:hover {border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn2_bg_over.png) 5;}"
            "QFrame#frame_Outter QPushButton:pressed {border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn2_bg_press.png) 5;}",
            {TRPalette::kFontBold, TRPalette::kButtonText}},
        // Tool buttons
        {
            "QToolButton {border: 0px;}"
            "QToolButton[popupMode=\"0\"]::menu-indicator {image: url(null);}"
            "QToolButton[popupMode=\"2\"]::menu-indicator {image: url(null);}",
            {}},
        // Labels
        {
            "QLabel {font: %1; color: %2;}"
            "QLabel:disabled {color: %4;}"
            "QFrame QLabel {background: transparent; color: %2; border: 0px;}"
            "QFrame#frame_Outter QLabel {background: transparent; color: %3; border: 0px;}",
            {TRPalette::kFontNormal, TRPalette::kLabelText, TRPalette::kBrightText, TRPalette::kDimmedText}},
        // Line edits
        {
            "QLineEdit {background: %1; font: %2; color: %3; border: 1px solid;border-left-color: %5; border-top-color: %5; border-right-color: %6; border-bottom-color: %6;}"
            "QLineEdit[readOnly=\"true\"] {background: %4; border: none;  border-color: none; color: %7;}",
            {TRPalette::kField, TRPalette::kFontNormal, TRPalette::kBrightText, TRPalette::kRaisedLight, TRPalette::kSunkenDark, TRPalette::kSunkenLight, TRPalette::kDimmedText}},
        // Combo boxes
        {
            "QComboBox {background: %1; font: %2; color: %3; min-height: 17px; border: 1px solid;border-left-color: %4; border-top-color: %4; border-right-color: %5; border-bottom-color: %5;}"
            "QComboBox::down-arrow {image : url(:TandrelLoom/Resources/Common/btn_dropbox_none.png);}"
            "QComboBox::down-arrow:hover {image : url(:TandrelLoom/Resources/Common/btn_dropbox_over.png);}"
            "QComboBox::drop-down {subcontrol-origin: padding; subcontrol-position: top right;width: 15px; border-left : 1px solid darkgray; padding-top: 1px;}",
            {TRPalette::kField, TRPalette::kFontNormal, TRPalette::kBrightText, TRPalette::kSunkenDark, TRPalette::kSunkenLight}},
        // Radio buttons
        {
            "QRadioButton {spacing: 5px;}"
            "QRadioButton::indicator {}"
            "QRadioButton::indicator::unchecked {image: url(:TandrelLoom/Resources/Common/btn_radio_off.png);}"
            "QRadioButton::indicator::checked {image: url(:TandrelLoom/Resources/Common/btn_radio_on.png);}"
            "QRadioButton:disabled {color: %1;}"
            "QRadioButton::indicator::unchecked:disabled {image: url(:TandrelLoom/Resources/Common/btn_radio_deact_off.png);}"
            "QRadioButton::indicator::checked:disabled {image: url(:TandrelLoom/Resources/Common/btn_radio_deact_on.png);}",
            {TRPalette::kDimmedText}},
        // Spin boxes
        {
            "QSpinBox, QDoubleSpinBox {background: %1; font: %2; color: %3; border:1px solid;border-left-color: %4; border-top-color: %4; border-right-color: %5; border-bottom-color: %5; min-height: 20px;}"
            "QSpinBox:disabled, QDoubleSpinBox:disabled {background: %6; color: %7;}"
            "QSpinBox::up-button, QDoubleSpinBox::up-button {subcontrol-origin: border; subcontrol-position: top right;width: 11px; border-image: url(:TandrelLoom/Resources/Common/btn_spin_plus_bg_none.png) 1; border-width: 1px;}"
            "QSpinBox::up-button:pressed, QDoubleSpinBox::up-button:pressed {border-image: url(:TandrelLoom/Resources/Common/btn_spin_plus_bg_on.png) 1;}"
            "QSpinBox::up-button:disabled, QDoubleSpinBox::up-button:disabled {border-image: url(:TandrelLoom/Resources/Common/btn_spin_plus_bg_disable.png) 1;}"
            "QSpinBox::up-arrow, QDoubleSpinBox::up-arrow {width: 7px;\theight: 7px; image: url(:TandrelLoom/Resources/Common/btn_spin_plus_none.png);}"
            "QSpinBox::up-arrow:hover, QDoubleSpinBox::up-arrow:hover {image: url(:TandrelLoom/Resources/Common/btn_spin_plus_over.png);}"
            "QSpinBox::up-arrow:disabled, QDoubleSpinBox::up-arrow:disabled {image: url(:TandrelLoom/Resources/Common/btn_spin_plus_none.png);}"
            "QSpinBox::down-button, QDoubleSpinBox::down-button {subcontrol-origin: border; subcontrol-position: bottom right;width: 11px; border-image: url(:TandrelLoom/Resources/Common/btn_spin_minus_bg_none.png) 1;\tborder-width: 1px;}"
            "QSpinBox::down-button:pressed, QDoubleSpinBox::down-button:pressed {border-image: url(:TandrelLoom/Resources/Common/btn_spin_minus_bg_on.png) 1;}"
            "QSpinBox::down-button:disabled, QDoubleSpinBox::down-button:disabled {border-image: url(:TandrelLoom/Resources/Common/btn_spin_minus_bg_disable.png) 1;}"
            "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow {width: 7px; height: 7px; image: url(:TandrelLoom/Resources/Common/btn_spin_minus_none.png);}"
            "QSpinBox::down-arrow:hover, QDoubleSpinBox::down-arrow:hover {image: url(:TandrelLoom/Resources/Common/btn_spin_minus_over.png);}"
            "QSpinBox::down-arrow:disabled, QDoubleSpinBox::down-arrow:disabled {image: url(:TandrelLoom/Resources/Common/btn_spin_minus_none.png);}",
            {TRPalette::kField, TRPalette::kFontNormal, TRPalette::kBrightText, TRPalette::kSunkenDark, TRPalette::kSunkenLight, TRPalette::kRaisedLight, TRPalette::kDimmedText}},
        // Size grip
        {
            "QSizeGrip {background: transparent;}",
            {}},
        // Scroll bars
        {
            "QScrollBar:horizontal {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_horizontal_back.png) 1; border: 1px transparent; height: 12px; margin: -3px 12px -3px 12px;}"
            "QScrollBar:vertical {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_vertical_back.png) 1; border: 1px transparent; width: 12px; margin: 12px -3px 12px -3px;}"
            "QScrollBar::handle:horizontal {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_horizontal_none.png) 2; border: 2px inset transparent;min-width: 10px; image:url(:TandrelLoom/Resources/Common/scroll_img_handle_horizontal_none.png);}"
            "QScrollBar::handle:vertical {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_vertical_none.png) 2; border: 2px inset transparent;min-height: 10px; image:url(:TandrelLoom/Resources/Common/scroll_img_handle_none.png);}"
            "QScrollBar::handle:horizontal:hover {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_horizontal_over.png) 2;image:url(:TandrelLoom/Resources/Common/scroll_img_handle_horizontal_over.png);}"
            "QScrollBar::handle:vertical:hover {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_vertical_over.png) 2;image:url(:TandrelLoom/Resources/Common/scroll_img_handle_over.png);}"
            "QScrollBar::add-line:horizontal {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_horizontal_none.png) 2; border: 2px inset transparent;width: 10px; height: 10px; subcontrol-position: right; subcontrol-origin: margin;}"
            "QScrollBar::add-line:vertical {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_vertical_none.png) 2; border: 2px inset transparent;width: 10px; height: 10px; subcontrol-position: bottom; subcontrol-origin: margin;}"
            "QScrollBar::sub-line:horizontal {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_horizontal_none.png) 2; border: 2px inset transparent;width: 10px; height: 10px; subcontrol-position: left; subcontrol-origin: margin;}"
            "QScrollBar::sub-line:vertical {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_vertical_none.png) 2; border: 2px inset transparent;width: 10px; height: 10px; subcontrol-position: top; subcontrol-origin: margin;}"
            "QScrollBar::add-line:horizontal:hover {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_horizontal_over.png) 2;subcontrol-position: right; subcontrol-origin: margin;}"
            "QScrollBar::add-line:vertical:hover {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_vertical_over.png) 2;subcontrol-position: bottom; subcontrol-origin: margin;}"
            "QScrollBar::sub-line:horizontal:hover {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_horizontal_over.png) 2;subcontrol-position: left; subcontrol-origin: margin;}"
            "QScrollBar::sub-line:vertical:hover {border-image: url(:TandrelLoom/Resources/Common/scroll_img_bg_vertical_over.png) 2;subcontrol-position: top; subcontrol-origin: margin;}"
            "QScrollBar:left-arrow:horizontal {image:url(:TandrelLoom/Resources/Common/scroll_img_left_none.png);}"
            "QScrollBar::left-arrow:horizontal:hover {image:url(:TandrelLoom/Resources/Common/scroll_img_left_over.png);}"
            "QScrollBar::up-arrow:vertical {image:url(:TandrelLoom/Resources/Common/scroll_img_up_none.png);}"
            "QScrollBar::up-arrow:vertical:hover {image:url(:TandrelLoom/Resources/Common/scroll_img_up_over.png);}"
            "QScrollBar::right-arrow:horizontal {image:url(:TandrelLoom/Resources/Common/scroll_img_right_none.png);}"
            "QScrollBar::right-arrow:horizontal:hover {image:url(:TandrelLoom/Resources/Common/scroll_img_right_over.png);}"
            "QScrollBar::down-arrow:vertical {image:url(:TandrelLoom/Resources/Common/scroll_img_down_none.png);}"
            "QScrollBar::down-arrow:vertical:hover {image:url(:TandrelLoom/Resources/Common/scroll_img_down_over.png);}"
            "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal {background: none;}"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {background: none;}",
            {}},
        // Sliders
        {
            "QSlider::groove:horizontal {height: 4px; background: transparent;}"
            "QSlider::handle:horizontal {margin: -5px 0; image:url(:TandrelLoom/Resources/Common/img_control_horizontal_point.png);}"
            "QSlider::add-page:horizontal {border-image: url(:TandrelLoom/Resources/Common/img_control_horizontal_bar_bg.png) 1; border-width: 1px;}"
            "QSlider::sub-page:horizontal {border-image: url(:TandrelLoom/Resources/Common/img_control_horizontal_bar.png) 1; border-width: 1px;}"
            "QSlider::groove:vertical {width: 4px; background: transparent;}"
            "QSlider::handle:vertical {margin: 0px -5px; image:url(:TandrelLoom/Resources/Common/img_control_vertical_point.png);}"
            "QSlider::add-page:vertical {border-image: url(:TandrelLoom/Resources/Common/img_control_vertical_bar_bg.png) 1; border-width: 1px;}"
            "QSlider::sub-page:vertical {border-image: url(:TandrelLoom/Resources/Common/img_control_vertical_bar.png) 1; border-width: 1px;}",
            {}},
        // Check boxes
        {
            "QCheckBox::indicator:checked {image:url(:TandrelLoom/Resources/Common/btn_checkbox_on.png);}"
            "QCheckBox::indicator:unchecked {image:url(:TandrelLoom/Resources/Common/btn_checkbox_off.png);}"
            "QCheckBox::indicator:checked:disabled {image: url(:TandrelLoom/Resources/Common/btn_checkbox_on_deactivate.png);}"
            "QCheckBox::indicator:disabled:unchecked {image: url(:TandrelLoom/Resources/Common/btn_checkbox_off_deactivate.png);}"
            "QCheckBox:disabled {color : %1;}",
            {TRPalette::kDimmedText}},
        // Tree views
        {
            "QTreeView {background: %1; border: none; font: %2; color: %3;}"
            "QTreeView::branch {background-color: transparent;}"
            "QTreeView::branch:has-siblings:!adjoins-item {image: url(:TandrelLoom/Resources/Property/obj_img_tree_line.png); padding-right: 1px;}"
            "QTreeView::branch:has-siblings:adjoins-item {image: url(:TandrelLoom/Resources/Property/obj_img_tree_more.png); padding-left: 5px;}"
            "QTreeView::branch:!has-children:!has-siblings:adjoins-item {image: url(:TandrelLoom/Resources/Property/obj_img_tree_end.png); padding-left: 5px;}"
            "QTreeView::branch:closed:has-children:has-siblings {image: url(:TandrelLoom/Resources/Property/obj_img_tree_close2.png); padding-left: 0px;}"
            "QTreeView::branch:has-children:!has-siblings:closed {image: url(:TandrelLoom/Resources/Property/obj_img_tree_close.png);}"
            "QTreeView::branch:open:has-children:has-siblings {image: url(:TandrelLoom/Resources/Property/obj_img_tree_open.png); padding-left: 0px;}"
            "QTreeView::branch:open:has-children:!has-siblings {image: url(:TandrelLoom/Resources/Property/obj_img_tree_open.png);}"
            "QTreeView::item:hover, QTreeView::item:selected, QTreeView::branch:hover, QTreeView::branch:selected {background-color: %4; color: %5;}",
            {TRPalette::kPanel, TRPalette::kFontNormal, TRPalette::kLabelText, TRPalette::kTreeHighlight, TRPalette::kBrightText}},
        // Text buttons of the property pages
        {
            "QPushButton#btnOpen, QPushButton#btnSave {border-image: url(:TandrelLoom/Resources/Property/property_txtbtn_bg_none.png) 2;border-width: 2px; font: %1; color: %2;}"
            "QPushButton#btnOpen:hover, QPushButton#btnSave:hover {border-image: url(:TandrelLoom/Resources/Property/property_txtbtn_bg_over.png) 2;}"
            "QPushButton#btnOpen:pressed, QPushButton#btnSave:pressed {border-image: url(:TandrelLoom/Resources/Property/property_txtbtn_bg_press.png) 2;}",
            {TRPalette::kFontNormal, TRPalette::kLabelText}},
        // Object buttons of the docks and lists
        {
            "QPushButton#addButton, QPushButton#delButton, QPushButton#openButton2, QPushButton#saveButton2, QPushButton#fitButton, QPushButton#copyButton {border-image: url(:TandrelLoom/Resources/Property/obj_txtbtn_bg_none.png) 2;\tborder-width: 2px; font: %1; color: %2;}"
            "QPushButton#addButton:hover, QPushButton#delButton:hover, QPushButton#openButton2:hover, QPushButton#saveButton2:hover, QPushButton#fitButton:hover, QPushButton#copyButton:hover {border-image: url(:TandrelLoom/Resources/Property/obj_txtbtn_bg_over.png) 2;}"
            "QPushButton#addButton:pressed, QPushButton#delButton:pressed, QPushButton#openButton2:pressed, QPushButton#saveButton2:pressed, QPushButton#fitButton:pressed, QPushButton#copyButton:pressed {border-image: url(:TandrelLoom/Resources/Property/obj_txtbtn_bg_press.png) 2;}"
            "QPushButton#copyButton:disabled {border-image: url(:TandrelLoom/Resources/Property/obj_txtbtn_bg_deact.png) 2; color: %3;}",
            {TRPalette::kFontNormal, TRPalette::kLabelText, TRPalette::kDimmedText}},
        // Favourites buttons of the library browser
        {
            "QPushButton#FinderButtonRefresh, QPushButton#FinderButtonAdd, QPushButton#FinderButtonRename, QPushButton#FinderButtonDelete {border: none; border-image: none; background-repeat: none; background-position: top left;}"
            "QPushButton#FinderButtonRefresh {background-image: url(:TandrelLoom/Resources/Property/property_btn_refresh_none.png);}"
            "QPushButton#FinderButtonRefresh:hover {background-image: url(:TandrelLoom/Resources/Property/property_btn_refresh_on.png);}"
            "QPushButton#FinderButtonRefresh:pressed {background-image: url(:TandrelLoom/Resources/Property/property_btn_refresh_over.png);}"
            "QPushButton#FinderButtonAdd {background-image: url(:TandrelLoom/Resources/Property/property_btn_add_none.png);}"
            "QPushButton#FinderButtonAdd:hover {background-image: url(:TandrelLoom/Resources/Property/property_btn_add_on.png);}"
            "QPushButton#FinderButtonAdd:pressed {background-image: url(:TandrelLoom/Resources/Property/property_btn_add_over.png);}"
            "QPushButton#FinderButtonRename {background-image: url(:TandrelLoom/Resources/Property/property__btn_rename_none.png);}"
            "QPushButton#FinderButtonRename:hover {background-image: url(:TandrelLoom/Resources/Property/property__btn_rename_on.png);}"
            "QPushButton#FinderButtonRename:pressed {background-image: url(:TandrelLoom/Resources/Property/property__btn_rename_over.png);}"
            "QPushButton#FinderButtonDelete {background-image: url(:TandrelLoom/Resources/Property/property_btn_del_none.png);}"
            "QPushButton#FinderButtonDelete:hover {background-image: url(:TandrelLoom/Resources/Property/property_btn_del_on.png);}"
            "QPushButton#FinderButtonDelete:pressed {background-image: url(:TandrelLoom/Resources/Property/property_btn_del_over.png);}",
            {}},
        // Animation editor tool bars
        {
            "QToolBar#m_pRightTool {border-image: url(:TandrelLoom/Resources/Animation/ani_img_titlebar_bg.png) 2; border-width: 2px;}"
            "QToolBar#m_pLeftTool {border-image: url(:TandrelLoom/Resources/Animation/ani_img_titlebar_bg.png) 2; border-width: 2px;}"
            "QToolBar#m_pRightTool::separator {image: url(:TandrelLoom/Resources/Animation/ani_img_separate.png); margin-left: 20px; margin-right: 20px;}"
            "QToolBar#m_pRightTool QWidget {background: transparent;}"
            "QToolBar#m_pRightTool QToolButton {border-image: none; background-color: transparent; margin-top: 2px; margin-bottom: 2px;}"
            "QToolBar#m_pRightTool QToolButton[popupMode=\"2\"]::menu-indicator {image: url(null);}"
            "QToolBar#m_pRightTool QComboBox {background: %1; color: %2; min-width: 65px; padding: 1px 0px 0px 5px; margin-left: 10px; margin-right: 18px;}"
            "QToolBar#m_pRightTool QDoubleSpinBox {background: %1; color: %2; min-width: 60px; min-height: 18px;}"
            "QToolBar#m_pRightTool QLabel {color: %2; border: 0px;}"
            "QToolBar#m_pRightTool QLabel#zoomIn, QToolBar#m_pRightTool QLabel#zoomOut {margin-left: 10px; margin-right: 10px;}"
            "QToolBar#m_pLeftTool QLabel {font: %3; color: %4; padding-top: 15px; padding-left: 22px;}",
            {TRPalette::kField, TRPalette::kBrightText, TRPalette::kFontTitle, TRPalette::kTitleText}},
        // Main title bar
        {
            "QFrame#TitleBarFrame {border-image: url(:TandrelLoom/Resources/TitleBar/titlebar_img_bg.png) 5; border-width: 5px;}"
            "QFrame#TitleBarFrame QWidget {icon-size: 20px;}"
            "QFrame#TitleBarFrame QLabel {background-clip: margin; background-origin: content; margin: 0px 0px 0px 0px;}"
            "QFrame#TitleBarFrame QLabel#VersionLabel {margin: 0px 13px 0px 0px; font: %1; color: %2;}"
            "QFrame#TitleBarFrame QLabel#VersionTitleLabel {margin: 0px 0px 0px 13px; font: %3; color: %4;}"
            "QFrame#TitleBarFrame QToolButton {background-clip: margin; background-origin: margin; margin-top: 7px; padding: 0px; border: none;}"
            "QFrame#TitleBarFrame QToolButton#SaveButton {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_save_none.png);background-repeat: none; padding-left: 10px;}"
            "QFrame#TitleBarFrame QToolButton#SaveButton:hover {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_save_over.png);}"
            "QFrame#TitleBarFrame QToolButton#OpenButton {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_open_none.png);background-repeat: none;}"
            "QFrame#TitleBarFrame QToolButton#OpenButton:hover {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_open_over.png);}"
            "QFrame#TitleBarFrame QToolButton#UndoButton {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_undo_none.png);background-repeat: none;}"
            "QFrame#TitleBarFrame QToolButton#UndoButton:hover {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_undo_over.png);}"
            "QFrame#TitleBarFrame QToolButton#RedoButton {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_redo_none.png);background-repeat: none;}"
            "QFrame#TitleBarFrame QToolButton#RedoButton:hover {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_redo_over.png);}"
            "QFrame#TitleBarFrame QToolButton#MinButton {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_win_small_none.png);background-repeat: none; background-position: bottom;}"
            "QFrame#TitleBarFrame QToolButton#MinButton:hover {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_win_small_over.png);}"
            "QFrame#TitleBarFrame QToolButton#CloseButton {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_win_close_none.png);background-repeat: none; background-position: bottom;}"
            "QFrame#TitleBarFrame QToolButton#CloseButton:hover {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_win_close_over.png);}"
            "QFrame#TitleBarFrame QToolButton#NoticeButton {padding-right: 10px;\tbackground-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_notice_none.png);background-repeat: none; background-position: bottom;}"
            "QFrame#TitleBarFrame QToolButton#NoticeButton:hover {background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_notice_over.png);}",
            {TRPalette::kFontNormal, TRPalette::kBrightText, TRPalette::kFontBold, TRPalette::kLabelText}},
        // The kit's value rows, chosen by their look properties: the panel
        // behind a row, the fields as built, focused (sunken) and after the
        // focus left (idle), and the spin slider's bar at rest. They stand
        // last so that they win over the general rules of equal weight. The
        // panel and the field looks reach only the fields and the spin boxes'
        // own text fields: a rule ending in "*" is matched against every
        // widget of a page, ancestors and all, and the labels and containers
        // already show the panel through.
        {
            "QFrame[kitRowFrame=\"true\"], [kitRowFrame=\"true\"] QAbstractSpinBox, [kitRowFrame=\"true\"] QLineEdit {background-color: %1; border: none;}"
            "QFrame[kitRealFrame=\"true\"], [kitRealFrame=\"true\"] QLineEdit {background: %1;}"
            "QAbstractSpinBox[kitField=\"rest\"], QAbstractSpinBox[kitField=\"rest\"] QLineEdit {border-color: transparent;}"
            "QDoubleSpinBox[kitField=\"sunken\"] {background-color: %2;border-left-color: %3; border-top-color: %3; border-right-color: %4; border-bottom-color: %4;}"
            "QSpinBox[kitField=\"sunken\"], QSpinBox[kitField=\"sunken\"] QLineEdit, QLineEdit[kitField=\"sunken\"] {background-color: %2;border-left-color: %3; border-top-color: %3; border-right-color: %4; border-bottom-color: %4;}"
            "QAbstractSpinBox[kitField=\"idle\"], QLineEdit[kitField=\"idle\"] {background-color: transparent; border-color: transparent;}"
            "QSlider[kitSlider=\"resting\"]::sub-page:horizontal {border-image: url(:TandrelLoom/Resources/Common/img_control_horizontal_bar_2.png) 1; border-width: 1px;}"
            "QSlider[kitSlider=\"resting\"]::sub-page:vertical {border-image: url(:TandrelLoom/Resources/Common/img_control_vertical_bar_2.png) 1; border-width: 1px;}",
            {TRPalette::kPanel, TRPalette::kField, TRPalette::kSunkenDark, TRPalette::kSunkenLight}},
    }};
    // Built once, on the first call, and alive until the program ends, so the reference stays
    // valid. The count 23 stands both in the return type and in the declaration: a group too many
    // does not compile, but a group too few does, and leaves a last entry with a null rules
    // pointer. Order matters inside the last group as well: a sunken QSpinBox in a kitRowFrame row
    // matches the row rule and the sunken rule, each weighing one type and one attribute, and
    // takes its background from the sunken rule because that one stands later.
    return groups;
}

}  // namespace

// Replaces the numbered markers of a template by the arguments, one argument per pass. Each pass
// of QString::arg looks for the lowest marker number still in the text and replaces it at every
// place where it occurs, so one argument can serve many rules. The match goes by rank and not by
// the number itself: markers %1 and %3 with two arguments would be filled as if they read %1 and
// %2. Numbering from 1 without gaps, as the groups above have it, keeps marker number and list
// position the same.
QString TRStyleSheet::Fill(const QString& sheetTemplate, const QStringList& arguments)
{
    // Works on a copy, since arg returns a new string and each pass has to start from the result
    // of the one before. With an empty argument list the loop does not run and the template comes
    // back as it was; the groups without markers, such as the scroll bars and the sliders, take
    // this way. Qt shares the characters between copies until one of them changes, so the copy
    // itself costs little, and the caller's template is left untouched.
    QString text = sheetTemplate;
    // Traced with the line edit group: the first pass puts kField for %1, the second kFontNormal
    // for %2, the third kBrightText for %3. The text then shows %5 before %4, but the lowest
    // number goes first, so the fourth argument, kRaisedLight, lands in the read-only background.
    // A width of 0 adds no padding, which leaves the fill character without effect. Because the
    // passes follow one another, text just inserted is searched again; an argument must not itself
    // contain a percent sign with a digit, or a later argument could be put inside it.
    for (const QString& argument : arguments)
        text = text.arg(argument, 0, QLatin1Char(' '));
    // With as many arguments as marker numbers no marker is left, and this holds for each group of
    // the table: the tab group, with the longest list, has %1 to %20 and twenty arguments. With
    // too few arguments the highest markers would stay in the text and reach the style sheet
    // parser as they are. With too many, arg finds nothing to replace, logs a warning and returns
    // the text unchanged. Neither case is reported to the caller, so markers and arguments have to
    // be counted against each other after a change.
    return text;
}

// Assembles the whole sheet anew on each call: the table is kept between calls but the joined text
// is not, so a caller that needs the text often does better to hold on to the result. Groups are
// taken in table order, and that order becomes the cascade order of the finished text. The result
// depends on the table alone, so repeated calls return equal text. A new group placed before
// another gives way to it at equal weight, which makes its place in the table part of its meaning.
QString TRStyleSheet::ApplicationSheet()
{
    // Groups are joined without a separator: the text of each ends in a closing brace and the next
    // begins with a selector, so the parser sees one continuous sheet. A group made of
    // declarations alone, or one that ends in the middle of a rule, would not fit this joining.
    // The string starts empty, so nothing precedes the main window rules, and these give way to
    // later rules of equal weight for the same widget.
    QString sheet;
    // Each group is filled before it is appended, and not the joined text at the end, because the
    // numbers begin again at %1 in the next group. On joined text the very first argument,
    // kWindow, would replace %1 everywhere and so end up in the font declaration of the tab bars.
    // The loop variable is a reference into the static table, which spares a copy of the argument
    // list for each group. fromLatin1 reads the rules up to the terminating null and maps each
    // byte to one character.
    for (const SheetGroup& group : ApplicationGroups())
        sheet += Fill(QString::fromLatin1(group.rules), group.arguments);
    // The rules for the kit's value rows come out last, after the general ones for spin boxes,
    // line edits and sliders. Text that a caller appends behind them would stand later still and
    // win at equal weight. The resting slider rule has one attribute more than the plain sub-page
    // rule and outweighs it; a look without a rule of its own, such as the "editing" set by
    // TRSpinSliderLook, leaves the plain picture showing. Attribute selectors are evaluated when a
    // widget is polished, so a property changed afterwards shows only once the widget is polished
    // again.
    return sheet;
}

}  // namespace Tandrel

#include "Dialog/DialogAbout.h"

#include "TRWidget/TitleBar.h"

namespace Tandrel {

DialogAbout::DialogAbout(QWidget* parent, const QString& productName, const QString& text) : TRDialog(parent)
{
    setupUi(this);
    // The bar keeps the form's short title; the window names the product.
    m_titleBar = InstallTitleBar(windowTitle());
    label->setText(text);
    setWindowTitle(tr("About ") + productName);
    setStyleSheet(QStringLiteral("QWidget#widget_about {border-image : url(:TandrelLoom/Resources/Popup/about.png) 1; "
                                 "border-width: 1px;}"));
    connect(oKButton, &QPushButton::clicked, this, &QWidget::close);
    InstallSpinBoxFilters();
}

DialogAbout::~DialogAbout() = default;

}  // namespace Tandrel

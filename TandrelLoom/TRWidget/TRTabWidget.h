#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QFrame;
class QHBoxLayout;
class QTabWidget;
class QVBoxLayout;

namespace Tandrel {

class Element;

// A flat tab widget of property pages that hands a new selection on to
// every page that shows one.
class TRTabWidget : public QWidget {
    Q_OBJECT

public:
    // A given page becomes the first tab, under the title.
    TRTabWidget(QWidget* page, const QString& title, QWidget* parent = nullptr);
    ~TRTabWidget() override;

    void UpdatePages(const std::vector<Element*>& selection);
    // Where a page is best made before it is added as a tab: made there, it
    // takes its style once instead of again when the tab takes it in.
    QWidget* PageParent() const;

    QVBoxLayout* baseLayout = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* frameLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
};

}  // namespace Tandrel

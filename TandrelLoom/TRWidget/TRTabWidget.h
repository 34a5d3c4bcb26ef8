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
    TRTabWidget(QWidget* page, const QString& title);
    ~TRTabWidget() override;

    void UpdatePages(const std::vector<Element*>& selection);

    QVBoxLayout* baseLayout = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* frameLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
};

}  // namespace Tandrel

#pragma once
// A property page as the rows meet it: a window holding a scroll area with
// a column of rows taller than the view, and a plain field after them that
// takes the focus when a row moves it on.

#include "KitTestSupport.h"

#include "TRWidget/TRStyleSheet.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

namespace Tandrel::KitTest {

class KitPage {
public:
    // The application's sheet goes on the window rather than on the
    // application, so that no other test sees it; the rows inherit it alike.
    KitPage()
    {
        window.setStyleSheet(TRStyleSheet::ApplicationSheet());
        window.resize(320, 240);
        auto* outer = new QVBoxLayout(&window);
        area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        outer->addWidget(area);
        auto* column = new QWidget;
        rows = new QVBoxLayout(column);
        area->setWidget(column);
    }

    // Adds the row (the page owns it) and returns it.
    template <typename Row>
    Row* Add(Row* row)
    {
        rows->addWidget(row);
        return row;
    }

    // Filler below the rows makes the page scroll; the plain field takes
    // the focus a row hands on.
    bool Show()
    {
        for (int i = 0; i < 12; ++i) {
            auto* filler = new QWidget;
            filler->setFixedHeight(40);
            rows->addWidget(filler);
        }
        next = new QLineEdit;
        rows->addWidget(next);
        if (!ShowActive(window))
            return false;
        return area->verticalScrollBar()->maximum() > 0;
    }

    int Scrolled() const { return area->verticalScrollBar()->value(); }

    QWidget window;
    QScrollArea* area = nullptr;
    QVBoxLayout* rows = nullptr;
    QLineEdit* next = nullptr;
};

}  // namespace Tandrel::KitTest

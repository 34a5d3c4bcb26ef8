#pragma once

#include "TRWidget/TRPropertyItem.h"

#include <QLabel>
#include <QString>
#include <QWidget>
#include <set>

namespace TandrelAppTest {

// The row of that caption the user sees on the page, else the first of them.
template <typename Row>
Row* PageRowOf(const QWidget& page, const QString& caption)
{
    Row* found = nullptr;
    for (Row* row : page.findChildren<Row*>()) {
        for (const QLabel* label : row->template findChildren<QLabel*>()) {
            if (label->text() != caption)
                continue;
            if (row->isVisibleTo(&page))
                return row;
            if (found == nullptr)
                found = row;
        }
    }
    return found;
}

// The row that holds the caption: a group's title or an editor's label.
inline Tandrel::TRPropertyItem* PageGroupOf(const QWidget& page, const QString& title)
{
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->text() != title)
            continue;
        for (QWidget* up = label->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* item = qobject_cast<Tandrel::TRPropertyItem*>(up))
                return item;
        }
    }
    return nullptr;
}

// Every caption of a row the user can see on the page now, groups' titles
// included; the check boxes' own "On" and "Off" are no captions.
inline std::set<QString> ShownPageCaptions(const QWidget& page)
{
    std::set<QString> shown;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&page) && !label->text().isEmpty() && label->text() != QLatin1String("On") &&
            label->text() != QLatin1String("Off"))
            shown.insert(label->text());
    }
    return shown;
}

}  // namespace TandrelAppTest

#pragma once

#include "TRColorSlider.h"

#include <QColor>
#include <QMetaObject>
#include <QWidget>
#include <array>
#include <vector>

class QGridLayout;
class QLabel;
class QSpinBox;

namespace Tandrel {

// What the RGB, HSV and CMYK slider groups share: one row per channel (a
// label, a strip, a spin box and a unit label), the group's colour, and the
// three slots that keep strips, spin boxes and colour in step. Each group
// reports the user's changes through its own signal.
class TRColorSliderGroup : public QWidget {
    Q_OBJECT

public:
    enum class Space { Rgb, Hsv, Cmyk };

    struct Row {
        const char* label;
        const char* sliderName;
        TRColorSlider::SliderType type;
        const char* spinName;
        int maximum;
        const char* unit;  // null for none
    };

    ~TRColorSliderGroup() override;

    void ConnectSignals();
    void DisconnectSignals();

    const QColor& GetColor() const { return m_color; }
    TRColorSlider* GetSlider(int row) const { return m_rows[std::size_t(row)].slider; }
    QSpinBox* GetSpinBox(int row) const { return m_rows[std::size_t(row)].spinBox; }
    int RowCount() const { return int(m_rows.size()); }

public slots:
    // A colour set elsewhere; emits nothing.
    void OnChangeColor(const QColor& colour);
    // A spin box of the group changed.
    void OnChangeValue(int value);
    // A strip of the group was picked.
    void OnChangeColorSlider(int value, Tandrel::TRColorSlider::SliderType type, bool pressed = false);

protected:
    TRColorSliderGroup(Space space, const std::vector<Row>& rows, QWidget* parent);

    // The group's own signal.
    virtual void ReportColor(const QColor& colour, bool pressed) = 0;

private:
    struct RowWidgets {
        QLabel* label = nullptr;
        TRColorSlider* slider = nullptr;
        QSpinBox* spinBox = nullptr;
        QLabel* unit = nullptr;
    };

    void SetChannel(int index, int value);
    bool IsPercentRow(int index) const;
    QColor ColorInSpace(const std::array<int, 4>& channels) const;
    QColor ColorFromChannels() const;
    QColor ColorFromSpinBoxes() const;

    const Space m_space;
    QColor m_color;
    std::vector<RowWidgets> m_rows;
    QGridLayout* m_layout = nullptr;
    std::vector<QMetaObject::Connection> m_connections;
};

}  // namespace Tandrel

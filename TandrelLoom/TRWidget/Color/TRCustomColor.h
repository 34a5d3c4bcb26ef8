#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace Tandrel {

class TRColorShow;

// Twenty custom colours of the colour dialog: a button copies the dialog's
// colour into the next cell, a click on a cell makes its colour the
// dialog's. The colours and the next cell survive restarts in the settings.
class TRCustomColor : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCellCount = 20;

    explicit TRCustomColor(QWidget* parent);
    TRCustomColor(QWidget* parent, const QColor& colour);
    ~TRCustomColor() override;

    int GetCurrentIndex() const { return m_currentIndex; }
    int GetChannelId() const { return m_cid; }
    const QColor& GetCurrentColor() const { return m_currentColor; }
    const QList<TRColorShow*>& GetCells() const { return m_cells; }
    QPushButton* GetButton() const { return m_button; }

public slots:
    void OnSetTRCustomColor();
    void OnChangedColorFromSpinBox(int a, int b, int c);
    void OnSetCID(int cid, int a, int b, int c);
    void OnChangedColorFromPicker(const QColor& colour, const int cid);
    void OnChangedColorFromLuminancePicker(const QColor& colour, const int cid);
    void OnChangedColorFromViewer(const QColor& colour, const int cid);
    void OnClickedColorShow(const QColor& colour, const int index);
    void OnChangedColorFromColorShow(const QColor& colour);

signals:
    // A cell was clicked: its colour and the current channel id.
    void ColorChanged(const QColor& colour, const int cid);

private:
    void Build();
    // Whether stored colours were found; the cells take them.
    bool LoadCustomColors();
    void LoadCurrentIndex();
    void SaveCustomColors() const;
    void SaveCurrentIndex() const;
    void TakeColor(const QColor& colour, int cid);

    int m_currentIndex = 0;
    int m_cid = 0;
    QColor m_currentColor;
    QPushButton* m_button = nullptr;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QList<TRColorShow*> m_cells;
};

}  // namespace Tandrel

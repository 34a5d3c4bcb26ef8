#pragma once

#include <QColor>
#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace Tandrel {

class TRColorLabel;
class TRColorShow;

// The colour dialog's channel view: the current colour's swatch over the
// patch of the colour the dialog opened with, six channel radio buttons,
// ten channel spin boxes (RGB, HSV, CMYK) and the six-digit colour code.
class TRColorPaletteColorView : public QWidget {
    Q_OBJECT

public:
    explicit TRColorPaletteColorView(QWidget* parent = nullptr);
    ~TRColorPaletteColorView() override;

    // Called once by the dialog.
    void SetInitialColor(const QColor& colour);

    const QColor& GetColor() const { return m_color; }
    int GetChannelId() const { return m_cid; }
    // The current colour's triple in the current channel id's order.
    std::array<int, 3> CurrentTriple() const;

    TRColorShow* m_swatch = nullptr;
    TRColorLabel* m_initialPatch = nullptr;
    QLineEdit* m_code = nullptr;

signals:
    void ValueChanged(int a, int x, int y);
    void RadioButtonChanged(int cid, int a, int x, int y);
    // Declared for the dialog's wiring; the view never emits it.
    void ColorChanged(const QColor& colour, int cid);

public slots:
    void OnChangedColorFromColorViewer(const QColor& colour);
    void OnChangedValue_RGB();
    void OnChangedValue_HSV();
    void OnChangedValue_CMYK();
    void OnChangedText_ColorCode(const QString& text);
    void OnChangedRadioButton(bool checked);
    void OnChangedColorFromPicker(const QColor& colour, int cid);
    void OnChangedColorFromLuminancePicker(const QColor& colour, int cid);
    void OnChangedColorFromCustomColor(const QColor& colour, int cid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Box { kRed, kGreen, kBlue, kHue, kSat, kVal, kCyan, kMagenta, kYellow, kBlack, kBoxCount };

    void Connect();
    void Disconnect();
    // Writes the channel values of the colour into the boxes and the code,
    // with the inputs disconnected.
    void Refresh();
    void RefreshDisconnected();
    void TakeColor(const QColor& colour, int cid);
    // After an edit of the boxes: refresh, show and report.
    void AfterEdit();

    QColor m_color;
    std::array<int, kBoxCount> m_values{};
    int m_cid = 0;
    bool m_editingCode = false;
    QString m_codeText;
    std::array<QSpinBox*, kBoxCount> m_boxes{};
    std::array<QRadioButton*, 6> m_radios{};
    std::vector<QLabel*> m_labels;
    QWidget* m_spacer = nullptr;
    QGridLayout* m_grid = nullptr;
    QGridLayout* m_innerGrid = nullptr;
    QHBoxLayout* m_codeBox = nullptr;
    std::vector<QMetaObject::Connection> m_inputs;
};

}  // namespace Tandrel

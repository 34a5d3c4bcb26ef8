#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QPushButton;

// The graphic options: shadow, shader, the anti-aliasing level and whether
// the dialog shows at start-up. OK stores them in "Graphic Option".
class DialogGraphicOption : public QDialog {
    Q_OBJECT

public:
    static constexpr int kSampleIndexCount = 6;  // off, 2, 4, 8, 16, 32 samples

    explicit DialogGraphicOption(QWidget* parent = nullptr);
    ~DialogGraphicOption() override;

    // Reads "Graphic Option" into the dialog's controls. Stores of version 1
    // are taken whole (a missing key reads off, 0); older ones key by key, with shadow on, shader on,
    // shown at start-up and index 2 for what they lack. An index outside
    // 0..5 becomes 0.
    void LoadSettings();

    bool IsViewShadow() const;
    bool IsUseShader() const;
    bool IsTurnOffOption() const;
    int GetSampleIndex() const;

public slots:
    void OnOk();

private:
    void SetSampleIndex(int index);

    QCheckBox* m_viewShadow = nullptr;
    QCheckBox* m_useShader = nullptr;
    QCheckBox* m_turnOffOption = nullptr;
    QButtonGroup* m_samples = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

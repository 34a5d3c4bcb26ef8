#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace Tandrel {

class ColorLabel;
class TRColorBar;

// The hue strip with a white and a black square beside it.
class TRColorBarContainer : public QWidget {
public:
    explicit TRColorBarContainer(QWidget* parent = nullptr);
    ~TRColorBarContainer() override;

    TRColorBar* m_bar = nullptr;
    ColorLabel* m_white = nullptr;
    ColorLabel* m_black = nullptr;

private:
    QHBoxLayout* m_barRow = nullptr;
    QVBoxLayout* m_squares = nullptr;
};

}  // namespace Tandrel

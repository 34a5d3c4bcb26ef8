#pragma once

#include <QWidget>

class QTabWidget;
class QVBoxLayout;

namespace Tandrel {

class TRColorSpectrum;

// The one-tab "COLOR PALETTE" frame around the colour spectrum.
class TRColorSpectrumContainer : public QWidget {
public:
    explicit TRColorSpectrumContainer(QWidget* parent = nullptr);
    ~TRColorSpectrumContainer() override;

    // The colour row connects to it and hands it its colour.
    TRColorSpectrum* m_colorSpectrum = nullptr;

private:
    QTabWidget* m_tabWidget = nullptr;
    QWidget* m_page = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
};

}  // namespace Tandrel

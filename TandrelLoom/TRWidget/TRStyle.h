#pragma once

#include <QImage>
#include <QProxyStyle>
#include <memory>

namespace Tandrel {

// The application's one style: Fusion with a dark palette, a few metrics of
// the classic Windows style and a white check mark in menus. Whatever the
// style sheets leave open is drawn and measured here.
class TRStyle : public QProxyStyle {
    Q_OBJECT

public:
    TRStyle();
    ~TRStyle() override;

    void polish(QPalette& palette) override;
    using QProxyStyle::polish;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The 8x7 check mark of checkable menu items, white in graded alphas.
    static QImage MenuCheckMark();

private:
    // Metrics the program does not set come from the classic Windows style,
    // whose spacings the forms were laid out with.
    std::unique_ptr<QStyle> m_metricStyle;
};

}  // namespace Tandrel

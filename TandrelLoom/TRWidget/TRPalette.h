#pragma once

#include <QLatin1String>

// The named colours, tab gradients and font values every style sheet of the
// widget kit is filled from. Colours are upper-case hexadecimal texts.
namespace Tandrel::TRPalette {

inline constexpr QLatin1String kOutline("#0E0E0E");
inline constexpr QLatin1String kSunkenDark("#171719");
inline constexpr QLatin1String kWindow("#222224");
inline constexpr QLatin1String kDialog("#2B2B2D");
inline constexpr QLatin1String kRaisedLight("#2F2F30");
inline constexpr QLatin1String kPanel("#353537");
inline constexpr QLatin1String kSunkenLight("#3C3C3E");
inline constexpr QLatin1String kSmallTabEdge("#4C4C4E");
inline constexpr QLatin1String kField("#515153");
inline constexpr QLatin1String kDimmedText("#5C5C5F");
inline constexpr QLatin1String kTreeHighlight("#64646A");
inline constexpr QLatin1String kLabelText("#8C8C8E");
inline constexpr QLatin1String kTitleText("#9B9B9D");
inline constexpr QLatin1String kButtonText("#C4C4C8");
inline constexpr QLatin1String kBrightText("#EAEAEF");
inline constexpr QLatin1String kMenuHighlight("#FFC954");
inline constexpr QLatin1String kAccent("#FF741F");
inline constexpr QLatin1String kBlackEdge("#000000");
inline constexpr QLatin1String kMixedValue("#E35B00");
inline constexpr QLatin1String kEmphasis("#FFF08E");

inline constexpr QLatin1String kTabSelectedBackground(
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #555557, stop: 1 #343434)");
inline constexpr QLatin1String kTabSelectedTopEdge(
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #000000, stop: 0.49 #000000, stop: 0.50 #787878 stop: 1 #787878)");
inline constexpr QLatin1String kTabSelectedLeftEdge(
    "qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 #000000, stop: 0.49 #000000, stop: 0.50 #787878 stop: 1 #787878)");
inline constexpr QLatin1String kSmallTabBackground(
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #181818, stop: 1 #252527)");
inline constexpr QLatin1String kSmallTabTopEdge(
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #000000, stop: 0.49 #000000, stop: 0.50 #181818 stop: 1 #181818)");
inline constexpr QLatin1String kSmallTabSelectedBackground(
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #434345, stop: 1 #353537)");
inline constexpr QLatin1String kSmallTabSelectedTopEdge(
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #000000, stop: 0.49 #000000, stop: 0.50 #575757 stop: 1 #575757)");

// Sheets give only size and weight; the family is the application font's.
inline constexpr QLatin1String kFontNormal("11px");
inline constexpr QLatin1String kFontBold("bold 11px");
inline constexpr QLatin1String kFontLarge("13px");
inline constexpr QLatin1String kFontTitle("bold 14px");

}  // namespace Tandrel::TRPalette

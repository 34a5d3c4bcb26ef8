// Arrangement points as the user meets them: the click that places the
// selected patterns, the property page's controls and the exchange file.
#include "Avatar/Arrangement.h"

#include "Avatar/AvatarEditRecords.h"
#include "Avatar/Pan.h"
#include "Ingredient/Library/Library.h"

#include <QXmlStreamWriter>
#include <cmath>
#include <limits>
#include <vector>

namespace Tandrel {

namespace {

QString NumberText(float value)
{
    return QString::number(static_cast<double>(value), 'g', 6);
}

QString FlagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Truncated towards zero; values beyond the int range stop at its ends.
int32_t TruncateToInt(float value)
{
    // The cast to int is undefined for NaN and the infinities, so they become 0.
    if (!std::isfinite(value))
        return 0;
    const float truncated = std::trunc(value);
    // The largest int has no exact float and rounds up to 2147483648, so >= catches the first
    // value the cast could not hold.
    if (truncated >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (truncated <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(truncated);
}

// Moves a fraction centred on 0 to a slider centred on 50 and cuts off the decimals: 0.123 gives
// 62.3 and then 62, -0.5 gives 0.
int32_t FractionToSlider(float fraction)
{
    return TruncateToInt(50.0f + fraction * 100.0f);
}

float SliderToFraction(int32_t slider)
{
    // Subtracted in 64 bits, since the lowest int values would overflow; 75 gives 0.25.
    return static_cast<float>(static_cast<int64_t>(slider) - 50) / 100.0f;
}

}  // namespace

void Arrangement::WriteXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("Arrangement"));
    writer.writeAttribute(QStringLiteral("Name"), GetName());
    writer.writeAttribute(QStringLiteral("Type"), QString::number(m_arrangementType));
    writer.writeAttribute(QStringLiteral("UpDownReverse"), FlagText(m_upDownReverse));
    writer.writeAttribute(QStringLiteral("LeftRightReverse"), FlagText(m_leftRightReverse));
    writer.writeAttribute(QStringLiteral("PositionX"), NumberText(m_positionX * 100.0f + 50.0f));
    writer.writeAttribute(QStringLiteral("PositionY"), NumberText(m_positionY * 100.0f + 50.0f));
    writer.writeAttribute(QStringLiteral("Orientation"), NumberText(m_orientation + 180.0f));
    writer.writeAttribute(QStringLiteral("Offset"), NumberText(m_offset * 0.5f + 50.0f));
    writer.writeAttribute(QStringLiteral("ForceToUpdate"), QStringLiteral("true"));
    writer.writeEndElement();
}

void Arrangement::Pick3D(const vec3& /*point*/, const vec3& /*direction*/, bool /*select*/)
{
    // The placement changes the pieces: the pattern editor carries it out
    // and records it.
    AvatarEditRecords::Instance().PlaceSelectedPatterns(*this);
}

QStringList Arrangement::ListBoardNames()
{
    QStringList names;
    // A null board still takes a row, with an empty name, so that rows match the indexes of
    // GetBoardIndex and SetBoardIndex.
    for (const Pan* pan : Library::Instance().GetPans())
        names.push_back(pan != nullptr ? pan->GetName() : QString());
    names.push_back(QStringLiteral("not assigned"));
    return names;
}

int32_t Arrangement::GetBoardIndex() const
{
    const ElementVector<Pan*>& pans = Library::Instance().GetPans();
    for (size_t i = 0; i < pans.size(); ++i) {
        if (pans[i] != nullptr && pans[i]->GetName() == m_panName)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void Arrangement::SetBoardIndex(int32_t index)
{
    // A negative index keeps the present board, so the -1 of GetBoardIndex can be handed back
    // without a change. The row "not assigned" lies just past the last board and empties the name
    // below.
    if (index < 0)
        return;
    const ElementVector<Pan*>& pans = Library::Instance().GetPans();
    const auto position = static_cast<size_t>(index);
    m_panName = position < pans.size() && pans[position] != nullptr ? pans[position]->GetName() : QString();
}

int32_t Arrangement::GetPositionXSlider() const
{
    return FractionToSlider(m_positionX);
}

void Arrangement::SetPositionXSlider(int32_t slider)
{
    m_positionX = SliderToFraction(slider);
}

int32_t Arrangement::GetPositionYSlider() const
{
    return FractionToSlider(m_positionY);
}

void Arrangement::SetPositionYSlider(int32_t slider)
{
    m_positionY = SliderToFraction(slider);
}

int32_t Arrangement::GetOffsetSlider() const
{
    // Truncated before the halving, and widened so that the sum cannot overflow: 25 gives 125 / 2
    // = 62.
    const int64_t offset = TruncateToInt(m_offset);
    return static_cast<int32_t>((offset + 100) / 2);
}

void Arrangement::SetOffsetSlider(int32_t slider)
{
    // The offset moves in steps of two: 50 gives 0, 62 gives 24 and 100 gives 100.
    m_offset = static_cast<float>((static_cast<int64_t>(slider) - 50) * 2);
}

}  // namespace Tandrel

/*
 * Measures an open polyline: no segment joins the last point back to the first.
 */
#include "Avatar/MeasurePointList.h"

namespace Tandrel {

float MeasurePointList::GetLength() const
{
    float length = 0.0f;
    for (size_t i = 1; i < size(); ++i)
        length += Distance((*this)[i].position, (*this)[i - 1].position);
    return length;
}

}  // namespace Tandrel

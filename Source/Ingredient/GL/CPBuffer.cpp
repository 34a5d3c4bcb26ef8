/*
 * Declines every request and leaves the buffer's fields at their defaults.
 */
#include "Ingredient/GL/CPBuffer.h"

namespace Tandrel {

bool CPBuffer::Create(int32_t, int32_t, bool, int32_t)
{
    return false;
}

}  // namespace Tandrel

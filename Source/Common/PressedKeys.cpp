#include "Common/PressedKeys.h"

#include <set>

namespace Tandrel {

namespace {

std::set<int>& Keys()
{
    static std::set<int> keys;
    return keys;
}

}  // namespace

void PressedKeys::SetPressed(int key, bool pressed)
{
    if (pressed)
        Keys().insert(key);
    else
        Keys().erase(key);
}

bool PressedKeys::IsPressed(int key)
{
    return Keys().count(key) != 0;
}

void PressedKeys::ReleaseAll()
{
    Keys().clear();
}

}  // namespace Tandrel

/*
 * Answers this overload of LoadPatterns with false and loads nothing.
 */
#include "PatternEditor/PatternEditor.h"

namespace Tandrel {

bool PatternEditor::LoadPatterns(uint32_t, bool, const QString&, float, float, int32_t, bool)
{
    return false;
}

}  // namespace Tandrel

#include "Ingredient/Library.h"

namespace Tandrel {

namespace {

Library g_library;

}  // namespace

Library& Library::Instance()
{
    return g_library;
}

Library::Library() = default;

Library::~Library() = default;

}  // namespace Tandrel

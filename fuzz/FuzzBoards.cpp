// Board files (.pan) and arrangement point files (.arr), binary or text,
// plain or gzip.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Library/Library.h"

#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const bool boards = (input.TakeByte() & 1) == 0;
    const QString path = environment.WriteInput(boards ? QStringLiteral("input.pan") : QStringLiteral("input.arr"),
                                                input.RestData(), input.RestSize());
    Library library;
    const bool loaded = boards ? library.LoadPanFile(path, false) : library.LoadArrangementFile(path, false);
    if (!loaded && (!library.GetPans().empty() || !library.GetArrangements().empty()))
        std::abort();  // a refused file changed the lists
    library.GetPans().clear();
    library.GetArrangements().clear();
    return 0;
}

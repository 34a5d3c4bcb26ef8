#pragma once

#include <cstdio>

namespace Tandrel {

// Closes the stdio file a std::unique_ptr owns.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace Tandrel

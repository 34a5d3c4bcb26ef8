#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace Tandrel::Test {

// What the print function writes into a FILE, as text.
inline std::string PrintedText(const std::function<void(FILE*)>& print)
{
    FILE* file = std::tmpfile();
    if (file == nullptr)
        return std::string();
    print(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        text += buffer;
    std::fclose(file);
    return text;
}

}  // namespace Tandrel::Test

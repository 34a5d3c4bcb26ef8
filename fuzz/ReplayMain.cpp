// Runs a fuzz target once over every file of the folders (or the files)
// given, without fuzzing: how the gcc builds and CTest use the targets.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// False means that the file could not be opened. A target reports a broken rule by aborting, which
// ends the whole replay, so its return value is not looked at.
bool ReplayFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Printed before the run, so that after a crash the last line names the input that caused it.
    std::fprintf(stderr, "Running %s (%zu bytes)\n", path.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path root(argv[i]);
        std::error_code error;
        if (fs::is_regular_file(root, error)) {
            if (!ReplayFile(root))
                return 1;
            ++runs;
            continue;
        }
        if (!fs::is_directory(root, error)) {
            std::fprintf(stderr, "No such file or folder: %s\n", argv[i]);
            return 1;
        }
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        // A folder iterator gives no fixed order; sorting makes two replays of the same folder run
        // alike.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            if (!ReplayFile(file))
                return 1;
            ++runs;
        }
    }
    std::fprintf(stderr, "Replayed %d files\n", runs);
    // A replay that met no file counts as a failure, so an empty seed folder does not pass as a
    // good test.
    return runs > 0 ? 0 : 1;
}

// The colour change and the normal-map generator on pictures of texture size.
#include "Ingredient/GL/NormalMapHelper.h"
#include "Ingredient/GL/TextureColorChangeHelper.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Fills the picture with the same bytes on each run, so that timings compare. A byte is bits 24 to
// 31 of its index times a constant: index 0 gives 0, 1 gives 158 and 2 gives 60, so neighbours
// differ widely.
std::vector<uint8_t> MakePicture(int width, int height, int channels)
{
    // The cast comes first so that the whole product is computed in size_t, not int.
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * channels);
    for (size_t k = 0; k < picture.size(); ++k)
        picture[k] = static_cast<uint8_t>((k * 2654435761u) >> 24);
    return picture;
}

void BM_ColourChange(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> source = MakePicture(side, side, 4);
    std::vector<uint8_t> destination(source.size());
    // Rows are packed without padding: at side 1024 the pitch is 4,096 bytes, and pitch * side is
    // the 4,194,304 bytes of both buffers.
    const int32_t pitch = side * 4;
    for (auto _ : state) {
        // The helper is built inside the loop, so its construction is timed too; the buffers are
        // allocated outside it.
        Tandrel::TextureColorChangeHelper helper(source.data(), destination.data(), pitch * side, side, side, pitch,
                                                 32);
        benchmark::DoNotOptimize(helper.ChangeColor(255, 255, 255, 10, -5, false));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_ColourChange)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_NormalMap(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> source = MakePicture(side, side, 3);
    for (auto _ : state) {
        Tandrel::NormalMapHelper helper(0, 3);
        // 24 bits and a row step of side * 3 both follow from the three channels asked of
        // MakePicture.
        benchmark::DoNotOptimize(helper.Generate(source.data(), 4, side, side, 24, side * 3));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_NormalMap)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

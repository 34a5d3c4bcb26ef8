// The object browser's scene tree: a whole rebuild from the scene, and a
// sync of the model's selection into it, at 1,000 and 10,000 rows. Targets:
// under 50 ms and under 500 ms. Run under an X server or with
// QT_QPA_PLATFORM=offscreen.
#include "SelectTreeCtrl.h"

#include "Ingredient/Transformer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// A root with rows groups of ten nodes: every tenth node selected.
class SceneOfRows {
public:
    explicit SceneOfRows(int rows)
    {
        m_root.SetName(QStringLiteral("Root"));
        Transformer* group = nullptr;
        for (int row = 0; row < rows; ++row) {
            auto node = std::make_unique<Transformer>();
            node->SetName(QStringLiteral("Node %1").arg(row));
            if (row % 10 == 0) {
                group = node.get();
                m_root.AddChild(group);
            } else {
                group->AddChild(node.get());
            }
            if (row % 10 == 1)
                node->Select();
            m_nodes.push_back(std::move(node));
        }
    }
    ~SceneOfRows()
    {
        for (auto& node : m_nodes)
            node->GetChildren().clear();
        m_root.GetChildren().clear();
    }
    Transformer& Root() { return m_root; }
    Transformer* First() { return m_nodes.front().get(); }

private:
    Transformer m_root;
    std::vector<std::unique_ptr<Transformer>> m_nodes;
};

void BM_SceneTreeRebuild(benchmark::State& state)
{
    SceneOfRows scene(static_cast<int>(state.range(0)));
    SelectTreeCtrl tree(nullptr, nullptr);
    for (auto _ : state)
        tree.FillSceneTree(&scene.Root(), scene.First());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneTreeRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneTreeSelectionSync(benchmark::State& state)
{
    SceneOfRows scene(static_cast<int>(state.range(0)));
    SelectTreeCtrl tree(nullptr, nullptr);
    tree.FillSceneTree(&scene.Root(), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.SyncSelection(scene.First()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneTreeSelectionSync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

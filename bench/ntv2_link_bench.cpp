// Loading NTv2 files of many sub-grids, where the time goes to linking them into their tree:
// 10,000, 40,000 and 100,000 single-node sub-grids, one top-level sub-grid with 999 children, the
// others below those children and the last fifth in one deep chain. Each file is written once to
// a temporary folder, loaded whole in the loop, and removed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "grids/ntv2/ntv2.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

std::string folder;  // with a trailing separator

std::string subGridName(int i) {
    return "G" + std::to_string(i);
}

int parentOf(int i, int count) {
    constexpr int kChildren = 999;
    const int chainStart = count - count / 5;
    if (i <= kChildren) {
        return 0;
    }
    return i > chainStart ? i - 1 : 1 + (i * 7919) % kChildren;
}

const std::string& fileOf(int count) {
    static std::map<int, std::string> files;
    auto [it, fresh] = files.try_emplace(count, folder + std::to_string(count) + ".gsb");
    if (fresh) {
        testing::TestGridFile f;
        f.subGrids.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            testing::TestSubGrid& s = f.subGrids[static_cast<std::size_t>(i)];
            s.name = subGridName(i);
            s.parent = i == 0 ? "NONE" : subGridName(parentOf(i, count));
            s.sLat = s.nLat = -35.0 * 3600;
            s.eLong = s.wLong = -145.0 * 3600;
            s.latInc = s.longInc = 3600.0;
            s.nodes = {{1.0f, 0.0f, 0.0f, 0.0f}};
        }
        testing::writeBytes(it->second, testing::ntv2Bytes(f));
    }
    return it->second;
}

void BM_LoadManySubGrids(benchmark::State& state) {
    const std::string& path = fileOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Outcome<NTv2GridPtr> grid = loadNTv2Grid(path);
        if (!grid) {
            state.SkipWithError(grid.fault().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(grid->get());
    }
}
BENCHMARK(BM_LoadManySubGrids)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korimba

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korimba-ntv2-link-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("ntv2_link_bench: mkdtemp");
        return 1;
    }
    korimba::folder = pattern + "/";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}

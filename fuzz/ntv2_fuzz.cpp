// The NTv2 reader on arbitrary bytes, as a binary and as an ASCII file, loaded whole and read on
// demand, followed by lookups inside, on the edges of and far outside the grid.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "grids/ntv2/ntv2.h"

namespace {

std::string writeTemp(const char* suffix, const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        char name[] = "/tmp/korimba-fuzz-ntv2-XXXXXX";
        const char* made = ::mkdtemp(name);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    const std::string path = dir + "/grid" + suffix;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

void lookups(const korimba::NTv2Grid& grid) {
    const double inf = std::numeric_limits<double>::infinity();
    const double points[][2] = {{150.0, -33.0},  {0.0, 0.0},      {inf, -inf},        {1e300, 5e50},
                                {-179.99, 89.9}, {120.5, -25.25}, {std::nan(""), 1.0}};
    for (const auto& p : points) {
        double point[2] = {p[0], p[1]};
        double accuracy[2] = {0.0, 0.0};
        korimba::interpolateNTv2Grid(&grid, 1.0, 1, point, accuracy,
                                     korimba::NTv2Direction::Forward);
        double back[2] = {p[0], p[1]};
        korimba::interpolateNTv2Grid(&grid, 1.0, 1, back, nullptr,
                                     korimba::NTv2Direction::Backward);
    }
    for (const korimba::NTv2SubGrid& s : grid.subGrids) {
        double corner[2] = {s.west, s.south};
        korimba::interpolateNTv2Grid(&grid, 1.0, 1, corner, nullptr,
                                     korimba::NTv2Direction::Forward);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* suffix : {".gsb", ".gsa"}) {
        const std::string path = writeTemp(suffix, data, size);
        for (bool all : {true, false}) {
            korimba::NTv2LoadOptions options;
            options.readAllNodes = all;
            options.keepHeaders = !all;
            // A grid whose load failed is looked up too: it must answer nothing, safely.
            const korimba::NTv2Reading reading = korimba::readNTv2Grid(path, options);
            if (reading.grid) {
                lookups(*reading.grid);
            }
        }
    }
    return 0;
}

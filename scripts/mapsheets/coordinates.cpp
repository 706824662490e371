// The coordinate steps of scripts/generate-mapsheets, done with Korimba's own geodesy so that the
// committed map sheet data agrees with what the program computes: one mode a run, one point a line
// on standard input, one point a line on standard output.
//
//   to-agd66     "longitude latitude" on GDA94 (or WGS84)  ->  "longitude latitude" on AGD66
//   to-amg55     "longitude latitude" on AGD66            ->  "easting northing", AMG zone 55
//   from-amg55   "easting northing", AMG zone 55          ->  "longitude latitude" on AGD66
//
// Degrees and metres; the AMG grid is the southern hemisphere's.

#include <cstdio>
#include <cstring>
#include <string>

#include "geodesy/datum_routing.h"
#include "geodesy/grid_projection.h"

namespace {

constexpr int kTasmaniaZone = 55;

void usage() {
    std::fprintf(stderr, "usage: coordinates to-agd66|to-amg55|from-amg55 < points\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korimba;
    if (argc != 2) {
        usage();
        return 2;
    }
    const std::string mode = argv[1];
    if (mode != "to-agd66" && mode != "to-amg55" && mode != "from-amg55") {
        usage();
        return 2;
    }
    const GridProjection amg55 =
        makeProjection(DatumId::AGD66, kTasmaniaZone, true, 8, HelmertParams{}, 1);
    double a = 0.0;
    double b = 0.0;
    while (std::scanf("%lf %lf", &a, &b) == 2) {
        if (mode == "to-agd66") {
            const GeoPoint p =
                transformDatum(GeoPoint{b, a}, DatumId::GDA94, DatumId::AGD66, TransformOptions{})
                    .point;
            std::printf("%.9f %.9f\n", p.longitude, p.latitude);
        } else if (mode == "to-amg55") {
            const GridPoint g = geoToGrid(amg55, a, b);
            std::printf("%.4f %.4f\n", g.easting, g.northing);
        } else {
            const GeoPoint p = gridToGeo(amg55, a, b);
            std::printf("%.9f %.9f\n", p.longitude, p.latitude);
        }
    }
    return 0;
}

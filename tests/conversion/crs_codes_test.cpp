#include "conversion/crs_codes.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "geodesy/constants.h"
#include "geodesy/grid_projection.h"
#include "geodesy/nzmg.h"

// The table of EPSG codes against PROJ's own copy of the EPSG dataset: every code is there,
// undeprecated, with the table's name and type, on the ellipsoid and datum of Korimba's datum, and
// its grid has the parameters of Korimba's projection and projects a point as Korimba does.

namespace korimba {
namespace {

// A PROJ object, destroyed with its scope.
struct Pj {
    PJ* pj = nullptr;
    explicit Pj(PJ* p) : pj(p) {}
    ~Pj() { proj_destroy(pj); }
    Pj(const Pj&) = delete;
    Pj& operator=(const Pj&) = delete;
    explicit operator bool() const { return pj != nullptr; }
};

class CrsCodesAgainstProj : public ::testing::Test {
  protected:
    void SetUp() override { ctx_ = proj_context_create(); }
    void TearDown() override { proj_context_destroy(ctx_); }

    PJ* crs(int code) const {
        return proj_create_from_database(ctx_, "EPSG", std::to_string(code).c_str(),
                                         PJ_CATEGORY_CRS, 0, nullptr);
    }

    // The parameters of a grid's conversion, by their EPSG codes, in SI units (radians, metres,
    // a unity scale).
    std::map<std::string, double> parameters(PJ* operation) const {
        std::map<std::string, double> values;
        for (int i = 0; i < proj_coordoperation_get_param_count(ctx_, operation); ++i) {
            const char* code = nullptr;
            double value = 0.0;
            double toSi = 1.0;
            proj_coordoperation_get_param(ctx_, operation, i, nullptr, nullptr, &code, &value,
                                          nullptr, &toSi, nullptr, nullptr, nullptr, nullptr);
            values[code ? code : ""] = value * toSi;
        }
        return values;
    }

    PJ_CONTEXT* ctx_ = nullptr;
};

// The projection Korimba builds for a grid of the table.
GridProjection projectionOf(const CrsCode& c) {
    return makeProjection(c.datum, c.zone, true, 8, HelmertParams{}, 1);
}

// The EPSG codes of the parameters of Transverse Mercator and the New Zealand Map Grid.
constexpr const char* kOriginLatitude = "8801";
constexpr const char* kOriginLongitude = "8802";
constexpr const char* kScaleFactor = "8805";
constexpr const char* kFalseEasting = "8806";
constexpr const char* kFalseNorthing = "8807";

TEST_F(CrsCodesAgainstProj, EveryCodeIsProjsSystemWithKorimbasEllipsoidAndDatum) {
    for (const CrsCode& c : crsCodes()) {
        SCOPED_TRACE(c.code);
        const Pj system(crs(c.code));
        ASSERT_TRUE(system);
        EXPECT_EQ(proj_get_name(system.pj), c.name);
        EXPECT_FALSE(proj_is_deprecated(system.pj));
        const bool grid = c.type == CoordType::EastingNorthing;
        EXPECT_EQ(proj_get_type(system.pj),
                  grid ? PJ_TYPE_PROJECTED_CRS : PJ_TYPE_GEOGRAPHIC_2D_CRS);
        EXPECT_EQ(c.zone != 0, grid && c.datum != DatumId::NZGD49 && c.datum != DatumId::NZGD2000);

        // The ellipsoid of Korimba's datum: the semi-major axis to a micrometre, the semi-minor
        // axis to 0.2 mm, since Korimba's eccentricities come from semi-minor axes published to a
        // tenth of a millimetre or a millimetre (PROJ computes its own from the flattening).
        const Pj ellipsoid(proj_get_ellipsoid(ctx_, system.pj));
        ASSERT_TRUE(ellipsoid);
        double a = 0.0;
        double b = 0.0;
        proj_ellipsoid_get_parameters(ctx_, ellipsoid.pj, &a, &b, nullptr, nullptr);
        const GridProjection own = makeProjection(c.datum, 56, true, 8, HelmertParams{}, 1);
        EXPECT_NEAR(a, own.a, 1e-6);
        EXPECT_NEAR(b, own.a * std::sqrt(1.0 - own.e2), 2e-4);

        // A grid lies on the geographic system of the same datum in the table.
        if (grid) {
            const Pj base(proj_crs_get_geodetic_crs(ctx_, system.pj));
            ASSERT_TRUE(base);
            const std::optional<CrsCode> geographic =
                crsOf(c.datum, CoordType::DecimalDegrees, 0, Hemisphere::Southern);
            ASSERT_TRUE(geographic);
            EXPECT_EQ(std::string(proj_get_id_code(base.pj, 0)), std::to_string(geographic->code));
        }
    }
}

// Every grid's method and defining parameters are those of Korimba's projection: a wrong zone,
// scale factor or false origin in the table, or a grid that is not Korimba's, fails here.
TEST_F(CrsCodesAgainstProj, EveryGridHasTheParametersOfKorimbasProjection) {
    for (const CrsCode& c : crsCodes()) {
        if (c.type != CoordType::EastingNorthing) {
            continue;
        }
        SCOPED_TRACE(c.code);
        const Pj system(crs(c.code));
        ASSERT_TRUE(system);
        const Pj conversion(proj_crs_get_coordoperation(ctx_, system.pj));
        ASSERT_TRUE(conversion);
        const char* method = nullptr;
        proj_coordoperation_get_method_info(ctx_, conversion.pj, nullptr, nullptr, &method);
        const std::map<std::string, double> p = parameters(conversion.pj);
        const GridProjection own = projectionOf(c);
        if (c.datum == DatumId::NZGD49) {
            EXPECT_STREQ(method, "9811");  // New Zealand Map Grid
            EXPECT_NEAR(p.at(kOriginLatitude), kNzmgOriginLatitude * kDegToRad, 1e-12);
            EXPECT_NEAR(p.at(kOriginLongitude), kNzmgOriginLongitude * kDegToRad, 1e-12);
        } else {
            EXPECT_STREQ(method, "9807");  // Transverse Mercator
            EXPECT_NEAR(p.at(kOriginLatitude), 0.0, 1e-12);
            EXPECT_NEAR(p.at(kOriginLongitude), centralMeridianOf(own) * kDegToRad, 1e-12);
            EXPECT_DOUBLE_EQ(p.at(kScaleFactor), scaleFactorOf(own));
        }
        EXPECT_DOUBLE_EQ(p.at(kFalseEasting), own.falseEasting);
        EXPECT_DOUBLE_EQ(p.at(kFalseNorthing), own.falseNorthing);
    }
}

// A point in every grid, projected by PROJ from the grid's own geographic system and by Korimba:
// Redfearn's series and PROJ's exact Transverse Mercator agree to a fraction of a millimetre
// within a zone, and the two New Zealand Map Grids evaluate the same series.
TEST_F(CrsCodesAgainstProj, EveryGridProjectsAPointAsKorimbaDoesToAMillimetre) {
    for (const CrsCode& c : crsCodes()) {
        if (c.type != CoordType::EastingNorthing) {
            continue;
        }
        SCOPED_TRACE(c.code);
        const GridProjection own = projectionOf(c);
        const bool newZealand = c.datum == DatumId::NZGD49 || c.datum == DatumId::NZGD2000;
        // Two and a half degrees from the central meridian, nearly the edge of a zone.
        const double latitude = newZealand ? -43.5 : -31.25;
        const double longitude = newZealand ? 171.6 : centralMeridianOf(own) - 2.5;
        const Pj system(crs(c.code));
        ASSERT_TRUE(system);
        const Pj base(proj_crs_get_geodetic_crs(ctx_, system.pj));
        const Pj raw(proj_create_crs_to_crs_from_pj(ctx_, base.pj, system.pj, nullptr, nullptr));
        ASSERT_TRUE(raw);
        const Pj projection(proj_normalize_for_visualization(ctx_, raw.pj));
        ASSERT_TRUE(projection);
        const PJ_COORD in = proj_coord(longitude, latitude, 0.0, 0.0);
        const PJ_COORD theirs = proj_trans(projection.pj, PJ_FWD, in);
        const GridPoint ours = geoToGrid(own, latitude, longitude);
        EXPECT_NEAR(ours.easting, theirs.enu.e, 0.001);
        EXPECT_NEAR(ours.northing, theirs.enu.n, 0.001);
    }
}

// The table holds every undeprecated AMG and MGA grid of the EPSG dataset, and the dataset holds
// no Integrated Survey Grid (its zones would belong in the table if it did).
TEST_F(CrsCodesAgainstProj, TheTableHoldsEveryAmgAndMgaGridOfTheDataset) {
    std::set<int> table;
    for (const CrsCode& c : crsCodes()) {
        table.insert(c.code);
    }
    int count = 0;
    PROJ_CRS_INFO** list = proj_get_crs_info_list_from_database(ctx_, "EPSG", nullptr, &count);
    ASSERT_NE(list, nullptr);
    int grids = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = list[i]->name;
        if (name.find("ISG") != std::string::npos ||
            name.find("Integrated Survey Grid") != std::string::npos) {
            ADD_FAILURE() << list[i]->code << " " << name;
        }
        if (list[i]->deprecated) {
            continue;
        }
        for (const char* family : {"AGD66 / AMG zone ", "AGD84 / AMG zone ", "GDA94 / MGA zone ",
                                   "GDA2020 / MGA zone "}) {
            if (name.rfind(family, 0) == 0) {
                ++grids;
                EXPECT_EQ(table.count(std::stoi(list[i]->code)), 1u)
                    << list[i]->code << " " << name;
            }
        }
    }
    proj_crs_info_list_destroy(list);
    // Ten zones of AGD66, eight of AGD84, fourteen each of GDA94 and GDA2020.
    EXPECT_EQ(grids, 46);
}

// Each code finds its system, and each system its code, whichever form of latitude and longitude
// it is given in; a grid only in the southern hemisphere, except the two New Zealand grids,
// which have none.
TEST(CrsCodes, CodesAndSystemsFindEachOther) {
    std::set<int> seen;
    for (const CrsCode& c : crsCodes()) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(seen.insert(c.code).second);
        const std::optional<CrsCode> byCode = crsByCode(c.code);
        ASSERT_TRUE(byCode);
        EXPECT_EQ(byCode->name, c.name);
        const std::optional<CrsCode> bySystem =
            crsOf(c.datum, c.type, c.zone, Hemisphere::Southern);
        ASSERT_TRUE(bySystem);
        EXPECT_EQ(bySystem->code, c.code);
    }
    for (const CoordType t : {CoordType::DegMinSec, CoordType::DegMin}) {
        EXPECT_EQ(crsOf(DatumId::GDA94, t, 56, Hemisphere::Northern)->code, 4283);
    }
    EXPECT_EQ(crsOf(DatumId::NZGD2000, CoordType::EastingNorthing, 12, Hemisphere::Northern)->code,
              2193);
    // The ISG's latitudes and longitudes are AGD66's; its grid has no EPSG code.
    EXPECT_EQ(crsOf(DatumId::ISG, CoordType::DegMin, 56, Hemisphere::Southern)->code, 4202);
    EXPECT_EQ(crsOf(DatumId::NZGD49, CoordType::EastingNorthing, 59, Hemisphere::Southern)->code,
              27200);
    struct None {
        DatumId datum;
        CoordType type;
        int zone;
        Hemisphere hemisphere;
    };
    const None none[] = {
        {DatumId::GDA94, CoordType::EastingNorthing, 56, Hemisphere::Northern},
        {DatumId::GDA94, CoordType::EastingNorthing, 45, Hemisphere::Southern},
        {DatumId::GDA2020, CoordType::EastingNorthing, 60, Hemisphere::Southern},
        {DatumId::AGD66, CoordType::EastingNorthing, 48, Hemisphere::Southern},  // deprecated
        {DatumId::AGD84, CoordType::EastingNorthing, 57, Hemisphere::Southern},  // deprecated
        {DatumId::ISG, CoordType::EastingNorthing, 56, Hemisphere::Southern},
        {DatumId::ANG, CoordType::EastingNorthing, 56, Hemisphere::Southern},
        {DatumId::ANG, CoordType::DecimalDegrees, 56, Hemisphere::Southern},
        {DatumId::WGS84, CoordType::EastingNorthing, 56, Hemisphere::Southern},
    };
    for (const None& n : none) {
        EXPECT_FALSE(crsOf(n.datum, n.type, n.zone, n.hemisphere))
            << datumName(n.datum) << " " << n.zone;
    }
    for (const int code : {3857, 32756, 20248, 20357, 6732, 28359, 7845, 4326 + 1, 0, -28356}) {
        EXPECT_FALSE(crsByCode(code)) << code;
    }
}

TEST(CrsCodes, EpsgTextsAreReadWithTheirPrefixInAnyCase) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"EPSG:28356", 28356},         {"epsg:4326", 4326},
        {"EpSg:7844", 7844},           {"EPSG:03857", 3857},
        {"EPSG:", std::nullopt},       {"EPSG:-1", std::nullopt},
        {"EPSG:+5", std::nullopt},     {"EPSG: 28356", std::nullopt},
        {"EPSG:28356 ", std::nullopt}, {"EPSG:28356x", std::nullopt},
        {"EPSG:0", std::nullopt},      {"EPSG:99999999999", std::nullopt},
        {"28356", std::nullopt},       {"ESRI:102072", std::nullopt},
        {"EPSG28356", std::nullopt},
    };
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(readEpsgCode(text), code) << text;
    }
    EXPECT_TRUE(namesEpsgCode("epsg:abc"));
    EXPECT_FALSE(namesEpsgCode("GDA94"));
    EXPECT_EQ(crsCodeText(28356), "EPSG:28356");
}

}  // namespace
}  // namespace korimba

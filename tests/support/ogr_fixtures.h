#pragma once

// GIS fixtures for tests, written by OGR itself at test time (no binary is checked in), and the
// datasets read back.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>
#include <vector>

namespace korimba::testing {

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(GDALDataset::ToHandle(d)); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

inline Dataset openVector(const std::string& path) {
    GDALAllRegister();
    return Dataset(GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
}

// A layer of a fixture: its features as well-known text with three fields (a name, a count and
// a value), in a system given by EPSG code (0 for none).
struct FixtureLayer {
    std::string name;
    int epsg;
    OGRwkbGeometryType type;
    std::vector<std::string> wkt;
};

// Writes the layers into a new file through the driver (a GPX file takes only the fields of its
// own schema: the name).
inline void writeFixture(const std::string& path, const std::string& driverName,
                  const std::vector<FixtureLayer>& layers) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName.c_str());
    ASSERT_NE(driver, nullptr) << driverName;
    Dataset ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds) << path;
    const bool gpx = driverName == "GPX";
    for (const FixtureLayer& l : layers) {
        OGRSpatialReference srs;
        if (l.epsg != 0) {
            ASSERT_EQ(srs.importFromEPSG(l.epsg), OGRERR_NONE);
            srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        }
        OGRLayer* layer = ds->CreateLayer(l.name.c_str(), l.epsg != 0 ? &srs : nullptr, l.type);
        ASSERT_NE(layer, nullptr) << l.name;
        OGRFieldDefn name("name", OFTString);
        OGRFieldDefn count("count", OFTInteger);
        OGRFieldDefn value("value", OFTReal);
        ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
        if (!gpx) {
            ASSERT_EQ(layer->CreateField(&count), OGRERR_NONE);
            ASSERT_EQ(layer->CreateField(&value), OGRERR_NONE);
        }
        for (std::size_t k = 0; k < l.wkt.size(); ++k) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetField("name", (l.name + " " + std::to_string(k + 1)).c_str());
            if (!gpx) {
                feature.SetField("count", static_cast<int>(k * 10 + 1));
                feature.SetField("value", 0.25 + static_cast<double>(k));
            }
            OGRGeometry* geometry = nullptr;
            ASSERT_EQ(OGRGeometryFactory::createFromWkt(l.wkt[k].c_str(), nullptr, &geometry),
                      OGRERR_NONE)
                << l.wkt[k];
            feature.SetGeometryDirectly(geometry);
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
}

}  // namespace korimba::testing

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes small NTv2 grid files for the tests, in every form the format allows.

namespace korimba::testing {

struct TestSubGrid {
    std::string name = "SUB";
    std::string parent = "NONE";
    // Header values in file units, longitudes positive west, as the file stores them.
    double sLat = 0.0;
    double nLat = 0.0;
    double eLong = 0.0;
    double wLong = 0.0;
    double latInc = 1.0;
    double longInc = 1.0;
    // Node records row by row from the south, each row from the east: latitude shift, longitude
    // shift (positive west), latitude accuracy, longitude accuracy.
    std::vector<std::array<float, 4>> nodes;
    std::int64_t gsCount = -1;  // -1: the number of nodes given
    int rows() const;
    int columns() const;
};

struct TestGridFile {
    std::string gsType = "SECONDS";
    std::vector<TestSubGrid> subGrids;
    bool bigEndian = false;
    bool paddedIntegers = true;
    bool endRecord = true;
    std::string endKeyword = "END";
    bool endPaddingZero = true;
    std::int32_t numOrec = 11;
    std::int32_t numSrec = 11;
    std::int64_t numFile = -1;  // -1: the number of sub-grids given
};

// A sub-grid in degrees (east positive) whose node (r, c) has the values f(r, c); the file holds
// it in seconds.
TestSubGrid subGridDegrees(const std::string& name, const std::string& parent, double south,
                           double north, double west, double east, double latStep, double lonStep,
                           const std::function<std::array<float, 4>(int, int)>& f);

std::vector<std::uint8_t> ntv2Bytes(const TestGridFile& file);
std::string ntv2Ascii(const TestGridFile& file);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::string& path, const std::string& text);
// The whole of a file as it is on disk; empty when it cannot be read.
std::string readText(const std::string& path);

// A fresh empty folder under the system's temporary folder, with a trailing separator; removed
// with its contents when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

  private:
    std::string path_;
};

}  // namespace korimba::testing

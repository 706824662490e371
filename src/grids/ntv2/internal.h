#pragma once

// Shared by the files of the NTv2 reader in this folder; nothing outside it includes this header.
//
//   fields.cpp  names, GS_TYPE and sub-grid geometry, common to both file forms
//   binary.cpp  binary files ("gsb")
//   ascii.cpp   ASCII files ("gsa")
//   tree.cpp    linking the sub-grids into their parent tree
//   lookup.cpp  sub-grid selection, interpolation and the on-demand node reads
//   load.cpp    loading a file by its extension
//   errors.cpp  the texts of the error codes

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <string>

#include "grids/ntv2/ntv2.h"
#include "text/ascii_case.h"

namespace korimba {

// The open file of a grid read on demand; it owns the file. Positioned reads share no file
// position, so lookups from several threads need no lock.
class NTv2NodeFile {
  public:
    NTv2NodeFile(std::FILE* file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {}
    ~NTv2NodeFile() { std::fclose(file_); }
    NTv2NodeFile(const NTv2NodeFile&) = delete;
    NTv2NodeFile& operator=(const NTv2NodeFile&) = delete;

    // Reads n bytes at offset; false when the file ends before them or cannot be read.
    bool readAt(std::int64_t offset, unsigned char* buffer, std::size_t n) const;
    bool bigEndian() const { return bigEndian_; }

  private:
    std::FILE* file_;
    bool bigEndian_;
};

namespace ntv2_internal {

constexpr int kRecordSize = 16;
constexpr int kHeaderRecords = 11;

inline bool hostIsBigEndian() {
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

// A value stored at bytes in the file's byte order, put into the host's.
template <typename T>
T fileValue(const unsigned char* bytes, bool bigEndian) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, bytes, sizeof(T));
    if (bigEndian != hostIsBigEndian()) {
        std::reverse(b, b + sizeof(T));
    }
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
}

// The four quantities of a binary node record in file units: latitude shift, longitude shift
// (positive west), latitude accuracy, longitude accuracy. A whole load and a read on demand both
// take them from here, so that both give the same values.
inline std::array<float, 4> nodeRecord(const unsigned char* bytes, bool bigEndian) {
    return {fileValue<float>(bytes, bigEndian), fileValue<float>(bytes + 4, bigEndian),
            fileValue<float>(bytes + 8, bigEndian), fileValue<float>(bytes + 12, bigEndian)};
}

// Normalises an 8-byte field: a byte outside 32..127 ends it; in GS_TYPE lowercase letters are
// upper-cased and any other printable character ends it. The rest is blank padded.
std::string normaliseField(const unsigned char* bytes, bool isGsType, unsigned& flags);

// Sets the grid's GS_TYPE and units; false for an unknown GS_TYPE.
bool setUnits(NTv2Grid& grid, const std::string& gsType);

// Fills the edges, steps and node layout of a sub-grid from its header values in file units
// (S_LAT, N_LAT, E_LONG, W_LONG, LAT_INC, LONG_INC). Edges and steps that cannot describe a grid
// of nodes fail the load: edges that are not finite or lie off the globe, north below south or
// east below west, and more rows or columns than a file can hold give kNTv2InvalidExtent; steps
// that are not finite, below a ten-millionth of a degree or above a whole turn give
// kNTv2InvalidDelta; more nodes than GS_COUNT gives kNTv2InvalidGsCount. Interpolating on them
// would read outside the node arrays or make cell positions no integer holds.
int fillGeometry(NTv2SubGrid& s, const double header[6], double degreesPerUnit);

// Links the sub-grids into their tree: parents, children and the top-level chain. Parents are
// looked up by name in a table, so that linking takes time in proportion to the sub-grids.
int linkParents(NTv2Grid& grid);

// Removes every link, so that the grid answers no lookup: done to a grid whose load failed, at
// whatever step, including a linking that failed after it had linked some sub-grids.
void unlinkGrid(NTv2Grid& grid);

// Reads, checks and links a binary file, and with readAllNodes reads its nodes; otherwise the
// grid keeps the file for lookups once it is linked. The file is closed or handed to the grid.
int readBinaryGrid(std::FILE* file, NTv2Grid& grid, bool readAllNodes);

// Reads, checks and links an ASCII file.
int readAsciiGrid(std::istream& stream, NTv2Grid& grid);

}  // namespace ntv2_internal
}  // namespace korimba

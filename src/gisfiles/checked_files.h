#pragma once

#include <cstdint>
#include <string>

// GDAL's writers of GeoJSON and GPX, among others, go on when a write fails (a full disk, a
// quota, a file size limit) and leave a shortened file without an error. A path made by
// checkedGdalPath reaches the same file through GDAL's virtual file system, by handles that
// count every write, flush, truncation or close that failed, so that the caller can refuse the
// output instead of putting a shortened file in place.

namespace korimba {

// The path under the checked prefix: the file itself, its failures counted.
std::string checkedGdalPath(const std::string& path);

// How many writes, flushes, truncations and closes of checked handles failed in this process so
// far: a count that grew while a file was written means the file is not whole.
std::uint64_t checkedWriteFailures();

}  // namespace korimba

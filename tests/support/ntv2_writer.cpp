#include "support/ntv2_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/proj_operation.h"

namespace korimba::testing {

int TestSubGrid::rows() const {
    return static_cast<int>(std::lround((nLat - sLat) / latInc)) + 1;
}
int TestSubGrid::columns() const {
    return static_cast<int>(std::lround((wLong - eLong) / longInc)) + 1;
}

TestSubGrid subGridDegrees(const std::string& name, const std::string& parent, double south,
                           double north, double west, double east, double latStep, double lonStep,
                           const std::function<std::array<float, 4>(int, int)>& f) {
    TestSubGrid s;
    s.name = name;
    s.parent = parent;
    s.sLat = south * 3600.0;
    s.nLat = north * 3600.0;
    s.eLong = -east * 3600.0;
    s.wLong = -west * 3600.0;
    s.latInc = latStep * 3600.0;
    s.longInc = lonStep * 3600.0;
    for (int r = 0; r < s.rows(); ++r) {
        for (int c = 0; c < s.columns(); ++c) {
            s.nodes.push_back(f(r, c));
        }
    }
    return s;
}

namespace {

class Bytes {
  public:
    Bytes(std::vector<std::uint8_t>& out, bool bigEndian) : out_(out), big_(bigEndian) {}
    void raw(const void* p, std::size_t n, bool swap) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        std::vector<std::uint8_t> v(b, b + n);
        if (swap && big_) {
            std::reverse(v.begin(), v.end());
        }
        out_.insert(out_.end(), v.begin(), v.end());
    }
    void keyword(const std::string& k) {
        char buf[8];
        std::memset(buf, ' ', 8);
        std::memcpy(buf, k.data(), std::min<std::size_t>(8, k.size()));
        raw(buf, 8, false);
    }
    void text(const std::string& key, const std::string& value) {
        keyword(key);
        char buf[8];
        std::memset(buf, ' ', 8);
        std::memcpy(buf, value.data(), std::min<std::size_t>(8, value.size()));
        raw(buf, 8, false);
    }
    void integer(const std::string& key, std::int32_t v, bool padded) {
        keyword(key);
        raw(&v, 4, true);
        if (padded) {
            const std::uint32_t zero = 0;
            raw(&zero, 4, false);
        }
    }
    void real(const std::string& key, double v) {
        keyword(key);
        raw(&v, 8, true);
    }
    void real32(float v) { raw(&v, 4, true); }

  private:
    std::vector<std::uint8_t>& out_;
    bool big_;
};

}  // namespace

std::vector<std::uint8_t> ntv2Bytes(const TestGridFile& f) {
    std::vector<std::uint8_t> out;
    Bytes b(out, f.bigEndian);
    const bool pad = f.paddedIntegers;
    b.integer("NUM_OREC", f.numOrec, pad);
    b.integer("NUM_SREC", f.numSrec, pad);
    b.integer("NUM_FILE",
              static_cast<std::int32_t>(
                  f.numFile >= 0 ? f.numFile : static_cast<std::int64_t>(f.subGrids.size())),
              pad);
    b.text("GS_TYPE", f.gsType);
    b.text("VERSION", "NTv2.0");
    b.text("SYSTEM_F", "TESTF");
    b.text("SYSTEM_T", "TESTT");
    b.real("MAJOR_F", 6378137.0);
    b.real("MINOR_F", 6356752.314);
    b.real("MAJOR_T", 6378137.0);
    b.real("MINOR_T", 6356752.314);
    for (const TestSubGrid& s : f.subGrids) {
        b.text("SUB_NAME", s.name);
        b.text("PARENT", s.parent);
        b.text("CREATED", "20260101");
        b.text("UPDATED", "20260101");
        b.real("S_LAT", s.sLat);
        b.real("N_LAT", s.nLat);
        b.real("E_LONG", s.eLong);
        b.real("W_LONG", s.wLong);
        b.real("LAT_INC", s.latInc);
        b.real("LONG_INC", s.longInc);
        b.integer("GS_COUNT",
                  static_cast<std::int32_t>(
                      s.gsCount >= 0 ? s.gsCount : static_cast<std::int64_t>(s.nodes.size())),
                  pad);
        for (const auto& node : s.nodes) {
            for (float v : node) {
                b.real32(v);
            }
        }
    }
    if (f.endRecord) {
        b.keyword(f.endKeyword);
        const std::uint64_t padding = f.endPaddingZero ? 0 : 0x0101010101010101ULL;
        b.raw(&padding, 8, false);
    }
    return out;
}

std::string ntv2Ascii(const TestGridFile& f) {
    std::string t = "# test grid\n";
    auto line = [&t](const std::string& key, const std::string& value) {
        t += key + " " + value + "\n";
    };
    line("NUM_OREC", std::to_string(f.numOrec));
    line("NUM_SREC", std::to_string(f.numSrec));
    line("NUM_FILE",
         std::to_string(f.numFile >= 0 ? f.numFile : static_cast<std::int64_t>(f.subGrids.size())));
    line("GS_TYPE", "\"" + f.gsType + "\"");
    line("VERSION", "NTv2.0");
    line("SYSTEM_F", "TESTF");
    line("SYSTEM_T", "TESTT");
    line("MAJOR_F", "6378137.0");
    line("MINOR_F", "6356752.314");
    line("MAJOR_T", "6378137.0");
    line("MINOR_T", "6356752.314");
    for (const TestSubGrid& s : f.subGrids) {
        t += "\n";
        line("SUB_NAME", s.name);
        line("PARENT", s.parent);
        line("CREATED", "20260101");
        line("UPDATED", "20260101");
        line("S_LAT", num(s.sLat));
        line("N_LAT", num(s.nLat));
        line("E_LONG", num(s.eLong));
        line("W_LONG", num(s.wLong));
        line("LAT_INC", num(s.latInc));
        line("LONG_INC", num(s.longInc));
        line(
            "GS_COUNT",
            std::to_string(s.gsCount >= 0 ? s.gsCount : static_cast<std::int64_t>(s.nodes.size())));
        for (const auto& node : s.nodes) {
            t += num(node[0]) + " " + num(node[1]) + " " + num(node[2]) + " " + num(node[3]) + "\n";
        }
    }
    if (f.endRecord) {
        t += "END\n";
    }
    return t;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korimba-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace korimba::testing

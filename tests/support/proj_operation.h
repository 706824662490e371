#pragma once

#include <string>

// A PROJ coordinate operation made from a PROJ string, used in the tests as an independent
// second implementation of the geodetic formulas.

struct pj_ctx;
struct PJconsts;

namespace korimba::testing {

struct Xyz {
    double x;
    double y;
    double z;
};

class ProjOperation {
  public:
    explicit ProjOperation(const std::string& definition);
    ~ProjOperation();
    ProjOperation(const ProjOperation&) = delete;
    ProjOperation& operator=(const ProjOperation&) = delete;

    bool valid() const { return op_ != nullptr; }
    // Angular values in degrees are converted to and from radians where the operation expects
    // them: angularIn / angularOut say which of x, y (both) are angles.
    Xyz forward(Xyz in, bool angularIn, bool angularOut, double time = 0.0) const;
    Xyz inverse(Xyz in, bool angularIn, bool angularOut, double time = 0.0) const;

  private:
    Xyz run(Xyz in, bool angularIn, bool angularOut, double time, int direction) const;
    pj_ctx* ctx_ = nullptr;
    PJconsts* op_ = nullptr;
};

}  // namespace korimba::testing

namespace korimba::testing {
// Shortest round-trip decimal text of a value, with a point whatever the locale.
std::string num(double value);
}  // namespace korimba::testing

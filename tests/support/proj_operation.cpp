#include "support/proj_operation.h"

#include <proj.h>

#include <stdexcept>

namespace korimba::testing {

ProjOperation::ProjOperation(const std::string& definition) {
    ctx_ = proj_context_create();
    op_ = proj_create(ctx_, definition.c_str());
}

ProjOperation::~ProjOperation() {
    if (op_ != nullptr) {
        proj_destroy(op_);
    }
    proj_context_destroy(ctx_);
}

Xyz ProjOperation::forward(Xyz in, bool angularIn, bool angularOut, double time) const {
    return run(in, angularIn, angularOut, time, PJ_FWD);
}

Xyz ProjOperation::inverse(Xyz in, bool angularIn, bool angularOut, double time) const {
    return run(in, angularIn, angularOut, time, PJ_INV);
}

Xyz ProjOperation::run(Xyz in, bool angularIn, bool angularOut, double time, int direction) const {
    if (op_ == nullptr) {
        throw std::runtime_error("PROJ operation not created");
    }
    PJ_COORD c = proj_coord(angularIn ? proj_torad(in.x) : in.x,
                            angularIn ? proj_torad(in.y) : in.y, in.z, time);
    c = proj_trans(op_, static_cast<PJ_DIRECTION>(direction), c);
    return {angularOut ? proj_todeg(c.v[0]) : c.v[0], angularOut ? proj_todeg(c.v[1]) : c.v[1],
            c.v[2]};
}

}  // namespace korimba::testing

#include <charconv>

namespace korimba::testing {
std::string num(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace korimba::testing

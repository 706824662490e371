#pragma once

namespace korimba {

// The one value of pi used throughout, and the degree factors made from it.
constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

}  // namespace korimba

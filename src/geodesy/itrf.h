#pragma once

#include "geodesy/datums.h"

// Time-dependent (fourteen-parameter) transformations between GDA94 and WGS84 taken as the ITRF
// frame at the epoch of observation, and the epoch chosen in the main window.

namespace korimba {

// How the main window chooses the epoch; never stored in the settings.
struct EpochChoice {
    bool useCurrentDate = true;
    int day = 0;  // days since 1 January, 0 for 1 January
    int year = 1994;
};

// Decimal year: year + day / 365, with today's local calendar year and day of the year when the
// current date is chosen. The divisor is 365 in every year.
double conversionEpoch(const EpochChoice& choice);
// The same with "today" given by the caller (day of the year counted from 0).
double conversionEpoch(const EpochChoice& choice, int todayYear, int todayDayOfYear);

constexpr int kItrf2000 = 2000;
constexpr int kItrf2008 = 2008;

// Helmert parameters WGS84 (ITRF) to GDA94 of the given ITRF year (2008 selects ITRF2008, any
// other value ITRF2000), evaluated at the epoch (decimal year).
HelmertParams itrfParametersAt(int itrfYear, double epoch);

// Latitude and longitude (degrees) between WGS84 and GDA94 at an epoch (decimal year).
GeoPoint wgs84ToGda94(double latitude, double longitude, double epoch, int itrfYear);
GeoPoint gda94ToWgs84(double latitude, double longitude, double epoch, int itrfYear);

}  // namespace korimba

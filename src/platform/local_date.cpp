#include "platform/local_date.h"

#include <ctime>

namespace korimba {

LocalDate localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_yday};
}

}  // namespace korimba

#pragma once

#include <functional>
#include <string>

namespace korimba {

// Where a library tells the user something it cannot keep to itself (a grid file that is
// missing, a line of an index that was skipped), one message at a time, exactly as it is shown.
// The front end decides how: a message box, a line on standard error, a list a test reads.
using MessageSink = std::function<void(const std::string&)>;

}  // namespace korimba

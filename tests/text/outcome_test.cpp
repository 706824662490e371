#include "text/outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace korimba {
namespace {

Outcome<std::unique_ptr<int>> halve(int n) {
    if (n % 2 != 0) {
        return Fault{FaultKind::BadField, "n", std::to_string(n) + " is odd", 7};
    }
    return std::make_unique<int>(n / 2);
}

// An outcome holds a value that can only be moved, or the fault as it was made.
TEST(Outcome, HoldsAMoveOnlyValueOrItsFault) {
    Outcome<std::unique_ptr<int>> even = halve(8);
    ASSERT_TRUE(even.ok());
    EXPECT_EQ(**even, 4);
    const std::unique_ptr<int> taken = std::move(even).value();
    EXPECT_EQ(*taken, 4);

    const Outcome<std::unique_ptr<int>> odd = halve(3);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.fault().kind, FaultKind::BadField);
    EXPECT_EQ(odd.fault().subject, "n");
    EXPECT_EQ(odd.fault().message, "3 is odd");
    EXPECT_EQ(odd.fault().code, 7);
}

TEST(Outcome, StatusIsSuccessUntilGivenAFault) {
    const Status fine;
    EXPECT_TRUE(fine.ok());
    const Status failed = Fault{FaultKind::MissingFile, "/x.gsb", "/x.gsb does not exist"};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.fault().kind, FaultKind::MissingFile);
    EXPECT_EQ(failed.fault().code, 0);
}

}  // namespace
}  // namespace korimba

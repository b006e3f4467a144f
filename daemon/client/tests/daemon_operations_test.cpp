// The table of the service's operations and the checks of a call's arguments.
#include <gtest/gtest.h>

#include <set>

#include "vq/zq_daemon_operations.h"

namespace {

using namespace vq;

// The set drops repeated selectors, so a size of 28 means 28 different ones. Adding or removing a
// selector means changing this number too.
TEST(DaemonOperations, TwentyEightDistinctOperations) {
    std::set<std::string_view> selectors;
    for (const ZQDaemonOperation &operation : daemonOperations()) {
        selectors.insert(operation.selector);
        // One argument per colon of the selector.
        EXPECT_EQ(static_cast<size_t>(
                      std::count(operation.selector.begin(), operation.selector.end(), ':')),
                  operation.argumentKinds.size())
            << operation.selector;
    }
    EXPECT_EQ(selectors.size(), 28u);
    ASSERT_NE(findDaemonOperation("getStatus:"), nullptr);
    // Lookup takes the whole selector, colon included; the name without its colon finds nothing
    // and gives null, as does an empty name.
    EXPECT_EQ(findDaemonOperation("getStatus"), nullptr);
    EXPECT_EQ(findDaemonOperation(""), nullptr);
}

TEST(DaemonOperations, ArgumentsMustMatchTheirKinds) {
    // This operation takes a string and two integers, so the calls below vary first the count and
    // then one kind.
    const ZQDaemonOperation &image = *findDaemonOperation("getNameCardImage:getMethod:index:");
    EXPECT_TRUE(argumentsMatch(image, {"S", int64_t{0}, int64_t{2}}));
    EXPECT_FALSE(argumentsMatch(image, {"S", int64_t{0}}));
    // The text "2" is not converted to an integer.
    EXPECT_FALSE(argumentsMatch(image, {"S", int64_t{0}, "2"}));
    EXPECT_FALSE(argumentsMatch(image, {"S", int64_t{0}, int64_t{2}, int64_t{3}}));

    const ZQDaemonOperation &manual =
        *findDaemonOperation("connectDeviceManually:portNumber:keepConnection:");
    EXPECT_TRUE(argumentsMatch(manual, {"127.0.0.1", int64_t{5000}, true}));
    // A boolean is a kind of its own, so the integer 1 does not pass for true.
    EXPECT_FALSE(argumentsMatch(manual, {"127.0.0.1", int64_t{5000}, int64_t{1}}));

    const ZQDaemonOperation &clock = *findDaemonOperation("changeSystemTime:systemTime:");
    EXPECT_TRUE(argumentsMatch(clock, {"S", plist::Date(std::chrono::seconds(0))}));
    // A date has to be a date value; its text form is refused.
    EXPECT_FALSE(argumentsMatch(clock, {"S", "2013/04/05"}));

    EXPECT_TRUE(argumentsMatch(*findDaemonOperation("listDevices"), {}));
    EXPECT_FALSE(argumentsMatch(*findDaemonOperation("listDevices"), {"x"}));
}

}  // namespace

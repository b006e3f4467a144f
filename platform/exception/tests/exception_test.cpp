// The platform's exception: its name and reason, its text, and catching it by its base.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/exception.h"

namespace {

TEST(PlatformException, CarriesItsNameAndReason) {
    try {
        throw platform::Exception("Error", "Error: Couldn't create a USB matching dictionary");
    } catch (const std::exception &caught) {
        const auto *exception = dynamic_cast<const platform::Exception *>(&caught);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->name(), "Error");
        EXPECT_EQ(exception->reason(), "Error: Couldn't create a USB matching dictionary");
        EXPECT_STREQ(caught.what(), "Error: Error: Couldn't create a USB matching dictionary");
    }
}

// A class derived from it, as the framework's exception is, is caught as the platform's.
class Derived : public platform::Exception {
public:
    Derived() : platform::Exception("Derived", "reason") {}
    const char *what() const noexcept override { return "own text"; }
};

TEST(PlatformException, DerivedExceptionsAreCaughtAsThePlatformsOwn) {
    bool caught = false;
    try {
        throw Derived();
    } catch (const platform::Exception &exception) {
        caught = true;
        EXPECT_EQ(exception.name(), "Derived");
        EXPECT_EQ(exception.reason(), "reason");
        EXPECT_STREQ(exception.what(), "own text");
    }
    EXPECT_TRUE(caught);
}

TEST(PlatformException, CopiesKeepTheText) {
    platform::Exception original("名刺ファイル長不正", "fileSize=12");
    platform::Exception copy = original;
    EXPECT_EQ(copy.name(), original.name());
    EXPECT_STREQ(copy.what(), "名刺ファイル長不正: fileSize=12");
}

}  // namespace

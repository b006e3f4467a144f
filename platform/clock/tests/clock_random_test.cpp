// The replaceable clock and random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/random.h"

namespace {

// Checks that the clock and the random source follow a replacement and return to their defaults.
// Both replacements are process-wide, so the fixture resets them after each test, even one that
// failed early.
class ClockRandomTest : public testing::Test {
protected:
    void TearDown() override {
        platform::resetNowSource();
        platform::resetRandomSource();
    }
};

TEST_F(ClockRandomTest, NowFollowsTheReplacementUntilReset) {
    platform::TimePoint pinned{std::chrono::seconds(1367371230)};
    platform::setNowSource([pinned] { return pinned; });
    EXPECT_EQ(platform::now(), pinned);
    EXPECT_EQ(platform::now(), pinned);
    platform::resetNowSource();
    // Holds because the pinned moment lies in the past of any correctly set system clock.
    EXPECT_GT(platform::now(), pinned);
}

TEST_F(ClockRandomTest, RandomBytesFollowTheReplacement) {
    platform::setRandomSource([](uint8_t *buffer, size_t length) {
        for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(i + 1);
    });
    std::array<uint8_t, 4> bytes{};
    platform::randomBytes(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

TEST_F(ClockRandomTest, CryptographicBytesDifferBetweenDraws) {
    std::array<uint8_t, 32> first{};
    std::array<uint8_t, 32> second{};
    platform::randomBytes(first.data(), first.size());
    platform::randomBytes(second.data(), second.size());
    // Two honest draws of 32 bytes match with a chance of 1 in 2^256. Both arrays start zeroed, so
    // a source that wrote nothing would fail here.
    EXPECT_NE(first, second);
    EXPECT_FALSE(std::all_of(first.begin(), first.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(ClockRandomTest, NullBufferOrZeroLengthDoesNothing) {
    bool called = false;
    platform::setRandomSource([&called](uint8_t *, size_t) { called = true; });
    // The replacement would set the flag if it were reached.
    platform::randomBytes(nullptr, 8);
    uint8_t byte = 7;
    platform::randomBytes(&byte, 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(byte, 7);
}

}  // namespace

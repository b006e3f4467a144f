// Helpers of the telegram tests: reading replies by class, a fixture in Tokyo time (the
// hexadecimal helpers and the byte builder are in tests/support/telegram_bytes.h).
#ifndef VQ_TELEGRAM_TEST_SUPPORT_H
#define VQ_TELEGRAM_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "telegram_bytes.h"
#include "vq/telegram.h"

namespace vqtest {

// Parses a reply and casts it to its class; null when no object came or it is another class.
template <typename T>
std::shared_ptr<T> reply(const std::vector<uint8_t> &bytes) {
    return std::dynamic_pointer_cast<T>(vq::ZQBaseTarvikTelegram::fromBinary(bytes));
}

// Tests whose dates are read in Tokyo time.
class TokyoTime : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "JST-9", 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
};

}  // namespace vqtest

#endif

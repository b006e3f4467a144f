// Helpers of the foundation's tests: a pinned clock and time zone, the test's home folder,
// small file helpers.
#ifndef VQ_FOUNDATION_TEST_SUPPORT_H
#define VQ_FOUNDATION_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "vq/zq_date.h"
#include "vq/zq_log.h"

namespace vqtest {

// 2013-05-01 10:20:30.045 in Tokyo.
inline const vq::Date kPinnedNow =
    vq::Date(std::chrono::seconds(1367371230)) + std::chrono::milliseconds(45);

inline std::string home() {
    return std::getenv("HOME");
}

inline std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeText(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Tests that run in Tokyo time on 1 May 2013, 10:20:30.045, with no current log file.
class PinnedTime : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "JST-9", 1);  // Tokyo time without the zone database
        tzset();
        platform::setNowSource([] { return kPinnedNow; });
        vq::ZQLog::setPath(std::nullopt);
    }
    void TearDown() override {
        platform::resetNowSource();
        vq::ZQLog::setPath(std::nullopt);
        unsetenv("TZ");
        tzset();
    }
};

}  // namespace vqtest

#endif

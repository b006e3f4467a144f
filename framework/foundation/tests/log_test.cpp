// The log: line layout, levels, paths, folders, rotation and concurrent writers.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <thread>
#include <vector>

#include "test_support.h"
#include "vq/zq_exception.h"
#include "vq/zq_log.h"

namespace {

using vq::ZQLog;
using vqtest::home;
using vqtest::readText;

// Drives the log through its static calls and reads the resulting files back from the test's home
// folder. The fixture pins the clock, so most tests can compare whole lines with a fixed
// timestamp. A line goes to the path passed with the call or else to the current path, which is
// static state shared by all callers; tests that rely on it therefore set it first. The later
// tests cover folder creation, rotation by size and several threads writing to one file.
class LogTest : public vqtest::PinnedTime {
protected:
    std::string logPath = home() + "/logs/application.log";
};

// A file of the given size without writing its bytes.
void sparseFile(const std::string &path, off_t size) {
    // Creates the file or empties an old one first, because truncate needs an existing file; it
    // then extends the length with zero bytes.
    vqtest::writeText(path, "");
    // A failed ASSERT returns from this helper alone, so the calling test would carry on with its
    // next line.
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

TEST_F(LogTest, EveryLevelWritesItsLine) {
    ZQLog::setPath(logPath);
    ZQLog::info("開始");
    ZQLog::warn("注意");
    ZQLog::dump("XR01");
    // The line break inside the detail is written unchanged, so one error entry can take up
    // several lines of the file.
    ZQLog::error("失敗", "詳細\n2行目");
    ZQLog::debug("見えない");
    EXPECT_EQ(readText(logPath),
              "2013-05-01 10:20:30.045 [info ] 開始 - \n"
              "2013-05-01 10:20:30.045 [warn ] 注意 - \n"
              "2013-05-01 10:20:30.045 [dump ] XR01 - \n"
              "2013-05-01 10:20:30.045 [error] 失敗 - 詳細\n2行目\n");
}

TEST_F(LogTest, LinesMatchTheLayoutAtAnyTime) {
    // Drops the pinned time, which is why this test matches a pattern instead of a fixed
    // timestamp.
    platform::resetNowSource();
    ZQLog::setPath(logPath);
    ZQLog::info("hello");
    std::regex line(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[info \] hello - \n)");
    EXPECT_TRUE(std::regex_match(readText(logPath), line)) << readText(logPath);
}

TEST_F(LogTest, PathVariantsWriteThereAndKeepTheCurrentPath) {
    std::string scanner = home() + "/RVT820_A1.log";
    ZQLog::setPath(logPath);
    ZQLog::info("one", scanner);
    ZQLog::dump("two", scanner);
    ZQLog::error("three", "why", scanner);
    EXPECT_EQ(ZQLog::path(), logPath);
    // The current path was set but its file was never created, so the lines went to the explicit
    // path alone.
    EXPECT_FALSE(std::filesystem::exists(logPath));
    EXPECT_EQ(readText(scanner),
              "2013-05-01 10:20:30.045 [info ] one - \n"
              "2013-05-01 10:20:30.045 [dump ] two - \n"
              "2013-05-01 10:20:30.045 [error] three - why\n");
}

TEST_F(LogTest, WithoutAPathNothingIsWritten) {
    ZQLog::setPath(logPath);
    ZQLog::info("kept");
    // An empty optional switches logging off; the file written before stays as it was.
    ZQLog::setPath(std::nullopt);
    ZQLog::info("lost");
    ZQLog::warn("lost");
    ZQLog::error("lost", "lost");
    ZQLog::logging("info ", "lost", "", std::nullopt);
    EXPECT_EQ(readText(logPath), "2013-05-01 10:20:30.045 [info ] kept - \n");
}

TEST_F(LogTest, DebugWritesNothingEvenWithAPath) {
    ZQLog::setPath(logPath);
    ZQLog::debug("nothing");
    EXPECT_FALSE(std::filesystem::exists(logPath));
}

TEST_F(LogTest, MissingFoldersAreMadeAndADeletedFileComesBack) {
    std::string deep = home() + "/a/b/c/daemon.log";
    ZQLog::info("first", deep);
    ZQLog::info("first", deep);
    // Removing the file between two writes shows that the log doesn't depend on a file it opened
    // earlier: the next line creates a new one, holding just that line.
    std::filesystem::remove(deep);
    ZQLog::info("again", deep);
    EXPECT_EQ(readText(deep), "2013-05-01 10:20:30.045 [info ] again - \n");
}

TEST_F(LogTest, AFolderThatCannotBeMadeLosesTheLine) {
    // A regular file occupies the folder's name, so the folder can't be created. The log call must
    // then return without throwing, or the test would fail.
    vqtest::writeText(home() + "/blocker", "a file, not a folder");
    ZQLog::info("lost", home() + "/blocker/x.log");
    EXPECT_FALSE(std::filesystem::exists(home() + "/blocker/x.log"));
}

TEST_F(LogTest, RotationHappensOnlyPastThreeMebibytes) {
    std::filesystem::create_directories(home() + "/logs");
    std::string line = "2013-05-01 10:20:30.045 [info ] next - \n";

    // 3145728 is 3 * 1024 * 1024. A file of exactly this size is still appended to, so the limit
    // itself doesn't trigger rotation.
    sparseFile(logPath, 3145728);
    ZQLog::info("next", logPath);
    EXPECT_EQ(std::filesystem::file_size(logPath), 3145728u + line.size());
    EXPECT_FALSE(std::filesystem::exists(logPath + ".backup"));

    // One byte over the limit is enough. The size found before the write decides, so the new line
    // starts the fresh file and the backup keeps exactly 3145729 bytes, replacing the older
    // backup.
    sparseFile(logPath, 3145729);
    vqtest::writeText(logPath + ".backup", "older backup");
    ZQLog::info("next", logPath);
    EXPECT_EQ(readText(logPath), line);
    EXPECT_EQ(std::filesystem::file_size(logPath + ".backup"), 3145729u);
}

TEST_F(LogTest, ConcurrentWritersNeverInterleaveOrLoseLines) {
    ZQLog::setPath(logPath);
    constexpr int kThreads = 6;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes t while the writers run.
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                ZQLog::info("writer " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    // Joining first ensures that all lines are written before the file is read.
    for (std::thread &writer : writers) writer.join();
    std::istringstream text(readText(logPath));
    // A single digit is enough for the writer, as the numbers run from 0 to 5. getline strips the
    // line break, so the pattern has none.
    std::regex layout(R"(2013-05-01 10:20:30\.045 \[info \] writer \d line \d+ - )");
    int count = 0;
    for (std::string line; std::getline(text, line); ++count) {
        EXPECT_TRUE(std::regex_match(line, layout)) << line;
    }
    // 6 threads with 200 lines each give 1200; a lost line lowers the count, and a torn one fails
    // the pattern.
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogTest, ConcurrentWritersRotateOnce) {
    std::filesystem::create_directories(home() + "/logs");
    sparseFile(logPath, 3145729);
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&failures] {
            // An exception leaving a thread's function would end the whole process, so it is
            // counted here and checked after the join.
            try {
                ZQLog::info("after rotation", home() + "/logs/application.log");
            } catch (const vq::ZQException &) {
                ++failures;
            }
        });
    }
    for (std::thread &writer : writers) writer.join();
    EXPECT_EQ(failures, 0);
    // A second rotation would have replaced the big backup with a file of a few short lines, so
    // the size proves there was one.
    EXPECT_EQ(std::filesystem::file_size(logPath + ".backup"), 3145729u);
    std::string text = readText(logPath);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

}  // namespace

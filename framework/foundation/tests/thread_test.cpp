// The worker thread base: start, stop, restart and an exception in the loop.
#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "test_support.h"
#include "vq/zq_exception.h"
#include "vq/zq_thread.h"

namespace {

using namespace std::chrono_literals;

// A worker that counts its loops and sleeps in short steps while running.
class CountingWorker : public vq::ZQThread {
public:
    // Counts entries into the loop over all restarts. The fields are atomic because the worker
    // thread and the test thread both use them.
    std::atomic<int> loopsStarted{0};
    std::atomic<bool> loopEnded{false};
    // Also counts the stop that the base class makes by itself after an exception.
    std::atomic<int> stops{0};
    std::atomic<bool> throwInLoop{false};

    // Stops here, while this class's fields and overrides still exist. In the base destructor they
    // would already be gone under a running loop.
    ~CountingWorker() override { stop(); }

    void stop() override {
        ++stops;
        ZQThread::stop();
    }

protected:
    void mainLoop() override {
        ++loopsStarted;
        loopEnded = false;
        // Throws after the count went up but before the loop, so a failed run counts as started
        // and leaves loopEnded false.
        if (throwInLoop) vq::ZQException::raise(13, "パラメータ不正", "loop", "");
        while (running) std::this_thread::sleep_for(1ms);
        // Work after the flag falls: stop must wait for it.
        std::this_thread::sleep_for(50ms);
        // Set only after the extra 50 ms, so a stop that returned without waiting would find it
        // false.
        loopEnded = true;
    }
};

// Waits (with a generous bound, not a timing test) for the condition.
template <typename Condition>
bool eventually(Condition condition) {
    // 2000 steps of 5 ms bound the wait to about ten seconds.
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// The pinned clock gives log lines a fixed time stamp, and the fixture clears the log path after
// each test.
class ThreadTest : public vqtest::PinnedTime {};

TEST_F(ThreadTest, StartTwiceRunsOneLoopAndStopWaitsForItsEnd) {
    CountingWorker worker;
    EXPECT_FALSE(worker.isRunning());
    EXPECT_FALSE(worker.threadTerminated());
    worker.start();
    worker.start();
    EXPECT_TRUE(worker.isRunning());
    // Makes sure the loop is really running before stop is tried on it.
    ASSERT_TRUE(eventually([&] { return worker.loopsStarted == 1; }));
    worker.stop();
    EXPECT_TRUE(worker.loopEnded);
    EXPECT_TRUE(worker.threadTerminated());
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(worker.loopsStarted, 1);
}

TEST_F(ThreadTest, AStoppedWorkerStartsAgain) {
    CountingWorker worker;
    worker.start();
    worker.stop();
    worker.start();
    // The count reaches 2 only if the first start entered the loop as well, although stop followed
    // at once.
    ASSERT_TRUE(eventually([&] { return worker.loopsStarted == 2; }));
    EXPECT_FALSE(worker.threadTerminated());
    worker.stop();
    EXPECT_TRUE(worker.loopEnded);
}

TEST_F(ThreadTest, StopRightAfterStartStillWaitsForTheLoop) {
    CountingWorker worker;
    for (int i = 0; i < 20; ++i) {
        worker.start();
        worker.stop();
        EXPECT_TRUE(worker.threadTerminated());
        // Allows for a stop that comes before the loop was entered: in round i the count then
        // still stands at i, one for each earlier round.
        EXPECT_TRUE(worker.loopEnded || worker.loopsStarted == i);
    }
}

// With no thread to wait for, stop must not block, however often it is called.
TEST_F(ThreadTest, StopWithoutStartReturnsAtOnce) {
    CountingWorker worker;
    worker.stop();
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(worker.loopsStarted, 0);
}

TEST_F(ThreadTest, AnExceptionInTheLoopIsLoggedAndStopsTheWorker) {
    std::string log = vqtest::home() + "/daemon.log";
    vq::ZQLog::setPath(log);
    CountingWorker worker;
    worker.throwInLoop = true;
    worker.start();
    // The test has not called stop, so the one counted call comes from the worker's own handling
    // of the exception.
    ASSERT_TRUE(eventually([&] { return worker.threadTerminated() && worker.stops == 1; }));
    // Waited for separately, as the running flag may fall after the thread has reported its end.
    EXPECT_TRUE(eventually([&] { return !worker.isRunning(); }));
    std::string text = vqtest::readText(log);
    // rfind from position 0 can match only at the start, so this is a prefix test. The text after
    // "#0 " varies and is left open.
    EXPECT_EQ(text.rfind("2013-05-01 10:20:30.045 [error] スレッド実行中に例外発生 - "
                         "[13]パラメータ不正(loop, )\n#0 ",
                         0),
              0u)
        << text;
    std::regex oneErrorLine(R"(\[error\])");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), oneErrorLine),
                            std::sregex_iterator()),
              1);
    // The worker can be started again once the loop behaves.
    worker.throwInLoop = false;
    worker.start();
    // The run that threw was the first, so this one is the second.
    ASSERT_TRUE(eventually([&] { return worker.loopsStarted == 2; }));
    worker.stop();
}

}  // namespace

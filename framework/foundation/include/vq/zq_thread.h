/*
 * vq/zq_thread.h: the base of long-running workers.
 *
 *   Life cycle        ZQThread, start, stop, isRunning
 *   The loop          mainLoop, doMainLoop
 *   Its end           threadTerminated, setThreadTerminated
 *
 * One background thread per object. A subclass overrides mainLoop with a loop that runs while
 * `running` is true and sleeps in short steps, and may override stop to release its own
 * resources before calling ZQThread::stop. start cannot start a second thread; stop returns
 * once the loop has ended. An exception that leaves mainLoop is logged ("スレッド実行中に例外
 * 発生" with its text) and stops the worker. Owners stop a worker before destroying it.
 */
#ifndef VQ_ZQ_THREAD_H
#define VQ_ZQ_THREAD_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "vq/export.h"

namespace vq {

class VQ_API ZQThread {
public:
    /* ZQThread: not running, a new lock object, threadTerminated false. */
    ZQThread() = default;
    ZQThread(const ZQThread &) = delete;
    ZQThread &operator=(const ZQThread &) = delete;

    /* ~ZQThread: ends a loop still running as stop does (a subclass has already gone, so it
     * must have stopped its worker itself). */
    virtual ~ZQThread();

    /* isRunning: true from start until stop, or until the loop ends by an exception. */
    bool isRunning() const { return running; }

    /* start: runs doMainLoop on a new background thread unless the worker runs; when the
     * system cannot make a thread, std::system_error leaves the call and the worker stays
     * stopped. */
    void start();

    /*
     * stop: clears `running` and returns once the loop has ended.
     *   (1) On a worker that was never started, or whose thread has been collected, it
     *       returns at once. Called from the worker's own thread (the exception path) it does
     *       not wait for itself.
     *   (2) Holds lockObject while it waits, so a start from another thread waits behind it.
     */
    virtual void stop();

    bool threadTerminated() const;
    void setThreadTerminated(bool terminated);

protected:
    /* mainLoop: the work; empty here. */
    virtual void mainLoop();

    /* doMainLoop: the body of the background thread: mainLoop with its end recorded and its
     * exceptions caught. */
    void doMainLoop();

    /* The running flag the loop polls, and the lock of start and stop (subclasses may take it;
     * it is recursive so their stop can call ZQThread::stop under it). */
    std::atomic<bool> running{false};
    std::recursive_mutex lockObject;

private:
    mutable std::mutex endLock_;
    std::condition_variable ended_;
    bool threadTerminated_ = false;
    std::thread thread_;
};

}  // namespace vq

#endif

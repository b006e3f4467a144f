/*
 * usb_log_capture.h: the USB layer's log lines captured by a test.
 *
 *   vqtest::UsbLogCapture (lines, clear, count, waitFor)
 *
 * While the object lives, every whole line the driver side writes (platform::usb::IOLog)
 * is kept in order instead of going to the system log.
 */
#ifndef VQTEST_USB_LOG_CAPTURE_H
#define VQTEST_USB_LOG_CAPTURE_H

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usb_log.h"

namespace vqtest {

class UsbLogCapture {
public:
    UsbLogCapture() : state_(std::make_shared<State>()) {
        std::shared_ptr<State> state = state_;
        platform::usb::setLogSink([state](const std::string &line) {
            std::lock_guard<std::mutex> hold(state->lock);
            state->lines.push_back(line);
            state->changed.notify_all();
        });
    }
    ~UsbLogCapture() { platform::usb::resetLogSink(); }
    UsbLogCapture(const UsbLogCapture &) = delete;
    UsbLogCapture &operator=(const UsbLogCapture &) = delete;

    /* lines: every line so far. clear: forgets them. */
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> hold(state_->lock);
        return state_->lines;
    }
    void clear() {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->lines.clear();
    }
    /* count: the lines that are exactly line. */
    size_t count(const std::string &line) const {
        std::lock_guard<std::mutex> hold(state_->lock);
        return static_cast<size_t>(std::count(state_->lines.begin(), state_->lines.end(), line));
    }
    /* waitFor: true once a line exactly line has come. */
    bool waitFor(const std::string &line,
                 std::chrono::milliseconds wait = std::chrono::seconds(5)) const {
        std::unique_lock<std::mutex> hold(state_->lock);
        return state_->changed.wait_for(hold, wait, [&] {
            return std::find(state_->lines.begin(), state_->lines.end(), line) !=
                   state_->lines.end();
        });
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<std::string> lines;
    };
    std::shared_ptr<State> state_;
};

}  // namespace vqtest

#endif

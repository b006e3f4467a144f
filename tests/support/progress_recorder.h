/*
 * progress_recorder.h: a recording progress and cancel callback for the capture tests.
 *
 *   vqtest::ProgressRecorder, vqtest::ProgressCall
 *
 * The callback carries no user data, so it reaches the recorder through one pointer: the
 * recorder that is alive and installed. Each call is logged with its five arguments; the
 * answer is 0 except at the scripted call.
 */
#ifndef VQTEST_PROGRESS_RECORDER_H
#define VQTEST_PROGRESS_RECORDER_H

#include <cstddef>
#include <vector>

#include "capture_types.h"

namespace vqtest {

struct ProgressCall {
    int phase;
    int position;
    int height;
    int width;
    unsigned char *row;
};

class ProgressRecorder {
public:
    ProgressRecorder() { current() = this; }
    ~ProgressRecorder() {
        if (current() == this) current() = nullptr;
    }
    ProgressRecorder(const ProgressRecorder &) = delete;
    ProgressRecorder &operator=(const ProgressRecorder &) = delete;

    // The function to install as the library's callback.
    static CancelCallback callback() { return &thunk; }

    // Answer `answer` at the n-th call (1-based) and 0 at every other.
    void answerAt(size_t n, int answer) {
        answerCall_ = n;
        answer_ = answer;
    }

    const std::vector<ProgressCall> &calls() const { return calls_; }
    std::vector<int> positions() const {
        std::vector<int> out;
        for (const ProgressCall &c : calls_) out.push_back(c.position);
        return out;
    }
    void clear() { calls_.clear(); }

private:
    static ProgressRecorder *&current() {
        static ProgressRecorder *recorder = nullptr;
        return recorder;
    }
    static int thunk(int phase, int position, int height, int width, unsigned char *row) {
        ProgressRecorder *r = current();
        if (!r) return 0;
        r->calls_.push_back({phase, position, height, width, row});
        return r->calls_.size() == r->answerCall_ ? r->answer_ : 0;
    }

    std::vector<ProgressCall> calls_;
    size_t answerCall_ = 0;
    int answer_ = 0;
};

}  // namespace vqtest

#endif

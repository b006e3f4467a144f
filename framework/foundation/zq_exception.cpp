/*
 * zq_exception.cpp: the framework's exception and its composed text.
 *
 *   The exception     ZQException::ZQException, ZQException::raise
 */
#include <utility>

#include "call_stack.h"
#include "vq/zq_exception.h"

namespace vq {

ZQException::ZQException(int32_t errorCode, std::string message, std::string appendix,
                         std::string description)
    : platform::Exception("ZQException", "reason"),
      errorCode_(errorCode),
      message_(std::move(message)),
      appendix_(std::move(appendix)),
      description_(std::move(description)),
      callStack_(captureCallStack(1)) {
    // Built from the members, because the parameters have been moved from by now. Code 5 with the
    // texts m, a and d gives "[5]m(a, d)", and the call stack starts on the next line.
    composed_ = "[" + std::to_string(errorCode_) + "]" + message_ + "(" + appendix_ + ", " +
                description_ + ")\n" + callStack_;
}

void ZQException::raise(int32_t errorCode, std::string message, std::string appendix,
                        std::string description) {
    // Does not return to its caller; the texts are moved into the thrown object.
    throw ZQException(errorCode, std::move(message), std::move(appendix), std::move(description));
}

}  // namespace vq

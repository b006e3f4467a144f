/*
 * call_stack.cpp: the call stack as text, through glibc's backtrace.
 *
 *   Call stack        captureCallStack, demangledFrame
 */
#include "call_stack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace vq {
namespace {

// Lists the current thread's frames as numbered lines: backtrace collects up to this many
// addresses, glibc describes them, and demangledFrame makes C++ names readable. Deeper frames are
// left out.
constexpr int kMaxFrames = 64;

// "binary(mangled+0x1f) [0x4005]" with the mangled name made readable when it is one.
std::string demangledFrame(const char *symbol) {
    std::string frame(symbol);
    size_t open = frame.find('(');
    size_t plus = frame.find('+', open == std::string::npos ? 0 : open);
    // A frame without a name, such as "binary(+0x1f)", stays as it is.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
    std::string mangled = frame.substr(open + 1, plus - open - 1);
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !readable) return frame;
    return frame.substr(0, open + 1) + readable.get() + frame.substr(plus);
}

}  // namespace

std::string captureCallStack(int skip) {
    void *frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    // One malloc block holds the array and its strings, so a single free releases both.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                          &std::free);
    std::string text;
    // Frame 0 is this function itself; a negative skip counts as 0.
    int first = 1 + (skip > 0 ? skip : 0);
    for (int i = first; i < count; ++i) {
        text += '#';
        text += std::to_string(i - first);
        text += ' ';
        text += symbols ? demangledFrame(symbols.get()[i]) : std::string("?");
        text += '\n';
    }
    return text;
}

}  // namespace vq

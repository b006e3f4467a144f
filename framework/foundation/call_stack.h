/*
 * call_stack.h: the text of the calling thread's stack (private to the foundation).
 */
#ifndef VQ_CALL_STACK_H
#define VQ_CALL_STACK_H

#include <string>

namespace vq {

// The frames above the caller's caller, one a line ("#n symbol+offset [address]"), symbols
// demangled where the binary names them; skip counts further frames to leave out.
std::string captureCallStack(int skip);

}  // namespace vq

#endif

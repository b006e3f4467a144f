/*
 * application.cpp: the program's terminate request.
 *
 *   Terminating       setTerminateHandler, requestTerminate
 */
#include <utility>

#include "platform/app.h"
#include "platform/guarded.h"

namespace platform::app {
namespace {

Guarded<std::function<void()>> &handler() {
    static Guarded<std::function<void()>> registered;
    return registered;
}

}  // namespace

void setTerminateHandler(std::function<void()> function) {
    handler().set(std::move(function));
}

void requestTerminate() {
    std::function<void()> function = handler().get();
    if (function) function();
}

}  // namespace platform::app

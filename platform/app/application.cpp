/*
 * application.cpp: the program's terminate request.
 *
 *   Terminating       setTerminateHandler, requestTerminate
 */
#include <mutex>
#include <utility>

#include "platform/app.h"

namespace platform::app {
namespace {

std::mutex &handlerLock() {
    static std::mutex lock;
    return lock;
}

std::function<void()> &handler() {
    static std::function<void()> registered;
    return registered;
}

}  // namespace

void setTerminateHandler(std::function<void()> function) {
    std::lock_guard<std::mutex> hold(handlerLock());
    handler() = std::move(function);
}

void requestTerminate() {
    std::function<void()> function;
    {
        std::lock_guard<std::mutex> hold(handlerLock());
        function = handler();
    }
    if (function) function();
}

}  // namespace platform::app

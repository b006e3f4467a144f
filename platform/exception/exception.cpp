/*
 * exception.cpp: the platform's exception.
 *
 *   The exception     Exception::Exception, ~Exception, what
 */
#include "platform/exception.h"

#include <utility>

namespace platform {

Exception::Exception(std::string name, std::string reason)
    : name_(std::move(name)), reason_(std::move(reason)), text_(name_ + ": " + reason_) {}

// Defined here: the class's type information is emitted with it, in this one place.
Exception::~Exception() = default;

const char *Exception::what() const noexcept {
    return text_.c_str();
}

}  // namespace platform

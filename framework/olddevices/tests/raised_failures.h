// The failure an operation raises, as one text, for the tests of the first generation's files:
// "code|message|appendix" for the framework's exception, "name|reason" for the platform's.
#ifndef VQ_OLDDEVICES_TESTS_RAISED_FAILURES_H
#define VQ_OLDDEVICES_TESTS_RAISED_FAILURES_H

#include <string>

#include "platform/exception.h"
#include "vq/zq_exception.h"

template <typename Operation>
std::string raised(Operation operation) {
    try {
        operation();
    } catch (const vq::ZQException &e) {
        return std::to_string(e.errorCode()) + "|" + e.localizedMessage() + "|" + e.appendix();
    } catch (const platform::Exception &e) {
        return e.name() + "|" + e.reason();
    }
    return "nothing raised";
}

#endif

/*
 * fuzz_telegram.cpp: received bytes read as a reply, as a request and as a log dump.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * Whatever the bytes, reading gives an object or none without reading past them (the
 * sanitizers watch), and an object turns into bytes again without failing.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vq/telegram.h"

namespace {

// Touches what a reader of the object touches: its bytes and its records.
void use(const vq::ZQBaseTarvikTelegram &telegram) {
    if (telegram.dataSize() <= (1 << 20)) (void)telegram.toData();
    if (auto *log = dynamic_cast<const vq::ZQXR16GetErrorLogResponseTelegram *>(&telegram)) {
        for (const vq::ZQTarvikErrorData &error : log->errorList()) (void)error.statusName();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    if (auto reply = vq::ZQBaseTarvikTelegram::fromBinary(bytes)) use(*reply);
    if (auto request = vq::ZQBaseTarvikTelegram::requestFromBinary(bytes)) {
        // A request read back writes bytes that read back to the same bytes.
        std::vector<uint8_t> written = request->toData();
        if (auto again = vq::ZQBaseTarvikTelegram::requestFromBinary(written)) {
            if (again->toData() != written) __builtin_trap();
        }
    }
    (void)vq::ZQBaseTarvikTelegram::logDump(bytes);
    return 0;
}

/*
 * fuzz_plist_frame.cpp: received bytes through the property-list frame check and decoder.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * Whatever the bytes, the check and the decoder end without a crash, an abort or deep
 * recursion (the sanitizers watch), the decoder never takes what the check refuses, and a
 * value read is written in both forms and read back.
 */
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string why = plist::checkBytes(data, size);
    std::optional<plist::Value> value = plist::parse(data, size);
    if (value && !why.empty()) __builtin_trap();
    if (value) {
        // What we write in either form is always read back: libplist's XML writer and our
        // reader agree on every value the reader can give.
        if (auto xml = plist::serialize(*value, plist::Format::Xml)) {
            if (!plist::parse(*xml)) __builtin_trap();
        }
        if (auto bytes = plist::serialize(*value, plist::Format::Binary)) {
            // What we write is always taken back.
            if (!plist::parse(*bytes)) __builtin_trap();
        }
    }
    return 0;
}

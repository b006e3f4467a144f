/*
 * fuzz_autosave_line.cpp: any text read as an auto-save settings line.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * A line of fewer than ten fields fails with std::out_of_range and nothing else; a line read
 * is written back as a line that reads to the same record.
 */
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "vq/zq_tarvik_auto_save_settings_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view line(reinterpret_cast<const char *>(data), size);
    using vq::ZQTarvikAutoSaveSettingsData;
    try {
        ZQTarvikAutoSaveSettingsData read =
            ZQTarvikAutoSaveSettingsData::fromSerializedString(line);
        ZQTarvikAutoSaveSettingsData again =
            ZQTarvikAutoSaveSettingsData::fromSerializedString(read.description());
        if (!(again == read) || again.description() != read.description()) __builtin_trap();
    } catch (const std::out_of_range &) {
    }
    return 0;
}

/*
 * fuzz_csv_file.cpp: any bytes read as a CSV file.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * A readable file always gives rows; every row holds at least one field and every field is
 * valid UTF-8, whatever encoding the bytes were taken for.
 */
#include <cstddef>
#include <cstdint>

#include "../scratch_file.h"
#include "platform/text.h"
#include "vq/zq_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_csv_file");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    std::optional<std::vector<vq::ZQCSV::Row>> rows = vq::ZQCSV::parse(path);
    if (!rows) __builtin_trap();
    for (const vq::ZQCSV::Row &row : *rows) {
        if (row.empty()) __builtin_trap();
        for (const std::string &field : row) {
            if (!platform::text::toUtf16(field)) __builtin_trap();
        }
    }
    return 0;
}

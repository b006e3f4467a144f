/*
 * fuzz_first_backup_header.cpp: bytes as a first-generation backup file.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * The header is read, or refused with ZQException code 13 when the file's first 1 MiB does not
 * hold it; a header read has one size per card, its first block after both group areas within
 * the first 1 MiB, at most 120 names an area; the first card blocks are taken in order and
 * decoded or refused with code 13.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../scratch_file.h"
#include "vq/zq_exception.h"
#include "vq/zq_huffman.h"
#include "vq/zq_olmera_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_first_backup_header");
    if (!vqfuzz::writeScratch(path, data, size)) std::abort();
    vq::ZQOlmeraBackupDao dao(path);
    vq::ZQOlmeraBackupData header;
    try {
        header = dao.read();
    } catch (const vq::ZQException &failure) {
        if (failure.errorCode() != 13) std::abort();
        return 0;
    }
    const int64_t count = header.totalNameCardCount();
    if (int64_t(header.sizeList().size()) != count) std::abort();
    if (dao.offset() != 12280 + 4 * count || dao.offset() > int64_t(size) ||
        dao.offset() > 1048576) {
        std::abort();
    }
    if (header.myList().size() > 120 || header.bookmark().size() > 120) std::abort();
    const vq::ZQHuffmanDecompressModel decoder;
    for (int64_t i = 0; i < count && i < 4; ++i) {
        const int64_t before = dao.offset();
        const auto window = dao.readBytes(header.sizeList()[size_t(i)]);
        if (window.size() > 1048576 || dao.offset() != before + header.sizeList()[size_t(i)]) {
            std::abort();
        }
        try {
            decoder.execute(window);
        } catch (const vq::ZQException &failure) {
            if (failure.errorCode() != 13) std::abort();
        }
    }
    return 0;
}

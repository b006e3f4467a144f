/*
 * fuzz_huffman_block.cpp: bytes as one compressed card block of a first-generation backup.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * Whatever the lengths and bits, the decoder gives bytes or raises ZQException code 13, never
 * reads or writes past its tables, and refuses a block of 257 bytes or fewer.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vq/zq_exception.h"
#include "vq/zq_huffman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    try {
        vq::ZQHuffmanDecompressModel().execute(std::span<const uint8_t>(data, size));
        if (size <= 257) std::abort();
    } catch (const vq::ZQException &failure) {
        if (failure.errorCode() != 13) std::abort();
    }
    return 0;
}

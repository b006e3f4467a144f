/*
 * fuzz_memo_block.cpp: bytes read as a hand-drawn memo block and drawn.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * The bytes as they are must be refused unless they are a whole block; the bytes made into a
 * block (cut or padded with zeros to 16,384) must parse without reading past it, whatever its
 * counts say, and draw without failing.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vq/zq_exception.h"
#include "vq/zq_free_hand_memo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using vq::ZQFreeHandMemoConstants;
    std::vector<uint8_t> bytes(data, data + size);
    try {
        vq::ZQFreeHandMemoData memo(bytes);
        if (size != ZQFreeHandMemoConstants::kBlockSize) __builtin_trap();
    } catch (const vq::ZQException &) {
        if (size == ZQFreeHandMemoConstants::kBlockSize) __builtin_trap();
    }
    bytes.resize(ZQFreeHandMemoConstants::kBlockSize, 0);
    vq::ZQFreeHandMemoData memo(bytes);
    memo.setBackgroundMode(int32_t(size & 3));
    platform::raster::Image image = memo.toImage(nullptr);
    if (image.width() != ZQFreeHandMemoConstants::kCanvasWidth) __builtin_trap();
    return 0;
}

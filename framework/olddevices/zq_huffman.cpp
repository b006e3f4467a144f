/*
 * zq_huffman.cpp: the canonical Huffman decoder of the first-generation backup's card blocks.
 *
 *   Ordering          ZQHuffmanCanonicalDataComparer::compare
 *   Codes             ZQHuffmanUtility::readHeader, assignCanonicalCodes
 *   Decoding          ZQHuffmanUtility::decompress, ZQHuffmanDecompressModel::execute
 *   Tree nodes        ZQHuffmanUtility::allocHuffmanCompositeNode
 */
#include <algorithm>
#include <array>

#include "vq/zq_exception.h"
#include "vq/zq_huffman.h"
#include "vq/zq_int_array_utility.h"

namespace vq {
namespace {

constexpr const char *kLayoutBroken = "ファイルレイアウト不正";

// The decoded bytes start with room for this many; they grow past it when needed.
constexpr size_t kResultRoom = 1048576;

// Codes up to this length are looked up by value; longer ones are compared cell by cell.
constexpr int32_t kIndexedLength = 64;

// No entry has this length (the first-index table's mark).
constexpr int32_t kNoEntry = ZQHuffmanUtility::kSymbolCount;

ZQComparisonResult order(int64_t x, int64_t y) {
    if (x < y) return ZQComparisonResult::Ascending;
    if (x > y) return ZQComparisonResult::Descending;
    return ZQComparisonResult::Same;
}

bool hasCode(const ZQHuffmanCanonicalData &entry) {
    return entry.codeLength() > 0 && entry.codeLength() <= ZQHuffmanCanonicalData::kBitCells;
}

uint64_t codeValue(const int32_t *bits, int32_t length) {
    uint64_t value = 0;
    for (int32_t i = 0; i < length; ++i) value = value << 1 | uint64_t(bits[i] & 1);
    return value;
}

// The entries of one length: where they begin in the sorted list and, for short codes, their
// codes in ascending order with the position of each (the first position among equal codes
// comes first, so a lookup finds the entry a walk from the start would find).
struct LengthGroup {
    int32_t first = kNoEntry;
    int32_t end = kNoEntry;
    std::vector<std::pair<uint64_t, int32_t>> codes;
};

}  // namespace

ZQComparisonResult ZQHuffmanCanonicalDataComparer::compare(const ZQHuffmanCanonicalData &x,
                                                           const ZQHuffmanCanonicalData &y) const {
    const ZQComparisonResult byLength = order(x.codeLength(), y.codeLength());
    const ZQComparisonResult byValue = order(x.value(), y.value());
    if (compareType_ == 1) return byLength != ZQComparisonResult::Same ? byLength : byValue;
    if (compareType_ == 0) return byValue != ZQComparisonResult::Same ? byValue : byLength;
    return byValue;
}

ZQHuffmanUtility::CodeList ZQHuffmanUtility::readHeader(std::span<const uint8_t> block) {
    if (block.size() <= kHeaderBytes) ZQException::raise(kErrorParameter, kLayoutBroken, "", "");
    CodeList list(kSymbolCount);
    for (int32_t i = 0; i < kSymbolCount; ++i) {
        list[size_t(i)].setValue(i);
        list[size_t(i)].setCodeLength(block[size_t(i)]);
    }
    return list;
}

void ZQHuffmanUtility::assignCanonicalCodes(CodeList &list) {
    if (list.empty() || !hasCode(list.back())) return;
    // The counter of the longest length, all zeros; its last cell is the least significant.
    const int32_t longest = list.back().codeLength();
    std::array<int32_t, ZQHuffmanCanonicalData::kBitCells> counter{};
    ZQIntArrayUtility::fill(counter.data(), longest, 0);
    int32_t current = longest;
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
        if (entry->codeLength() <= 0) break;
        const int32_t length = entry->codeLength();
        if (length > current) continue;  // out of order: left without a code
        if (length < current) {
            ZQIntArrayUtility::shiftRight(counter.data(), longest, current - length, 0);
            current = length;
        }
        ZQIntArrayUtility::arrayCopySrc(counter.data(), longest - current, entry->bitArray(), 0,
                                        current);
        for (int32_t cell = longest - 1; cell >= 0; --cell) {
            if (counter[size_t(cell)] == 0) {
                counter[size_t(cell)] = 1;
                break;
            }
            counter[size_t(cell)] = 0;
        }
    }
}

std::vector<uint8_t> ZQHuffmanUtility::decompress(const CodeList &list,
                                                  std::span<const uint8_t> block) {
    // The first position of every length, and the run of entries of that length.
    std::array<LengthGroup, kSymbolCount> groups{};
    const int32_t count = int32_t(std::min<size_t>(list.size(), kSymbolCount));
    int32_t longest = 0;
    for (int32_t p = 0; p < count; ++p) {
        const ZQHuffmanCanonicalData &entry = list[size_t(p)];
        if (!hasCode(entry)) continue;
        LengthGroup &group = groups[size_t(entry.codeLength())];
        if (group.first > p) group.first = p;
        longest = std::max(longest, entry.codeLength());
    }
    for (int32_t length = 1; length <= longest; ++length) {
        LengthGroup &group = groups[size_t(length)];
        if (group.first == kNoEntry) continue;
        group.end = group.first;
        while (group.end < count && list[size_t(group.end)].codeLength() == length) {
            if (length <= kIndexedLength) {
                group.codes.emplace_back(codeValue(list[size_t(group.end)].bitArray(), length),
                                         group.end);
            }
            ++group.end;
        }
        std::sort(group.codes.begin(), group.codes.end());
    }

    std::vector<uint8_t> result;
    result.reserve(kResultRoom);
    std::array<int32_t, kSymbolCount> buffer{};
    int32_t k = 0;
    uint64_t bits = 0;  // the buffer's first k cells as a number, while k is short enough
    const size_t totalBits = block.size() > kHeaderBytes ? (block.size() - kHeaderBytes) * 8 : 0;
    for (size_t at = 0; at < totalBits; ++at) {
        const int32_t bit = block[kHeaderBytes + at / 8] >> (7 - at % 8) & 1;
        buffer[size_t(k)] = bit;
        bits = bits << 1 | uint64_t(bit);
        ++k;
        const LengthGroup &group = groups[size_t(k)];
        int32_t found = kNoEntry;
        if (group.first != kNoEntry) {
            if (k <= kIndexedLength) {
                const auto match = std::lower_bound(group.codes.begin(), group.codes.end(),
                                                    std::make_pair(bits, int32_t(0)));
                if (match != group.codes.end() && match->first == bits) found = match->second;
            } else {
                for (int32_t p = group.first; p < group.end; ++p) {
                    if (ZQIntArrayUtility::compare(list[size_t(p)].bitArray(), buffer.data(), k) ==
                        0) {
                        found = p;
                        break;
                    }
                }
            }
        }
        if (found == kNoEntry) {
            // No code is longer: the bits are damaged or the lengths form no prefix code.
            if (k >= longest) ZQException::raise(kErrorParameter, kLayoutBroken, "", "");
            continue;
        }
        const int32_t symbol = list[size_t(found)].value();
        if (symbol == kEndSymbol) break;
        result.push_back(uint8_t(symbol));
        ZQIntArrayUtility::fill(buffer.data(), k, 0);
        k = 0;
        bits = 0;
    }
    return result;
}

ZQHuffmanNodeData::NodeHold ZQHuffmanUtility::allocHuffmanCompositeNode(
    const ZQHuffmanNodeData::NodeHold &leftNode, const ZQHuffmanNodeData::NodeHold &rightNode) {
    auto node = std::make_shared<ZQHuffmanNodeData>();
    node->setValue(-1);
    node->setIgnore(false);
    const int64_t leftCount = leftNode ? leftNode->count() : 0;
    const int64_t rightCount = rightNode ? rightNode->count() : 0;
    const int64_t leftLevel = leftNode ? leftNode->level() : 0;
    const int64_t rightLevel = rightNode ? rightNode->level() : 0;
    node->setCount(leftCount + rightCount);
    node->setLevel(std::max(leftLevel, rightLevel) + 1);
    node->setLeft(leftNode);
    node->setRight(rightNode);
    if (leftNode) leftNode->setParent(node);
    if (rightNode) rightNode->setParent(node);
    return node;
}

std::vector<uint8_t> ZQHuffmanDecompressModel::execute(std::span<const uint8_t> block) const {
    ZQHuffmanUtility::CodeList list = ZQHuffmanUtility::readHeader(block);
    const ZQHuffmanCanonicalDataComparer byLength(1);
    std::sort(list.begin(), list.end(), [&](const auto &x, const auto &y) {
        return byLength.compare(x, y) == ZQComparisonResult::Ascending;
    });
    ZQHuffmanUtility::assignCanonicalCodes(list);
    return ZQHuffmanUtility::decompress(list, block);
}

}  // namespace vq

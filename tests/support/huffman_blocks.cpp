// The encoder side of the first-generation backup's compressed card blocks.
#include "huffman_blocks.h"

#include <algorithm>
#include <queue>
#include <stdexcept>

namespace vqtest {
namespace {

// Compresses bytes into a block of 257 code lengths followed by a bit stream. Byte counts become a
// Huffman tree whose depths are the lengths, canonicalCodes derives the bit patterns from those
// lengths, and huffmanBlock writes both parts. The codes depend on the lengths alone, so the head
// of a block is enough to rebuild them.
struct Code {
    uint64_t bits = 0;
    int length = 0;
};

// The codes of the mirrored canonical rule: symbols sorted by (length, symbol); from the last
// one, the longest length counts up from zero, and a shorter length takes the counter divided
// by two for every bit it is shorter.
std::array<Code, 257> canonicalCodes(const CodeLengths &lengths) {
    std::vector<int> order;
    for (int symbol = 0; symbol < 257; ++symbol) {
        if (lengths[symbol] > 0) order.push_back(symbol);
    }
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        return lengths[x] != lengths[y] ? lengths[x] < lengths[y] : x < y;
    });
    std::array<Code, 257> codes{};
    if (order.empty()) return codes;
    // The last symbol in the order has the longest code, so this one test covers them all; Code
    // holds its bits in 64.
    if (lengths[order.back()] > 64) throw std::invalid_argument("codes over 64 bits");
    uint64_t counter = 0;
    int current = lengths[order.back()];
    for (auto symbol = order.rbegin(); symbol != order.rend(); ++symbol) {
        const int length = lengths[*symbol];
        if (length < current) {
            // With lengths 1, 2, 2 for symbols A, B, C, the walk gives C 00 and B 01; the counter,
            // now 2, is halved to 1 and A gets 1.
            counter >>= current - length;
            current = length;
        }
        // Length 64 has its own mask because shifting a 64-bit value by 64 is undefined.
        codes[*symbol] = {counter & (length == 64 ? ~0ull : (1ull << length) - 1), length};
        ++counter;
    }
    return codes;
}

}  // namespace

CodeLengths huffmanLengths(std::span<const uint8_t> data) {
    std::array<uint64_t, 257> counts{};
    for (uint8_t byte : data) ++counts[byte];
    counts[256] = 1;
    // Nodes: leaves 0-256, inner nodes after them; parent links give each leaf's depth.
    std::vector<int> parent(257, -1);
    using Item = std::pair<uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    for (int symbol = 0; symbol < 257; ++symbol) {
        if (counts[symbol] > 0) queue.emplace(counts[symbol], symbol);
    }
    CodeLengths lengths{};
    // Happens only for empty data, where the end symbol is alone. Its depth would be 0, which
    // means no code, so it gets one bit.
    if (queue.size() == 1) {
        lengths[queue.top().second] = 1;
        return lengths;
    }
    while (queue.size() > 1) {
        // Equal counts are taken in order of node number, so the same data gives the same lengths
        // on each run.
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        const int node = int(parent.size());
        parent.push_back(-1);
        parent[a.second] = parent[b.second] = node;
        queue.emplace(a.first + b.first, node);
    }
    for (int symbol = 0; symbol < 257; ++symbol) {
        if (counts[symbol] == 0) continue;
        int depth = 0;
        for (int node = symbol; parent[node] >= 0; node = parent[node]) ++depth;
        if (depth > 255) throw std::invalid_argument("a code over 255 bits");
        lengths[symbol] = uint8_t(depth);
    }
    return lengths;
}

std::vector<uint8_t> huffmanBlock(std::span<const uint8_t> data) {
    return huffmanBlock(huffmanLengths(data), data);
}

std::vector<uint8_t> huffmanBlock(const CodeLengths &lengths, std::span<const uint8_t> data) {
    const std::array<Code, 257> codes = canonicalCodes(lengths);
    std::vector<uint8_t> block(lengths.begin(), lengths.end());
    uint8_t pending = 0;
    int used = 0;
    auto put = [&](const Code &code) {
        if (code.length == 0) throw std::invalid_argument("a symbol without a code");
        for (int i = code.length - 1; i >= 0; --i) {
            // Bits go out highest first, filling each byte from the top.
            pending = uint8_t(pending << 1 | (code.bits >> i & 1));
            if (++used == 8) {
                block.push_back(pending);
                pending = 0;
                used = 0;
            }
        }
    };
    for (uint8_t byte : data) put(codes[byte]);
    put(codes[256]);
    // Three leftover bits 101 become 10100000; when the stream ends on a byte boundary nothing is
    // added.
    if (used > 0) block.push_back(uint8_t(pending << (8 - used)));
    return block;
}

}  // namespace vqtest

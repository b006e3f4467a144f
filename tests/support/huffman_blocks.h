// The encoder side of the first-generation backup's compressed card blocks, which the system
// does not have: code lengths from byte frequencies and blocks written with them by the
// mirrored canonical rule, so tests and fuzz seeds can make blocks of any content.
#ifndef VQTEST_HUFFMAN_BLOCKS_H
#define VQTEST_HUFFMAN_BLOCKS_H

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vqtest {

// The code length of each of the 257 symbols (the byte values and the end symbol 256).
using CodeLengths = std::array<uint8_t, 257>;

// huffmanLengths: Huffman code lengths for the bytes' frequencies, the end symbol counted
// once; every symbol that occurs has a length of at least 1.
CodeLengths huffmanLengths(std::span<const uint8_t> data);

// huffmanBlock: the block of the data: its lengths, then its codes and the end symbol's code,
// padded with zero bits to a whole byte.
std::vector<uint8_t> huffmanBlock(std::span<const uint8_t> data);

// huffmanBlock: the same with given lengths (every byte of the data and the end symbol need
// one; codes up to 64 bits).
std::vector<uint8_t> huffmanBlock(const CodeLengths &lengths, std::span<const uint8_t> data);

}  // namespace vqtest

#endif

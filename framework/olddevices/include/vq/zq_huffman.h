/*
 * vq/zq_huffman.h: the decoder of the first-generation backup's compressed card blocks.
 *
 *   Code entries      ZQHuffmanCanonicalData, ZQHuffmanCanonicalDataComparer,
 *                     ZQComparisonResult
 *   Tree nodes        ZQHuffmanNodeData
 *   Decoding          ZQHuffmanUtility: readHeader, assignCanonicalCodes, decompress,
 *                     allocHuffmanCompositeNode; ZQHuffmanDecompressModel: execute
 *   Constants         ZQHuffmanConstants
 *
 * A block is a byte-oriented canonical Huffman code over 257 symbols (the 256 byte values and
 * the end symbol 256). Its first 257 bytes give the code length of each symbol (0: no code);
 * the code bits follow, from the most significant bit of each byte. The codes are not stored:
 * they follow from the lengths by the mirrored canonical rule, in which codes are handed out
 * from the longest length down, starting with all zeros, and within one length the higher
 * symbol gets the smaller code. Code bits are arrays of 32-bit cells holding 0 or 1, most
 * significant first, handled with ZQIntArrayUtility.
 */
#ifndef VQ_ZQ_HUFFMAN_H
#define VQ_ZQ_HUFFMAN_H

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vq/export.h"

namespace vq {

/* The order of two values: the first before, the same as, or after the second. */
enum class ZQComparisonResult { Ascending = -1, Same = 0, Descending = 1 };

/* One code entry: a symbol, the length of its code and the code's bits. */
class VQ_API ZQHuffmanCanonicalData {
public:
    /* The cells of the bit array: no code is longer. */
    static constexpr int32_t kBitCells = 255;

    /* bitArray: the cells; the first codeLength hold the code, one bit a cell. */
    int32_t *bitArray() { return bits_.data(); }
    const int32_t *bitArray() const { return bits_.data(); }

    int32_t value() const { return value_; }
    void setValue(int32_t value) { value_ = value; }
    int32_t codeLength() const { return codeLength_; }
    void setCodeLength(int32_t length) { codeLength_ = length; }

private:
    int32_t value_ = 0;
    int32_t codeLength_ = 0;
    std::array<int32_t, kBitCells> bits_{};
};

/*
 * ZQHuffmanCanonicalDataComparer: orders code entries. Type 1: by length, then by value;
 * type 0: by value, then by length; any other type: by value only.
 */
class VQ_API ZQHuffmanCanonicalDataComparer {
public:
    explicit ZQHuffmanCanonicalDataComparer(int32_t compareType) : compareType_(compareType) {}
    int32_t compareType() const { return compareType_; }
    ZQComparisonResult compare(const ZQHuffmanCanonicalData &x,
                               const ZQHuffmanCanonicalData &y) const;

private:
    int32_t compareType_;
};

/*
 * ZQHuffmanNodeData: a node of a Huffman tree (value -1 for an inner node). A node holds its
 * children; its parent is held weakly, so a tree is freed with its root.
 */
class VQ_API ZQHuffmanNodeData {
public:
    using NodeHold = std::shared_ptr<ZQHuffmanNodeData>;

    int64_t value() const { return value_; }
    void setValue(int64_t value) { value_ = value; }
    int64_t count() const { return count_; }
    void setCount(int64_t count) { count_ = count; }
    bool ignore() const { return ignore_; }
    void setIgnore(bool ignore) { ignore_ = ignore; }
    int64_t level() const { return level_; }
    void setLevel(int64_t level) { level_ = level; }
    NodeHold left() const { return left_; }
    void setLeft(NodeHold node) { left_ = std::move(node); }
    NodeHold right() const { return right_; }
    void setRight(NodeHold node) { right_ = std::move(node); }
    NodeHold parent() const { return parent_.lock(); }
    void setParent(const NodeHold &node) { parent_ = node; }

private:
    int64_t value_ = 0;
    int64_t count_ = 0;
    bool ignore_ = false;
    int64_t level_ = 0;
    NodeHold left_;
    NodeHold right_;
    std::weak_ptr<ZQHuffmanNodeData> parent_;
};

class VQ_API ZQHuffmanUtility {
public:
    using CodeList = std::vector<ZQHuffmanCanonicalData>;

    /* The symbols of a block, the end symbol and the size of the length table. */
    static constexpr int32_t kSymbolCount = 257;
    static constexpr int32_t kEndSymbol = 256;
    static constexpr size_t kHeaderBytes = 257;

    /*
     * assignCanonicalCodes: the code bits of every entry with a length, by the mirrored rule.
     *   (1) The list is sorted by length, then by symbol, both ascending.
     *   (2) Lengths that form no prefix code still get codes (some then repeat); nothing is
     *       written past a bit array.
     */
    static void assignCanonicalCodes(CodeList &list);

    /*
     * decompress: the bytes that the block's code bits spell, up to the end symbol.
     *   (1) The list is sorted as for assignCanonicalCodes and holds the codes.
     *   (2) Bits that run out before the end symbol end the result without an error.
     *   (3) When no code matches after as many bits as the longest code has (damaged bits, or
     *       lengths that form no prefix code), raises ZQException code 13
     *       "ファイルレイアウト不正".
     */
    static std::vector<uint8_t> decompress(const CodeList &list, std::span<const uint8_t> block);

    /*
     * readHeader: the 257 entries of the block's length table, in symbol order, bits clear.
     *   (1) A block of 257 bytes or fewer raises ZQException code 13 "ファイルレイアウト不正"
     *       with an empty appendix and description.
     */
    static CodeList readHeader(std::span<const uint8_t> block);

    /*
     * allocHuffmanCompositeNode: a new inner node over the two: value -1, the sum of their
     * counts, one level above the higher; each child gets it as parent. An absent child
     * counts 0 at level 0.
     */
    static ZQHuffmanNodeData::NodeHold allocHuffmanCompositeNode(
        const ZQHuffmanNodeData::NodeHold &leftNode, const ZQHuffmanNodeData::NodeHold &rightNode);
};

class VQ_API ZQHuffmanDecompressModel {
public:
    /*
     * execute: the decoded block: its header read, the entries sorted by length and symbol,
     * the codes assigned, the bits decoded. Raises what readHeader and decompress raise.
     */
    std::vector<uint8_t> execute(std::span<const uint8_t> block) const;
};

/* ZQHuffmanConstants: a class without members. */
class VQ_API ZQHuffmanConstants {};

}  // namespace vq

#endif

// The decoder of the first-generation backup's compressed blocks: the mirrored canonical codes,
// the end of the bits and the end symbol, refused and damaged blocks, and round trips through
// the test-side encoder.
#include <gtest/gtest.h>

#include <random>

#include "huffman_blocks.h"
#include "vq/zq_exception.h"
#include "vq/zq_huffman.h"

namespace {

using vq::ZQHuffmanCanonicalData;
using vq::ZQHuffmanUtility;
using Bytes = std::vector<uint8_t>;

// A header giving byte 65 the length 1, byte 66 the length 2 and the end symbol the length 2
// (codes 1, 01 and 00), followed by the bytes.
Bytes sampleBlock(const Bytes &bits) {
    Bytes block(257, 0);
    block[65] = 1;
    block[66] = 2;
    block[256] = 2;
    block.insert(block.end(), bits.begin(), bits.end());
    return block;
}

Bytes decode(const Bytes &block) {
    return vq::ZQHuffmanDecompressModel().execute(block);
}

int32_t raisedCode(const Bytes &block) {
    try {
        decode(block);
    } catch (const vq::ZQException &e) {
        EXPECT_EQ(e.localizedMessage(), "ファイルレイアウト不正");
        return e.errorCode();
    }
    return 0;
}

// The code of the symbol in the sorted list, as a text of 0 and 1.
std::string codeOf(const ZQHuffmanUtility::CodeList &list, int32_t symbol) {
    for (const ZQHuffmanCanonicalData &entry : list) {
        if (entry.value() != symbol) continue;
        std::string code;
        for (int32_t i = 0; i < entry.codeLength(); ++i) code += char('0' + entry.bitArray()[i]);
        return code;
    }
    return "?";
}

// The block's entries sorted by length and symbol, with their codes.
ZQHuffmanUtility::CodeList codes(const Bytes &block) {
    ZQHuffmanUtility::CodeList list = ZQHuffmanUtility::readHeader(block);
    std::sort(list.begin(), list.end(), [](const auto &x, const auto &y) {
        return std::make_pair(x.codeLength(), x.value()) <
               std::make_pair(y.codeLength(), y.value());
    });
    ZQHuffmanUtility::assignCanonicalCodes(list);
    return list;
}

TEST(HuffmanDecoder, SampleBlockStopsAtTheEndSymbolOrTheEndOfTheBits) {
    EXPECT_EQ(decode(sampleBlock({0xA0})), (Bytes{65, 66}));
    EXPECT_EQ(decode(sampleBlock({0xA0, 0xFF, 0x12, 0x00})), (Bytes{65, 66}));
    // 1 01 1 1 1 1 1: the bits run out before the end symbol.
    EXPECT_EQ(decode(sampleBlock({0xBF})), (Bytes{65, 66, 65, 65, 65, 65, 65}));
}

TEST(HuffmanDecoder, BlocksOfTheHeaderAloneOrLessAreRefused) {
    EXPECT_EQ(raisedCode(Bytes(257, 1)), 13);
    EXPECT_EQ(raisedCode(Bytes{}), 13);
    try {
        ZQHuffmanUtility::readHeader(Bytes(100, 0));
        FAIL();
    } catch (const vq::ZQException &e) {
        EXPECT_EQ(e.appendix(), "");
        EXPECT_EQ(e.detail(), "");
    }
}

TEST(HuffmanDecoder, CodesFollowTheMirroredCanonicalRule) {
    // 65, 66, 70 and the end symbol, all of length 2.
    Bytes block = sampleBlock({0});
    block[65] = 2;
    block[70] = 2;
    const ZQHuffmanUtility::CodeList header = ZQHuffmanUtility::readHeader(block);
    EXPECT_EQ(header.size(), 257u);
    EXPECT_EQ(header[65].value(), 65);
    EXPECT_EQ(header[65].codeLength(), 2);
    ZQHuffmanUtility::CodeList list = codes(block);
    // Within one length the higher symbol gets the smaller code.
    EXPECT_EQ(codeOf(list, 256), "00");
    EXPECT_EQ(codeOf(list, 70), "01");
    EXPECT_EQ(codeOf(list, 66), "10");
    EXPECT_EQ(codeOf(list, 65), "11");

    // Longer codes lie below the shorter ones: lengths 1, 2, 3, 3 give 1, 01, 001, 000.
    Bytes lengths(258, 0);
    lengths[10] = 1;
    lengths[20] = 2;
    lengths[30] = 3;
    lengths[256] = 3;
    list = codes(lengths);
    EXPECT_EQ(codeOf(list, 10), "1");
    EXPECT_EQ(codeOf(list, 20), "01");
    EXPECT_EQ(codeOf(list, 30), "001");
    EXPECT_EQ(codeOf(list, 256), "000");
}

TEST(HuffmanDecoder, BitsNoCodeMatchesAreRefused) {
    // Only codes of length 3 and 1 (1 and 000, 001 unused): 001 matches nothing.
    Bytes block(257, 0);
    block[65] = 1;
    block[66] = 3;
    block[256] = 3;
    block.push_back(0x20);  // 001 00000
    EXPECT_EQ(raisedCode(block), 13);
    // No symbol has a code at all.
    EXPECT_EQ(raisedCode(Bytes(300, 0)), 13);
    // The longest possible codes (255 bits): one of them is all ones, which no code is.
    Bytes longest(257, 255);
    longest.insert(longest.end(), 40, 0xFF);
    EXPECT_EQ(raisedCode(longest), 13);
}

TEST(HuffmanDecoder, DamagedBlocksRaiseOrDecodeWithinTheirTables) {
    std::mt19937 random(77);
    int raised = 0;
    for (int round = 0; round < 200; ++round) {
        Bytes data(1 + random() % 500);
        for (uint8_t &byte : data) byte = uint8_t(random() % 7 * 31);
        Bytes block = vqtest::huffmanBlock(data);
        // Damage a length or a code bit.
        const size_t at = random() % block.size();
        block[at] ^= uint8_t(1 << (random() % 8));
        try {
            decode(block);
        } catch (const vq::ZQException &e) {
            EXPECT_EQ(e.errorCode(), 13);
            ++raised;
        }
    }
    EXPECT_GT(raised, 0);
}

TEST(HuffmanDecoder, EncodedBlocksDecodeBackToTheirData) {
    std::mt19937 random(2026);
    for (size_t size :
         {size_t(1), size_t(2), size_t(255), size_t(4096), size_t(100000), size_t(2) << 20}) {
        Bytes data(size);
        // Skewed bytes, so the code lengths differ; every fifth block uniform.
        const bool uniform = size % 5 == 0;
        std::geometric_distribution<int> skew(0.08);
        for (uint8_t &byte : data) byte = uint8_t(uniform ? random() : skew(random));
        EXPECT_EQ(decode(vqtest::huffmanBlock(data)), data) << size << " bytes";
    }
    // Only the end symbol: an empty result.
    EXPECT_EQ(decode(vqtest::huffmanBlock(Bytes{})), Bytes{});
    // One byte value many times.
    EXPECT_EQ(decode(vqtest::huffmanBlock(Bytes(1000, 7))), Bytes(1000, 7));
}

TEST(HuffmanComparer, OrdersByTheChosenKeys) {
    auto entry = [](int32_t value, int32_t length) {
        ZQHuffmanCanonicalData data;
        data.setValue(value);
        data.setCodeLength(length);
        return data;
    };
    using R = vq::ZQComparisonResult;
    const vq::ZQHuffmanCanonicalDataComparer byValue(0), byLength(1), valueOnly(7);
    EXPECT_EQ(byValue.compareType(), 0);
    EXPECT_EQ(byValue.compare(entry(3, 5), entry(3, 2)), R::Descending);
    EXPECT_EQ(byValue.compare(entry(2, 5), entry(3, 2)), R::Ascending);
    EXPECT_EQ(byLength.compare(entry(1, 2), entry(9, 2)), R::Ascending);
    EXPECT_EQ(byLength.compare(entry(9, 1), entry(1, 2)), R::Ascending);
    EXPECT_EQ(byLength.compare(entry(9, 2), entry(9, 2)), R::Same);
    EXPECT_EQ(valueOnly.compare(entry(3, 5), entry(3, 2)), R::Same);
    EXPECT_EQ(valueOnly.compare(entry(4, 1), entry(3, 2)), R::Descending);
}

TEST(HuffmanNodes, JoiningTwoNodesMakesTheirParent) {
    auto left = std::make_shared<vq::ZQHuffmanNodeData>();
    left->setValue(65);
    left->setCount(3);
    left->setLevel(0);
    auto right = std::make_shared<vq::ZQHuffmanNodeData>();
    right->setValue(-1);
    right->setCount(5);
    right->setLevel(2);
    right->setIgnore(true);
    auto parent = ZQHuffmanUtility::allocHuffmanCompositeNode(left, right);
    EXPECT_EQ(parent->value(), -1);
    EXPECT_EQ(parent->count(), 8);
    EXPECT_EQ(parent->level(), 3);
    EXPECT_FALSE(parent->ignore());
    EXPECT_EQ(parent->left(), left);
    EXPECT_EQ(parent->right(), right);
    EXPECT_EQ(left->parent(), parent);
    EXPECT_EQ(right->parent(), parent);
    EXPECT_EQ(parent->parent(), nullptr);
    // The tree is freed with its root: the children do not keep their parent alive.
    std::weak_ptr<vq::ZQHuffmanNodeData> held = parent;
    parent.reset();
    EXPECT_TRUE(held.expired());
}

}  // namespace

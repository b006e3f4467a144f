// The writers of the word, reading and postcode dictionaries, checked byte by byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datafiles/dictionary_writers.h"
#include "word_dictionaries.h"

namespace {

using Bytes = std::vector<uint8_t>;
using datafiles::DictionaryLayout;
using datafiles::DictionaryRecord;
using wqdic::Layout;

// 山 (0x8E52), 田 (0x9363), 口 (0x8CFB), 太 (0x91BE), 郎 (0x9859)
const Bytes kYama{0x8E, 0x52};
// The words below begin with the same character as kYama, so their records share one index slot
// and one node; the second character then tells them apart.
const Bytes kYamada{0x8E, 0x52, 0x93, 0x63};
const Bytes kYamaguchi{0x8E, 0x52, 0x8C, 0xFB};
const Bytes kYamadaTaro{0x8E, 0x52, 0x93, 0x63, 0x91, 0xBE, 0x98, 0x59};

// Reads four bytes, low byte first; at + 3 must be within the buffer.
uint32_t u32(const Bytes &b, size_t at) {
    return wqdic::u32le(&b[at]);
}

TEST(DictionaryWriters, AShortLeafByteByByte) {
    // The longer word is given first, yet its key must come second in the leaf, which shows that
    // the writer sorts.
    std::string error;
    const auto bytes =
        datafiles::writeWordDictionary({{kYamadaTaro, datafiles::wordPayload('1', 2, -3)},
                                        {kYama, datafiles::wordPayload('3', 7, 7)}},
                                       DictionaryLayout{Layout::Short}, &error);
    ASSERT_TRUE(bytes) << error;
    const Bytes &b = *bytes;
    // The index, then the leaf of 山 right behind it.
    ASSERT_EQ(wqdic::kIndexBytes, 49156u);
    // A slot has four bytes, and one entry stands before the first row. The lead byte 0x8E selects
    // row 0xE and the trail byte the column: 4 * (1 + 3584 + 82) = 14668.
    const size_t slot = 4 * (1 + 0 + 0xE * 256 + 0x52);
    EXPECT_EQ(u32(b, slot), wqdic::kIndexBytes);
    for (size_t i = 0; i < wqdic::kIndexBytes; i += 4) {
        // Every other slot must stay 0. ASSERT stops at the first wrong one instead of reporting
        // thousands.
        if (i != slot) {
            ASSERT_EQ(u32(b, i), 0u) << i;
        }
    }
    const size_t node = wqdic::kIndexBytes;
    // List offsets in the leaf count from here: 13 header bytes, then two keys of four bytes each,
    // a character and a two-byte offset. 49156 + 21 is 0xC019, so two bytes of the base are enough
    // to compare.
    const size_t base = node + 13 + 2 * 4;
    // The leaf is the last thing in the file, so comparing up to the end also proves that nothing
    // follows it. Each list is a two-byte count, then per record a length byte and the bytes XORed
    // with 0xA5. The lists take 4 and 11 bytes, which gives the block length 15 and the second
    // offset 4.
    const Bytes leaf(b.begin() + node, b.end());
    const Bytes expected{2,
                         15,
                         0,
                         0,
                         0,  // type, block length 15
                         static_cast<uint8_t>(base),
                         static_cast<uint8_t>(base >> 8),
                         0,
                         0,  // base
                         0,
                         0,
                         2,
                         0,  // n = 2
                         0,
                         0,
                         0,
                         0,  // key 0 0 at 0
                         0x93,
                         0x63,
                         4,
                         0,  // key 田 at 4
                         1,
                         0,
                         1,
                         '3' ^ 0xA5,  // 山 category 3
                         1,
                         0,
                         8,
                         0x91 ^ 0xA5,
                         0xBE ^ 0xA5,
                         0x98 ^ 0xA5,
                         0x59 ^ 0xA5,  // 太郎
                         '1' ^ 0xA5,
                         2 ^ 0xA5,
                         0xFD ^ 0xA5,
                         0xFF ^ 0xA5};  // parent 2, own -3
    EXPECT_EQ(leaf, expected);
}

TEST(DictionaryWriters, ALongLeafAndASplitNode) {
    std::string error;
    // 山 alone has no second character and gets the key (0, 0). The other two are given out of key
    // order.
    const std::vector<DictionaryRecord> records{{kYama, datafiles::wordPayload('0', 0, 5)},
                                                {kYamada, datafiles::wordPayload('2', -1, 70000)},
                                                {kYamaguchi, datafiles::wordPayload('3', 0, 0)}};
    const auto flat =
        datafiles::writeWordDictionary(records, DictionaryLayout{Layout::Long}, &error);
    ASSERT_TRUE(flat) << error;
    const size_t node = wqdic::kIndexBytes;
    // Type 0 marks the long leaf; the short one in the test above has type 2.
    EXPECT_EQ((*flat)[node], 0);
    // The long layout has a 15-byte header and six bytes per key, against 13 and four in the short
    // one.
    EXPECT_EQ(u32(*flat, node + 7), node + 15 + 3 * 6);  // base
    EXPECT_EQ(wqdic::u16le(&(*flat)[node + 13]), 3);
    // Keys sorted: (0, 0), 口 (0x8CFB), 田 (0x9363).
    EXPECT_EQ((*flat)[node + 15 + 6], 0x8C);
    EXPECT_EQ((*flat)[node + 15 + 12], 0x93);

    // The same records with a 1 in the layout: three keys no longer fit one leaf, so a split node
    // takes the leaf's place at the same offset.
    for (const auto keys : {datafiles::SplitKeys::UpperBound, datafiles::SplitKeys::Exact}) {
        const auto split = datafiles::writeWordDictionary(
            records, DictionaryLayout{Layout::Long, 1, keys, true}, &error);
        ASSERT_TRUE(split) << error;
        const Bytes &b = *split;
        EXPECT_EQ(b[node], wqdic::kSplitNodeType);
        ASSERT_EQ(wqdic::u16le(&b[node + 3]), 3);
        // Split entries follow a five-byte header and take six bytes each: a two-byte key and the
        // four-byte offset of its leaf. Read as little-endian, the bytes 8C FB appear as 0xFB8C.
        const auto key = [&](int i) { return wqdic::u16le(&b[node + 5 + 6 * i]); };
        EXPECT_EQ(key(0), 0);
        EXPECT_EQ(key(1), 0xFB8C);  // 口, lead first in the file
        // With upper bounds the last entry is open-ended at 0xFFFF; with exact keys it holds 田
        // itself.
        EXPECT_EQ(key(2), keys == datafiles::SplitKeys::Exact ? 0x6393 : 0xFFFF);
        // Each entry leads to a leaf of one key.
        for (int i = 0; i < 3; ++i) {
            // Leaf offsets count from the start of the file, not from the split node.
            const uint32_t leaf = u32(b, node + 5 + 6 * i + 2);
            EXPECT_EQ(b[leaf], 0);
            EXPECT_EQ(wqdic::u16le(&b[leaf + 13]), 1);
        }
    }
}

TEST(DictionaryWriters, ShortLeavesSplitBeforeTheirOffsetsOverflow) {
    // 300 second characters with 250 bytes of records each: 75,600 bytes of lists.
    std::vector<DictionaryRecord> records;
    for (int i = 0; i < 300; ++i) {
        // i / 150 gives the lead byte 0x89 or 0x8A and i % 150 a trail byte from 0x40 to 0xD5, so
        // all 300 second characters differ and each gets a list of its own.
        const Bytes word{0x8E, 0x52, static_cast<uint8_t>(0x89 + i / 150),
                         static_cast<uint8_t>(0x40 + i % 150)};
        Bytes payload{'1'};
        // resize keeps the category byte and fills up to 245 bytes with x.
        payload.resize(245, 'x');
        records.push_back({word, payload});
    }
    std::string error;
    const auto bytes =
        datafiles::writeWordDictionary(records, DictionaryLayout{Layout::Short}, &error);
    ASSERT_TRUE(bytes) << error;
    const size_t node = wqdic::kIndexBytes;
    ASSERT_EQ((*bytes)[node], wqdic::kSplitNodeType);
    const int leaves = wqdic::u16le(&(*bytes)[node + 3]);
    // The lists exceed the 65,535 that a two-byte offset can reach, but stay below twice that, so
    // a single split is enough.
    EXPECT_EQ(leaves, 2);
    for (int i = 0; i < leaves; ++i) {
        const uint32_t leaf = u32(*bytes, node + 5 + 6 * i + 2);
        EXPECT_LE(wqdic::u16le(&(*bytes)[leaf + 1]), 0xFFFF);
        EXPECT_GT(wqdic::u16le(&(*bytes)[leaf + 1]), 0);  // the block's length is set
    }
}

TEST(DictionaryWriters, RecordsThatCannotBeWritten) {
    struct Case {
        DictionaryRecord record;
        const char *error;
    };
    // Each case is the only record of its call, and the messages count records from 1. The bad
    // words are ASCII, a lone lead byte, an odd length and a zero trail byte; 0xF0 is a lead byte
    // without a row in the index.
    const Case cases[] = {
        {{Bytes{'A', 'B'}, {'3'}}, "record 1: not two-byte text"},
        {{Bytes{0x8E}, {'3'}}, "record 1: not two-byte text"},
        {{Bytes{0x8E, 0x52, 0x93}, {'3'}}, "record 1: not two-byte text"},
        {{Bytes{0x8E, 0x00}, {'3'}}, "record 1: not two-byte text"},
        {{Bytes{0xF0, 0x40}, {'3'}}, "record 1: no index slot for its first character"},
        {{kYamada, Bytes(256, '3')}, "record 1: longer than 255 bytes"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_FALSE(datafiles::writeWordDictionary({c.record}, {}, &error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The other side of the limit: a record's length is one byte, and for a two-character word
    // only the payload counts, so 255 still fits and 256 does not.
    EXPECT_TRUE(datafiles::writeWordDictionary({{kYamada, Bytes(255 - 0, '3')}}, {}, &error))
        << error;
    // Identical records are not merged, so one list would need the count 65,536, one more than its
    // two bytes can hold.
    const std::vector<DictionaryRecord> many(65536, {kYama, {'3'}});
    EXPECT_FALSE(datafiles::writeWordDictionary(many, {}, &error));
    EXPECT_EQ(error, "more than 65,535 records of one word");
}

TEST(DictionaryWriters, Payloads) {
    // The category sets the widths. '0' keeps only the last number, in one byte. '1' stores one
    // byte and two, so -2 becomes FE FF. '2' stores two and four, so 258 becomes 02 01. Other
    // categories stand alone.
    EXPECT_EQ(datafiles::wordPayload('0', 9, 200), (Bytes{'0', 200}));
    EXPECT_EQ(datafiles::wordPayload('1', 13, -2), (Bytes{'1', 13, 0xFE, 0xFF}));
    EXPECT_EQ(datafiles::wordPayload('2', 258, 0x01020304), (Bytes{'2', 2, 1, 4, 3, 2, 1}));
    EXPECT_EQ(datafiles::wordPayload('Z', 1, 1), (Bytes{'Z'}));
    // やまだー: や 0x82E2, ま 0x82DC, だ 0x82BE, ー 0x815B.
    EXPECT_EQ(datafiles::packReading({0x82, 0xE2, 0x82, 0xDC, 0x82, 0xBE, 0x81, 0x5B}),
              (Bytes{0xE2 - 125, 0xDC - 125, 0xBE - 125, '!'}));
    // Packing keeps only the trail byte less 125, so 0xE2 becomes 101. The lead byte is lost, and
    // a katakana letter could not be told from a hiragana one.
    EXPECT_FALSE(datafiles::packReading({0x83, 0x84}));  // katakana
    EXPECT_FALSE(datafiles::packReading({0x82}));
    EXPECT_EQ(datafiles::readingPayload('1', {5, 6}), (Bytes{'1', 5, 6}));
}

TEST(DictionaryWriters, Postcodes) {
    EXPECT_EQ(datafiles::postcodeValue("012"), 100000012);
    EXPECT_EQ(datafiles::postcodeValue("01234"), 200001234);
    EXPECT_EQ(datafiles::postcodeValue("0123456"), 300123456);
    // "12a" and "-12" have a valid length and fail only at the digit check; the others fail by
    // length.
    for (const char *bad : {"", "12", "1234", "123456", "12345678", "12a", "-12"}) {
        EXPECT_FALSE(datafiles::postcodeValue(bad)) << bad;
    }
    // Count first, then key and value pairs. -1 sorts first as a signed key, and the two records
    // with key 7 keep their order, value 1 before value 3.
    const Bytes b = datafiles::writePostcodeDictionary({{7, 1}, {3, 2}, {7, 3}, {-1, 4}});
    const Bytes expected{4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 3, 0, 0, 0, 2, 0,
                         0, 0, 7, 0, 0,    0,    1,    0,    0, 0, 7, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(b, expected);
}

TEST(DictionaryWriters, WritingFiles) {
    // HOME must be set and name a writable folder.
    const std::string folder = std::getenv("HOME");
    EXPECT_TRUE(datafiles::writeDataFile(folder + "/a.dic", {1, 2, 3}));
    // No bytes is a success and still creates the file.
    EXPECT_TRUE(datafiles::writeDataFile(folder + "/empty.dic", {}));
    EXPECT_FALSE(datafiles::writeDataFile(folder + "/no/such/folder/a.dic", {1}));
    // On Linux this device opens normally and refuses data as if the disk were full. Three bytes
    // fit the stream's buffer, so the error shows only when fclose flushes them.
    EXPECT_FALSE(datafiles::writeDataFile("/dev/full", {1, 2, 3}));
}

}  // namespace

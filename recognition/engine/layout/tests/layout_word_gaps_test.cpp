// The word-gap threshold, the number separators and the candidate promotion; the line mode
// record of the re-recognitions and the one-byte code table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "enomen.h"
#include "layout/rerecog_stage.h"
#include "test_lists.h"
#include "layout/layout_stage.h"

namespace {

// Keeps the character lists a test builds and frees them in TearDown, which runs before the
// members are destroyed, so pools_ still exists at that point. A list made without chain() has to
// be pushed onto lists_ by the test itself, as NumberSeparators does.
class WordGapTest : public testing::Test {
protected:
    // A chain of characters of the given widths and gaps (next left - right + 1), first left 0.
    RECG *chain(int width, const std::vector<int> &gaps) {
        RECG *head = nullptr;
        int left = 0;
        enginetest::addRecg(&head, left, 0, left + width - 1, 29, 0x8281);
        for (const int gap : gaps) {
            // The gap counts both edge pixels, hence the - 2. With width 20 and gap 5 the first
            // box spans 0 to 19 and the next starts at 23, since 23 - 19 + 1 = 5; the blank
            // columns are 20 to 22.
            left += width + gap - 2;
            enginetest::addRecg(&head, left, 0, left + width - 1, 29, 0x8281);
        }
        lists_.push_back(head);
        return head;
    }
    void TearDown() override {
        for (RECG *&head : lists_) freeRecgList(&head);
    }
    enginetest::PoolScope pools_;
    std::vector<RECG *> lists_;
};

TEST_F(WordGapTest, Thresholds) {
    struct Row {
        const char *what;
        std::vector<int> gaps;
        int charSize, expected;
    };
    // A row with n gaps has n + 1 characters. In the second row 7 falls between the narrow gaps of
    // 2 and 3 and the wide 25; in the third 5 is one above the common gap of 4, so no gap reaches
    // it.
    const Row rows[] = {
        {"two characters, no histogram", {40}, 30, 100},
        {"one wide gap among narrow ones, settled by the first pass",
         {2, 3, 2, 3, 2, 25, 2, 3},
         30,
         7},
        {"even gaps: no word gap at all", {4, 4, 4, 4, 4, 4}, 30, 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // None of the rows expects -1, so an output left unwritten shows up.
        int32_t threshold = -1;
        EXPECT_EQ(estimateWordGapThreshold(chain(20, row.gaps), &threshold, row.charSize), 1);
        EXPECT_EQ(threshold, row.expected);
    }
    int32_t threshold = -1;
    EXPECT_EQ(estimateWordGapThreshold(nullptr, &threshold, 30), 1);
    EXPECT_EQ(threshold, 100);
}

// Full-width digits and separators from ASCII: '0'..'9', ',' and '.'.
uint16_t fullWidth(char c) {
    if (c == ',') return 0x8143;
    if (c == '.') return 0x8144;
    // Anything but the two separators is taken for a digit without a check: '7' gives 0x8256.
    return static_cast<uint16_t>(0x824F + (c - '0'));
}

TEST_F(WordGapTest, NumberSeparators) {
    struct Row {
        const char *in, *out;
        int result;
    };
    // The result does not tell whether the text changed: 1,234,567 gives 1 and stays as it was. A
    // lone separator followed by two digits becomes a decimal point.
    const Row rows[] = {
        {"1,234,567", "1,234,567", 1},
        {"12,34", "12.34", 1},
        {"1.234,5", "1,234.5", 1},          // groups 3 and 1: a comma, then a decimal point
        {"12,34,56,78", "12,34,56,78", 0},  // three groups not 3 long
        {"1234", "1234", 0},
        {"1,", "1,", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.in);
        RECG *head = nullptr;
        for (const char *c = row.in; *c != 0; ++c) {
            RECG *r = enginetest::addRecg(&head, 0, 0, 9, 9, fullWidth(*c));
            ASSERT_NE(r, nullptr);
            // Digits and separators alike get 0x8141 as second candidate. If it came to the front
            // of one, the text read back below would no longer match.
            r->candCount = 2;
            r->code[1] = 0x8141;  // 、
            r->dist[0] = 100;
            r->dist[1] = 200;
        }
        lists_.push_back(head);
        // The head node is not a character, so the range is given by its neighbours: head->Np is
        // the first character and head->Bp the last.
        EXPECT_EQ(fixNumberSeparators(head->Np, head->Bp), row.result);
        std::string text;
        for (const RECG *r = head->Np; r != head; r = r->Np) {
            const uint16_t c = r->code[0];
            text += c == 0x8143 ? ',' : c == 0x8144 ? '.' : static_cast<char>('0' + c - 0x824F);
        }
        EXPECT_EQ(text, row.out);
    }
}

TEST_F(WordGapTest, PunctuationAndDigitClasses) {
    RECG r;
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    struct Row {
        uint16_t first, second;
        int16_t count;
        int expected;
    };
    // 2 means punctuation, 1 a digit, 0 neither. 0x8141 gives 2 even with a count of 0, whereas a
    // digit has to lie within candCount: 0x8250 in second place is found with count 2 and missed
    // with count 1.
    const Row rows[] = {
        {0x8141, 0, 0, 2},      {0x8144, 0, 1, 2},
        {0x8145, 0, 1, 0},                               // 、 ． separators, ・ not
        {0x8250, 0, 1, 1},      {0x8281, 0x8250, 2, 1},  // a digit first or later
        {0x8281, 0x8250, 1, 0}, {0x8250, 0, 0, 0},       // beyond the count
    };
    for (const Row &row : rows) {
        r.code[0] = row.first;
        r.code[1] = row.second;
        r.candCount = row.count;
        EXPECT_EQ(classifyRecgPunctDigit(&r), row.expected) << std::hex << row.first;
    }
}

TEST_F(WordGapTest, PromoteCandidate) {
    RECG r;
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    // Code, distance and flag each depend on the index, so the checks can tell whether all three
    // moved together.
    for (int i = 0; i < 10; ++i) {
        r.code[i] = static_cast<uint16_t>(0x8260 + i);
        r.dist[i] = static_cast<int16_t>(100 * (i + 1));
        r.candFlag[i] = static_cast<uint8_t>(i);
    }
    r.candCount = 10;
    // A code already in the list trades places with the first, so 0x8260 lands in place 2 and not
    // in place 1.
    promoteCandidate(&r, 0x8262);  // the third candidate
    EXPECT_EQ(r.code[0], 0x8262);
    EXPECT_EQ(r.dist[0], 300);
    EXPECT_EQ(r.candFlag[0], 2);
    EXPECT_EQ(r.code[2], 0x8260);
    EXPECT_EQ(r.dist[2], 100);
    EXPECT_EQ(r.candFlag[2], 0);

    // This starts from the swapped order 0x8262, 0x8261, 0x8260, 0x8263 and so on. The new code
    // takes over the distance and flag of the former first, 300 and 2. 0x8268 moves from place 8
    // to 9 and 0x8269 drops out.
    promoteCandidate(&r, 0x8143);  // a new code: the others one place back, the tenth lost
    EXPECT_EQ(r.code[0], 0x8143);
    EXPECT_EQ(r.dist[0], 300);
    EXPECT_EQ(r.candFlag[0], 2);
    EXPECT_EQ(r.code[1], 0x8262);
    EXPECT_EQ(r.code[9], 0x8268);
    EXPECT_EQ(r.candCount, 10);
}

TEST_F(WordGapTest, FindsTheCharacterWithTheSameBox) {
    RECG *head = chain(20, {5, 5});
    RECG probe;
    std::memset(static_cast<void *>(&probe), 0, sizeof probe);
    // The probe is a separate record with only the box copied, so the match rests on coordinates,
    // not on the address. The characters start at 0, 23 and 46, which leaves one match.
    std::memcpy(probe.box, head->Np->Np->box, sizeof probe.box);
    EXPECT_EQ(findRecgInChainByBox(&probe, head), head->Np->Np);
    probe.box[3] += 1;
    EXPECT_EQ(findRecgInChainByBox(&probe, head), nullptr);
}

TEST(LineRerecogMode, EveryByteOfTheRecord) {
    // region, transaction, formStyle, latinLayout, the flag, lineRecgMode, the flag,
    // noiseFldDrop, the two bytes, charAuto, a spare byte, charKind, the short, charZoom, ...
    const uint8_t expected[72] = {
        1, 0,   2, 1, 0, 2, 0, 0, 1, 0, 0, 0, 1, 0, 9, 0, 2, 0,  // [0] .. [17]
        0, 100, 0, 0, 0, 0, 0, 0,                                // letterDir .. forceConnect
        1, 1,   1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0,              // dotted .. registerDel, spare
        1, 0,   0, 0, 0, 0,                                      // columnN .. punctuationExchange
        0, 0,   0, 0, 0, 0, 0, 0, 0, 0,                          // two spare, eight bytes
        1, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static_assert(sizeof(fmode) == sizeof expected);
    fmode mode;
    // 0xAB occurs nowhere in the table, so a byte that initLineRerecogMode leaves alone fails its
    // check.
    std::memset(static_cast<void *>(&mode), 0xAB, sizeof mode);
    initLineRerecogMode(&mode);
    uint8_t bytes[72];
    std::memcpy(bytes, &mode, sizeof bytes);
    for (int i = 0; i < 72; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}

TEST(OneByteCodes, TheSymbolTableAndTheThreeRanges) {
    const std::map<uint16_t, char> symbols = {
        {0x8140, ' '}, {0x8143, ','},  {0x8144, '.'}, {0x8146, ':'}, {0x8147, ';'},  {0x8148, '?'},
        {0x8149, '!'}, {0x8150, '~'},  {0x8151, '_'}, {0x815B, '-'}, {0x815C, '-'},  {0x815D, '-'},
        {0x815E, '/'}, {0x815F, '\\'}, {0x8160, '~'}, {0x8162, '|'}, {0x8166, '\''}, {0x8168, '"'},
        {0x8169, '('}, {0x816A, ')'},  {0x816D, '['}, {0x816E, ']'}, {0x816F, '{'},  {0x8170, '}'},
        {0x8171, '<'}, {0x8172, '>'},  {0x817B, '+'}, {0x817C, '-'}, {0x8181, '='},  {0x8183, '<'},
        {0x8184, '>'}, {0x818F, '\\'}, {0x8190, '$'}, {0x8193, '%'}, {0x8194, '#'},  {0x8195, '&'},
        {0x8196, '*'}, {0x8197, '@'}};
    for (uint16_t code = 0x8140; code <= 0x8197; ++code) {
        const auto it = symbols.find(code);
        const int expected = it == symbols.end() ? 0 : static_cast<uint8_t>(it->second);
        // For a mapped code only the low byte is compared. An unmapped code must give 0 in full,
        // which the second check adds.
        EXPECT_EQ(zenkakuToHankakuCode(code) & 0xFF, expected) << std::hex << code;
        if (it == symbols.end()) {
            EXPECT_EQ(zenkakuToHankakuCode(code), 0) << std::hex << code;
        }
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(zenkakuToHankakuCode(0x824F + i) & 0xFF, '0' + i);
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(zenkakuToHankakuCode(0x8260 + i) & 0xFF, 'A' + i);
        EXPECT_EQ(zenkakuToHankakuCode(0x8281 + i) & 0xFF, 'a' + i);
    }
    EXPECT_EQ(zenkakuToHankakuCode(0x8141), 0);  // 、
    // The first seven lie just outside a range: 0x8198 follows the symbols, 0x824E and 0x8259
    // enclose the digits, 0x825F and 0x827A the capitals, 0x8280 and 0x829B the small letters.
    for (const uint16_t code : {0x8198, 0x824E, 0x8259, 0x825F, 0x827A, 0x8280, 0x829B, 0x88EA}) {
        EXPECT_EQ(zenkakuToHankakuCode(code), 0) << std::hex << code;
    }
}

}  // namespace

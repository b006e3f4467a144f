// Ink measures and record utilities: masks at byte edges, halves, enclosed gaps, touching
// runs, the record sort and search, the best list and the record-count check.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>

#include "classifier_fixture.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

using vqtest::pageFromArt;

namespace {

using InkTest = ClassifierTest;

// Measures ink on small drawn pages where # is black, then checks the helpers that sort, search
// and link records. Expected counts can be read straight off the art. Two box forms occur: the
// row, column and percent measures take left, top, width and height, while the halves, the gap
// test and the RECG boxes take inclusive corners. The record tests below need no page and build
// their tables or rings by hand.
TEST_F(InkTest, BoxInsideOneByteCountsOnlyItsColumns) {
    auto page = pageFromArt({"################", "################"});
    const int32_t box[4] = {2, 0, 3, 2}; /* columns 2 .. 4 */
    EXPECT_FLOAT_EQ(getBoxInkPercent(page.get(), box), 100.0f);
    // The rows start at zero so that the expected values are the ink of this one call.
    int32_t rows[2] = {0, 0};
    addBoxRowInk(box, rows, page.get());
    EXPECT_EQ(rows[0], 3);
    EXPECT_EQ(rows[1], 3);
    // Left unset on purpose: the column count has to write its entries itself, unlike the row
    // array above.
    int32_t cols[3];
    ASSERT_EQ(getBoxColumnInk(box, cols, page.get()), 1);
    EXPECT_EQ(cols[0], 2);
    EXPECT_EQ(cols[2], 2);
    // Columns 6 and 7 end the first byte, 8 and 9 begin the second, so the four pixels come from
    // two masks.
    const int32_t wide[4] = {6, 0, 4, 1}; /* columns 6 .. 9, across a byte edge */
    int32_t wrows[1] = {0};
    addBoxRowInk(wide, wrows, page.get());
    EXPECT_EQ(wrows[0], 4);
}

TEST_F(InkTest, HalvesLeaveTheMiddleRowOfAnOddHeight) {
    // Of five rows, 0 and 1 form the upper half and 3 and 4 the lower. The only ink is in row 2,
    // so both counts must be 0.
    auto page = pageFromArt({"....", "....", "####", "....", "...."});
    const int32_t box[4] = {0, 0, 3, 4};
    // Starting at -1 shows that a zero count is really written.
    int32_t out[2] = {-1, -1};
    countBlackInRectHalves(page.get(), box, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // Upper half 1 + 2 = 3, lower half 0 + 3 = 3.
    auto page2 = pageFromArt({"#...", "##..", "....", "....", "###."});
    countBlackInRectHalves(page2.get(), box, out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 3);
}

TEST_F(InkTest, ClosedGapsOfRingCAndBar) {
    struct Case {
        std::vector<std::string> art;
        int expected;
    } cases[] = {
        {{"######", "#....#", "#....#", "######"}, 1},
        {{"######", "#.....", "#.....", "######"}, 0},
        {{"..##..", "..##..", "..##..", "..##.."}, 0},
    };
    // The ring's white columns 1 to 4 have ink on all sides. The C is open on the right, and the
    // white beside the bar reaches the box edge.
    for (const Case &c : cases) {
        auto page = pageFromArt(c.art);
        const int32_t a[2] = {0, 0}, b[2] = {5, 3};
        EXPECT_EQ(hasClosedGapInBox(page->data, page->cje, a, b), c.expected) << c.art[1];
    }
}

TEST_F(InkTest, FitToInkLeavesAnInklessBox) {
    auto page = pageFromArt({"........", "..##....", "........"});
    RECG r{};
    // Columns 4 to 7 hold no ink, since the only black pixels are columns 2 and 3 of row 1. The
    // status is 1 all the same.
    r.box[0] = 4, r.box[1] = 0, r.box[2] = 7, r.box[3] = 2;
    EXPECT_EQ(fitRecgBoxToInk(page.get(), &r), 1);
    EXPECT_EQ(r.box[0], 4);
    EXPECT_EQ(r.box[2], 7);
    // Moving the left edge to 0 brings the ink inside, and the box shrinks to columns 2 to 3 of
    // row 1.
    r.box[0] = 0;
    EXPECT_EQ(fitRecgBoxToInk(page.get(), &r), 1);
    EXPECT_EQ(r.box[0], 2);
    EXPECT_EQ(r.box[1], 1);
    EXPECT_EQ(r.box[2], 3);
    EXPECT_EQ(r.box[3], 1);
    EXPECT_EQ(fitRecgBoxToInk(page.get(), nullptr), -3);
}

TEST_F(InkTest, TouchingRunsAcrossACut) {
    // The run in row 1 crosses the cut between columns 3 and 4. The pixel in row 3 lies in column
    // 0, away from the cut, and must not count.
    auto page = pageFromArt({"........", "########", "........", "#.......", "........"});
    RECG left{}, right{};
    left.box[0] = 0, left.box[1] = 0, left.box[2] = 3, left.box[3] = 4;
    right.box[0] = 4, right.box[1] = 0, right.box[2] = 7, right.box[3] = 4;
    EXPECT_EQ(countTouchingRunsAtCut(page.get(), &left, &right, '1'), 1);
    EXPECT_EQ(countTouchingRunsAtCut(page.get(), &left, &right, '2'), 1);
    right.box[0] = 6; /* two columns apart */
    EXPECT_EQ(countTouchingRunsAtCut(page.get(), &left, &right, '1'), 0);
    // A null neighbour counts as no touching run rather than giving an error status.
    EXPECT_EQ(countTouchingRunsAtCut(page.get(), nullptr, &right, '1'), 0);
}

TEST_F(InkTest, BlankCandidates) {
    RECG r{};
    r.candFlag[0] = 1;
    // Of the value 3 only bit 0 is cleared, leaving 2. The candidate flag is not reset either.
    r.recgWordB = 3;
    setRecgBlankCand(&r);
    EXPECT_EQ(r.candCount, 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(r.code[i], 0x8140);
        EXPECT_EQ(r.dist[i], 1800 + 100 * i);
    }
    EXPECT_EQ(r.candFlag[0], 1);
    EXPECT_EQ(r.recgWordB, 2);
}

struct Rec4 {
    int32_t key;
};
// Nine bytes is no multiple of a machine word, so the sort must move records of odd size whole.
struct Rec9 {
    uint8_t b[9];
};
// Equal keys give -1 whichever way round they are passed, never 0. The sort has to finish and stay
// within the table with such answers, which the all-equal shape puts to the test.
int compareRec4(const void *a, const void *b) {
    return static_cast<const Rec4 *>(a)->key > static_cast<const Rec4 *>(b)->key ? 1 : -1;
}
// memcmp on the first four bytes orders numbers correctly only because the key is stored with its
// high byte first and is not negative.
int compareRec9(const void *a, const void *b) {
    return std::memcmp(a, b, 4) > 0 ? 1 : -1;
}

TEST(RecordSort, SortsEveryShapeAndSize) {
    // The fixed seed gives the same shuffles on every run.
    std::mt19937 rng(7);
    for (int32_t n : {2, 62, 63, 199, 200}) {
        // Shapes are ascending, descending, all equal and shuffled.
        for (int shape = 0; shape < 4; ++shape) {
            std::vector<int32_t> keys(n);
            std::iota(keys.begin(), keys.end(), 0);
            if (shape == 1) std::reverse(keys.begin(), keys.end());
            if (shape == 2) std::fill(keys.begin(), keys.end(), 5);
            if (shape == 3) std::shuffle(keys.begin(), keys.end(), rng);
            std::vector<Rec4> a(n);
            std::vector<Rec9> b(n);
            for (int32_t i = 0; i < n; ++i) {
                a[i].key = keys[i];
                const uint32_t be = static_cast<uint32_t>(keys[i]);
                b[i] = {{uint8_t(be >> 24), uint8_t(be >> 16), uint8_t(be >> 8), uint8_t(be), 1, 2,
                         3, 4, uint8_t(i)}};
            }
            sortRecords(a.data(), n, sizeof(Rec4), compareRec4);
            sortRecords(b.data(), n, sizeof(Rec9), compareRec9);
            std::vector<int32_t> sorted = keys;
            std::sort(sorted.begin(), sorted.end());
            for (int32_t i = 0; i < n; ++i) {
                ASSERT_EQ(a[i].key, sorted[i]) << n << " shape " << shape;
                // Keys stay below 200, so the last key byte holds the whole key. Byte 4 checks
                // that the rest of the record travels with it.
                ASSERT_EQ(b[i].b[3], uint8_t(sorted[i])) << n << " shape " << shape;
                ASSERT_EQ(b[i].b[4], 1);
            }
        }
    }
}

TEST(RecordSearch, SmallTablesAndAnUnsortedTail) {
    const uint16_t codes[] = {10, 20, 30, 40, 50, 60, 70, 5};
    // Starting at 7 shows that a failed search writes -1 instead of leaving the index alone.
    int32_t index = 7;
    const uint16_t k20 = 20, k5 = 5, k70 = 70, k99 = 99;
    bsearchRecordTable(codes, 0, 2, &k20, &index, compareCode16);
    EXPECT_EQ(index, -1);
    bsearchRecordTable(codes, 1, 2, &k20, &index, compareCode16);
    EXPECT_EQ(index, -1);
    bsearchRecordTable(codes, 2, 2, &k20, &index, compareCode16);
    EXPECT_EQ(index, 1);
    // A count of 7 leaves the unsorted 5 out; 70 is then the last record, at index 6.
    bsearchRecordTable(codes, 7, 2, &k70, &index, compareCode16);
    EXPECT_EQ(index, 6);
    bsearchRecordTable(codes, 7, 2, &k99, &index, compareCode16);
    EXPECT_EQ(index, -1);
    /* 5 appended after the sort lies outside the last interval scanned. */
    bsearchRecordTable(codes, 8, 2, &k5, &index, compareCode16);
    EXPECT_EQ(index, -1);
    /* Two records are scanned in order, sorted or not. */
    const uint16_t pair[] = {20, 10};
    const uint16_t k10 = 10;
    bsearchRecordTable(pair, 2, 2, &k10, &index, compareCode16);
    EXPECT_EQ(index, 1);
}

TEST(RecordFiles, SizeNotAMultipleOfTheRecord) {
    const auto path = std::filesystem::temp_directory_path() / "vq_record_count.bin";
    { std::ofstream(path, std::ios::binary) << "0123456789"; }
    // The stream above closed at the end of its own block, so all ten bytes are in the file. Both
    // outputs start at 1 to show that a failure resets them.
    int32_t size = 1, count = 1;
    // Ten bytes leave a remainder of 2 with records of four; with records of five they make
    // exactly two.
    EXPECT_EQ(getFileRecordCount(path.c_str(), 4, &size, &count), -128);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(getFileRecordCount(path.c_str(), 5, &size, &count), 1);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(count, 2);
    std::filesystem::remove(path);
    // A missing file has its own status, -121, apart from the -128 for a size that does not fit.
    EXPECT_EQ(getFileRecordCount(path.c_str(), 5, &size, &count), -121);
}

TEST(BestList, OneEntryPerCode) {
    CandEntry store[9];
    // The list starts one entry into the store, so the place just before list[0] still belongs to
    // the array.
    CandEntry *list = store + 1;
    eng::resetCandidateList(list);
    eng::TemplateRecord a{}, b{}, c{};
    a.code = 0x82A0;
    b.code = 0x82A2;
    c.code = 0x82A0;
    EXPECT_EQ(eng::insertBestTemplate(list, 500, &a), INT32_MAX);
    // The smaller distance goes in front, pushing 0x82A0 from place 0 to place 1.
    eng::insertBestTemplate(list, 300, &b);
    EXPECT_EQ(list[0].code, 0x82A2);
    EXPECT_EQ(list[1].code, 0x82A0);
    eng::insertBestTemplate(list, 600, &c); /* a worse template of a listed code: no change */
    EXPECT_EQ(list[1].dist, 500);
    // An entry keeps a pointer to its template, so templates must outlive the list.
    EXPECT_EQ(list[1].templ, &a);
    eng::insertBestTemplate(list, 200, &c); /* a better one moves its entry up */
    EXPECT_EQ(list[0].code, 0x82A0);
    EXPECT_EQ(list[0].dist, 200);
    EXPECT_EQ(list[1].code, 0x82A2);
    // The third place is still blank: the better template replaced the old 0x82A0 entry instead of
    // adding a second one.
    EXPECT_EQ(list[2].code, 0x8140);
}

TEST(RecgLines, NeighbourCodesAcrossLines) {
    RECG h1{}, a{}, h2{}, b{};
    LINE_FLD head{}, l1{}, l2{};
    // Each line has its own ring of a head and one character, and the lines form a ring through
    // their own head. Walks end at a head, so it must be linked both ways.
    h1.Np = h1.Bp = &a;
    a.Np = a.Bp = &h1;
    h2.Np = h2.Bp = &b;
    b.Np = b.Bp = &h2;
    a.code[0] = 0x82A0;
    b.code[0] = 0x82A2;
    l1.Rrp = &h1;
    l2.Rrp = &h2;
    head.Np = &l1, l1.Np = &l2, l2.Np = &head;
    head.Bp = &l2, l2.Bp = &l1, l1.Bp = &head;
    // b is the first character of its line, so the search goes back to the last one of the line
    // before.
    EXPECT_EQ(getPrevCharCode(&l2, &b), 0x82A0);
    EXPECT_EQ(getNextCharCode(&l1, &a), 0x82A2);
    // With no line before the first or after the last, the answer is 0.
    EXPECT_EQ(getPrevCharCode(&l1, &a), 0);
    EXPECT_EQ(getNextCharCode(&l2, &b), 0);
    a.Dp = &b;
    clearLineAltLinks(&l1);
    EXPECT_EQ(a.Dp, nullptr);
}

}  // namespace

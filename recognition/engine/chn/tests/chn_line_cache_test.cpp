// The Chinese build's box reading through the segmentation's recognition cache, with scripted
// readers (chn_reader_script.h): what a hit copies, what a miss reads with, when the cache is
// emptied, and a cache that cannot grow.
#include <gtest/gtest.h>

#include "chn_folder.h"
#include "chn_line_recognition.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "chn_stage.h"
#include "correction_kit.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "segmentation/segmentation_stage.h"

namespace cachetest {

using chntest::Box;
using chntest::Reading;

RECG boxRecg(const Box &b) {
    RECG r{};
    for (int i = 0; i < 4; ++i) r.box[i] = b[i];
    return r;
}

int32_t cachedCount() {
    int32_t n = 0;
    if (recognitionCache == nullptr) return 0;
    for (const RECG *r = recognitionCache->Np; r != recognitionCache; r = r->Np) ++n;
    return n;
}

class ChnRecognitionCache : public testing::Test {
protected:
    void SetUp() override {
        chntest::resetScript();
        eng::recognitionCacheCounts() = {};
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        freeRecgList(&recognitionCache);
    }
    void TearDown() override {
        freeRecgList(&recognitionCache);
        TerminateRecgLibrary_CHN();
        chntest::resetScript();
    }
    chntest::ChnFolder folder_{"cache_CHN"};
    chntest::TestPage page_{200, 100};
};

// A second box of an already read rectangle takes the first reading's candidates, count, PASS
// and both result words without a reader call; a union equal to a read rectangle is answered
// from the cache too.
TEST_F(ChnRecognitionCache, RepeatedRectanglesAreAnsweredFromTheCache) {
    const Box a{10, 10, 40, 40}, b{41, 10, 70, 40};
    chntest::script().byBox[a] = Reading{{0xD6D0, 0xB9FA}, {300, 900}, 1, 7, 0x1234, 0x0001};
    chntest::script().byBox[{10, 10, 70, 40}] = Reading{{0xB9FA}};
    RECG first = boxRecg(a), second = boxRecg(a);
    second.code[0] = 0xFFFF;
    second.PASS = 99;
    ASSERT_EQ(recognizeBoxCached_CHN(&page_.pict, &first, &recognitionCache, nullptr), ENG_OK);
    ASSERT_EQ(recognizeBoxCached_CHN(&page_.pict, &second, &recognitionCache, nullptr), ENG_OK);
    EXPECT_EQ(chntest::script().calls.size(), 1u);
    EXPECT_EQ(second.candCount, 2);
    EXPECT_EQ(second.code[0], 0xD6D0);
    EXPECT_EQ(second.code[1], 0xB9FA);
    EXPECT_EQ(second.dist[1], 900);
    EXPECT_EQ(second.PASS, 7);
    EXPECT_EQ(second.recgWordA, 0x1234);
    EXPECT_EQ(second.recgWordB, 0x0001);

    // The union of a and b is read once; the union of its two halves again is a hit.
    RECG joined{}, again{};
    const int32_t left[4] = {10, 10, 40, 40}, right[4] = {41, 20, 70, 40};
    ASSERT_EQ(recognizeUnionBoxCached_CHN(left, b.data(), &joined, &page_.pict, nullptr), ENG_OK);
    ASSERT_EQ(recognizeUnionBoxCached_CHN(right, left, &again, &page_.pict, nullptr), ENG_OK);
    EXPECT_EQ((Box{again.box[0], again.box[1], again.box[2], again.box[3]}), (Box{10, 10, 70, 40}));
    EXPECT_EQ(again.code[0], 0xB9FA);
    EXPECT_EQ(chntest::script().calls.size(), 2u);
    EXPECT_EQ(eng::recognitionCacheCounts().hits, 2);
    EXPECT_EQ(cachedCount(), 2);

    // A whole line: two boxes of one rectangle read once, every box left undecided.
    RECG *list = nullptr;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = enginetest::addLine(&lines, 0, 0, 199, 99);
    for (const Box &box : {a, Box{80, 10, 110, 40}, a}) {
        RECG *r = enginetest::addRecg(&list, box[0], box[1], box[2], box[3]);
        r->PASS = 30;
    }
    line->Rp = list;
    chntest::script().otherwise = Reading{{0xB1B1}};
    freeRecgList(&recognitionCache);
    ASSERT_EQ(recognizeLineBoxesCached_CHN(line, &page_.pict), ENG_OK);
    EXPECT_EQ(chntest::script().calls.size(), 4u);
    for (const RECG *r = list->Np; r != list; r = r->Np) EXPECT_EQ(r->PASS, -1);
    EXPECT_EQ(list->Bp->code[0], 0xD6D0);
    freeLineFldList(&lines);
}

// A reading that fails leaves no entry, and the rectangle is read again; the failing status
// (0 or below) is handed back.
TEST_F(ChnRecognitionCache, AFailedReadingIsNotKept) {
    const Box a{10, 10, 40, 40};
    for (const int status : {0, -110}) {
        SCOPED_TRACE(status);
        chntest::resetScript();
        chntest::script().byBox[a] = Reading{{}, {}, status};
        RECG r = boxRecg(a);
        EXPECT_EQ(recognizeBoxCached_CHN(&page_.pict, &r, &recognitionCache, nullptr), status);
        EXPECT_EQ(recognizeBoxCached_CHN(&page_.pict, &r, &recognitionCache, nullptr), status);
        EXPECT_EQ(chntest::script().calls.size(), 2u);
        EXPECT_EQ(cachedCount(), 0);
    }
}

// Every miss is read by the classifier mode of that moment: mode 0 by the dictionary path,
// 100, 200 and 300 by the CJK classifier; a change reaches only rectangles not yet cached.
TEST_F(ChnRecognitionCache, MissesAreReadByTheClassifierMode) {
    const struct {
        int32_t mode;
        char reader;
    } cases[] = {{0, 'D'}, {100, 'C'}, {200, 'C'}, {300, 'C'}};
    chntest::script().otherwise = Reading{{0xB9FA}};
    int32_t left = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(eng::setClassifierMode(c.mode), ENG_OK);
        chntest::script().calls.clear();
        RECG fresh = boxRecg({left, 0, left + 9, 9}), cached = boxRecg({0, 0, 9, 9});
        ASSERT_EQ(recognizeBoxCached_CHN(&page_.pict, &fresh, &recognitionCache, nullptr), ENG_OK);
        ASSERT_EQ(recognizeBoxCached_CHN(&page_.pict, &cached, &recognitionCache, nullptr), ENG_OK);
        const std::vector<chntest::ReaderCall> expected = {{c.reader, {left, 0, left + 9, 9}}};
        EXPECT_EQ(chntest::script().calls, expected);
        left += 10;
    }
}

// The base names every stage calls reach the Chinese forms; the base's direction is not read.
TEST_F(ChnRecognitionCache, BaseNamesReachTheChineseForms) {
    chntest::script().otherwise = Reading{{0xB9FA}};
    RECG a = boxRecg({0, 0, 9, 9}), b = boxRecg({10, 0, 19, 9}), u{}, again = boxRecg({0, 0, 9, 9});
    EXPECT_EQ(recogniseRecgCached(&page_.pict, &a, &segKeptRecgList, nullptr, 2), ENG_OK);
    EXPECT_EQ(recogniseRecgCached(&page_.pict, &again, &segKeptRecgList, nullptr, 3), ENG_OK);
    EXPECT_EQ(recogniseUnionBox(&a, &b, &u, &page_.pict, nullptr, 1), ENG_OK);
    EXPECT_EQ(chntest::callsOf('C'), (std::vector<Box>{{0, 0, 9, 9}, {0, 0, 19, 9}}));
    EXPECT_EQ(u.code[0], 0xB9FA);
}

// The line cuttings empty the cache before their first stage and after their last succeeds;
// a line that fails leaves its entries to the next line, whose start empties them.
TEST_F(ChnRecognitionCache, ALineEmptiesTheCacheUnlessItFails) {
    chntest::TestPage page(300, 80);
    RECG *list = nullptr;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = enginetest::addLine(&lines, 10, 10, 209, 49);
    line->lineWord[LINE_CHAR_W] = line->lineWord[LINE_CHAR_H] = 40;
    line->lineWord[LINE_GAP_W] = 10;
    line->lineWord[LINE_PITCH] = 50;
    for (int32_t left = 10; left < 200; left += 50) {
        page.fill(left, 10, left + 39, 49);
        enginetest::addRecg(&list, left, 10, left + 39, 49);
    }
    line->Rp = list;
    fmode mode;
    fmodeInit(&mode);
    chntest::script().otherwise = Reading{{0xB9FA, 0xD6D0}, {300, 900}};
    ASSERT_EQ(cutLineIntoChars(line, &mode, &page.pict), ENG_OK) << chntest::describeLine(line);
    EXPECT_EQ(cachedCount(), 0);

    // The third box fails: the first two stay cached until the next line starts.
    chntest::script().calls.clear();
    chntest::script().byBox[{110, 10, 149, 49}] = Reading{{}, {}, -110};
    EXPECT_EQ(cutLineIntoChars(line, &mode, &page.pict), -110);
    EXPECT_EQ(cachedCount(), 2);
    chntest::script().byBox.clear();
    chntest::script().calls.clear();
    EXPECT_EQ(cutLineIntoChars(line, &mode, &page.pict), ENG_OK) << chntest::describeLine(line);
    ASSERT_FALSE(chntest::script().calls.empty());
    EXPECT_EQ(chntest::script().calls.front().box, (Box{10, 10, 49, 49}))
        << "the next line reads its first box afresh";
    EXPECT_EQ(cachedCount(), 0);
    freeLineFldList(&lines);
}

// A cache that cannot grow is freed and gives -111; the box keeps what it read.
TEST_F(ChnRecognitionCache, ARefusedAppendFreesTheCache) {
    chntest::script().otherwise = Reading{{0xB9FA}};
    RECG a = boxRecg({0, 0, 9, 9}), b = boxRecg({10, 0, 19, 9});
    ASSERT_EQ(recognizeBoxCached_CHN(&page_.pict, &a, &recognitionCache, nullptr), ENG_OK);
    ASSERT_EQ(cachedCount(), 1);
    {
        correctiontest::PoolExhaustion exhausted;
        chntest::script().otherwise = Reading{{0xD6D0, 0xB9FA}};
        EXPECT_EQ(recognizeBoxCached_CHN(&page_.pict, &b, &recognitionCache, nullptr),
                  ENG_ERR_MEMORY);
    }
    EXPECT_EQ(recognitionCache, nullptr);
    EXPECT_EQ(b.candCount, 2);
    EXPECT_EQ(b.code[0], 0xD6D0);
}

// The library's stop empties a filled cache with the pools; a new start reads afresh.
TEST_F(ChnRecognitionCache, StopWithAFilledCacheAndStartAgain) {
    chntest::script().otherwise = Reading{{0xB9FA}};
    RECG a = boxRecg({0, 0, 9, 9});
    ASSERT_EQ(recognizeBoxCached_CHN(&page_.pict, &a, &recognitionCache, nullptr), ENG_OK);
    ASSERT_EQ(cachedCount(), 1);
    TerminateRecgLibrary_CHN();
    EXPECT_EQ(recognitionCache, nullptr);
    ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
    RECG again = boxRecg({0, 0, 9, 9});
    ASSERT_EQ(recognizeBoxCached_CHN(&page_.pict, &again, &recognitionCache, nullptr), ENG_OK);
    EXPECT_EQ(chntest::script().calls.size(), 2u);
    EXPECT_EQ(cachedCount(), 1);
}

}  // namespace cachetest

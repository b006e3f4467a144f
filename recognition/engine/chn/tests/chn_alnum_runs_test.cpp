// The Latin and digit runs of a Chinese line read again (rerecogAlnumRunsOfLine_CHN): which
// records start a run in GB codes, and a better reading replacing the run; the base's own
// comparisons of a run's readings (scoreAlnumRunCut_CHN) and Latin-suspect lines
// (isLineMostlyNonKanji_CHN) in the GB codes of the same characters. The rectangle reader
// of the lattice path is replaced through the linker's wrap: it counts the rectangles it is
// asked for and reads each as one record of the scripted code (none: an empty list).
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chn_line_passes.h"
#include "chn_same_char.h"
#include "engine_state.h"
#include "latin_run_cases.h"
#include "latin_suspect_lines.h"
#include "test_lists.h"

namespace chn_alnum_runs_test {

struct RectReader {
    int calls = 0;
    uint16_t code = 0;  // the reading of every rectangle; 0 reads nothing
    int16_t dist = 500;
};

RectReader &reader() {
    static RectReader r;
    return r;
}

}  // namespace chn_alnum_runs_test

extern "C" int __wrap_recogRectToRecgList(CPict *, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom, fmode *, RECG **out) {
    chn_alnum_runs_test::RectReader &r = chn_alnum_runs_test::reader();
    ++r.calls;
    RECG *head = appendRecg(out);
    if (head == nullptr) return -111;
    if (r.code == 0) {
        deleteRecg(head);
        return 1;
    }
    head->box[0] = left;
    head->box[1] = top;
    head->box[2] = right;
    head->box[3] = bottom;
    head->code[0] = r.code;
    head->dist[0] = r.dist;
    head->candCount = 1;
    return 1;
}

namespace chn_alnum_runs_test {

constexpr uint16_t kHan = 0xB0A1;  // 啊
constexpr uint16_t kA = 0xA3C1;    // Ａ

struct Char {
    int left, right;
    uint16_t code;
    int16_t dist;
};

// A field of one horizontal line (rows 10..49, characters 40 x 40, reliable distance 950) whose
// result chain reads the characters.
struct RunLine {
    enginetest::PoolScope pools;
    FLD *flds = nullptr;
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    explicit RunLine(std::initializer_list<Char> chars) {
        fld = appendFld(&flds);
        fmodeInit(&fld->mode);
        line = appendLineFld(&fld->Lp);
        line->box[0] = chars.begin()->left;
        line->box[1] = 10;
        line->box[2] = (chars.end() - 1)->right;
        line->box[3] = 49;
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_RELIABLE_DIST] = 950;
        for (const Char &c : chars) {
            RECG *r = appendRecg(&line->Rrp);
            r->box[0] = c.left;
            r->box[1] = 10;
            r->box[2] = c.right;
            r->box[3] = 49;
            r->code[0] = c.code;
            r->dist[0] = c.dist;
            r->candCount = 1;
        }
    }
    ~RunLine() { freeFldList(&flds); }
    // The rectangles read with the field mean 600 (T1 950, T2 1235).
    int reads(uint16_t code = 0) {
        reader() = RectReader{0, code, 500};
        EXPECT_EQ(rerecogAlnumRunsOfLine_CHN(fld, line, nullptr, 600), 1);
        return reader().calls;
    }
    std::vector<uint16_t> codes() const {
        std::vector<uint16_t> out;
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) out.push_back(r->code[0]);
        return out;
    }
};

// Runs lie between two hanzi read at 500 (10..49 and 110..149); the middle record is the case's.
TEST(ChnAlnumRuns, WhichRecordsStartARunInGbCodes) {
    const int16_t mode = eng::classifier.lineRecgMode;
    eng::classifier.lineRecgMode = 2;
    const struct {
        const char *name;
        uint16_t code;
        int16_t dist;
        int reads;
    } cases[] = {
        {"a hanzi read well", kHan, 900, 0},
        {"a letter read above T1", kA, 1000, 1},
        {"a letter read within T1", kA, 950, 0},
        {"a hanzi read at T2", kHan, 1235, 1},
        {"a hanzi read below T2", kHan, 1234, 0},
        {"a digit read above T1", 0xA3B5, 1000, 1},
        {"a Greek letter read above T1", 0xA6C1, 1000, 1},
        {"a unit sign read above T1", 0xA94A, 1000, 1},
        {"∫ read above T1", 0xA1D2, 1000, 1},
        {"a Shift_JIS letter is no letter here", 0x8260, 1000, 0},
        {"a Shift_JIS unit sign is none here", 0x8770, 1000, 0},
    };
    for (const auto &c : cases) {
        RunLine l{{10, 49, kHan, 500}, {60, 89, c.code, c.dist}, {110, 149, kHan, 500}};
        EXPECT_EQ(l.reads(), c.reads) << c.name;
    }
    eng::classifier.lineRecgMode = mode;
}

TEST(ChnAlnumRuns, ANumberedSymbolOfGbRowTwoBetweenLettersStartsARunAfterIt) {
    const int16_t mode = eng::classifier.lineRecgMode;
    eng::classifier.lineRecgMode = 2;
    // A letter read at 940 (within T1) after a symbol read well between letters: the symbol
    // starts the run at the letter after it, which alone is read again.
    for (const auto &[symbol, reads] :
         {std::pair<uint16_t, int>{0xA2B1, 1}, {0xA2F1, 1}, {0x8740, 0}, {0xA1A4, 0}}) {
        RunLine l{{10, 39, kA, 940}, {60, 89, symbol, 600}, {110, 139, kA, 940}};
        EXPECT_EQ(l.reads(), reads) << std::hex << symbol;
    }
    eng::classifier.lineRecgMode = mode;
}

TEST(ChnAlnumRuns, ModeWordOneReadsNothingInALineWithoutGbLettersOrDigits) {
    const int16_t mode = eng::classifier.lineRecgMode;
    for (int16_t word : {1, 2}) {
        eng::classifier.lineRecgMode = word;
        {
            RunLine l{{10, 49, kHan, 500}, {60, 99, kHan, 1900}};
            EXPECT_EQ(l.reads(), word == 1 ? 0 : 1) << word;
        }
        RunLine m{{10, 49, kA, 500}, {60, 99, kHan, 1900}};
        EXPECT_EQ(m.reads(), 1) << word;
    }
    eng::classifier.lineRecgMode = mode;
}

TEST(ChnAlnumRuns, ABetterReadingReplacesTheRun) {
    const int16_t mode = eng::classifier.lineRecgMode;
    eng::classifier.lineRecgMode = 2;
    // ｌ read at 1600, read again as Ａ at 500.
    RunLine l{{10, 49, kHan, 500}, {60, 89, 0xA3EC, 1600}, {110, 149, kHan, 500}};
    EXPECT_EQ(l.reads(kA), 1);
    EXPECT_EQ(l.codes(), (std::vector<uint16_t>{kHan, kA, kHan}));
    eng::classifier.lineRecgMode = mode;
}

TEST(ChnAlnumRuns, TheBaseComparisonsInGbCodes) {
    // Where this build's comparison differs: no ｅ/ｏ pair, the new ｅ stays.
    const std::map<std::string, std::pair<int, uint16_t>> differs = {
        {"ｅ against an old ｏ takes the old", {1, 0xA3E5}},
    };
    size_t differing = 0;
    for (const latinruns::CompareCase &c : latinruns::compareCases()) {
        SCOPED_TRACE(c.what);
        enginetest::PoolScope pools;
        RECG *olds = nullptr, *news = nullptr;
        auto listOf = [](RECG **list, const std::vector<latinruns::Row> &rows) {
            for (const latinruns::Row &row : rows) {
                RECG *r = appendRecg(list);
                r->box[0] = row.left, r->box[1] = row.top, r->box[2] = row.right;
                r->box[3] = row.bottom;
                r->code[0] = chntest::gbOfSameChar(row.code);
                ASSERT_NE(r->code[0], 0);
                r->dist[0] = row.dist;
                r->candCount = 1;
            }
        };
        listOf(&olds, c.olds);
        listOf(&news, c.news);
        LINE_FLD line{};
        line.lineWord[LINE_CHAR_W] = line.lineWord[LINE_CHAR_H] = 40;
        const auto differ = differs.find(c.what);
        differing += differ != differs.end() ? 1 : 0;
        const int replaces = differ != differs.end() ? differ->second.first : c.replaces;
        const uint16_t first = differ != differs.end() ? differ->second.second
                                                       : chntest::gbOfSameChar(c.firstNewAfter);
        EXPECT_EQ(scoreAlnumRunCut_CHN(&line, news, olds->Np, olds->Bp), replaces);
        EXPECT_EQ(news->Np->code[0], first);
        freeRecgList(&olds);
        freeRecgList(&news);
    }
    EXPECT_EQ(differing, differs.size());
}

TEST(ChnAlnumRuns, TheBasesLatinSuspectLinesInGbCodes) {
    for (const linerules::SuspectLine &row : linerules::latinSuspectLines()) {
        SCOPED_TRACE(row.name);
        enginetest::PoolScope pools;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = enginetest::addLine(&lines, 0, 0, 399, 39);
        RECG *list = nullptr;
        deleteRecg(appendRecg(&list));
        int left = 0;
        for (const auto &[code, dist, width] : row.boxes) {
            RECG *r = enginetest::addRecg(&list, left, 0, left + width - 1, 39,
                                          chntest::gbOfSameChar(code));
            ASSERT_NE(r->code[0], 0);
            r->dist[0] = dist;
            r->candCount = 1;
            left += width + 2;
        }
        line->Rrp = list;
        EXPECT_EQ(isLineMostlyNonKanji_CHN(line), row.suspect);
    }
}

}  // namespace chn_alnum_runs_test

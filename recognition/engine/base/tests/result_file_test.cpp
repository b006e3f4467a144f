/*
 * Checks that an engine result survives being written to one binary file and read back, and that
 * missing or damaged files are refused. The tests build field, line and character lists in a
 * CellStruct, pass them through writeResultFile, and compare what readResultFile builds from the
 * file. Writer and reader also carry the result history, state that lives outside the CellStruct
 * and is reached through resultHistory(), so it is reset around each test. List nodes come from
 * the node pools, which must be open before a list is built and must stay open until it is freed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "enomen.h"
#include "result_file.h"
#include "synthetic_images.h"
#include "test_lists.h"

namespace {

using enginetest::addFld;
using enginetest::addLine;
using enginetest::addRecg;

// TearDown runs before the members are destroyed, so the lists return their nodes while the pool
// scope is still open. The history's kept lists are freed separately from its entries.
struct ResultFile : ::testing::Test {
    enginetest::PoolScope pools;
    std::string path = vqtest::scratchPath("result.bin");
    CellStruct cells{};
    FLD *users = nullptr;
    // The history outlives a single test; entries or counters left over would change the file
    // sizes and statuses expected below.
    void SetUp() override { eng::forgetResultHistory(); }
    void TearDown() override {
        freeCellStructLists(&cells);
        freeFldList(&users);
        clearResultHistory();
        freeCellStructLists(&resultHistory()->kept);
    }
};

long fileSize(const std::string &path) {
    return static_cast<long>(vqtest::readFileBytes(path).size());
}

// The fixed part of the file is 230 bytes, whether an empty CellStruct or none is given. Without
// one, a non-zero first counter is what makes the history worth writing. The writer does not
// create a missing folder but reports ENG_ERR_OPEN.
TEST_F(ResultFile, EmptyFileIs230Bytes) {
    ASSERT_EQ(writeResultFile(nullptr, "", 7, &cells, path.c_str()), ENG_OK);
    EXPECT_EQ(fileSize(path), 230);
    // Without a CellStruct and with the first counter 0 nothing is written.
    EXPECT_EQ(writeResultFile(nullptr, "", 7, nullptr, path.c_str()), ENG_ERR_NOTHING_TO_DO);
    resultHistory()->counters[0] = 1;
    ASSERT_EQ(writeResultFile(nullptr, "", 7, nullptr, path.c_str()), ENG_OK);
    EXPECT_EQ(fileSize(path), 230);
    EXPECT_EQ(writeResultFile(nullptr, "", 7, &cells, "/nonexistent-folder/r.bin"), ENG_ERR_OPEN);
}

// A field with one line of three Rp and two Rrp characters takes 168 + 44 + 5 x 80 bytes.
TEST_F(ResultFile, OneFieldTakes612Bytes) {
    // The list heads take no bytes of their own: 168 + 44 + 400 = 612 is one field, one line and
    // five characters. The history is empty here, so nothing else adds to the size.
    FLD *f = addFld(&cells.layoutFld, 10, 20, 300, 60);
    LINE_FLD *line = addLine(&f->Lp, 10, 20, 300, 60);
    for (int i = 0; i < 3; ++i)
        addRecg(&line->Rp, 10 + 30 * i, 20, 35 + 30 * i, 60, static_cast<uint16_t>(0x41 + i));
    for (int i = 0; i < 2; ++i)
        addRecg(&line->Rrp, 10 + 30 * i, 20, 35 + 30 * i, 60, static_cast<uint16_t>(0x61 + i));
    ASSERT_EQ(writeResultFile(nullptr, "", 0, &cells, path.c_str()), ENG_OK);
    EXPECT_EQ(fileSize(path), 230 + 612);
}

// Values depend on the seed, so characters from different lists cannot be confused: seed 2 gives
// code[9] = 2 * 10 + 9 = 29, dist[3] = -2 - 3 = -5 and outCode 0x8142. Members that the file does
// not keep are filled as well, so that their loss can be seen after reading.
void fillRecg(RECG *c, int seed) {
    for (int k = 0; k < 10; ++k) {
        c->code[k] = static_cast<uint16_t>(seed * 10 + k);
        c->dist[k] = static_cast<int16_t>(-seed - k);
        c->candFlag[k] = static_cast<uint8_t>(k);
    }
    c->candCount = 3;
    c->PASS = 60;
    c->recgWordA = 5;
    c->recgWordB = 6;
    // 0x0241 in memory; only the low byte 0x41, 'A', comes back from the file.
    c->attr = static_cast<int16_t>(0x0200 | 'A');
    c->score = 99;
    c->outCode = static_cast<uint16_t>(0x8140 + seed);
    c->recgValueA = 42;
}

// The lists get different left edges, so a list that is read into the wrong member shows up in the
// comparison. Negative values are included to check that signs survive.
TEST_F(ResultFile, RoundTripKeepsFieldsLinesAndCharacters) {
    FLD *user = addFld(&users, 1, 2, 3, 4);
    user->tblWidth = 77;
    user->mode.charKind = 1;
    addFld(&user->delfld, 5, 6, 7, 8);
    FLD *f = addFld(&cells.layoutFld, 10, 20, 300, 60);
    f->row = 3;
    f->lineThickness = 2;
    f->flag = -1;
    f->mode.columnN = 4;
    LINE_FLD *line = addLine(&f->Lp, 10, 20, 300, 60);
    line->lineByteB = 2;
    line->lineWord[7] = 1234;
    fillRecg(addRecg(&line->Rp, 10, 20, 40, 60), 1);
    fillRecg(addRecg(&line->Rrp, 41, 20, 70, 60), 2);
    fillRecg(addRecg(&f->delp, 0, 0, 1, 1), 3);
    addFld(&f->subfld, 11, 21, 100, 59);
    FLD *deleted = addFld(&f->delfld, 12, 22, 13, 23);
    addFld(&deleted->subfld, 14, 24, 15, 25);  // nested lists
    addFld(&cells.hRuleFld, 0, 100, 400, 102);
    addFld(&cells.vRuleFld, 50, 0, 52, 200);
    addFld(&cells.userFld, 9, 9, 19, 19);
    addFld(&cells.restoreFld, 8, 8, 18, 18);
    // The push has to come before the write for the history to be in the file. It stores copies:
    // cells stays usable and is written as the current result too.
    ASSERT_EQ(pushResultHistory(&cells, resultHistory()), ENG_OK);
    resultHistory()->counters[1] = -3;
    ASSERT_EQ(writeResultFile(users, "card title", 321, &cells, path.c_str()), ENG_OK);

    FLD *readUsers = nullptr;
    CellStruct back{};
    // An old list in the target, which the read must replace, not extend: a single layout field is
    // expected afterwards.
    addFld(&back.layoutFld, 0, 0, 1, 1);  // freed by the read
    // With the entries emptied first, the entry checked further down can only have come from the
    // file.
    clearResultHistory();
    char title[32];
    int16_t value = 0;
    ASSERT_EQ(readResultFile(&readUsers, title, sizeof title, &value, &back, path.c_str(), 1),
              ENG_OK);
    EXPECT_STREQ(title, "card title");
    EXPECT_EQ(value, 321);
    ASSERT_EQ(countFld(readUsers), 1);
    EXPECT_EQ(readUsers->Np->tblWidth, 77);
    EXPECT_EQ(readUsers->Np->mode.charKind, 1);
    // An empty list comes back as a null pointer, not as a lone head.
    EXPECT_EQ(readUsers->Np->Lp, nullptr);
    EXPECT_EQ(enginetest::lefts(readUsers->Np->delfld), std::vector<int>{5});

    ASSERT_EQ(countFld(back.layoutFld), 1);
    const FLD *g = back.layoutFld->Np;
    EXPECT_EQ(g->Fbox[2], 300);
    EXPECT_EQ(g->row, 3);
    EXPECT_EQ(g->lineThickness, 2);
    EXPECT_EQ(g->flag, -1);
    EXPECT_EQ(g->mode.columnN, 4);
    EXPECT_EQ(enginetest::lefts(g->subfld), std::vector<int>{11});
    ASSERT_EQ(countFld(g->delfld), 1);
    EXPECT_EQ(enginetest::lefts(g->delfld->Np->subfld), std::vector<int>{14});
    ASSERT_EQ(countRecg(g->delp), 1);
    ASSERT_EQ(countLineFld(g->Lp), 1);
    const LINE_FLD *l = g->Lp->Np;
    EXPECT_EQ(l->lineByteB, 2);
    EXPECT_EQ(l->lineWord[7], 1234);
    ASSERT_EQ(countRecg(l->Rp), 1);
    ASSERT_EQ(countRecg(l->Rrp), 1);
    // The Rrp character, filled with seed 2.
    const RECG *c = l->Rrp->Np;
    EXPECT_EQ(c->box[0], 41);
    EXPECT_EQ(c->code[9], 29);
    EXPECT_EQ(c->dist[3], -5);
    EXPECT_EQ(c->candFlag[4], 4);
    EXPECT_EQ(c->PASS, 60);
    EXPECT_EQ(c->attr, 'A');  // the high byte is not stored
    EXPECT_EQ(c->score, 0);   // nor the score and the five values
    EXPECT_EQ(c->recgValueA, 0);
    EXPECT_EQ(c->outCode, 0x8142);
    EXPECT_EQ(enginetest::lefts(back.hRuleFld), std::vector<int>{0});
    EXPECT_EQ(enginetest::lefts(back.vRuleFld), std::vector<int>{50});
    EXPECT_EQ(enginetest::lefts(back.userFld), std::vector<int>{9});
    EXPECT_EQ(enginetest::lefts(back.restoreFld), std::vector<int>{8});
    EXPECT_EQ(resultHistory()->counters[1], -3);
    EXPECT_EQ(enginetest::lefts(resultHistory()->entries[0].layoutFld), std::vector<int>{10});
    EXPECT_EQ(resultHistory()->entries[0].userFld, nullptr);  // the first list is not pushed

    // Whole 0 reads only the header and the user fields.
    CellStruct untouched{};
    addFld(&untouched.layoutFld, 1, 1, 2, 2);
    ASSERT_EQ(readResultFile(&readUsers, nullptr, 0, &value, &untouched, path.c_str(), 0), ENG_OK);
    // User fields are appended to the list passed in, so a second read of the same file makes two.
    // The layout list of untouched keeps its one field because this read stops before the
    // CellStruct lists.
    EXPECT_EQ(countFld(readUsers), 2);
    EXPECT_EQ(countFld(untouched.layoutFld), 1);
    freeCellStructLists(&untouched);
    freeCellStructLists(&back);
    freeFldList(&readUsers);
}

// Three outcomes are told apart: a file that cannot be opened, no CellStruct for a full read, and
// a file that ends early or holds an impossible length. A history entry is pushed first to show
// that the history is cleared even when the file cannot be opened.
TEST_F(ResultFile, MissingShortAndDamagedFiles) {
    addFld(&cells.layoutFld, 1, 1, 2, 2);
    ASSERT_EQ(pushResultHistory(&cells, resultHistory()), ENG_OK);
    FLD *readUsers = nullptr;
    int16_t value = 0;
    EXPECT_EQ(readResultFile(&readUsers, nullptr, 0, &value, &cells,
                             vqtest::scratchPath("none.bin").c_str(), 1),
              ENG_ERR_OPEN);
    EXPECT_EQ(resultHistory()->entries[0].layoutFld, nullptr);  // the history is cleared
    EXPECT_EQ(readResultFile(&readUsers, nullptr, 0, &value, nullptr, path.c_str(), 1),
              ENG_ERR_NOTHING_TO_DO);

    ASSERT_EQ(writeResultFile(nullptr, "abc", 5, &cells, path.c_str()), ENG_OK);
    const std::vector<uint8_t> whole = vqtest::readFileBytes(path);
    struct Case {
        std::vector<uint8_t> bytes;
        // What the caller's value holds after the failed read. It is -1 when the value itself is
        // cut short, but 5 when the damage comes later: the header is delivered even though the
        // call returns an error.
        int16_t value;
    } cases[] = {
        {{whole.begin(), whole.begin() + 5}, -1},  // the value cut short
        {{0xFF, 0xFF, 0, 0, 0, 0}, 0},             // a negative title length
        {{whole.begin(), whole.begin() + 40}, 5},  // a field record cut short
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(vqtest::writeFileBytes(path, c.bytes));
        // Reset for each case, so that a value left by the previous one cannot pass for this
        // one's.
        value = 0;
        CellStruct into{};
        EXPECT_EQ(readResultFile(&readUsers, nullptr, 0, &value, &into, path.c_str(), 1),
                  ENG_ERR_READ);
        EXPECT_EQ(value, c.value);
        // A read that fails partway may already have put nodes into the lists, and the caller
        // still has to free them.
        freeCellStructLists(&into);
    }
    freeFldList(&readUsers);
}

// Five bytes hold four characters and the terminating zero. The value follows the title in the
// file, so reading 1 shows that the rest of the title was skipped, not taken for the value.
TEST_F(ResultFile, TitleLongerThanItsBufferIsCut) {
    ASSERT_EQ(writeResultFile(nullptr, "a long title", 1, &cells, path.c_str()), ENG_OK);
    char title[5];
    int16_t value = 0;
    FLD *readUsers = nullptr;
    ASSERT_EQ(readResultFile(&readUsers, title, sizeof title, &value, &cells, path.c_str(), 1),
              ENG_OK);
    EXPECT_STREQ(title, "a lo");
    EXPECT_EQ(value, 1);
}

// Each step is recognised by its left edge, equal to its number. Twelve pushes into ten entries
// leave steps 11 down to 2, so entry e holds 11 - e. Restoring moves the chosen entry to the front
// and shifts the newer ones back by one.
TEST_F(ResultFile, HistoryPushAndRestore) {
    ResultHistory *h = resultHistory();
    for (int i = 0; i < 12; ++i) {
        CellStruct step{};
        addFld(&step.layoutFld, i, 0, i + 1, 1);
        addFld(&step.userFld, 100 + i, 0, 101 + i, 1);
        ASSERT_EQ(pushResultHistory(&step, h), ENG_OK);
        // The history holds its own copies, so the step can be freed right after the push.
        freeCellStructLists(&step);
    }
    // Entry 0 the newest; the oldest two fell off.
    for (int e = 0; e < RESULT_HISTORY_ENTRIES; ++e) {
        EXPECT_EQ(enginetest::lefts(h->entries[e].layoutFld), std::vector<int>{11 - e});
    }
    // Entry 9 holds step 2; the order becomes 2, 11, 10, 9 and so on to 3.
    ASSERT_EQ(restoreResultHistory(h, 9), ENG_OK);
    EXPECT_EQ(enginetest::lefts(h->entries[0].layoutFld), std::vector<int>{2});
    EXPECT_EQ(enginetest::lefts(h->entries[1].layoutFld), std::vector<int>{11});
    EXPECT_EQ(enginetest::lefts(h->entries[9].layoutFld), std::vector<int>{3});
    // Index 3 in that new order is step 9, which shows that positions count from the current
    // order, not from the order of pushing.
    ASSERT_EQ(restoreResultHistory(h, 3), ENG_OK);
    EXPECT_EQ(enginetest::lefts(h->entries[0].layoutFld), std::vector<int>{9});
    // Valid positions are 0 to 9.
    EXPECT_EQ(restoreResultHistory(h, 10), ENG_ERR_PARAM);
    clearResultHistory();
    for (const CellStruct &entry : h->entries) EXPECT_EQ(entry.layoutFld, nullptr);
}

// One entry and the kept lists are filled, since both must be emptied. The local step is freed
// beforehand because its nodes belong to the pools that the call releases.
TEST_F(ResultFile, FreeEngineWorkDataEmptiesEverything) {
    CellStruct step{};
    addFld(&step.layoutFld, 1, 1, 2, 2);
    ASSERT_EQ(pushResultHistory(&step, resultHistory()), ENG_OK);
    freeCellStructLists(&step);
    addFld(&resultHistory()->kept.layoutFld, 3, 3, 4, 4);
    freeEngineWorkData();
    EXPECT_EQ(resultHistory()->entries[0].layoutFld, nullptr);
    EXPECT_EQ(resultHistory()->kept.layoutFld, nullptr);
    initNodePools();  // the scope's pools were released with the work data
}

}  // namespace

// Foreground colour records and their text files: the exact bytes written, the cell order of a
// loaded record, and the refusal of damaged files with the record left as it was.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "color_forms.h"
#include "enomen.h"
#include "fault_runs.h"
#include "synthetic_images.h"

namespace {

using Colour = std::tuple<int, int, int>;

// A record owned by a test, freed at the end of its scope.
struct ColorInfoScope {
    // Zeroed at the start, so a record made by the default constructor has no chain and no cells
    // and can serve as the target of a load.
    ColorInfo info{};
    ColorInfoScope() = default;
    // The chain holds mean, lower and upper limit in that order, which is also the order of the
    // first three lines in the file.
    ColorInfoScope(const Colour &mean, const Colour &lower, const Colour &upper,
                   const std::vector<Colour> &cells) {
        const int16_t m[3] = {int16_t(std::get<0>(mean)), int16_t(std::get<1>(mean)),
                              int16_t(std::get<2>(mean))};
        const int16_t l[3] = {int16_t(std::get<0>(lower)), int16_t(std::get<1>(lower)),
                              int16_t(std::get<2>(lower))};
        const int16_t u[3] = {int16_t(std::get<0>(upper)), int16_t(std::get<1>(upper)),
                              int16_t(std::get<2>(upper))};
        info.chain = eng::newColorChain(m, l, u);
        // Built back to front so that the list runs in the order given.
        for (auto c = cells.rbegin(); c != cells.rend(); ++c)
            info.cells = eng::newColorInfoNode(0, std::get<0>(*c), std::get<1>(*c), std::get<2>(*c),
                                               info.cells);
    }
    ~ColorInfoScope() { freeColorInfo(&info); }
    // The destructor frees the nodes, so a copy sharing them would free them a second time.
    ColorInfoScope(const ColorInfoScope &) = delete;
    ColorInfoScope &operator=(const ColorInfoScope &) = delete;

    std::vector<Colour> chain() const { return colours(info.chain); }
    std::vector<Colour> cells() const { return colours(info.cells); }
    // Copies the colours out in list order, and gives an empty vector for a null list. Tests
    // compare these copies, so they do not depend on node addresses.
    static std::vector<Colour> colours(const ColorInfoNode *node) {
        std::vector<Colour> out;
        for (; node != nullptr; node = node->next) out.emplace_back(node->r, node->g, node->b);
        return out;
    }
};

std::string fileText(const std::string &path) {
    const std::vector<uint8_t> bytes = vqtest::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A failed ASSERT leaves only this helper. The calling test records the failure but carries on
// with its next line.
void writeText(const std::string &path, const std::string &text) {
    ASSERT_TRUE(vqtest::writeFileBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// Three chain lines, an empty line, one line per cell, then the end mark 256, which cannot be a
// channel value because those stop at 255.
const char kOneCell[] = "  10  20  30\n   0  16  16\n   0  16  32\n\n   0  16  32\n 256";

TEST(ColorInfoFile, WritesFourCharacterFieldsAndTheEndMarkWithoutLineEnd) {
    ColorInfoScope record({10, 20, 30}, {0, 16, 16}, {0, 16, 32}, {{0, 16, 32}});
    const std::string path = vqtest::scratchPath("one-cell.txt");
    ASSERT_EQ(saveColorInfoToFile(&record.info, path.c_str()), 1);
    EXPECT_EQ(fileText(path), kOneCell);

    // The same path is written again on purpose: the first file has 57 characters and this one 44,
    // so text left over from the first would spoil the comparison. Without cells the end mark
    // follows the empty line directly.
    ColorInfoScope empty({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {});
    ASSERT_EQ(saveColorInfoToFile(&empty.info, path.c_str()), 1);
    EXPECT_EQ(fileText(path), "   1   2   3\n   4   5   6\n   7   8   9\n\n 256");
}

TEST(ColorInfoFile, LoadsTheChainAndCellsButNotTheEndMark) {
    const std::string path = vqtest::scratchPath("load.txt");
    writeText(path, kOneCell);
    ColorInfoScope loaded;
    // An arbitrary value set before the load, to see whether it survives.
    loaded.info.status = 7;
    ASSERT_EQ(loadColorInfoToFile(&loaded.info, path.c_str()), 1);
    EXPECT_EQ(loaded.chain(), (std::vector<Colour>{{10, 20, 30}, {0, 16, 16}, {0, 16, 32}}));
    EXPECT_EQ(loaded.cells(), (std::vector<Colour>{{0, 16, 32}}));
    EXPECT_EQ(loaded.info.status, 7);  // the file functions leave the status alone
}

// Loading turns the cell order round, so saving what was loaded writes the cells backwards and a
// second trip restores them. The chain must keep its order, as its places carry the meaning.
TEST(ColorInfoFile, LoadedCellsRunInReverseAndColoursSurviveRoundTrips) {
    const std::vector<Colour> abc = {{16, 0, 0}, {32, 48, 64}, {240, 240, 240}};
    ColorInfoScope record({100, 110, 120}, {16, 0, 0}, {240, 240, 240}, abc);
    const std::string first = vqtest::scratchPath("abc.txt");
    const std::string second = vqtest::scratchPath("cba.txt");
    ASSERT_EQ(saveColorInfoToFile(&record.info, first.c_str()), 1);

    ColorInfoScope once;
    ASSERT_EQ(loadColorInfoToFile(&once.info, first.c_str()), 1);
    const std::vector<Colour> cba(abc.rbegin(), abc.rend());
    EXPECT_EQ(once.cells(), cba);
    ASSERT_EQ(saveColorInfoToFile(&once.info, second.c_str()), 1);
    EXPECT_EQ(fileText(second),
              " 100 110 120\n  16   0   0\n 240 240 240\n\n 240 240 240\n"
              "  32  48  64\n  16   0   0\n 256");

    ColorInfoScope twice;
    ASSERT_EQ(loadColorInfoToFile(&twice.info, second.c_str()), 1);
    EXPECT_EQ(twice.chain(), record.chain());
    EXPECT_EQ(twice.cells(), abc);  // reversed twice
}

TEST(ColorInfoFile, UnopenablePathsAndMissingArguments) {
    ColorInfoScope record({10, 20, 30}, {0, 16, 16}, {0, 16, 32}, {});
    // The folder does not exist, so opening fails for writing as well as for reading, and both
    // give -121. Bad arguments have their own code, -132.
    const std::string missing = vqtest::scratchPath("no-such-folder/info.txt");
    EXPECT_EQ(saveColorInfoToFile(&record.info, missing.c_str()), -121);
    EXPECT_EQ(loadColorInfoToFile(&record.info, missing.c_str()), -121);
    // The failed load must not have emptied the record it was given.
    EXPECT_EQ(record.chain().size(), 3u);
    // The path cannot be opened either, so getting -132 here shows that the arguments are checked
    // before the file.
    EXPECT_EQ(saveColorInfoToFile(nullptr, missing.c_str()), -132);
    EXPECT_EQ(saveColorInfoToFile(&record.info, nullptr), -132);
    EXPECT_EQ(loadColorInfoToFile(nullptr, missing.c_str()), -132);
    // A record without its chain of three colours cannot be written.
    ColorInfoScope chainless;
    EXPECT_EQ(saveColorInfoToFile(&chainless.info, vqtest::scratchPath("x.txt").c_str()), -132);
    freeColorInfo(nullptr);
}

// Every damaged file is refused whole: the record keeps what it held, nothing read stays
// allocated (the sanitizers' leak check sees to that).
TEST(ColorInfoFile, DamagedFilesAreRefusedWithTheRecordUnchanged) {
    std::vector<std::string> damaged;
    const std::string whole = kOneCell;
    // Every shorter beginning of a good file, from the empty one to the one lacking just the last
    // digit of 256. A cut right after the empty line or after a whole cell line looks complete but
    // for the end mark, so its absence alone must refuse the file.
    for (size_t cut = 0; cut < whole.size(); ++cut) damaged.push_back(whole.substr(0, cut));
    damaged.push_back("  x0  20  30\n   0  16  16\n   0  16  32\n\n 256");  // not a number
    damaged.push_back("  10  20  30\n   0  16  16\n   0  16  32\n\n 300  16  32\n 256");  // colour
    damaged.push_back("  10  20 300\n   0  16  16\n   0  16  32\n\n 256");  // colour in the chain
    damaged.push_back("  10  20  30\n   0  16  16\n   0  16  32\n\n  -1  16  32\n 256");
    damaged.push_back("  10  20  30\n   0  16  16\n   0  16\n\n 256");            // short line
    damaged.push_back("  10  20  30   1\n   0  16  16\n   0  16  32\n\n 256");    // long line
    damaged.push_back("  10  20  30\n   0  16  16\n   0  16  32\n 256");          // no empty line
    damaged.push_back("  10  20  30\n   0  16  16\n   0  16  32\n\n    \n 256");  // blank field

    ColorInfoScope record({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {{16, 16, 16}});
    // Addresses are kept as well as values: a refused load must leave the very same nodes in
    // place, not equal ones built afresh.
    const ColorInfoNode *chain = record.info.chain;
    const ColorInfoNode *cells = record.info.cells;
    const std::string path = vqtest::scratchPath("damaged.txt");
    for (const std::string &text : damaged) {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        writeText(path, text);
        EXPECT_EQ(loadColorInfoToFile(&record.info, path.c_str()), -123);
        EXPECT_EQ(record.info.chain, chain);
        EXPECT_EQ(record.info.cells, cells);
    }
    // The addresses alone would not show a node overwritten in place, so the colours are read once
    // more after all the files.
    EXPECT_EQ(record.chain(), (std::vector<Colour>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

#ifdef VQ_FAULT_INJECTION
// The file needs six nodes, three for the chain and three for cells, so memory can run out in
// either part of the load.
TEST(ColorInfoFile, RefusedNodesLeaveTheRecordAsItWas) {
    const std::string path = vqtest::scratchPath("cells.txt");
    writeText(path,
              "  10  20  30\n   0  16  16\n   0  16  32\n\n   0  16  32\n  16  16  32\n"
              "   0   0   0\n 256");
    // One record serves all attempts. That works because a refused load has to leave it empty,
    // which the callback checks each time before the next attempt starts.
    ColorInfoScope record;
    const int16_t status = vqtest::runUntilNoRefusal(
        20, 1,
        [&] { return static_cast<int16_t>(loadColorInfoToFile(&record.info, path.c_str())); },
        [&](int16_t s, long n) {
            EXPECT_EQ(s, -111) << "refused from " << n;
            EXPECT_EQ(record.info.chain, nullptr);
            EXPECT_EQ(record.info.cells, nullptr);
        });
    EXPECT_EQ(status, 1);
    // The successful load holds its three cells once, with nothing added by the attempts before
    // it.
    EXPECT_EQ(record.cells().size(), 3u);
}
#endif

}  // namespace

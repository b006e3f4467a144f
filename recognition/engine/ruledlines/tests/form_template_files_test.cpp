// Form templates: the parameters and features of a page's lines, the sort of scores, the
// diagnostic print, and the database on disk (registration, reading back, damaged files).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "form_template_fixture.h"
#include "ruled_line_fixture.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using enginetest::LineRow;
using formtest::le32;
using formtest::pageOfSize;
using formtest::TemplateFolder;
using linetest::PairScope;
using linetest::rows;
using Rows = std::vector<LineRow>;

using formtest::ParamScope;

TEST(FormTemplateParams, ScaleWithTheResolutionAndInitialiseToTheDefaults) {
    ParamScope params;
    using Table = std::vector<int32_t>;
    // Copies the table at the moment of the call, so each check sees the state after the latest
    // change.
    auto current = [] { return Table(eng::formTemplateParams, eng::formTemplateParams + 12); };
    // Lengths scale from their values at 250 dpi: 100 becomes 100 x 300 / 250 = 120, 40 becomes 48
    // and 30 becomes 36. The entries 2 and 70 are not lengths in pixels and stay fixed, even at 0
    // dpi.
    eng::scaleFormTemplateParams(300);
    EXPECT_EQ(current(), (Table{120, 120, 2, 2, 48, 36, 2, 48, 36, 2, 70, 70}));
    eng::scaleFormTemplateParams(0);
    EXPECT_EQ(current(), (Table{0, 0, 2, 2, 0, 0, 2, 0, 0, 2, 70, 70}));

    // Spoils one weight so that the check below fails unless initialisation rewrites the weights
    // as well as the parameters.
    eng::formTemplateWeights[3] = 99;
    initFormTemplateParams();
    initFormTemplateOffsets();
    EXPECT_EQ(current(), (Table{100, 100, 2, 2, 40, 30, 2, 40, 30, 2, 70, 70}));
    EXPECT_EQ(Table(eng::formTemplateWeights, eng::formTemplateWeights + 12),
              (Table{5, 5, 5, 5, 5, 5, 6, 6, 7, 7, 8, 8}));
}

TEST(FormTemplateFeatures, LongLinesCountFromTheMinimumLength) {
    ParamScope params;  // long lines: 100 pixels
    linetest::LineScope scope(250);
    PairScope p;
    // Lengths include both end pixels: 0 to 99 is 100 pixels and just long enough, 0 to 98 is 99
    // and is left out.
    p.pair = enginetest::makeLinePair({{0, 10, 99, 10}, {0, 20, 98, 20}, {0, 30, 199, 30}},
                                      {{10, 0, 10, 99}, {20, 0, 20, 98}});
    EXPECT_EQ(eng::countLongHLines(&p.pair), 2);
    EXPECT_EQ(eng::countLongVLines(&p.pair), 1);
    EXPECT_EQ(eng::countLongRuledLines(&p.pair), 3);
    // The long lines have 100 + 200 pixels, and 300 >> 3 is 37. The 99-pixel line adds nothing to
    // the sum.
    EXPECT_EQ(eng::sumLongHLineLength(&p.pair), 300 >> 3);
    EXPECT_EQ(eng::sumLongVLineLength(&p.pair), 100 >> 3);
    EXPECT_EQ(eng::countLongRuledLines(nullptr), 0);
    RuledLinePair none{nullptr, nullptr};
    EXPECT_EQ(eng::sumLongRuledLineLength(&none), 0);
}

TEST(FormTemplateFeatures, LengthSumsAreDividedBeforeTheyAreAdded) {
    ParamScope params;
    linetest::LineScope scope(250);
    eng::scaleFormTemplateParams(0);  // every line is long
    PairScope p;
    // The lengths are 7 and 9 pixels. Shifted one by one they give 0 and 1, a total of 1; adding
    // first would give 16 >> 3 = 2.
    p.pair = enginetest::makeLinePair({{0, 0, 6, 0}}, {{0, 0, 0, 8}});
    EXPECT_EQ(eng::sumLongHLineLength(&p.pair), 0);
    EXPECT_EQ(eng::sumLongVLineLength(&p.pair), 1);
    EXPECT_EQ(eng::sumLongRuledLineLength(&p.pair), 1);
}

TEST(FormTemplateFeatures, MiddleCrossingsBandsAndLineCrossings) {
    ParamScope params;
    linetest::LineScope scope(250);  // snap distances 10
    PairScope p;
    // cje 50: the middle is x = 200.
    p.pair = enginetest::makeLinePair({{200, 10, 400, 10},    // starts on the middle
                                       {0, 49, 200, 49},      // ends on it
                                       {199, 120, 320, 120},  // crosses it
                                       {100, 300, 300, 300}},
                                      {{305, 110, 305, 290},  // meets 3 and 4 within 10
                                       {331, 110, 331, 290},  // 11 beyond line 3's end
                                       {150, 0, 150, 400}});  // meets 2 and 4
    // Only lines with pixels on both sides of the middle count, here the third and fourth.
    // Touching x = 200 with an end is not enough.
    EXPECT_EQ(eng::countLongHLinesCrossingX(&p.pair, 50), 2);
    EXPECT_EQ(eng::countLongLineCrossings(&p.pair), 4);
    // Bands are 50 pixels deep and count once however many lines start in them: 10 and 49 fall in
    // band 0, 120 in band 2 and 300 in band 6.
    EXPECT_EQ(eng::countHLineBands(&p.pair, 400), 3);  // y0 10 and 49 share [0, 50)
    EXPECT_EQ(eng::countHLineBands(&p.pair, 300), 2);  // 300 is past the last band
    EXPECT_EQ(eng::countVLineBands(&p.pair, 50), 2);   // x0 305 and 331 share [300, 350)
    EXPECT_EQ(eng::countVLineBands(&p.pair, 0), 0);

    PairScope q;
    q.pair = enginetest::makeLinePair({{0, 10, 150, 10}, {0, 49, 150, 49}});
    EXPECT_EQ(eng::countHLineBands(&q.pair, 400), 1);
    // y = 50 is the first row of the second band, so this one line raises the count from 1 to 2.
    ASSERT_TRUE(enginetest::addLines(&q.pair.horizontal, {{0, 50, 150, 50}}));
    EXPECT_EQ(eng::countHLineBands(&q.pair, 400), 2);
}

TEST(FormTemplateScores, SortHighestFirstKeepingEqualScoresInOrder) {
    // Templates 1 and 4 tie at 50, and 0 and 2 tie at 10. An unstable sort could swap either pair
    // and change which template is tried first.
    eng::TemplateScore pairs[] = {{0, 10}, {1, 50}, {2, 10}, {3, 70}, {4, 50}};
    EXPECT_EQ(eng::sortTemplateScoresDesc(pairs, 5), ENG_OK);
    std::vector<int32_t> order;
    for (const auto &p : pairs) order.push_back(p.templateNo);
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 4, 0, 2}));
}

TEST(FormTemplateScores, PrintShowsTheOffsetsAndTheEngineStatesFeatures) {
    ParamScope params;
    linetest::LineScope scope(250);
    // The print takes no arguments and reads the engine's global state, so the test fills that
    // state and has to empty it again for the tests that follow.
    eng::FormTemplateState &s = eng::formTemplateState;
    s.db.count = 3;
    s.lines = enginetest::makeLinePair({{0, 10, 199, 10}, {0, 60, 199, 60}}, {{100, 0, 100, 99}});
    s.page = pageOfSize(50, 400, 250);
    const std::string text = enginetest::captureStdout(eng::printTemplateFeatures);
    // s refers to the global state itself, so the lines are freed through it before the reset
    // changes it.
    enginetest::freeLinePair(s.lines);
    resetFormTemplateState();
    // Each Para table takes 300 x 4 = 1200 bytes from 576 on, so the file names start at 576 + 11
    // x 1200 = 13776. In the feature row, 50 is 400 >> 3 and 12 is 100 >> 3; no line crosses the
    // middle because both end at 199, one short of 200.
    EXPECT_EQ(text,
              "register number: 3\n"
              "Para 0:00576\nPara 1:01776\nPara 2:02976\nPara 3:04176\nPara 4:05376\n"
              "Para 5:06576\nPara 6:07776\nPara 7:08976\nPara 8:10176\nPara 9:11376\n"
              "Para10:12576\n"
              "TEMPLATE  UNFIX_FILE_NAME:13776\n"
              "TEMPLATE  UNFIX_PARA_OFFSET:00064\n"
              "  2,  1,  3, 50, 12, 62,  0,  2,  2,  1\n\n");
}

// ---- The database ----

// Three long horizontal lines, a short one, two long vertical lines and a short one.
RuledLinePair pageLines() {
    // The sixth value is the line's state, which must survive the file as 3 and 7. The short lines
    // are 51 and 21 pixels, below the minimum of 100, so they must not reach the template file.
    return enginetest::makeLinePair(
        {{100, 100, 700, 100, 0, 3},
         {100, 300, 700, 300},
         {100, 500, 700, 500},
         {10, 600, 60, 600}},
        {{100, 100, 100, 500}, {700, 100, 700, 500, 0, 7}, {400, 20, 400, 40}});
}

TEST(FormTemplateFiles, RegisteringIntoANewFolderMakesTheFolderIndexAndTemplateFile) {
    ParamScope params;
    linetest::LineScope scope(250);
    TemplateFolder folder("new");
    PairScope p;
    p.pair = pageLines();
    FLD *fields = nullptr;
    enginetest::addFld(&fields, 110, 110, 390, 290);
    enginetest::addFld(&fields, 410, 110, 690, 290);
    const CPict page = pageOfSize(100, 700, 250);
    folder.setName("Order form");

    ASSERT_EQ(eng::registerFormTemplate(&folder.db, fields, &p.pair, &page), ENG_OK);
    EXPECT_TRUE(std::filesystem::is_directory(folder.db.folder));
    EXPECT_EQ(folder.db.count, 1);
    const std::vector<uint8_t> index = vqtest::readFileBytes(folder.db.indexPath);
    // The index has its full size from the first registration: 13776 bytes of header, flags and
    // features, then 300 name entries of 256 bytes.
    ASSERT_EQ(index.size(), 90576u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(index.data())), "layout 100");
    // The header holds the capacity at 20 and the number of templates at 24. The flags follow from
    // 276, one byte per template.
    EXPECT_EQ(le32(index, 20), 300);
    EXPECT_EQ(le32(index, 24), 1);
    EXPECT_EQ(index[276], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&index[13776])), "@X000000");
    for (int i = 13776 + 8; i < 13776 + 256; ++i) ASSERT_EQ(index[i], 0) << i;
    // Features of template 0: 3 and 2 long lines (the short ones neither stored nor counted).
    std::vector<int32_t> features;
    // Features are stored by kind, not by template: 11 tables of 300 numbers each. Template 0
    // therefore has its values 1200 bytes apart, at the head of each table.
    for (int k = 0; k <= 10; ++k) features.push_back(le32(index, 576 + 4 * 300 * k));
    // The sums are 3 x 601 >> 3 = 225 and 2 x 401 >> 3 = 100. A cje of 100 puts the middle at 400,
    // which all three long lines cross, and they meet both verticals, giving 6 crossings.
    EXPECT_EQ(features, (std::vector<int32_t>{3, 2, 5, 225, 100, 325, 3, 6, 3, 2, 2}));

    const std::vector<uint8_t> file = vqtest::readFileBytes(folder.templatePath(0));
    // A 64-byte header, the 10 characters of the name without a terminator, 20 bytes for each of
    // the 5 long lines and 1752 for each field.
    ASSERT_EQ(file.size(), 64u + 10 + 20 * 5 + 1752 * 2);
    // The header starts with the name length and the numbers of horizontal lines, vertical lines
    // and fields. A reader needs all four to find where each part begins.
    EXPECT_EQ(le32(file, 0), 10);
    EXPECT_EQ(le32(file, 4), 3);
    EXPECT_EQ(le32(file, 8), 2);
    EXPECT_EQ(le32(file, 12), 2);
    EXPECT_EQ(std::string(file.begin() + 64, file.begin() + 74), "Order form");
    EXPECT_EQ(le32(file, 74 + 16), 3);  // the first line's state
    const size_t firstField = 64 + 10 + 100;
    EXPECT_EQ(le32(file, firstField), 110);
    EXPECT_EQ(file[firstField + 1632], 1);      // region: sub-region
    EXPECT_EQ(file[firstField + 1632 + 1], 1);  // transaction: template mode
    // These 8 bytes are the place of a pointer in memory. An address would mean nothing to the
    // process that reads the file, so zeros are stored and the load sets it anew.
    for (int i = 48; i < 56; ++i) EXPECT_EQ(file[firstField + 1632 + i], 0);  // no pointer

    // A second registration takes number 1.
    ASSERT_EQ(eng::registerFormTemplate(&folder.db, fields, &p.pair, &page), ENG_OK);
    EXPECT_EQ(le32(vqtest::readFileBytes(folder.db.indexPath), 24), 2);
    EXPECT_TRUE(std::filesystem::exists(folder.templatePath(1)));
    freeFldList(&fields);
}

TEST(FormTemplateFiles, NoFieldOrNoPageRegistersNothing) {
    linetest::LineScope scope(250);
    TemplateFolder folder("nofield");
    const CPict page = pageOfSize(100, 700, 250);
    // The page is valid here, so the empty field list alone decides the result, and it does so
    // before a folder is made. The call below has a field but no page and gets a different error.
    EXPECT_EQ(eng::registerFormTemplate(&folder.db, nullptr, nullptr, &page),
              ENG_ERR_NOTHING_TO_DO);
    EXPECT_FALSE(std::filesystem::exists(folder.db.folder));
    FLD *fields = nullptr;
    enginetest::addFld(&fields, 0, 0, 10, 10);
    EXPECT_EQ(eng::registerFormTemplate(&folder.db, fields, nullptr, nullptr), ENG_ERR_PARAM);
    freeFldList(&fields);
}

TEST(FormTemplateFiles, PiecesAreStoredUpToFiftyAndOnlyWithRegisterDel) {
    linetest::LineScope scope(250);
    TemplateFolder folder("pieces");
    const CPict page = pageOfSize(100, 700, 250);
    for (const uint8_t registerDel : {1, 0}) {
        SCOPED_TRACE(int(registerDel));
        FLD *fields = nullptr;
        FLD *f = enginetest::addFld(&fields, 0, 0, 500, 500);
        f->mode.registerDel = registerDel;
        // Ten pieces more than a field record has room for.
        for (int i = 0; i < 60; ++i) enginetest::addRecg(&f->delp, i, i, i + 5, i + 5);
        ASSERT_EQ(eng::registerFormTemplate(&folder.db, fields, nullptr, &page), ENG_OK);
        const std::vector<uint8_t> file =
            vqtest::readFileBytes(folder.templatePath(folder.db.count - 1));
        // The record has a fixed size whether or not pieces are stored. Without lines or a name,
        // the header and one record are the whole file.
        ASSERT_EQ(file.size(), 64u + 1752);
        // Pieces take 16 bytes each from offset 16, so slot 49 is the last before their count at
        // 16 + 50 x 16 = 816. Its left value of 49 shows that the first 50 were kept, in order.
        EXPECT_EQ(le32(file, 64 + 816), registerDel == 1 ? 50 : 0);
        EXPECT_EQ(le32(file, 64 + 16 + 16 * 49), registerDel == 1 ? 49 : 0);
        EXPECT_EQ(le32(file, 64 + 1620), 0);  // no deleted fields
        freeFldList(&fields);
    }
}

TEST(FormTemplateFiles, RegisterThenLoadGivesTheLinesAndFieldsBack) {
    ParamScope params;
    linetest::LineScope scope(250);
    TemplateFolder folder("roundtrip");
    PairScope p;
    p.pair = pageLines();
    FLD *fields = nullptr;
    FLD *a = enginetest::addFld(&fields, 110, 110, 390, 290);
    a->row = 1;
    a->col = 2;
    a->mode.registerDel = 1;
    a->mode.charAuto = 1;
    a->mode.judgeKeisen = 1;
    // hline differs from judgeKeisen and vline so that the three line modes below can show where
    // their values came from.
    a->mode.hline = 0;
    a->mode.vline = 1;
    a->mode.templateLineMode[0] = 7;  // above 1: replaced by judgeKeisen
    a->mode.templateLineMode[1] = 1;  // kept
    a->mode.templateLineMode[2] = 2;  // replaced by vline
    enginetest::addRecg(&a->delp, 120, 120, 130, 130);
    enginetest::addRecg(&a->delp, 140, 120, 150, 130);
    enginetest::addFld(&a->delfld, 200, 200, 220, 220);
    FLD *b = enginetest::addFld(&fields, 410, 110, 690, 290);
    b->row = 3;
    b->col = 4;
    enginetest::addRecg(&b->delp, 420, 120, 430, 130);  // registerDel 0: not stored
    const CPict page = pageOfSize(100, 700, 250);
    ASSERT_EQ(eng::registerFormTemplate(&folder.db, fields, &p.pair, &page), ENG_OK);

    FILE *index = nullptr;
    uint8_t *flags = nullptr;
    int32_t count = 0;
    // Leaves the index open for loadFormTemplate, which is given the same handle. The caller then
    // closes it and frees the flags.
    ASSERT_EQ(eng::loadTemplateIndexFlags(&index, &folder.db, &flags, &count), ENG_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(flags[0], 0);
    PairScope back;
    back.pair = enginetest::makeLinePair({{1, 1, 2, 2}});  // freed by the load
    FLD *loaded = nullptr;
    RubyInfo markers{};
    // No name was registered, so the load must overwrite this text with an empty string instead of
    // leaving it alone.
    char name[eng::kFormTemplateTextSize] = "stale";
    ASSERT_EQ(eng::loadFormTemplate(&loaded, &back.pair, 0, &folder.db, name, &markers, index),
              ENG_OK);
    std::fclose(index);
    engineFree(flags);

    EXPECT_STREQ(name, "");
    // The two short lines are gone. The fifth value comes back as 1 although the page's lines had
    // 0, while the states 3 and 7 are kept and lines without one have 1.
    EXPECT_EQ(
        rows(back.pair.horizontal),
        (Rows{{100, 100, 700, 100, 1, 3}, {100, 300, 700, 300, 1, 1}, {100, 500, 700, 500, 1, 1}}));
    EXPECT_EQ(rows(back.pair.vertical),
              (Rows{{100, 100, 100, 500, 1, 1}, {700, 100, 700, 500, 1, 7}}));
    ASSERT_EQ(countFld(loaded), 2);
    // The list begins with a head node that carries no field, so the first field is loaded->Np.
    const FLD *la = loaded->Np, *lb = la->Np;
    EXPECT_EQ(std::vector<int32_t>(la->Fbox, la->Fbox + 4),
              (std::vector<int32_t>{110, 110, 390, 290}));
    EXPECT_EQ(la->row, 1);
    EXPECT_EQ(la->col, 2);
    EXPECT_EQ(lb->row, 3);
    EXPECT_EQ(lb->col, 4);
    EXPECT_EQ(la->mode.region, 1);
    EXPECT_EQ(la->mode.transaction, 1);
    // Not every mode comes back as saved: charAuto was 1 at registration and is 0 after the load.
    EXPECT_EQ(la->mode.charAuto, 0);
    // The field keeps the address of the caller's markers, not a copy, so markers has to outlive
    // the loaded fields.
    EXPECT_EQ(la->mode.rubyInfo, &markers);
    // All three read 1, but only the middle one was kept: had it been replaced by hline it would
    // be 0.
    EXPECT_EQ(la->mode.templateLineMode[0], 1);
    EXPECT_EQ(la->mode.templateLineMode[1], 1);
    EXPECT_EQ(la->mode.templateLineMode[2], 1);
    EXPECT_EQ(la->mode.areaType, a->mode.areaType);
    EXPECT_EQ(la->mode.letterDir, a->mode.letterDir);
    EXPECT_EQ(enginetest::lefts(la->delp), (std::vector<int>{120, 140}));
    EXPECT_EQ(enginetest::lefts(la->delfld), (std::vector<int>{200}));
    EXPECT_EQ(lb->delp, nullptr);
    EXPECT_EQ(lb->delfld, nullptr);
    freeFldList(&loaded);
    freeFldList(&fields);
}

TEST(FormTemplateFiles, TemplatePathsTakeOneSeparator) {
    TemplateFolder folder("paths");
    // The number in the path is the count, that is, the one the next registration would take.
    folder.db.count = 5;
    std::string path;
    const struct {
        const char *folder, *expected;
    } cases[] = {{"forms", "forms/@X000005"},
                 {"forms/", "forms/@X000005"},
                 {"forms\\", "forms\\@X000005"},
                 {"", "@X000005"}};
    // Either kind of slash at the end of the folder counts as a separator and is not doubled. An
    // empty folder gets none, which keeps the path relative instead of starting at the root.
    for (const auto &c : cases) {
        std::snprintf(folder.db.folder, sizeof folder.db.folder, "%s", c.folder);
        EXPECT_EQ(eng::buildTemplateFilePath(&path, &folder.db, "@X"), ENG_OK);
        EXPECT_EQ(path, c.expected);
    }
}

TEST(FormTemplateFiles, AFullIndexRefusesARegistrationAndStaysAsItWas) {
    linetest::LineScope scope(250);
    TemplateFolder folder("full");
    FLD *fields = nullptr;
    enginetest::addFld(&fields, 0, 0, 10, 10);
    const CPict page = pageOfSize(100, 700, 250);
    ASSERT_EQ(eng::registerFormTemplate(&folder.db, fields, nullptr, &page), ENG_OK);
    std::vector<uint8_t> index = vqtest::readFileBytes(folder.db.indexPath);
    // Writes the count 300, the index's capacity, as its low and high bytes 44 and 1, instead of
    // registering 300 templates.
    index[24] = 300 & 0xff;
    index[25] = 300 >> 8;
    ASSERT_TRUE(vqtest::writeFileBytes(folder.db.indexPath, index));
    // Counted before the refused call and compared after it, so an index left open on the error
    // path shows up.
    const int files = formtest::openFiles();
    EXPECT_EQ(eng::registerFormTemplate(&folder.db, fields, nullptr, &page), ENG_ERR_WRITE);
    EXPECT_EQ(vqtest::readFileBytes(folder.db.indexPath), index);
    EXPECT_EQ(formtest::openFiles(), files);
    freeFldList(&fields);
}

TEST(FormTemplateFiles, AFailedWriteLeavesTheCountAsItWas) {
    linetest::LineScope scope(250);
    TemplateFolder folder("writefail");
    FLD *fields = nullptr;
    // Three records make 64 + 3 x 1752 = 5320 bytes, which is over the limit set below.
    for (int i = 0; i < 3; ++i) enginetest::addFld(&fields, 0, 0, 10, 10);
    const CPict page = pageOfSize(100, 700, 250);
    ASSERT_EQ(eng::registerFormTemplate(&folder.db, fields, nullptr, &page), ENG_OK);
    const std::vector<uint8_t> before = vqtest::readFileBytes(folder.db.indexPath);

    // Files may not grow past 4000 bytes: the template file (3 fields) cannot be written.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write fails with an error that the engine can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again. The index's count at byte 24 lies
    // below 4000 and could still be written, so the comparison below does show that it was left
    // alone.
    small.rlim_cur = 4000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int status = eng::registerFormTemplate(&folder.db, fields, nullptr, &page);
    // The limit and the signal handling apply to the whole process, so both are put back before
    // the result is checked.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(status, ENG_ERR_WRITE);
    EXPECT_EQ(vqtest::readFileBytes(folder.db.indexPath), before);
    freeFldList(&fields);
}

TEST(FormTemplateFiles, AFolderNameIsAPathAndNeverACommand) {
    linetest::LineScope scope(250);
    TemplateFolder folder("shell");
    // Passed to a shell, this name would make a folder "forms" and then a file x in the current
    // directory. The test therefore works from the root folder and looks for x there.
    const std::string odd = folder.root + "/forms; touch x";
    folder.setFolder(odd, folder.root + "/index.dat");
    FLD *fields = nullptr;
    enginetest::addFld(&fields, 0, 0, 10, 10);
    const CPict page = pageOfSize(100, 700, 250);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.root);
    const int status = eng::registerFormTemplate(&folder.db, fields, nullptr, &page);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(status, ENG_OK);
    EXPECT_TRUE(std::filesystem::is_directory(odd));
    EXPECT_TRUE(std::filesystem::exists(odd + "/@X000000"));
    EXPECT_FALSE(std::filesystem::exists(folder.root + "/x"));

    // A folder that cannot be made.
    folder.setFolder(folder.root + "/missing/forms", folder.root + "/index2.dat");
    EXPECT_EQ(eng::registerFormTemplate(&folder.db, fields, nullptr, &page), ENG_ERR_OPEN);
    freeFldList(&fields);
}

// A database with one registered template (one field, one long line each way).
struct OneTemplate {
    linetest::LineScope scope{250};
    TemplateFolder folder{"damaged"};
    OneTemplate() {
        PairScope p;
        p.pair = enginetest::makeLinePair({{100, 100, 700, 100}}, {{100, 100, 100, 500}});
        FLD *fields = nullptr;
        enginetest::addFld(&fields, 110, 110, 390, 290);
        const CPict page = pageOfSize(100, 700, 250);
        folder.setName("form");
        // A constructor cannot use ASSERT_EQ, which returns from the function on failure, so a
        // failed setup is only recorded here.
        EXPECT_EQ(eng::registerFormTemplate(&folder.db, fields, &p.pair, &page), ENG_OK);
        freeFldList(&fields);
    }
    // loadFormTemplate of template 0 through a freshly opened index, which is closed after.
    int load() {
        FILE *index = nullptr;
        uint8_t *flags = nullptr;
        int32_t count = 0;
        int status = eng::loadTemplateIndexFlags(&index, &folder.db, &flags, &count);
        // A failed index load must leave nothing open for the caller. The open-file counts in the
        // test below depend on that.
        if (status != ENG_OK) return status;
        FLD *fields = nullptr;
        RuledLinePair lines{nullptr, nullptr};
        char name[eng::kFormTemplateTextSize];
        status = eng::loadFormTemplate(&fields, &lines, 0, &folder.db, name, nullptr, index);
        std::fclose(index);
        engineFree(flags);
        freeFldList(&fields);
        enginetest::freeLinePair(lines);
        return status;
    }
};

TEST(FormTemplateFiles, DamagedIndexesAndTemplateFilesAreRefused) {
    OneTemplate t;
    ASSERT_EQ(t.load(), ENG_OK);
    const std::vector<uint8_t> index = vqtest::readFileBytes(t.folder.db.indexPath);
    const std::vector<uint8_t> file = vqtest::readFileBytes(t.folder.templatePath(0));
    const int files = formtest::openFiles();

    // Applies one change to a copy of the good index and puts the good one back after the load, so
    // the cases do not build on each other.
    auto withIndex = [&](auto change) {
        std::vector<uint8_t> bytes = index;
        change(bytes);
        EXPECT_TRUE(vqtest::writeFileBytes(t.folder.db.indexPath, bytes));
        const int status = t.load();
        EXPECT_TRUE(vqtest::writeFileBytes(t.folder.db.indexPath, index));
        return status;
    };
    auto putEntry = [](std::vector<uint8_t> &bytes, const std::string &text) {
        std::fill(bytes.begin() + 13776, bytes.begin() + 13776 + 256, 0);
        std::copy(text.begin(), text.end(), bytes.begin() + 13776);
    };
    // An entry must be @X and exactly six digits, so a path, five digits, seven digits and 256
    // characters without a terminator are all read errors. A well-formed name whose file does not
    // exist is an open error instead.
    EXPECT_EQ(withIndex([&](auto &b) { putEntry(b, "../x"); }), ENG_ERR_READ);
    EXPECT_EQ(withIndex([&](auto &b) { putEntry(b, "@X00000"); }), ENG_ERR_READ);
    EXPECT_EQ(withIndex([&](auto &b) { putEntry(b, "@X0000001"); }), ENG_ERR_READ);
    EXPECT_EQ(withIndex([&](auto &b) { putEntry(b, std::string(256, 'A')); }), ENG_ERR_READ);
    EXPECT_EQ(withIndex([&](auto &b) { putEntry(b, "@X000001"); }), ENG_ERR_OPEN);  // no file
    EXPECT_EQ(withIndex([](auto &b) { b[0] = 'L'; }), ENG_ERR_READ);
    // 45 + 256 = 301, one more than the index can hold.
    EXPECT_EQ(withIndex([](auto &b) { b[24] = 45, b[25] = 1; }), ENG_ERR_READ);  // 301
    EXPECT_EQ(withIndex([](auto &b) { b[27] = 0x80; }), ENG_ERR_READ);           // negative count
    EXPECT_EQ(withIndex([](auto &b) { b.resize(90575); }), ENG_ERR_READ);        // short
    EXPECT_EQ(formtest::openFiles(), files);

    // Unlike withIndex this leaves the changed file in place, so each case has to start from the
    // full copy in file.
    auto withFile = [&](std::vector<uint8_t> bytes) {
        EXPECT_TRUE(vqtest::writeFileBytes(t.folder.templatePath(0), bytes));
        return t.load();
    };
    // The cuts fall inside and between the four header numbers, one byte before the header's end
    // at 64, right after it, and within the 4-character name.
    for (size_t cut : {0, 3, 4, 8, 12, 15, 16, 63, 64, 67}) {
        EXPECT_EQ(withFile(std::vector<uint8_t>(file.begin(), file.begin() + cut)), ENG_ERR_READ)
            << "cut at " << cut;
    }
    EXPECT_EQ(withFile(std::vector<uint8_t>(file.begin(), file.end() - 1)), ENG_ERR_READ);
    // Sets the sign bit of each header number in turn: the name length and the three counts.
    for (const size_t at : {0, 4, 8, 12}) {
        std::vector<uint8_t> negative = file;
        negative[at + 3] = 0x80;
        EXPECT_EQ(withFile(negative), ENG_ERR_READ) << at;
    }
    std::vector<uint8_t> huge = file;
    // The count becomes 0x7fffffff. Multiplied by the record size of 1752 it no longer fits in 32
    // bits, so a size worked out in that width could look small enough.
    huge[12] = 0xff;
    huge[13] = 0xff;
    huge[14] = 0xff;
    huge[15] = 0x7f;  // nF far beyond the file
    EXPECT_EQ(withFile(huge), ENG_ERR_READ);
    std::vector<uint8_t> longName = file;
    // The file has 1860 bytes, so 1024 bytes of name could be read from it. This differs from the
    // huge count above, which points far beyond the end.
    longName[0] = 0x00;
    longName[1] = 0x04;  // 1024 bytes of name
    EXPECT_EQ(withFile(longName), ENG_ERR_READ);
    EXPECT_EQ(formtest::openFiles(), files);
    // The unchanged bytes load again, so the refusals above came from the changes and not from a
    // template spoilt on the way.
    EXPECT_EQ(withFile(file), ENG_OK);

    // A copy is needed because setFolder replaces the folder settings that this text is read from.
    const std::string kept = t.folder.db.folder;
    t.folder.setFolder(kept, t.folder.root + "/none.dat");
    EXPECT_EQ(t.load(), ENG_ERR_OPEN);
}

TEST(FormTemplateFiles, FlagsAreSetOnlyToKnownValuesOfRegisteredTemplates) {
    OneTemplate t;
    EXPECT_EQ(eng::setFormTemplateFlag(&t.folder.db, 0, 1), ENG_OK);
    EXPECT_EQ(vqtest::readFileBytes(t.folder.db.indexPath)[276], 1);
    EXPECT_EQ(eng::setFormTemplateFlag(&t.folder.db, 0, 254), ENG_OK);
    EXPECT_EQ(vqtest::readFileBytes(t.folder.db.indexPath)[276], 254);
    // The value 2 is refused for a registered template. Template 1 is refused with an accepted
    // value, since the index has a place for it but the count is only 1.
    EXPECT_EQ(eng::setFormTemplateFlag(&t.folder.db, 0, 2), ENG_ERR_PARAM);
    EXPECT_EQ(eng::setFormTemplateFlag(&t.folder.db, 1, 1), ENG_ERR_PARAM);
    EXPECT_EQ(eng::setFormTemplateFlag(&t.folder.db, -1, 1), ENG_ERR_PARAM);
    // Byte 277 would be template 1's flag, so the refused call must not have written it.
    EXPECT_EQ(vqtest::readFileBytes(t.folder.db.indexPath)[277], 0);
}

}  // namespace

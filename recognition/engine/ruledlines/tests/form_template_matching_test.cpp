// Form-template matching: the feature agreement, line overlap and offset search, the choice
// among registered templates, stepping to the next one, composed forms found again shifted,
// and refused memory.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine_state.h"
#include "fault_runs.h"
#include "form_template_fixture.h"
#include "page_composer.h"
#include "ruled_line_fixture.h"

namespace {

using enginetest::LineRow;
using formtest::pageOfSize;
using formtest::TemplateFolder;
using linetest::PairScope;
using linetest::rows;
using Rows = std::vector<LineRow>;

using formtest::ParamScope;

// The caller's output lists of a matching, freed at the end.
struct Outputs {
    // Starts as null and stays so when a matching fails before it fills the list, so the release
    // must cope with a run that produced nothing.
    FLD *fields = nullptr;
    RuledLinePair lines{nullptr, nullptr};
    // A matching reports 0 or more in these tests, so a -1 left standing shows that the score was
    // never written.
    double score = -1;
    ~Outputs() { release(); }
    void release() {
        freeFldList(&fields);
        enginetest::freeLinePair(lines);
    }
};

// A table-like page at 300 dpi: four rules across and three down, moved by (dx, dy).
RuledLinePair tableLines(int32_t dx = 0, int32_t dy = 0) {
    // The lines form a 2 by 3 grid of cells. Unshifted, the rules across lie at y = 100, 250, 400
    // and 550 from x = 100 to 899, and the rules down at x = 100, 500 and 899 from y = 100 to 550.
    // The caller takes over both lists.
    RuledLinePair pair{nullptr, nullptr};
    for (int r = 0; r < 4; ++r) {
        const int32_t y = 100 + 150 * r + dy;
        EXPECT_TRUE(enginetest::addLines(&pair.horizontal, {{100 + dx, y, 899 + dx, y}}));
    }
    for (int k = 0; k < 3; ++k) {
        // The ends of the rules across are inclusive, so the last rule down is pulled in by one
        // pixel: 100 + 800 - 1 = 899, exactly on their right end.
        const int32_t x = 100 + 400 * k + dx - (k == 2 ? 1 : 0);
        EXPECT_TRUE(enginetest::addLines(&pair.vertical, {{x, 100 + dy, x, 550 + dy}}));
    }
    return pair;
}

// Registers a template of the lines with one field, its flag set.
void registerTable(TemplateFolder &folder, const RuledLinePair &lines, int flag = 1,
                   int32_t fieldLeft = 110) {
    FLD *fields = nullptr;
    // With the default left edge the field lies inside the table's top left cell, which spans 100
    // to 500 across and 100 to 250 down. Tests that register the same lines several times vary
    // fieldLeft to tell the templates apart.
    enginetest::addFld(&fields, fieldLeft, 110, 490, 240);
    // 150 bytes a row make 1200 pixels. The tests built on this helper match with a page record of
    // the same size and resolution, so the page features cannot separate the templates and the
    // lines decide.
    const CPict page = pageOfSize(150, 800, 300);
    ASSERT_EQ(eng::registerFormTemplate(&folder.db, fields, &lines, &page), ENG_OK);
    // The list is freed straight after the registration, so what a later matching returns must
    // come from the stored template and not from this memory.
    freeFldList(&fields);
    // A new template takes the last number, count - 1, and the flag can be set only once that
    // number exists. With flag 0 the template stays registered but is passed over by the matching.
    ASSERT_EQ(eng::setFormTemplateFlag(&folder.db, folder.db.count - 1, flag), ENG_OK);
}

TEST(FormTemplateMatching, FeatureAgreementTable) {
    // The expected value is 100 less the difference between stored and page value, as a percentage
    // of the spread largest - smallest. When the spread is 0, the stored value itself is the
    // divisor. In the last row the quotient 500 / 6 is cut to 83 before the subtraction, giving
    // 17; cutting 16.67 afterwards would give 16.
    const struct {
        int64_t stored, page, largest, smallest, expected;
    } cases[] = {
        {5, 5, 5, 5, 100},                      // all stored values equal, the page's too
        {0, 0, 0, 0, 0},                        // a stored 0 agrees with nothing
        {5, 4, 5, 5, 80},                       // 100 - 1 x 100 / 5
        {5, 20, 5, 5, 0},                       // below 0
        {10, 5, 10, 0, 50},                     // over the spread of the stored values
        {3, 3, 10, 0, 100}, {7, 2, 10, 4, 17},  // 100 - 500 / 6, truncated
    };
    for (const auto &c : cases) {
        EXPECT_EQ(eng::templateFeatureAgreement(c.stored, c.page, c.largest, c.smallest),
                  c.expected)
            << c.stored << " " << c.page << " " << c.largest << " " << c.smallest;
    }
}

TEST(FormTemplateMatching, AnIdenticalTemplateScoresFullAtNoOffset) {
    ParamScope params;
    linetest::LineScope scope(300);
    // The overlap and offset functions are called directly here, so the test scales the tolerances
    // to the resolution itself. This has to follow ParamScope, whose constructor puts the defaults
    // back.
    eng::scaleFormTemplateParams(300);
    PairScope page, tpl;
    page.pair = tableLines();
    tpl.pair = tableLines();
    EXPECT_DOUBLE_EQ(eng::scoreLineOverlapAtOffset(&page.pair, &tpl.pair, 0, 0), 100.0);
    // Along the shifted axis the parallel lines still overlap for most of their length, so the
    // score drops without a fixed value to expect.
    EXPECT_LT(eng::scoreLineOverlapAtOffset(&page.pair, &tpl.pair, 0, 40), 100.0);
    double score = 0;
    // Starting from -1 shows that a found offset of 0 is really written and not just left over.
    int32_t dx = -1, dy = -1;
    EXPECT_EQ(eng::findBestTemplateOffset(&score, nullptr, &page.pair, &tpl.pair, &dx, &dy, 80),
              ENG_OK);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_DOUBLE_EQ(score, 100.0);
    // The search also moves the template's lines by the offset it finds; at offset 0 they must
    // come out unchanged.
    EXPECT_EQ(rows(tpl.pair.horizontal), rows(page.pair.horizontal));

    // A shifted template is moved back, its field boxes with it.
    PairScope shifted;
    // The template lies 12 to the left of the page's lines and 7 below them, so the offset to find
    // is (12, -7). The field box 110, 110, 490, 240 then becomes 122, 103, 502, 233.
    shifted.pair = tableLines(-12, 7);
    FLD *fields = nullptr;
    FLD *f = enginetest::addFld(&fields, 110, 110, 490, 240);
    enginetest::addRecg(&f->delp, 120, 120, 130, 130);
    EXPECT_EQ(eng::matchTemplateRuledLines(&score, fields, &page.pair, &shifted.pair, 80), ENG_OK);
    EXPECT_DOUBLE_EQ(score, 100.0);
    EXPECT_EQ(rows(shifted.pair.vertical), rows(page.pair.vertical));
    EXPECT_EQ(std::vector<int32_t>(f->Fbox, f->Fbox + 4),
              (std::vector<int32_t>{122, 103, 502, 233}));
    EXPECT_EQ(f->delp->Np->box[0], 120);  // pieces stay as read
    freeFldList(&fields);

    // Without fields the template stays, with score 0.
    PairScope still;
    still.pair = tableLines(-12, 7);
    EXPECT_EQ(eng::matchTemplateRuledLines(&score, nullptr, &page.pair, &still.pair, 80), ENG_OK);
    // The score still held 100 from the call before, so this also proves that the 0 is written.
    EXPECT_EQ(score, 0.0);
    // 100 - 12 = 88 is the unmoved left end; a moved template would start at 100.
    EXPECT_EQ(rows(still.pair.horizontal).front().x0, 88);
}

TEST(FormTemplateMatching, A300PixelLinePairsWithLinesOf295To305) {
    ParamScope params;
    linetest::LineScope scope(300);
    eng::scaleFormTemplateParams(300);  // tolerance 2 % of 300: 6, strict
    // The lengths sit on both sides of each limit: 295 and 305 differ from 300 by 5 and pair, 294
    // and 306 differ by 6 and do not.
    for (const int32_t length : {294, 295, 300, 305, 306}) {
        SCOPED_TRACE(length);
        PairScope page, tpl;
        // Both ends count as part of the line, hence the - 1: length 300 runs from 150 to 449,
        // just as the template's line runs from 100 to 399.
        page.pair = enginetest::makeLinePair({{150, 130, 150 + length - 1, 130}});
        tpl.pair = enginetest::makeLinePair({{100, 100, 399, 100}});
        double score = -1;
        int32_t dx = 0, dy = 0;
        ASSERT_EQ(eng::findBestTemplateOffset(&score, nullptr, &page.pair, &tpl.pair, &dx, &dy, 0),
                  ENG_OK);
        const bool pairs = length >= 295 && length <= 305;
        // The left ends are brought together: 150 - 100 = 50 for every length that pairs, even
        // where the right ends then differ by 5 pixels. Without a pair the offset is 0 and the
        // template stays where it was.
        EXPECT_EQ(dx, pairs ? 50 : 0);
        EXPECT_EQ(dy, pairs ? 30 : 0);
        EXPECT_EQ(rows(tpl.pair.horizontal).front().x0, pairs ? 150 : 100);
        // The overlap is measured against the template's 300 pixels. A page line of 295 gives
        // 98.33, while one of 305 covers the template's line completely and gives 100.
        if (pairs)
            EXPECT_DOUBLE_EQ(score, 100.0 * std::min(length, 300) / 300);
        else
            EXPECT_EQ(score, 0.0);
    }
}

TEST(FormTemplateMatching, TheBestEnabledTemplateIsLoadedAndMovedOntoThePage) {
    ParamScope params;
    linetest::LineScope scope(300);
    TemplateFolder folder("best");
    PairScope other, table, page;
    // One rule across and one down, far from the table's shape. It is registered first, so
    // template 1 can win only by its score and not by its place.
    other.pair = enginetest::makeLinePair({{100, 700, 600, 700}}, {{1000, 100, 1000, 700}});
    table.pair = tableLines();
    page.pair = tableLines(12, -7);
    registerTable(folder, other.pair);
    registerTable(folder, table.pair);
    registerTable(folder, table.pair, 0);  // not enabled

    Outputs out;
    const CPict pict = pageOfSize(150, 800, 300);
    RubyInfo markers{};
    ASSERT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &page.pair, &pict,
                                     &markers, 90, &out.score),
              ENG_OK);
    EXPECT_DOUBLE_EQ(out.score, 100.0);
    // This is the number in the index, while currentCandidate is the place in the candidate list
    // sorted by score. The two differ here, 1 against 0.
    EXPECT_EQ(folder.db.currentTemplate, 1);
    EXPECT_EQ(folder.db.currentCandidate, 0);
    // The template that is not enabled still takes up an entry, so the length of the list does not
    // tell how many templates may be chosen.
    ASSERT_EQ(folder.db.candidateCount, 3);
    EXPECT_EQ(folder.db.candidates[0].templateNo, 1);
    EXPECT_EQ(folder.db.candidates[1].templateNo, 0);
    EXPECT_EQ(folder.db.candidates[2].templateNo, -1);  // not line-matched
    Rows moved = rows(page.pair.horizontal);
    for (LineRow &r : moved) r.fixed = 1;  // lines read from a template are fixed
    EXPECT_EQ(rows(out.lines.horizontal), moved);
    ASSERT_EQ(countFld(out.fields), 1);
    EXPECT_EQ(std::vector<int32_t>(out.fields->Np->Fbox, out.fields->Np->Fbox + 4),
              (std::vector<int32_t>{122, 103, 502, 233}));
    // The field holds the caller's pointer itself, so the markers must live as long as the fields
    // are used.
    EXPECT_EQ(out.fields->Np->mode.rubyInfo, &markers);

    // The score is reported also when the best is rejected.
    out.score = -1;
    EXPECT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &page.pair, &pict,
                                     nullptr, 101, &out.score),
              eng::ENG_ERR_NO_FORM_TEMPLATE);
    EXPECT_DOUBLE_EQ(out.score, 100.0);
    // A rejection also withdraws the choice made by the earlier successful call, which had left 1
    // here.
    EXPECT_EQ(folder.db.currentTemplate, -1);
}

TEST(FormTemplateMatching, NoEnabledTemplateNoTemplateOrNoLinesGiveNoMatch) {
    ParamScope params;
    linetest::LineScope scope(300);
    TemplateFolder folder("none");
    PairScope table;
    table.pair = tableLines();
    const CPict pict = pageOfSize(150, 800, 300);
    Outputs out;
    // Taken before the first failing call and compared at the end, so a file left open on one of
    // the failure paths between shows up. The count includes the descriptor that lists the folder,
    // equally both times.
    const int files = formtest::openFiles();
    EXPECT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &table.pair, &pict,
                                     nullptr, 1, &out.score),
              ENG_ERR_OPEN);  // no index yet

    registerTable(folder, table.pair, 0);
    registerTable(folder, table.pair, 0);
    EXPECT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &table.pair, &pict,
                                     nullptr, 1, &out.score),
              eng::ENG_ERR_NO_FORM_TEMPLATE);
    ASSERT_EQ(folder.db.candidateCount, 2);
    EXPECT_EQ(folder.db.candidates[0].templateNo, -1);
    EXPECT_EQ(folder.db.candidates[1].templateNo, -1);
    // Not even a threshold of 0 takes a template that was not enabled.
    EXPECT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &table.pair, &pict,
                                     nullptr, 0, &out.score),
              eng::ENG_ERR_NO_FORM_TEMPLATE);

    ASSERT_EQ(eng::setFormTemplateFlag(&folder.db, 1, 1), ENG_OK);
    // A page without lines scores 0 even against an enabled template, which stays below the
    // threshold of 1.
    RuledLinePair empty{nullptr, nullptr};
    EXPECT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &empty, &pict, nullptr, 1,
                                     &out.score),
              eng::ENG_ERR_NO_FORM_TEMPLATE);
    EXPECT_EQ(out.score, 0.0);

    // An index without templates.
    TemplateFolder fresh("fresh");
    registerTable(fresh, table.pair);
    // The stored index is changed on disk after a single registration, so the matching meets an
    // index that opens but lists nothing. This is a different path from the missing index at the
    // start of the test, with a different status.
    std::vector<uint8_t> index = vqtest::readFileBytes(fresh.db.indexPath);
    index[24] = 0;
    ASSERT_TRUE(vqtest::writeFileBytes(fresh.db.indexPath, index));
    EXPECT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &fresh.db, &table.pair, &pict,
                                     nullptr, 1, &out.score),
              eng::ENG_ERR_NO_FORM_TEMPLATE);
    EXPECT_EQ(formtest::openFiles(), files);
}

TEST(FormTemplateMatching, OnlyThe30BestCoarseScoresAreLineMatched) {
    ParamScope params;
    linetest::LineScope scope(300);
    TemplateFolder folder("thirty");
    PairScope odd, table;
    // A single short rule makes this template differ from the page in its coarse features, while
    // the 30 tables registered after it agree fully.
    odd.pair = enginetest::makeLinePair({{100, 700, 300, 700}});
    table.pair = tableLines();
    registerTable(folder, odd.pair);  // number 0, the worst coarse score
    for (int i = 0; i < 30; ++i) registerTable(folder, table.pair);
    Outputs out;
    const CPict pict = pageOfSize(150, 800, 300);
    ASSERT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &table.pair, &pict,
                                     nullptr, 90, &out.score),
              ENG_OK);
    // 31 templates are registered, so one has to drop out, and it must be number 0 although it was
    // read first.
    ASSERT_EQ(folder.db.candidateCount, 30);
    for (int i = 0; i < 30; ++i) {
        // Equal scores keep the order of registration, so place i holds number i + 1 and the first
        // table is the one chosen.
        EXPECT_EQ(folder.db.candidates[i].templateNo, i + 1);
        EXPECT_DOUBLE_EQ(folder.db.candidates[i].score, 100.0);
    }
    EXPECT_EQ(folder.db.currentTemplate, 1);
}

TEST(FormTemplateMatching, SelectNextStepsToTheNextAcceptableCandidateOnceRound) {
    ParamScope params;
    linetest::LineScope scope(300);
    TemplateFolder folder("next");
    PairScope table, page;
    table.pair = tableLines();
    page.pair = tableLines(12, -7);
    // The three templates share their lines and thus their score; the left edges 110, 111 and 112
    // of their fields show which one was loaded.
    for (int i = 0; i < 3; ++i) registerTable(folder, table.pair, 1, 110 + i);
    Outputs out;
    const CPict pict = pageOfSize(150, 800, 300);
    // Stepping works on the candidate list and the current place that matchFormTemplate leaves in
    // the database, so that call has to come first.
    EXPECT_EQ(eng::selectNextFormTemplate(&out.fields, &out.lines, &folder.db, &page.pair, &pict,
                                          nullptr, 50, &out.score),
              eng::ENG_ERR_NO_NEXT_TEMPLATE);  // no candidate list yet
    ASSERT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &page.pair, &pict,
                                     nullptr, 50, &out.score),
              ENG_OK);
    ASSERT_EQ(folder.db.currentTemplate, 0);

    // Each call continues from the place the previous one stored in folder.db. No page record is
    // passed, as the candidates have already been scored.
    auto next = [&](int threshold) {
        return eng::selectNextFormTemplate(&out.fields, &out.lines, &folder.db, &page.pair, nullptr,
                                           nullptr, threshold, &out.score);
    };
    ASSERT_EQ(next(50), ENG_OK);
    EXPECT_EQ(folder.db.currentTemplate, 1);
    EXPECT_EQ(folder.db.currentCandidate, 1);
    EXPECT_EQ(out.fields->Np->Fbox[0], 111 + 12);  // its own field, moved
    // The same output list is passed again, so a count of 1 shows that the previous template's
    // field was replaced and not added to.
    EXPECT_EQ(countFld(out.fields), 1);
    ASSERT_EQ(next(50), ENG_OK);
    EXPECT_EQ(folder.db.currentTemplate, 2);
    ASSERT_EQ(next(50), ENG_OK);  // round to the first
    EXPECT_EQ(folder.db.currentTemplate, 0);

    // The flags are changed after the matching, while the candidate list still carries the good
    // scores. The step must therefore look at the present flags and not rely on the list alone.
    ASSERT_EQ(eng::setFormTemplateFlag(&folder.db, 1, 0), ENG_OK);
    ASSERT_EQ(eng::setFormTemplateFlag(&folder.db, 2, 254), ENG_OK);
    const int files = formtest::openFiles();
    // The search goes once round and stops at the current template, which is not offered as its
    // own successor and stays selected.
    EXPECT_EQ(next(50), eng::ENG_ERR_NO_NEXT_TEMPLATE);
    EXPECT_EQ(folder.db.currentTemplate, 0);
    EXPECT_EQ(next(100), eng::ENG_ERR_NO_NEXT_TEMPLATE);  // not below the best score
    EXPECT_EQ(formtest::openFiles(), files);
}

// ---- Composed forms found again ----

// A ruled form: a table of its own shape drawn at (left, top); its cells are its fields.
struct Form {
    // Column widths and row heights in pixels, not positions: {300, 300} with {100, 100, 100} is a
    // table of 600 by 300 with six cells.
    std::vector<int32_t> columns, rows;
};

struct DrawnForm {
    vqtest::Pict page;
    std::vector<vqtest::PageBox> cells;
};

// The cells are returned where they were drawn, shift included. They are gathered row by row, and
// the order matters because the last comparison of the test goes field by field.
DrawnForm drawForm(const Form &form, int32_t dx, int32_t dy) {
    vqtest::PageComposer c(1200, 800, 300);
    const vqtest::DrawnTable table = c.table(60 + dx, 60 + dy, form.columns, form.rows, 4);
    DrawnForm drawn{c.render(), {}};
    for (const auto &row : table.cells)
        drawn.cells.insert(drawn.cells.end(), row.begin(), row.end());
    return drawn;
}

// The page's lines by ExtractLines, taken over from the engine's page pair.
RuledLinePair extractLines(vqtest::Pict pict) {
    linetest::PageInfo page(std::move(pict));
    // The reduced images are made from the page before the line extraction runs on it.
    EXPECT_EQ(make_shrink_image_all(&page.info), 1);
    RuledLinePair *out = nullptr;
    EXPECT_EQ(ExtractLines(&page.info, &out), ENG_OK);
    // The lines are taken from the engine's global pair, and its heads are then cleared. Without
    // that, both the global state and the caller would hold the same lists, and they could be
    // freed twice.
    const RuledLinePair lines = pageRuledLines;
    pageRuledLines = {nullptr, nullptr};
    return lines;
}

TEST(FormTemplateMatching, ComposedFormsShiftedOnThePageMatchTheirOwnTemplates) {
    ParamScope params;
    linetest::LineScope scope(300);
    TemplateFolder folder("composed");
    // The forms have 2 by 3, 5 by 2 and 1 by 4 cells and different outer sizes, so each should be
    // recognised by its lines alone; the page record is the same for all of them.
    const Form forms[] = {{{300, 300}, {100, 100, 100}},
                          {{150, 150, 150, 150, 150}, {200, 200}},
                          {{450}, {70, 70, 70, 70}}};
    // The bytes per row are read from a composed page, so that the record agrees with the pages
    // really drawn.
    const CPict pict = pageOfSize(drawForm(forms[0], 0, 0).page.get()->cje, 800, 300);
    for (const Form &form : forms) {
        DrawnForm drawn = drawForm(form, 0, 0);
        PairScope lines;
        // Only the page is moved out; the cells stay in drawn and become the template's fields
        // below.
        lines.pair = extractLines(std::move(drawn.page));
        FLD *fields = nullptr;
        for (const auto &cell : drawn.cells)
            enginetest::addFld(&fields, cell.left, cell.top, cell.right, cell.bottom);
        ASSERT_EQ(eng::registerFormTemplate(&folder.db, fields, &lines.pair, &pict), ENG_OK);
        freeFldList(&fields);
        ASSERT_EQ(eng::setFormTemplateFlag(&folder.db, folder.db.count - 1, 1), ENG_OK);
    }
    // Matching begins after all three forms are registered, so each page has to pick its own
    // template from among the others.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        DrawnForm shifted = drawForm(forms[i], 12, -7);
        const DrawnForm original = drawForm(forms[i], 0, 0);
        PairScope lines;
        lines.pair = extractLines(std::move(shifted.page));
        Outputs out;
        ASSERT_EQ(eng::matchFormTemplate(&out.fields, &out.lines, &folder.db, &lines.pair, &pict,
                                         nullptr, 80, &out.score),
                  ENG_OK);
        EXPECT_EQ(folder.db.currentTemplate, i);
        // These lines are extracted from pixels and not given as exact coordinates, so a lower
        // bound is checked instead of a full score.
        EXPECT_GE(out.score, 80.0);
        std::vector<std::vector<int32_t>> got, expected;
        // The list is a ring with a head that carries no field: the walk starts behind the head
        // and ends on reaching it again.
        for (const FLD *f = out.fields->Np; f != out.fields; f = f->Np)
            got.push_back({f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]});
        for (const auto &c : original.cells)
            expected.push_back({c.left + 12, c.top - 7, c.right + 12, c.bottom - 7});
        EXPECT_EQ(got, expected);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(FormTemplateMatching, RefusedMemoryGivesOutOfMemoryAndLeavesNothing) {
    ParamScope params;
    linetest::LineScope scope(300);
    TemplateFolder folder("faults");
    PairScope table, page;
    table.pair = tableLines();
    page.pair = tableLines(12, -7);
    registerTable(folder, table.pair);
    registerTable(folder, table.pair);
    const CPict pict = pageOfSize(150, 800, 300);
    // Counted after the registrations, so that each refused run is compared with the state just
    // before the matching.
    const int files = formtest::openFiles();
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        400, 1,
        [&] {
            // Made anew for each run, so whatever a refused matching left in the outputs is
            // released before the next run starts.
            Outputs out;
            return static_cast<int16_t>(eng::matchFormTemplate(
                &out.fields, &out.lines, &folder.db, &page.pair, &pict, nullptr, 80, &out.score));
        },
        [&](int16_t s, long failAt) {
            ++refusals;
            EXPECT_EQ(s, ENG_ERR_MEMORY) << failAt;
            EXPECT_EQ(formtest::openFiles(), files) << failAt;
        });
    EXPECT_EQ(status, ENG_OK);
    // Guards against an empty test: if no allocation were refused, the checks above would never
    // run and the final status would still be ENG_OK.
    EXPECT_GT(refusals, 2);
}
#endif

}  // namespace

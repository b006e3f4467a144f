/*
 * form_template_matching.cpp: which registered form a page shows, and where.
 *
 *   Entries     matchFormTemplate, selectNextFormTemplate
 *   Lines       matchTemplateRuledLines, findBestTemplateOffset, scoreLineOverlapAtOffset
 *
 * Every enabled template (flag 1) gets a coarse score from the ten features kept in the index;
 * the 30 best are read and matched line by line at their best offset; the best of those is
 * returned moved onto the page.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "form_templates.h"
#include "ruledlines/ruledlines_stage.h"

using eng::TemplateScore;

namespace {

constexpr int32_t kMatchedTemplates = 30;
constexpr int kOffsetRecords = 50;
// Horizontal lines are tried first and may fill 26 of the 50 records, so at least 24 remain for
// offsets found from vertical lines.
constexpr int kHorizontalRecords = 26;
using eng::kFeaturesAt;

struct OffsetRecord {
    double score;
    int32_t dx, dy;
};

// A horizontal or a vertical view of the line records, with its parameters.
struct Direction {
    // One flag picks the coordinates, the list and the parameters, so the scoring code is written
    // once for both directions. The parameters are read at each call, so they follow the latest
    // scaling.
    bool vertical;
    // In 64 bits: the lines of a template file may hold any values.
    int64_t length(const RULED_LINE *l) const {
        return vertical ? int64_t{l->y1} - l->y0 + 1 : int64_t{l->x1} - l->x0 + 1;
    }
    int32_t minLength() const { return eng::formTemplateParams[vertical ? 1 : 0]; }
    // A percentage of the template line's length, used both for comparing lengths and for how far
    // a page line may stick out at an end.
    int32_t lengthTolerance() const { return eng::formTemplateParams[vertical ? 3 : 2]; }
    int32_t across() const { return eng::formTemplateParams[vertical ? 7 : 5]; }
    const RULED_LINE *list(const RuledLinePair *pair) const {
        return pair == nullptr ? nullptr : (vertical ? pair->vertical : pair->horizontal);
    }
    // Position across the line (y0 of a horizontal, x0 of a vertical) and the two ends.
    int64_t pos(const RULED_LINE *l) const { return vertical ? l->x0 : l->y0; }
    int64_t from(const RULED_LINE *l) const { return vertical ? l->y0 : l->x0; }
    int64_t to(const RULED_LINE *l) const { return vertical ? l->y1 : l->x1; }
};

// The order matters: findBestTemplateOffset shares one record counter between the directions and
// gives the first one the smaller limit.
constexpr Direction kDirections[2] = {{false}, {true}};

// Visits the lines that reach the minimum length, in list order. The visitor returns false to end
// the walk early, and a null head counts as an empty list.
template <class Visit>
void forLong(const Direction &d, const RULED_LINE *head, Visit visit) {
    if (head == nullptr) return;
    for (const RULED_LINE *l = head->next; l != head; l = l->next) {
        if (d.length(l) >= d.minLength()) {
            if (!visit(l)) return;
        }
    }
}

// value + delta, wrapping instead of overflowing (a template file may hold any values).
void shift(int32_t &value, int32_t delta) {
    // The sum is made in unsigned arithmetic, where overflow is defined: 2147483647 + 1 becomes
    // -2147483648.
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}

void moveLines(RULED_LINE *head, int32_t dx, int32_t dy) {
    if (head == nullptr) return;
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        shift(l->x0, dx);
        shift(l->x1, dx);
        shift(l->y0, dy);
        shift(l->y1, dy);
    }
}

// What one matching holds, released on every way out: the index closed once, the flags, the
// coarse work arrays and the working template lists.
struct MatchWork {
    FILE *index = nullptr;
    uint8_t *flags = nullptr;
    int32_t count = 0;
    int32_t *values = nullptr;
    eng::TemplateScore *coarse = nullptr;
    FLD *fields = nullptr;
    RuledLinePair lines{nullptr, nullptr};

    MatchWork() = default;
    // The struct owns a file and several blocks; a copy would close and free them a second time.
    MatchWork(const MatchWork &) = delete;
    MatchWork &operator=(const MatchWork &) = delete;
    ~MatchWork() {
        closeIndex();
        releaseWork();
    }
    void closeIndex() {
        if (index != nullptr) std::fclose(index);
        // Clearing the pointer lets loadChosenTemplate close the index early and the destructor
        // call this again without a second close.
        index = nullptr;
    }
    // Called early by matchFormTemplate and again by the destructor, so each freed block has its
    // pointer cleared. The index is left alone, as the chosen template still has to be found
    // through it.
    void releaseWork() {
        engineFree(flags);
        flags = nullptr;
        engineFree(values);
        values = nullptr;
        engineFree(coarse);
        coarse = nullptr;
        freeFldList(&fields);
        freeRuledLineList(&lines.horizontal);
        freeRuledLineList(&lines.vertical);
    }
};

// Coarse scores of every template, best first. 1; -123; -111.
int scoreCoarsely(MatchWork &w, const RuledLinePair *pageLines, const CPict *page) {
    // Must be at least 1, which the caller has checked: the smallest and largest value below are
    // taken from a non-empty range.
    const int32_t n = w.count;
    w.values = static_cast<int32_t *>(engineCalloc(static_cast<unsigned long>(n), sizeof(int32_t)));
    w.coarse = static_cast<eng::TemplateScore *>(
        engineCalloc(static_cast<unsigned long>(n), sizeof(eng::TemplateScore)));
    // Whichever array was obtained belongs to w already and is released when the caller returns.
    if (w.values == nullptr || w.coarse == nullptr) return ENG_ERR_MEMORY;
    int32_t page10[eng::kTemplateFeatureCount];
    eng::computeTemplateFeatures(page10, pageLines, page->cje, page->height);

    std::vector<int64_t> sums(static_cast<size_t>(n), 0);
    int64_t weightSum = 0;
    for (int j = 0; j < eng::kTemplateFeatureCount; ++j) {
        const int64_t w_j = eng::formTemplateWeights[j];
        weightSum += w_j;
        std::vector<uint8_t> raw(static_cast<size_t>(n) * 4);
        // Each feature is one row of 300 values, of which the first n are in use: the row of
        // feature 3 starts at 576 + 1200 x 3 = 4176. One read per feature covers all templates
        // without opening their files.
        if (std::fseek(w.index, kFeaturesAt + 4L * eng::kFormTemplateCapacity * j, SEEK_SET) != 0 ||
            std::fread(raw.data(), 1, raw.size(), w.index) != raw.size())
            return ENG_ERR_READ;
        for (int32_t t = 0; t < n; ++t) {
            const uint8_t *b = raw.data() + 4 * t;
            w.values[t] = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 |
                                               uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
        }
        // The range is taken over all n templates, disabled ones included, so switching a flag
        // does not alter the scores of the others.
        const auto [lo, hi] = std::minmax_element(w.values, w.values + n);
        const int64_t largest = *hi, smallest = *lo, e = page10[j];
        for (int32_t t = 0; t < n; ++t) {
            const int64_t v = w.values[t];
            sums[static_cast<size_t>(t)] +=
                w_j * eng::templateFeatureAgreement(v, e, largest, smallest);
        }
    }
    for (int32_t t = 0; t < n; ++t) {
        w.coarse[t].templateNo = t;
        // The score is a weighted mean: agreements 80 and 40 with weights 1 and 3 give (80 + 120)
        // / 4 = 50. Templates not enabled get 0 but keep their entry, and the test of weightSum
        // prevents a division by zero.
        w.coarse[t].score = w.flags[t] == 1 && weightSum > 0
                                ? static_cast<double>(sums[static_cast<size_t>(t)]) / weightSum
                                : 0.0;
    }
    eng::sortTemplateScoresDesc(w.coarse, n);
    return ENG_OK;
}

// The template read into the caller's lists (freed first) and moved onto the page; the index
// is closed once the template is read.
int loadChosenTemplate(MatchWork &w, FLD **fields, RuledLinePair *lines, eng::FormTemplateDb *db,
                       int32_t templateNo, const RuledLinePair *pageLines, RubyInfo *modePointer,
                       int32_t threshold) {
    // Needed because loadFormTemplate appends fields to the list it is given. The caller's old
    // lists are therefore gone even when the load fails.
    freeFldList(fields);
    freeRuledLineList(&lines->horizontal);
    freeRuledLineList(&lines->vertical);
    // The template's name is written to db->name, so after a successful call it is the name of the
    // chosen form.
    const int status =
        eng::loadFormTemplate(fields, lines, templateNo, db, db->name, modePointer, w.index);
    w.closeIndex();
    if (status != ENG_OK) return status;
    double moved = 0.0;
    // Called for its side effect of moving the lines and field boxes; the score is dropped, since
    // the caller already has the one kept with the candidate.
    return eng::matchTemplateRuledLines(&moved, *fields, pageLines, lines, threshold);
}

}  // namespace

namespace eng {

int64_t templateFeatureAgreement(int64_t stored, int64_t page, int64_t largest, int64_t smallest) {
    int64_t o = 0;
    if (largest == smallest) {
        // With one value shared by all templates the difference is measured against that value, so
        // 0 cannot be a divisor. It then gives 0 even when the page has 0 too.
        if (stored == 0) return 0;
        // Stored 50 against 40 on the page gives 100 - 10 x 100 / 50 = 80.
        o = stored == page ? 100 : 100 - std::llabs(stored - page) * 100 / stored;
    } else {
        // The difference is measured against the spread of the stored values: stored 30, page 50
        // and a range of 10 to 110 give 100 - 20 x 100 / 100 = 80.
        o = 100 - std::llabs(stored - page) * 100 / (largest - smallest);
    }
    // A page value far outside the stored range would go below zero: a difference of 300 over a
    // spread of 100 gives -200, which becomes 0.
    return std::max<int64_t>(o, 0);
}

double scoreLineOverlapAtOffset(const RuledLinePair *pageLines, const RuledLinePair *templateLines,
                                int32_t dx, int32_t dy) {
    // The score is the share of the template's line length found on the page. Template lines of
    // 200 and 100, with 170 of the first covered and none of the second, give 100 x 170 / 300,
    // about 56.7. Page lines without a counterpart cost nothing.
    int64_t total = 0, matched = 0;
    for (const Direction &d : kDirections) {
        // The same offset acts differently by direction: dx slides a horizontal line along itself
        // but moves a vertical line sideways.
        const int64_t shiftAlong = d.vertical ? dy : dx, shiftAcross = d.vertical ? dx : dy;
        const int64_t p = d.across();
        forLong(d, d.list(templateLines), [&](const RULED_LINE *t) {
            const int64_t length = d.length(t);
            // A line of 200 with a tolerance of 10 percent gives 20.
            const int64_t tol = length * d.lengthTolerance() / 100;
            const int64_t at = d.pos(t) + shiftAcross;
            const int64_t from = d.from(t) + shiftAlong, to = d.to(t) + shiftAlong;
            total += length;
            int64_t covered = 0;
            const RULED_LINE *head = d.list(pageLines);
            for (const RULED_LINE *l = head != nullptr ? head->next : head; l != head;
                 l = l->next) {
                // Correct only for a page list sorted by position; in an unsorted list, lines
                // behind the first distant one would be missed.
                if (d.pos(l) > at + p) break;  // the page's lines run in ascending position
                // With at = 500 and p = 10, positions 491 to 510 pass. Both ends are compared
                // strictly: for from = 100 and tol = 20 a page line may start at 81 but not at 80.
                // Several short pieces can together cover one template line.
                if (d.length(l) >= d.minLength() && at - p < d.pos(l) && d.from(l) > from - tol &&
                    d.to(l) < to + tol)
                    covered += d.length(l);
            }
            // Capped at the template line's own length, so overlapping or overlong page lines
            // cannot make up for another line that is missing.
            matched += std::min(covered, length);
            return true;
        });
    }
    // A template without long lines has nothing to compare and scores 0, which also avoids
    // dividing by zero.
    return total > 0 ? 100.0 * static_cast<double>(matched) / static_cast<double>(total) : 0.0;
}

int findBestTemplateOffset(double *score, FLD *fields, const RuledLinePair *pageLines,
                           RuledLinePair *templateLines, int32_t *dx, int32_t *dy,
                           int32_t threshold) {
    // Offsets are kept from half the threshold on, in whole numbers: 75 gives 37. A negative
    // threshold is treated as 0.
    const double least = std::max(threshold / 2, 0);
    OffsetRecord records[kOffsetRecords];
    int held = 0;
    for (const Direction &d : kDirections) {
        const int limit = d.vertical ? kOffsetRecords : kHorizontalRecords;
        forLong(d, d.list(templateLines), [&](const RULED_LINE *t) {
            const int64_t tol = d.length(t) * d.lengthTolerance() / 100;
            forLong(d, d.list(pageLines), [&](const RULED_LINE *p) {
                // Ends the walk over the page lines; the outer visitor then returns false as well,
                // so this direction stops once its limit is reached.
                if (held >= limit) return false;
                if (std::llabs(d.length(p) - d.length(t)) >= tol) return true;
                // Each pair of lines of similar length proposes the offset that lays the template
                // line's start on the page line's start.
                const int64_t ox = int64_t{p->x0} - t->x0, oy = int64_t{p->y0} - t->y0;
                // The lists are moved by 32-bit amounts, so an offset that does not fit is passed
                // over, not cut short.
                if (ox != static_cast<int32_t>(ox) || oy != static_cast<int32_t>(oy)) return true;
                const auto dx32 = static_cast<int32_t>(ox), dy32 = static_cast<int32_t>(oy);
                // The proposal comes from one pair, but it is judged by all lines of both
                // directions at that offset.
                const double s = scoreLineOverlapAtOffset(pageLines, templateLines, dx32, dy32);
                if (s >= least) records[held++] = {s, dx32, dy32};
                return true;
            });
            return held < limit;
        });
    }
    *dx = 0;
    *dy = 0;
    // No offset was good enough: the template stays where it is, with score 0.
    if (held == 0) {
        *score = 0.0;
        return ENG_OK;
    }
    OffsetRecord best = records[0];
    for (int i = 1; i < held; ++i) {
        // The best score is cut to a whole number before comparing, so a later record in the same
        // percent can win: 80.2 replaces 80.7, as 80.2 > 80. The score is worked out again after
        // the move, so the result belongs to the offset used.
        if (records[i].score > static_cast<double>(static_cast<int64_t>(best.score)))
            best = records[i];
    }
    *dx = best.dx;
    *dy = best.dy;
    moveLines(templateLines->horizontal, best.dx, best.dy);
    moveLines(templateLines->vertical, best.dx, best.dy);
    if (fields != nullptr) {
        for (FLD *f = fields->Np; f != fields; f = f->Np) {
            // Elements 0 and 2 of the box are moved by dx, 1 and 3 by dy, the same amounts as the
            // lines, so box and lines keep their relative position.
            shift(f->Fbox[0], best.dx);
            shift(f->Fbox[2], best.dx);
            shift(f->Fbox[1], best.dy);
            shift(f->Fbox[3], best.dy);
        }
    }
    *score = scoreLineOverlapAtOffset(pageLines, templateLines, 0, 0);
    return ENG_OK;
}

int matchTemplateRuledLines(double *score, FLD *fields, const RuledLinePair *pageLines,
                            RuledLinePair *templateLines, int32_t threshold) {
    *score = 0.0;
    // A template without fields scores 0 and its lines are not moved.
    if (countFld(fields) == 0) return ENG_OK;
    int32_t dx = 0, dy = 0;
    return findBestTemplateOffset(score, fields, pageLines, templateLines, &dx, &dy, threshold);
}

/*
 * matchFormTemplate
 *   Steps: the candidate list released; parameters scaled to the page (parameter 11 kept);
 *   coarse scores from the index; the 30 best enabled templates matched line by line; the
 *   best read into the caller's lists and moved onto the page.
 * Notes:
 *   1. A candidate entry that was not line-matched (its template not enabled) keeps template
 *      number -1, so that it can never be chosen, whatever the threshold.
 */
int matchFormTemplate(FLD **fields, RuledLinePair *lines, FormTemplateDb *db,
                      const RuledLinePair *pageLines, const CPict *page, RubyInfo *modePointer,
                      int32_t threshold, double *score) {
    if (fields == nullptr || lines == nullptr || db == nullptr || page == nullptr ||
        score == nullptr)
        return ENG_ERR_PARAM;
    *score = 0.0;
    // Released before anything can fail, so that after an unsuccessful call selectNextFormTemplate
    // finds no list left from another page.
    engineFree(db->candidates);
    db->candidates = nullptr;
    db->candidateCount = 0;
    const int32_t kept = formTemplateParams[11];
    scaleFormTemplateParams(page->res);
    formTemplateParams[11] = kept;

    MatchWork w;
    int status = loadTemplateIndexFlags(&w.index, db, &w.flags, &w.count);
    if (status != ENG_OK) return status;
    // With count 0 the flags are null, and the coarse scoring needs at least one template.
    if (w.count == 0) return ENG_ERR_NO_FORM_TEMPLATE;
    status = scoreCoarsely(w, pageLines, page);
    if (status != ENG_OK) return status;

    const int32_t k = std::min(w.count, kMatchedTemplates);
    // The list belongs to db and outlives this call; selectNextFormTemplate goes on from it
    // without matching again.
    db->candidates = static_cast<TemplateScore *>(
        engineCalloc(static_cast<unsigned long>(k), sizeof(TemplateScore)));
    if (db->candidates == nullptr) return ENG_ERR_MEMORY;
    db->candidateCount = k;
    // There is no current template until one has been loaded completely, so an error on the way
    // leaves -1.
    db->currentTemplate = -1;
    db->currentCandidate = -1;
    for (int32_t i = 0; i < k; ++i) {
        const int32_t t = w.coarse[i].templateNo;
        db->candidates[i] = {-1, 0.0};
        if (w.flags[t] == 0 || w.flags[t] == 254) continue;
        // loadFormTemplate empties the line lists itself but appends fields; without this the
        // fields of the previous candidate would be matched along.
        freeFldList(&w.fields);
        status = loadFormTemplate(&w.fields, &w.lines, t, db, db->name, modePointer, w.index);
        if (status != ENG_OK) return status;
        double s = 0.0;
        matchTemplateRuledLines(&s, w.fields, pageLines, &w.lines, threshold);
        db->candidates[i] = {t, s};
    }
    // Frees the flags, scores and last candidate's lists before the chosen template is read. The
    // index must stay open, since loadChosenTemplate looks up the file name in it.
    w.releaseWork();
    sortTemplateScoresDesc(db->candidates, k);

    const TemplateScore best = db->candidates[0];
    *score = best.score;
    // The score has been handed out already, so the caller sees how near the best candidate came
    // even when none is accepted.
    if (best.templateNo < 0 || best.score < threshold) return ENG_ERR_NO_FORM_TEMPLATE;
    status = loadChosenTemplate(w, fields, lines, db, best.templateNo, pageLines, modePointer,
                                threshold);
    if (status != ENG_OK) return status;
    db->currentCandidate = 0;
    db->currentTemplate = best.templateNo;
    return ENG_OK;
}

/*
 * selectNextFormTemplate
 *   Notes:
 *   1. The candidates after the current one are looked at once round, the current one not
 *      again; one whose template is outside the index or whose flag is not 1 is passed over.
 */
int selectNextFormTemplate(FLD **fields, RuledLinePair *lines, FormTemplateDb *db,
                           const RuledLinePair *pageLines, const CPict *, RubyInfo *modePointer,
                           int32_t threshold, double *score) {
    if (fields == nullptr || lines == nullptr || db == nullptr || score == nullptr)
        return ENG_ERR_PARAM;
    // The list is sorted with the best first, so one comparison is enough to tell that no
    // candidate lies above the threshold.
    if (db->candidates == nullptr || db->candidateCount <= 0 ||
        !(threshold < db->candidates[0].score))
        return ENG_ERR_NO_NEXT_TEMPLATE;
    MatchWork w;
    // The flags are read afresh because setFormTemplateFlag may have changed them since the
    // candidates were matched.
    int status = loadTemplateIndexFlags(&w.index, db, &w.flags, &w.count);
    if (status != ENG_OK) return status;
    if (w.count == 0) return ENG_ERR_NO_FORM_TEMPLATE;

    const int32_t n = db->candidateCount;
    const bool hasCurrent = db->currentCandidate >= 0 && db->currentCandidate < n;
    const int32_t start = hasCurrent ? db->currentCandidate + 1 : 0;
    // With 5 candidates and the current one at 3, start is 4 and 4 steps visit 4, 0, 1 and 2.
    // Without a current one all are visited from 0.
    const int32_t steps = hasCurrent ? n - 1 : n;
    int32_t chosen = -1;
    for (int32_t s = 0; s < steps && chosen < 0; ++s) {
        const int32_t i = (start + s) % n;
        const TemplateScore &c = db->candidates[i];
        // The number is checked against the count before it is used as an index into the flags;
        // the stored list may name a template that the index just read does not have.
        if (c.score < threshold || c.templateNo < 0 || c.templateNo >= w.count) continue;
        if (w.flags[c.templateNo] == 1) chosen = i;
    }
    engineFree(w.flags);
    // Cleared because the destructor of w frees the flags too.
    w.flags = nullptr;
    if (chosen < 0) return ENG_ERR_NO_NEXT_TEMPLATE;

    *score = db->candidates[chosen].score;
    const int32_t t = db->candidates[chosen].templateNo;
    status = loadChosenTemplate(w, fields, lines, db, t, pageLines, modePointer, threshold);
    if (status != ENG_OK) return status;
    // Set only after the load succeeded; after a failure the previous candidate stays current, so
    // the next call starts from the same place.
    db->currentCandidate = chosen;
    db->currentTemplate = t;
    return ENG_OK;
}

}  // namespace eng

/*
 * field_splits.cpp: the lines of text fields marked, and text fields split into paragraphs
 * and titles.
 *
 *   Line marks          markRubyLinesInFlds
 *   Splits              splitFldsAtIndentChanges, splitFldsAtMarkedLines
 *
 * A line's mark (lineByteB) is 0 for a large line, 1 for an ordinary line and 2 for a
 * reading-mark line, the small line printed just above (vertical writing: right of) the line it
 * belongs to. A field is split before a line where the indentation changes (indentSplit) and
 * between large and ordinary lines (titleSplit); a reading-mark line always stays with its line.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "enomen.h"
#include "field_steps.h"
#include "mode_codes.h"
#include "base/boxes_stage.h"

namespace {

using eng::kTableStyle;
using eng::kTextArea;
constexpr uint8_t kLargeLine = 0;
constexpr uint8_t kOrdinaryLine = 1;
constexpr uint8_t kRubyLine = 2;

// Indentation values and split decisions of the indentation split.
constexpr int32_t kBeside = -2;
constexpr int32_t kRubyIndent = -1;
constexpr int32_t kUndecided = -10;
constexpr int32_t kNoSplit = -20;
constexpr int32_t kSplit = -30;

bool isTextFld(const FLD *f) {
    return f->mode.areaType == kTextArea && f->mode.formStyle != kTableStyle;
}

// The lines of a field in list order.
std::vector<LINE_FLD *> linesOf(const FLD *f) {
    std::vector<LINE_FLD *> lines;
    if (f->Lp == nullptr) return lines;
    for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) lines.push_back(l);
    return lines;
}

// The mark of a line of a horizontal field.
uint8_t markOfRow(const LINE_FLD *l, const FLD *f, int32_t lines) {
    const int32_t *b = l->box;
    const int32_t h = b[3] - b[1] + 1;
    if (b[3] - b[1] >= f->lineH * 133 / 100) return kLargeLine;
    if (lines < 2 || h >= f->lineH * LayoutParams[LP_rubyMaxHeightPercent] / 100)
        return kOrdinaryLine;
    if (countRecg(l->Rp) > 40) {
        int64_t area = 0;
        for (const RECG *r = l->Rp->Np; r != l->Rp; r = r->Np) {
            area += int64_t{r->box[2] - r->box[0] + 1} * (r->box[3] - r->box[1] + 1);
        }
        if (area > int64_t{b[2] - b[0] + 1} * h * 35 / 100) return kOrdinaryLine;
    }
    for (const LINE_FLD *m = l->Np; m != f->Lp; m = m->Np) {
        const int32_t *c = m->box;
        if (c[1] - b[3] > 4 * f->rectH) return kOrdinaryLine;
        if (c[0] < b[2] && c[2] > b[0] && c[1] < b[3] + f->lineH / 2 &&
            c[3] - c[1] >= h * 160 / 100) {
            return kRubyLine;
        }
    }
    return kOrdinaryLine;
}

// row 1, 2, 3, ... for every field of the list (col unchanged).
void numberRows(FLD *list) {
    int32_t row = 1;
    for (FLD *f = list->Np; f != list; f = f->Np) f->row = row++;
}

// The indentation values of the lines of f (see the data of splitFldsAtIndentChanges).
void indentationsOf(const FLD *f, const std::vector<LINE_FLD *> &lines, int32_t *v,
                    int32_t *decisions) {
    const bool vertical = f->mode.letterDir != 0;
    const size_t m = lines.size();
    std::fill(v, v + m, kRubyIndent);
    std::fill(decisions, decisions + m, kUndecided);
    for (size_t u = 1; u < m; ++u) {
        const int32_t *U = lines[u]->box;
        for (size_t r = 0; r < m; ++r) {
            if (r == u) continue;
            const int32_t *R = lines[r]->box;
            if (vertical ? R[2] < U[0] : R[1] > U[3]) break;
            const int lo = vertical ? 0 : 1, hi = vertical ? 2 : 3;
            const int64_t ov = int64_t{std::min(U[hi], R[hi])} - std::max(U[lo], R[lo]) + 1;
            const int64_t su = U[hi] - U[lo] + 1, sr = R[hi] - R[lo] + 1;
            const bool after = vertical ? U[1] > R[3] : U[0] > R[2];
            if ((100 * ov > 60 * su && 100 * ov > 60 * sr) || (ov > 0 && after)) {
                v[u] = kBeside;
                decisions[u] = kNoSplit;
                break;
            }
        }
    }
    for (size_t i = 0; i < m; ++i) {
        if (v[i] == kBeside) continue;
        const LINE_FLD *l = lines[i];
        if (l->lineByteB == kRubyLine) {
            v[i] = kRubyIndent;
        } else if (countRecg(l->Rp) == 0) {
            v[i] = 0;
        } else {
            const RECG *first = l->Rp->Np;
            const int32_t off =
                vertical ? first->box[1] - f->Fbox[1] + 1 : first->box[0] - f->Fbox[0] + 1;
            const int32_t pitch = (vertical ? f->rectH : f->rectW) + f->interW;
            const int32_t size = vertical ? f->rectH : f->rectW;
            const auto k =
                pitch != 0 ? static_cast<int32_t>(static_cast<double>(off) / pitch + 0.5) : 0;
            v[i] = k <= 0 || off < size ? 0 : k;
        }
    }
}

// Splits f before each line of splitBefore in turn, the new field becoming the one split next,
// while the field split has more than two lines. The last field made; null on -111.
FLD *splitBeforeLines(FLD *f, const std::vector<LINE_FLD *> &splitBefore, int *status) {
    FLD *current = f;
    for (LINE_FLD *line : splitBefore) {
        if (countLineFld(current->Lp) <= 2) continue;
        FLD *made = nullptr;
        *status = splitFldAtLine(current, line, &made);
        if (*status != ENG_OK) return nullptr;
        current = made;
    }
    return current;
}

// The two int arrays of the indentation split (CALLOC), freed before the split is done.
struct Decisions {
    int32_t *v;
    size_t n;
    explicit Decisions(size_t lines)
        : v(static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(2 * lines), sizeof(int32_t)))),
          n(2 * lines) {}
    Decisions(const Decisions &) = delete;
    Decisions &operator=(const Decisions &) = delete;
    ~Decisions() { release(); }
    void release() {
        FREE(v, n * sizeof(int32_t));
        v = nullptr;
    }
};

// One indentation split of f. The last field made from f; null on -111.
FLD *splitAtIndents(FLD *f, int *status) {
    const std::vector<LINE_FLD *> lines = linesOf(f);
    const size_t m = lines.size();
    // The indentations v and the decisions d, one each per line.
    Decisions arrays(m);
    if (arrays.v == nullptr) {
        *status = ENG_ERR_MEMORY;
        return nullptr;
    }
    int32_t *v = arrays.v;
    int32_t *d = arrays.v + m;
    indentationsOf(f, lines, v, d);
    auto mark = [&](size_t i) { return lines[i]->lineByteB; };
    for (size_t i = 0; i < m; ++i) {
        if (v[i] == kRubyIndent) continue;
        const int32_t g = v[i];
        int32_t a = 0, b = 0;
        for (size_t j = i; j-- > 0;) {
            if (v[j] != kRubyIndent) {
                a = v[j];
                break;
            }
        }
        for (size_t j = i + 1; j < m && i + 1 < m; ++j) {
            if (v[j] != kRubyIndent) {
                b = v[j];
                break;
            }
        }
        d[i] = (a < g && g <= b) || (g > a && g > b && a == b) || g < a ? kSplit : kNoSplit;
        if (d[i] == kSplit && i >= 1 && mark(i - 1) == kRubyLine) {
            d[i - 1] = kSplit;
            d[i] = kNoSplit;
        }
    }
    if (mark(m - 1) != kRubyLine) {
        for (size_t i = 0; i + 1 < m; ++i) {
            if (d[i] == kSplit && d[i + 1] == kSplit) d[i + 1] = kNoSplit;
            if (i >= 1 && mark(i - 1) == kRubyLine && d[i - 1] == kSplit && d[i] == kNoSplit &&
                d[i + 1] == kSplit) {
                d[i + 1] = kNoSplit;
            }
        }
    }
    d[0] = kNoSplit;
    std::vector<LINE_FLD *> splitBefore;
    for (size_t i = 0; i < m; ++i) {
        if (d[i] == kSplit) splitBefore.push_back(lines[i]);
    }
    arrays.release();
    return splitBeforeLines(f, splitBefore, status);
}

// The line before which the title split cuts f, or null.
LINE_FLD *titleSplitLine(const FLD *f) {
    const bool vertical = f->mode.letterDir != 0;
    const std::vector<LINE_FLD *> lines = linesOf(f);
    const int lo = vertical ? 0 : 1, hi = vertical ? 2 : 3;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        LINE_FLD *p = lines[i];
        bool stacked = false;
        for (size_t j = 0; j < lines.size() && !stacked; ++j) {
            stacked = j != i && lines[j]->box[lo] <= p->box[hi] && lines[j]->box[hi] >= p->box[lo];
        }
        if (stacked) continue;
        LINE_FLD *n = lines[i + 1];
        const double sp = p->box[hi] - p->box[lo] + 1;
        const double sn = n->box[hi] - n->box[lo] + 1;
        if (sp == 0 || (0.7 < sp / sn && sp / sn < 1.3)) continue;
        const int d = vertical ? classifyLineFldRuby(p, f) : p->lineByteB;
        const int e = vertical ? classifyLineFldRuby(n, f) : n->lineByteB;
        if ((d == kLargeLine && e != kLargeLine) || (d == kOrdinaryLine && e == kLargeLine))
            return n;
        if (d == kRubyLine && e == kLargeLine && i > 0) return p;
    }
    return nullptr;
}

}  // namespace

/*
 * markRubyLinesInFlds: every line of every text field (areaType 100, not in a table layout)
 * gets its mark.
 * Notes:
 *   1. A line at least 133 % of the field's lineH high is large (0). The only line of a field,
 *      one at least rubyMaxHeightPercent of lineH high, and one of more than 40 characters
 *      covering over 35 % of it are ordinary (1). A lower line with a line at least 1.6 times
 *      its height starting less than half a lineH below its bottom, and overlapping it along
 *      the line, is a reading-mark line (2); the lines more than 4 x rectH below end the search.
 *   2. The columns of a vertical field are marked by classifyLineFldRuby.
 */
void markRubyLinesInFlds(FLD *list) {
    if (list == nullptr) return;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (!isTextFld(f) || f->Lp == nullptr) continue;
        const int32_t lines = countLineFld(f->Lp);
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            l->lineByteB = f->mode.letterDir != 0 ? static_cast<uint8_t>(classifyLineFldRuby(l, f))
                                                  : markOfRow(l, f, lines);
        }
    }
}

/*
 * splitFldsAtIndentChanges
 *   in/out: list, whose text fields with indentSplit (not forceConnect) of more than two lines
 *           are split where the indentation changes; then every field's row is numbered 1, 2, ...
 *   Return: 1; -111 (the splits made stay)
 * Notes:
 *   1. A line's indentation is the offset of its first character from the field's edge in
 *      character pitches (rectW + interW, rounded); less than one character width is 0. A line
 *      beside another (sharing over 60 % of both heights, or standing right of it) gets -2; a
 *      reading-mark line takes no part.
 *   2. A line is split off when its indentation rises to the next line's, stands out above
 *      two equal neighbours, or falls; a reading-mark line right above moves with it. Of two
 *      consecutive splits the second is dropped; never before the first line, and a field of
 *      two lines is not split.
 */
int splitFldsAtIndentChanges(FLD *list) {
    if (list == nullptr) return ENG_OK;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (!isTextFld(f) || f->mode.indentSplit == 0 || f->mode.forceConnect == 1 ||
            countLineFld(f->Lp) <= 2) {
            continue;
        }
        int status = ENG_OK;
        FLD *last = splitAtIndents(f, &status);
        if (status != ENG_OK) return status;
        f = last;
    }
    numberRows(list);
    return ENG_OK;
}

/*
 * splitFldsAtMarkedLines
 *   in/out: list, whose text fields with titleSplit (not forceConnect) are split between large
 *           and ordinary lines; then every field's row is numbered 1, 2, ...
 *   Return: 1; -111 (the splits made stay)
 * Notes:
 *   1. Of two lines one after the other, neither sharing its rows with another line, whose
 *      heights differ by a factor of 0.7 or 1.3 or more: a large line over an ordinary or
 *      reading-mark line, or an ordinary line over a large one, is split between them; a
 *      reading-mark line over a large one goes with it (not when it is the field's first).
 *   2. Vertical fields compare widths, their marks taken afresh by classifyLineFldRuby.
 *   3. After a split the new field is examined again, until no split is found.
 */
int splitFldsAtMarkedLines(FLD *list) {
    if (list == nullptr) return ENG_OK;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (!isTextFld(f) || f->mode.titleSplit == 0 || f->mode.forceConnect == 1) continue;
        while (countLineFld(f->Lp) > 1) {
            LINE_FLD *at = titleSplitLine(f);
            if (at == nullptr) break;
            FLD *made = nullptr;
            const int status = splitFldAtLine(f, at, &made);
            if (status != ENG_OK) return status;
            f = made;
        }
    }
    numberRows(list);
    return ENG_OK;
}

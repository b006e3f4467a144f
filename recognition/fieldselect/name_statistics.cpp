/*
 * name_statistics.cpp: the statistical name selection.
 *
 *   loadNameModel, findNameByStatistics, selectNameChars, gridCellOfChar, nameScoreKana,
 *   nameScoreLatin, findNeighbourChars, verticalOverlapRatio, boxOverlapRatio,
 *   charScriptType, labelClass
 *
 * The card is cut into a 7 x 7 grid; a character's score is a linear model of its first
 * distance, its size relative to the card height and its grid cell, mapped around 500 (lower
 * is more name-like). Name blocks the rules found are checked first; if both still stand the
 * stage has nothing to do. Otherwise the characters of the undecided, title and department
 * blocks are weighed by the model's shares of names per grid cell, size bin, size relative to
 * the company name and pair of neighbouring block classes; the chosen ones are thinned by
 * rows and script, ordered left to right and marked 'B' on the card.
 */
#include "name_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "enomen_kinds.h"
#include "kind_tables.h"
#include "select_alloc.h"
#include "select_context.h"
#include "vkt_data_errors.h"

namespace wqs {

namespace {

constexpr int kMaxSelected = 30;
constexpr int kClassCount = 13;
constexpr int kNoNeighbour = 11;
constexpr int kAll = 12;

/* Label-table positions the stage uses. */
constexpr int kLabelLast = 0;       /* 001 */
constexpr int kLabelFirst = 1;      /* 002 */
constexpr int kLabelCompany = 4;    /* 010 */
constexpr int kLabelTitle = 6;      /* 012 */
constexpr int kLabelDept = 7;       /* 013 */
constexpr int kLabelUndecided = 33; /* 907 */
constexpr int kLabelDrop = 34;      /* 908 */

struct ScoreWeights {
    double w0, w1, w2, mean, scale;
    double grid[7][7];
};

const ScoreWeights kKana = {
    0.0021915638477830973,
    0.004813815839966825,
    0.2580403012839779,
    2.171698713719682,
    0.013286675267628858,
    {{0.0, 0.0, 0.2486012918442994, -0.12734408090986515, 0.0, 0.6835559018224665,
      0.37129059433901246},
     {1.9142736613042686, 2.0486551033548124, 2.012995593178627, 0.050426343147790514,
      -0.27076599170870774, 0.6840344430679394, 1.3741442443915362},
     {1.485159305913766, 0.36768521902548573, -0.11197742427536315, -0.9227723354043548,
      -1.4679650043638848, -0.12435292443182627, 0.9044191634246058},
     {0.7826335087197496, 0.5753489035867528, -1.0289805598349433, -1.3331255997716531,
      -1.2946029048188186, -0.1961093208256882, 0.5151439635350817},
     {0.04772124594277334, -0.6477579786313226, -0.5283049157852798, -1.4810400312812335,
      -1.212835685627358, -1.0129390412991297, 0.26239561330496863},
     {-0.026355053612302656, -0.5211980234671975, -0.465345641886962, -1.396212275027853,
      -1.593189762876203, -1.2735308260635758, -0.9477992423285296},
     {-0.10319741856277385, 1.0249810934213768, -0.30686723230760776, -1.4686388528847785,
      -1.3886107701629535, -0.9816811834410216, -0.7002157508618302}},
};

const ScoreWeights kLatin = {
    0.0006822411291922189,
    0.03570247123928962,
    -1.5683435422157326,
    0.8836084330875771,
    0.010333622127244787,
    {{0.13317035497617694, 0.6657019769562783, 0.9091295113082759, -0.08151447938553041,
      -0.03186965775814889, 0.6001672042698797, 0.4461476239421658},
     {1.4178444879454961, 1.6957747648263621, 1.5376944211832093, 0.24809733884805968,
      0.177762506043198, 1.4742823278815527, 2.166995402160175},
     {1.2264998844445296, 0.4220733005092236, -0.02652529684831617, -0.6882108093491599,
      -1.0795422752230361, 0.2537077914395162, 1.1409862235375223},
     {1.5416839755344767, 1.0429422511595745, -0.49815783129376046, -1.125693369084416,
      -1.1270103349278646, 0.23195698733464565, 1.2080333099310097},
     {1.0874068979920248, 0.27476432854441674, -0.03733468231778975, -1.3245891295901306,
      -1.129551486677812, -0.632307888370172, 0.5135619840348233},
     {0.23751505641417942, -0.27172689728535254, -0.7429402044720269, -1.2839469050509575,
      -1.388675146448174, -1.2326394554102338, -0.871601781267421},
     {0.12883393488023046, 1.3125893266313278, -0.20477835464064273, -2.6808701873570913,
      -2.571873235953579, -1.2941617784001207, -0.39197141593101537}},
};

int score(const ScoreWeights &w, const LAYOUT_CHAR &c, int x, int y) {
    const double f1 = std::trunc(300.0 * c.relSize);
    const double f2 = c.relSize > 0.43 ? 1.0 : 0.0;
    const double sum = c.dist1 * w.w0 + f1 * w.w1 + f2 * w.w2 + w.grid[y][x];
    double s = std::trunc((sum - w.mean) / w.scale + 500.0);
    if (s < 0) s = 0;
    if (s > 1000) s = 1000;
    return static_cast<int>(s);
}

bool isLatin(int type) {
    return type >= 3;
}

int charScore(const LAYOUT_CHAR *chars, int i, int x, int y) {
    return isLatin(chars[i].type) ? nameScoreLatin(chars, i, x, y) : nameScoreKana(chars, i, x, y);
}

/* Ratio entry 0 / entry 12; false when the denominator is 0. */
bool ratio(int32_t part, int32_t all, double *out) {
    if (all == 0) return false;
    *out = static_cast<double>(part) / static_cast<double>(all);
    return true;
}

int sizeBin(const LAYOUT_CHAR &c) {
    return static_cast<int>(std::trunc(100.0 * c.relSize * 3));
}

bool isCandidateLabel(int li) {
    return li == kLabelTitle || li == kLabelDept || li == kLabelUndecided || li == kLabelDrop;
}

bool isHeader(const LAYOUT_REC &r) {
    return r.kind == kRecHeader;
}

/* Characters of a record, as an index range. */
int firstOf(const LAYOUT_REC &r) {
    return r.charCount > 0 ? r.firstChar : 0;
}

/* Whether lines and RECGs of the card hold kind code k (boxes not all zero). */
bool cardHasKind(FLD *head, int k) {
    bool found = false;
    forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        forEachItemRecg(l, [&](RECG *r) {
            if (kindByte(r) == k) found = true;
        });
    });
    return found;
}

bool sameBox(const RECG *r, const LAYOUT_CHAR &c) {
    return r->box[0] == c.left && r->box[1] == c.top && r->box[2] == c.right &&
           r->box[3] == c.bottom;
}

/* Marks the selection (ordered) on the card; returns the number marked. */
int markSelection(FLD *head, SEL_ITEM *items, const LAYOUT_CHAR *chars,
                  const std::vector<int> &sel) {
    size_t next = 0;
    int marked = 0;
    int item = 0;
    if (head == nullptr) return 0;
    for (FLD *f = head->Np; f != nullptr && f != head && next < sel.size(); f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp && next < sel.size(); l = l->Np) {
            if (l->Rrp == nullptr || isZeroBox(l->box)) continue;
            SEL_LINE *line =
                items != nullptr && items[item].line != nullptr ? items[item].line : nullptr;
            ++item;
            int k = 0;
            for (RECG *r = l->Rrp->Np; r != nullptr && r != l->Rrp && next < sel.size();
                 r = r->Np) {
                if (isZeroBox(r->box)) continue;
                SEL_CHAR *sc = line != nullptr && k < line->count ? &line->chars[k] : nullptr;
                ++k;
                if (sameBox(r, chars[sel[next]])) {
                    setKindByte(r, 'B');
                    if (sc != nullptr) sc->kind = 'B';
                    ++next;
                    ++marked;
                } else if (sc != nullptr && (sc->kind == 'A' || sc->kind == 'B')) {
                    setKindByte(r, '7');
                    sc->kind = '7';
                }
            }
        }
    }
    return marked;
}

}  // namespace

int charScriptType(uint16_t code) {
    if (code >= 0x889F || code == 0x8156 || code == 0x8158) return 0;
    if (code >= 0x82A0 && code <= 0x82F1) return 1;
    if ((code >= 0x8341 && code <= 0x8394) || code == 0x815B) return 2;
    if (code >= 0x8260 && code <= 0x8279) return 3;
    if (code >= 0x8281 && code <= 0x829A) return 4;
    if (code >= 0x824F && code <= 0x8258) return 5;
    return 6;
}

int labelClass(int labelIndex) {
    if (labelIndex < 0 || labelIndex >= kKindLabelCount) return 10;
    const char *category = kKindLabels[labelIndex].category;
    for (int c = 0; c <= 10; ++c) {
        if (std::strncmp(category, kCategoryNames[c], 4) == 0) return c;
    }
    return 10;
}

int loadNameModel(const char *path, NameModel *model) {
    if (path == nullptr || path[0] == 0) return -132;
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return -132;
    bool ok = std::fread(model->position, sizeof model->position, 1, f) == 1 &&
              std::fread(model->size, sizeof model->size, 1, f) == 1 &&
              std::fread(model->relative, sizeof model->relative, 1, f) == 1 &&
              std::fread(model->neighbour, sizeof model->neighbour, 1, f) == 1 &&
              std::fread(model->tail, sizeof model->tail, 1, f) == 1;
    std::fclose(f);
    return ok ? 1 : -132;
}

int checkNameModelFile(const char *path) {
    if (path == nullptr || path[0] == 0) return -132;
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return -132;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fclose(f);
    constexpr long kModelBytes = static_cast<long>(sizeof(NameModel));
    if (size != kModelBytes) {
        return vktRefuseDataFile(
            path,
            std::to_string(size) + " bytes, the name model takes " + std::to_string(kModelBytes),
            -132);
    }
    return 1;
}

double verticalOverlapRatio(int top1, int bottom1, int top2, int bottom2) {
    const int overlap = std::min(bottom1, bottom2) - std::max(top1, top2);
    if (overlap < 0) return 0.0;
    const double a = (overlap + 1.0) / (bottom1 - top1 + 1.0);
    const double b = (overlap + 1.0) / (bottom2 - top2 + 1.0);
    return std::max(a, b);
}

double boxOverlapRatio(const int a[4], const int b[4]) {
    const int top = std::max(a[0], b[0]);
    const int bottom = std::min(a[1], b[1]);
    const int left = std::max(a[2], b[2]);
    const int right = std::min(a[3], b[3]);
    if (bottom < top || right < left) return 0.0;
    const double area = (a[1] - a[0] + 1.0) * (a[3] - a[2] + 1.0);
    if (area <= 0) return 0.0;
    return (bottom - top + 1.0) * (right - left + 1.0) / area;
}

void gridCellOfChar(const LAYOUT_CHAR *chars, int index, int width, int height, int *x, int *y) {
    const LAYOUT_CHAR &c = chars[index];
    int gx = ((c.left + c.right) / 2 + width / 14) / (width / 7);
    int gy = ((c.top + c.bottom) / 2 + height / 14) / (height / 7);
    /* The right and bottom edges compute to 7; a box beyond the card is held to the grid. */
    *x = std::clamp(gx, 0, 6);
    *y = std::clamp(gy, 0, 6);
}

int nameScoreKana(const LAYOUT_CHAR *chars, int index, int x, int y) {
    return score(kKana, chars[index], x, y);
}

int nameScoreLatin(const LAYOUT_CHAR *chars, int index, int x, int y) {
    return score(kLatin, chars[index], x, y);
}

void findNeighbourChars(const LAYOUT_REC *records, const LAYOUT_CHAR *chars, int rec, int c,
                        int *beforeRec, int *beforeChar, int *afterRec, int *afterChar) {
    const LAYOUT_CHAR &me = chars[c];
    auto candidates = [&](auto visit) {
        for (int r = 0; r < kStatsRecords; ++r) {
            if (r == rec || !isHeader(records[r])) continue;
            for (int i = firstOf(records[r]); i < firstOf(records[r]) + records[r].charCount; ++i) {
                if (chars[i].klass < 8 && chars[i].klass != me.klass) visit(r, i);
            }
        }
    };
    auto overlap = [&](const LAYOUT_CHAR &a, const LAYOUT_CHAR &b) {
        return verticalOverlapRatio(a.top, a.bottom, b.top, b.bottom);
    };
    int br = -1, bc = -1, ar = -1, ac = -1;
    candidates([&](int r, int i) {
        const LAYOUT_CHAR &o = chars[i];
        if (overlap(me, o) > 0.5 && o.left < me.left && (bc < 0 || o.right >= chars[bc].right)) {
            br = r;
            bc = i;
        }
    });
    if (bc < 0) {
        candidates([&](int r, int i) {
            const LAYOUT_CHAR &o = chars[i];
            if (o.bottom >= me.top) return;
            if (bc < 0) {
                br = r;
                bc = i;
                return;
            }
            const LAYOUT_CHAR &ch = chars[bc];
            const bool over = overlap(o, ch) > 0.5;
            if ((over && o.left >= ch.left) || (!over && o.top >= ch.bottom)) {
                br = r;
                bc = i;
            }
        });
    }
    candidates([&](int r, int i) {
        const LAYOUT_CHAR &o = chars[i];
        if (overlap(me, o) > 0.5 && o.right > me.right && (ac < 0 || o.left <= chars[ac].left)) {
            ar = r;
            ac = i;
        }
    });
    if (ac < 0) {
        candidates([&](int r, int i) {
            const LAYOUT_CHAR &o = chars[i];
            if (o.top <= me.bottom) return;
            if (ac < 0) {
                ar = r;
                ac = i;
                return;
            }
            const LAYOUT_CHAR &ch = chars[ac];
            const bool over = overlap(o, ch) > 0.5;
            if ((over && o.left <= ch.left) || (!over && o.bottom <= ch.top)) {
                ar = r;
                ac = i;
            }
        });
    }
    *beforeRec = br;
    *beforeChar = bc;
    *afterRec = ar;
    *afterChar = ac;
}

namespace {

/* What the first pass over the header blocks learns: the labels present and each class's mean
 * character size. */
struct BlockSizes {
    bool present[kKindLabelCount] = {};
    int meanSize[kClassCount] = {};
};

/* Each header block's label index, its characters' class, size, relative size and script, and
 * the labels present and the mean size per class. */
void measureBlocks(LAYOUT_REC *records, LAYOUT_CHAR *chars, int height, BlockSizes &blocks) {
    int classOf[kKindLabelCount];
    for (int i = 0; i < kKindLabelCount; ++i) classOf[i] = labelClass(i);
    long sizeSum[kClassCount] = {};
    long sizeCount[kClassCount] = {};
    for (int r = 0; r < kStatsRecords; ++r) {
        LAYOUT_REC &rec = records[r];
        if (!isHeader(rec)) continue;
        int li = -1;
        for (int i = 0; i < kKindLabelCount; ++i) {
            if (std::strncmp(rec.label + 1, kKindLabels[i].label, 3) == 0) {
                li = i;
                break;
            }
        }
        rec.labelIndex = li;
        if (li >= 0) blocks.present[li] = true;
        /* A header with no label (the country blocks) counts as class 10 and is never a name
         * or candidate block. */
        const int klass = li >= 0 ? classOf[li] : 10;
        for (int i = firstOf(rec); i < firstOf(rec) + rec.charCount; ++i) {
            LAYOUT_CHAR &c = chars[i];
            c.klass = klass;
            c.size = std::max(c.right - c.left + 1, c.bottom - c.top + 1);
            c.relSize = static_cast<double>(c.size) / height;
            c.type = charScriptType(c.code);
            sizeSum[klass] += c.size;
            ++sizeCount[klass];
        }
    }
    for (int k = 0; k < kClassCount; ++k) {
        if (sizeCount[k] > 0) blocks.meanSize[k] = static_cast<int>(sizeSum[k] / sizeCount[k]);
    }
}

/* Name check: a rule-found name block that does not look like a name becomes undecided. */
void checkRuleNames(LAYOUT_REC *records, const LAYOUT_CHAR *chars, int width, int height,
                    BlockSizes &blocks) {
    for (int r = 0; r < kStatsRecords; ++r) {
        LAYOUT_REC &rec = records[r];
        if (!isHeader(rec) || (rec.labelIndex != kLabelLast && rec.labelIndex != kLabelFirst)) {
            continue;
        }
        bool fail = false;
        bool japanese = false;
        bool latin = false;
        const int from = firstOf(rec);
        const int to = from + rec.charCount;
        for (int i = from; i < to; ++i) {
            int x = 0, y = 0;
            gridCellOfChar(chars, i, width, height, &x, &y);
            if (charScore(chars, i, x, y) > 500) fail = true;
            if (sizeBin(chars[i]) > 42) fail = true;
            (isLatin(chars[i].type) ? latin : japanese) = true;
            for (int j = from; j < to; ++j) {
                if (j != i && verticalOverlapRatio(chars[i].top, chars[i].bottom, chars[j].top,
                                                   chars[j].bottom) <= 0.5) {
                    fail = true;
                }
            }
        }
        if (japanese && latin) fail = true;
        if (fail) {
            blocks.present[rec.labelIndex] = false;
            rec.labelIndex = kLabelUndecided;
        }
    }
}

/* Candidates: the characters of the candidate blocks the model's shares take, at most
 * kMaxSelected, in reading order. */
std::vector<int> gatherCandidates(const LAYOUT_REC *records, const LAYOUT_CHAR *chars,
                                  const NameModel &model, int width, int height,
                                  const BlockSizes &blocks) {
    std::vector<int> sel;
    for (int r = 0; r < kStatsRecords; ++r) {
        const LAYOUT_REC &rec = records[r];
        if (!isHeader(rec) || !isCandidateLabel(rec.labelIndex)) continue;
        if (rec.charCount == 0) break;
        for (int i = rec.firstChar; i < rec.firstChar + rec.charCount; ++i) {
            const LAYOUT_CHAR &c = chars[i];
            int br, bc, ar, ac;
            findNeighbourChars(records, chars, r, i, &br, &bc, &ar, &ac);
            const int a = bc >= 0 ? chars[bc].klass : kNoNeighbour;
            const int b = ac >= 0 ? chars[ac].klass : kNoNeighbour;
            double pN = 0;
            if (!ratio(model.neighbour[a][0][b], model.neighbour[a][kAll][b], &pN)) pN = 0;
            int x = 0, y = 0;
            gridCellOfChar(chars, i, width, height, &x, &y);
            double pPos = 0;
            if (!ratio(model.position[y][x][0], model.position[y][x][kAll], &pPos) || pPos < 0.01) {
                continue;
            }
            const int s = std::min(sizeBin(c), 59);
            double pSize = 0;
            if (s < 0 || !ratio(model.size[s][0], model.size[s][kAll], &pSize) || pSize < 0.01) {
                continue;
            }
            double pRel = 0;
            if (blocks.present[kLabelCompany] && blocks.meanSize[1] > 0) {
                const int rbin = std::min(
                    static_cast<int>(std::trunc(c.size * 10.0 / blocks.meanSize[1] + 0.5)), 29);
                if (!ratio(model.relative[0][1][rbin], model.relative[kAll][1][rbin], &pRel)) {
                    pRel = 0;
                }
            }
            const int sc = charScore(chars, i, x, y);
            bool take = false;
            if (a == kNoNeighbour || b == kNoNeighbour) {
                take = pPos >= 0.1;
            } else if (a == 0 || b == 0) {
                take = (pSize >= 0.1 || pPos >= 0.1) && pRel >= 0.9 && sc <= 500;
            } else if ((pSize < 0.05 && pPos < 0.05) || pN < 0.05 || sc > 500) {
                take = false;
            } else if (pN >= 0.3) {
                take = true;
            } else {
                take = pPos + pSize >= 0.1;
            }
            if (take && static_cast<int>(sel.size()) < kMaxSelected) sel.push_back(i);
        }
    }
    return sel;
}

/* Row check: the selection (not empty) keeps one band of rows. meanSel: the selection's mean
 * size before the check. Returns 1, or -111 when the row counts cannot be allocated. */
int checkRows(const LAYOUT_CHAR *chars, int height, std::vector<int> &sel, int *meanSel) {
    std::vector<uint16_t> rows;
    try {
        rows.assign(static_cast<size_t>(height) + 1, 0);
    } catch (...) {
        return -111;
    }
    long selSizeSum = 0;
    for (int i : sel) {
        const int t = std::max(chars[i].top, 0);
        const int b = std::min(chars[i].bottom, height);
        for (int y = t; y <= b; ++y) ++rows[static_cast<size_t>(y)];
        selSizeSum += chars[i].size;
    }
    *meanSel = static_cast<int>(selSizeSum / static_cast<long>(sel.size()));
    int maxCount = 0;
    int runs = 0;
    int endFirst = -1;
    for (int y = 1; y <= height - 1; ++y) {
        maxCount = std::max<int>(maxCount, rows[static_cast<size_t>(y)]);
        if (rows[static_cast<size_t>(y)] > 0 && rows[static_cast<size_t>(y) - 1] == 0) ++runs;
        if (endFirst < 0 && rows[static_cast<size_t>(y)] == 0 &&
            rows[static_cast<size_t>(y) - 1] > 0) {
            endFirst = y;
        }
    }
    const int E = endFirst < 0 ? height : endFirst;
    if (sel.size() <= 1) return 1;
    int gaps = 0;
    for (size_t k = 0; k + 1 < sel.size(); ++k) {
        if (chars[sel[k]].bottom <= E && std::abs(sel[k + 1] - sel[k]) > 2 && ++gaps == 2) {
            size_t drop = 0;
            while (drop < sel.size() && chars[sel[drop]].bottom <= E) ++drop;
            sel.erase(sel.begin(), sel.begin() + static_cast<long>(drop));
            --runs;
            break;
        }
    }
    gaps = 0;
    for (size_t k = 0; k + 1 < sel.size(); ++k) {
        if (chars[sel[k]].top > E && std::abs(sel[k + 1] - sel[k]) >= 3 && ++gaps == 2) {
            std::erase_if(sel, [&](int i) { return chars[i].top > E; });
            --runs;
            break;
        }
    }
    if (runs > 1) {
        std::erase_if(sel, [&](int i) {
            for (int y = std::max(chars[i].top, 1); y <= std::min(chars[i].bottom, height - 1);
                 ++y) {
                if (rows[static_cast<size_t>(y)] == maxCount) return false;
            }
            return true;
        });
    }
    return 1;
}

/* Extension by the rows of what remains: candidate characters inside the selection's box,
 * on its rows and larger than two thirds of meanSel. */
void extendByRows(const LAYOUT_REC *records, const LAYOUT_CHAR *chars, int meanSel,
                  std::vector<int> &sel) {
    if (sel.empty()) return;
    int boxTop = 1 << 30, boxLeft = 1 << 30;
    int boxBottom = -(1 << 30), boxRight = -(1 << 30);
    for (int i : sel) {
        boxTop = std::min(boxTop, chars[i].top);
        boxBottom = std::max(boxBottom, chars[i].bottom);
        boxLeft = std::min(boxLeft, chars[i].left);
        boxRight = std::max(boxRight, chars[i].right);
    }
    for (int r = 0; r < kStatsRecords; ++r) {
        const LAYOUT_REC &rec = records[r];
        if (!isHeader(rec) || !isCandidateLabel(rec.labelIndex)) continue;
        for (int i = firstOf(rec); i < firstOf(rec) + rec.charCount; ++i) {
            if (static_cast<int>(sel.size()) >= kMaxSelected) break;
            if (std::find(sel.begin(), sel.end(), i) != sel.end()) continue;
            const LAYOUT_CHAR &c = chars[i];
            if (verticalOverlapRatio(boxTop, boxBottom, c.top, c.bottom) > 0.5 &&
                c.size > (2 * meanSel) / 3 && c.left > boxLeft && c.right < boxRight) {
                sel.push_back(i);
            }
        }
    }
}

}  // namespace

int selectNameChars(FLD *head, LAYOUT_REC *records, int width, int height, SEL_ITEM *items) {
    if (width <= 6 || height <= 6) return -132;
    std::vector<NameModel> modelStore(1);
    NameModel &model = modelStore[0];
    if (loadNameModel(context().paths.statistics, &model) != 1) return -132;

    LAYOUT_CHAR *chars = layoutChars();
    BlockSizes blocks;
    measureBlocks(records, chars, height, blocks);
    checkRuleNames(records, chars, width, height, blocks);
    if (blocks.present[kLabelLast] && blocks.present[kLabelFirst]) return 3000;

    std::vector<int> sel = gatherCandidates(records, chars, model, width, height, blocks);
    if (sel.empty()) return 0;
    int meanSel = 0;
    const int rows = checkRows(chars, height, sel, &meanSel);
    if (rows != 1) return rows;
    extendByRows(records, chars, meanSel, sel);

    /* Script check: the minority Latin characters go. */
    int latinCount = 0;
    for (int i : sel) latinCount += isLatin(chars[i].type) ? 1 : 0;
    if (latinCount < static_cast<int>(sel.size()) - latinCount) {
        std::erase_if(sel, [&](int i) { return isLatin(chars[i].type); });
    }
    if (sel.empty()) return 0;
    std::stable_sort(sel.begin(), sel.end(),
                     [&](int a, int b) { return chars[a].left < chars[b].left; });
    return markSelection(head, items, chars, sel);
}

int findNameByStatistics(FLD *head, int mode, int width, int height, SEL_ITEM *items) {
    if (width <= 6 || height <= 6) return -132;
    if (head == nullptr || head->Np == nullptr || head->Np == head) return -132;
    int fields = 0;
    int vertical = 0;
    for (FLD *f = head->Np; f != nullptr && f != head; f = f->Np) {
        ++fields;
        if (f->mode.letterDir == 1) ++vertical;
    }
    if (vertical * 2 > fields) return -132;
    if (mode != 1) return -132;
    if (width < height) return -132;
    if (cardHasKind(head, 'A') && cardHasKind(head, 'B')) return -132;

    std::vector<LAYOUT_REC> records(kStatsRecords);
    const int read = readLayoutTextStats(head, records.data(), mode);
    if (read < 0) {
        freeLayoutRecords(records.data(), kStatsRecords);
        return read;
    }
    const int result = selectNameChars(head, records.data(), width, height, items);
    freeLayoutRecords(records.data(), kStatsRecords);
    return result;
}

}  // namespace wqs

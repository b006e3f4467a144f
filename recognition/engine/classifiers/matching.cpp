/*
 * matching.cpp: the coarse and fine matching of the main classifier.
 *
 *   Box class      eng::classifyBoxSizeForMatch
 *   Coarse match   eng::matchCoarse (tree search, leaf walk, scoring, calibration,
 *                  ambiguity test)
 *   Fine match     eng::matchFine (dictionary-space match and its decision rule)
 *
 * The coarse stage walks the three prototype levels keeping 5, 5 and 6 best prototypes (each
 * level cut after the last distance within 1.5 times its best), gathers the coarse templates
 * of the leaf groups reached and keeps the best one per code. The fine stage runs only on
 * ambiguous boxes, over the fine templates of the codes the coarse stage reached.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bounded_cache.h"
#include "engine_state.h"
#include "enomen_classify.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* Largest fine distance of an empty entry, and the bound from which an entry counts as none. */
constexpr float kFineEmpty = 3.4028233e30f;
constexpr float kFineNone = 3.40282347e20f;

/* The size-class bits a direction argument excludes: 0x40 for horizontal, 0x80 for vertical. */
uint8_t exclusionMask(int16_t direction) {
    return static_cast<uint8_t>(((direction & 1) ? 0x40 : 0) | ((direction & 2) ? 0x80 : 0));
}

bool isBlank(const CandEntry &e) {
    return e.code == CAND_BLANK_CODE && (e.mark & 0x20) == 0;
}

/* Whether a template of this size class and code is skipped for the box. */
struct TemplateFilter {
    int32_t boxClass;
    uint8_t mask;
    bool largeForLine;
    const uint32_t *properties;

    bool skips(uint8_t sizeClass, uint16_t code) const {
        if ((sizeClass & boxClass) == 0) return true;
        if ((sizeClass & mask) == mask) return true;
        return largeForLine && properties != nullptr && (properties[code] & 0x4) != 0;
    }
};

TemplateFilter makeFilter(const CharWork *work, const LINE_FLD *line, int16_t direction) {
    TemplateFilter f{};
    f.boxClass = classifyBoxSizeForMatch(line, work->width, work->height);
    f.mask = exclusionMask(direction);
    f.largeForLine = line != nullptr &&
                     (2 * work->width > line->lineWord[0] || 2 * work->height > line->lineWord[1]);
    f.properties = getCodePropertyTable();
    return f;
}

/* ⌊1.5 x d⌋ in double precision, kept within int32. */
int32_t oneAndHalf(int32_t d) {
    const double v = std::floor(1.5 * static_cast<double>(d));
    return v >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

/* A tree list of n entries: entry 0 at list, a guard before it. */
struct TreeList {
    TreeEntry *e;
    int32_t n;

    void reset() {
        e[-1] = {-1, INT32_MIN};
        for (int32_t i = 0; i <= n; ++i) e[i] = {-1, INT32_MAX};
    }
    /* Enters after the entries with an equal or smaller distance; the last falls out. */
    void insert(int32_t index, int32_t dist) {
        int32_t i = n - 1;
        while (e[i - 1].dist > dist) {
            e[i] = e[i - 1];
            --i;
        }
        e[i] = {index, dist};
    }
    /* The number of entries kept after the cut at 1.5 times the best. */
    int32_t cut() const {
        if (e[0].index < 0) return 0;
        const int32_t limit = oneAndHalf(e[0].dist);
        int32_t k = 0;
        while (k < n && e[k].index >= 0 && e[k].dist <= limit) ++k;
        return k;
    }
};

/* Compares the feature with the children of the listed parents and enters them in next. */
void searchLevel(const uint8_t *feature, const TreeList &parents, int32_t parentCount,
                 LinkRecord *links, int32_t linkCount, LinkRecord **first,
                 const ProtoRecord *children, int32_t childCount, TreeList *next, bool capped) {
    if (links == nullptr || first == nullptr || children == nullptr) return;
    for (int32_t k = 0; k < parentCount; ++k) {
        const uint32_t parent = static_cast<uint32_t>(parents.e[k].index);
        LinkRecord *p = first[parent];
        if (p == nullptr) continue;
        links[linkCount].parent = parent + 1; /* the spare record stops the scan */
        for (; p->parent == parent; ++p) {
            if (p->child >= static_cast<uint32_t>(childCount)) continue;
            int32_t bound = next->e[next->n - 1].dist;
            if (capped) bound = std::min(bound, oneAndHalf(next->e[0].dist));
            const int32_t d =
                coarseDistance(feature, children[p->child].vec, COARSE_FEATURE_SIZE, bound);
            if (d <= bound) next->insert(static_cast<int32_t>(p->child), d);
        }
    }
}

void setFineFlags(uint16_t code) {
    if (dics.codeIndex == nullptr || dics.fineFlags == nullptr) return;
    const CodeIndexEntry &e = dics.codeIndex[code];
    for (int32_t j = e.first; j < e.first + e.count && j < dics.fineCount; ++j)
        dics.fineFlags[j] = 1;
}

float templateNorm(const TemplateRecord *t) {
    if (t->norm != 0) return t->norm;
    return std::sqrt(static_cast<float>(dotBytes(COARSE_FEATURE_SIZE, t->vec, t->vec)));
}

}  // namespace

/*
 * classifyBoxSizeForMatch: the box's size-class mask: 0x1 ordinary, 0x2 small for the line,
 * 0x4 tall and narrow, 0x8 wide and flat.
 */
int32_t classifyBoxSizeForMatch(const LINE_FLD *line, int32_t W, int32_t H) {
    if (line == nullptr) {
        if (W > 6 * H || (W > 4 * H && H <= 5)) return 0x8;
        if (H > 6 * W || (H > 4 * W && W <= 5)) return 0x4;
        if (W > 2 * H) return 0xB;
        if (2 * W < H) return 0x7;
        return 0x3;
    }
    const int32_t Lw = line->lineWord[0], Lh = line->lineWord[1];
    const bool small = 2 * H < Lh || 2 * W < Lw;
    if (2 * W < H) {
        if (4 * W < Lw) return 2 * H < Lh ? 0x7 : 0x6;
        return small ? 0x7 : 0x5;
    }
    if (W > 2 * H) {
        if (4 * H < Lh) return 2 * W < Lw ? 0xB : 0xA;
        return small ? 0xB : 0x9;
    }
    return small ? 0x3 : 0x1;
}

/*
 * matchCoarse
 *   in/out: work (candidate count written), list (entry 0 of the candidate list, reset)
 *   Return: 100 ambiguous; 0 clear; 1 the best candidate is a blank
 */
int matchCoarse(CharWork *work, CandEntry *list, const LINE_FLD *line, int16_t direction) {
    list[-1].dist = INT32_MIN;
    const TemplateFilter filter = makeFilter(work, line, direction);
    const uint8_t *feature = work->coarseFeature;
    const uint8_t *kinds = getCharKindTable();
    auto allowed = [&](uint16_t code) { return kinds == nullptr || kinds[code] != 0; };

    TreeList red{dics.treeLists[0] + 1, 5}, yellow{dics.treeLists[1] + 1, 5},
        green{dics.treeLists[2] + 1, 6};
    red.reset();
    yellow.reset();
    green.reset();
    for (int32_t i = 0; i < dics.redCount; ++i) {
        const int32_t bound = red.e[red.n - 1].dist;
        const int32_t d = coarseDistance(feature, dics.red[i].vec, COARSE_FEATURE_SIZE, bound);
        if (d <= bound) red.insert(i, d);
    }
    const int32_t redKept = red.cut();
    searchLevel(feature, red, redKept, dics.redLinks, dics.redLinkCount, dics.redFirst, dics.yellow,
                dics.yellowCount, &yellow, false);
    const int32_t yellowKept = yellow.cut();
    searchLevel(feature, yellow, yellowKept, dics.yellowLinks, dics.yellowLinkCount,
                dics.yellowFirst, dics.green, dics.greenCount, &green, true);
    const int32_t greenKept = green.cut();

    /* Leaves. */
    if (dics.fineFlags != nullptr) std::memset(dics.fineFlags, 0, dics.fineCount);
    if (dics.learnedPresent && dics.learnedHit != nullptr) {
        std::memset(dics.learnedHit, 0, dics.learnedCount);
    }
    bool learnedHit = false;
    int32_t listed = 0;
    const LeafRecord *leafEnd = dics.leaves + dics.leafCount;
    for (int32_t k = 0; k < greenKept && dics.firstLeaf != nullptr; ++k) {
        const uint32_t group = dics.green[green.e[k].index].group;
        if (group > static_cast<uint32_t>(dics.greenCount)) continue;
        for (const LeafRecord *leaf = dics.firstLeaf[group];
             leaf != nullptr && leaf < leafEnd && leaf->group == group; ++leaf) {
            const uint32_t kind = static_cast<uint16_t>(leaf->kind);
            if ((kind & kLearnedLeaf) == 0) {
                if (leaf->templ >= static_cast<uint32_t>(dics.blueCount)) continue;
                TemplateRecord *t = &dics.blue[leaf->templ];
                if (dics.visited[leaf->templ] || !allowed(t->code)) continue;
                dics.candidates[listed++] = t;
                dics.visited[leaf->templ] = 1;
                if (classifier.recgLevel > 1) setFineFlags(t->code);
            } else if ((kind & (kLearnedUnused | kLearnedDeleted)) == 0 &&
                       leaf->templ < static_cast<uint32_t>(dics.learnedCount)) {
                const TemplateRecord &t = dics.learned[leaf->templ];
                if ((t.flags & (kLearnedUnused | kLearnedDeleted)) != 0) continue;
                dics.learnedHit[leaf->templ] = 1;
                learnedHit = true;
                if (allowed(t.code) && classifier.recgLevel > 1) setFineFlags(t.code);
            }
        }
    }
    if (dics.candidates != nullptr) dics.candidates[listed] = nullptr;

    /* Scoring. */
    int32_t bound = INT32_MAX;
    for (int32_t i = 0; i < listed; ++i) {
        const TemplateRecord *t = dics.candidates[i];
        if (filter.skips(t->sizeClass, t->code)) continue;
        const int32_t d = coarseDistance(feature, t->vec, COARSE_FEATURE_SIZE, bound);
        if (d <= bound) bound = insertBestTemplate(list, d, t);
    }
    for (int32_t i = 0; i < listed; ++i) {
        dics.visited[dics.candidates[i] - dics.blue] = 0;
    }
    if (learnedHit) {
        for (int32_t i = 0; i < dics.learnedCount; ++i) {
            const TemplateRecord *t = &dics.learned[i];
            if (!dics.learnedHit[i] || !allowed(t->code)) continue;
            const int32_t d = coarseDistance(feature, t->vec, COARSE_FEATURE_SIZE, bound);
            if (d <= bound) bound = insertBestTemplate(list, d, t);
        }
    }

    /* Calibration and count. */
    const CandEntry &e0 = list[0];
    if (e0.templ != nullptr) {
        const float n = templateNorm(static_cast<const TemplateRecord *>(e0.templ));
        for (int32_t i = 0; i < CAND_LIST_SIZE; ++i) {
            const float d = static_cast<float>(list[i].dist);
            list[i].calDist = d / 1000.0f + d / n;
        }
        int16_t count = 0;
        while (count < CAND_LIST_SIZE && !isBlank(list[count])) ++count;
        if (count == 0) {
            list[0].calDist = 1500;
            count = 1;
        }
        work->candCount = count;
    } else {
        for (int32_t i = 0; i < CAND_LIST_SIZE; ++i) list[i].calDist = 1500;
        work->candCount = CAND_LIST_SIZE;
    }
    if (isBlank(e0)) return 1;

    const AmbiguityValues &a = dics.amb;
    const float d = static_cast<float>(
        0.7 * (static_cast<double>(list[1].dist) - static_cast<double>(list[0].dist)));
    float t;
    if (d < a.T1) {
        t = a.k1 * d + a.c1;
    } else if (d <= a.T2) {
        t = a.k3 * d + a.c3;
    } else {
        t = a.k2 * d + a.c2;
    }
    return static_cast<float>(list[0].dist) > t ? 100 : 0;
}

namespace {

/* The fine list of a box before the decision rule: the entries sorted by fine distance and
 * calibrated, how many hold a template, and whether any template came within the bound. */
struct FineList {
    CandEntry entries[CAND_LIST_SIZE];
    int16_t count;
    bool found;
};

/* The fine lists of the boxes matched lately, keyed by everything a list is computed from: the
 * dictionary (its templates, dimension and calibration), the box's dictionary-space vector and
 * the templates compared, in order. A box is matched again with the same candidates when a
 * line is read again (other character kinds, merged or re-split boxes, field re-reading); the
 * fine distances are the largest cost of a card, and a list found here is the one computing
 * it would give. Bounded like the box features' cache; emptied with the dictionaries. */
using FineListCache = BoundedCache<FineList, 1024, size_t{2} << 20>;

/* The key of the vector's fine list against the templates compared. */
void makeFineListKey(const float *vector, const std::vector<int32_t> &compared, std::string &key) {
    key.clear();
    auto add = [&key](const void *p, size_t n) { key.append(static_cast<const char *>(p), n); };
    const void *fine = dics.fine;
    add(&fine, sizeof fine);
    add(&dics.fineCount, sizeof dics.fineCount);
    add(&dics.D, sizeof dics.D);
    const float calibration[4] = {dics.A, dics.B, dics.G1, dics.G2};
    add(calibration, sizeof calibration);
    add(vector, sizeof(float) * static_cast<size_t>(std::max<int16_t>(dics.D, 0)));
    add(compared.data(), sizeof(int32_t) * compared.size());
}

FineListCache &fineLists() {
    static FineListCache cache;
    return cache;
}

/* The fine templates the box is compared with: flagged by the coarse stage and not skipped by
 * the filter, in file order. */
void collectFineTemplates(const TemplateFilter &filter, std::vector<int32_t> &out) {
    out.clear();
    const uint8_t *flags = dics.fineFlags;
    for (int32_t j = 0; j < dics.fineCount && flags != nullptr; ++j) {
        // Most templates are not flagged: eight flags at a time are skipped while all are 0.
        uint64_t eight = 0;
        if (j + 8 <= dics.fineCount) std::memcpy(&eight, flags + j, sizeof eight);
        if (j + 8 <= dics.fineCount && eight == 0) {
            j += 7;
            continue;
        }
        if (!flags[j]) continue;
        const FineTemplate &t = dics.fine[j];
        if (filter.skips(t.sizeClass, t.code)) continue;
        out.push_back(j);
    }
}

/* The fine list of the vector against the templates compared (collectFineTemplates). */
void computeFineList(const float *vector, const std::vector<int32_t> &compared, FineList &out) {
    CandEntry store[CAND_LIST_SIZE + 2];
    CandEntry *local = store + 1;
    local[-1] = CandEntry{};
    local[-1].fineDist = -INFINITY;
    for (int32_t i = 0; i <= CAND_LIST_SIZE; ++i) {
        local[i] = CandEntry{};
        local[i].code = CAND_BLANK_CODE;
        local[i].fineDist = kFineEmpty;
        local[i].calDist = 32767;
    }
    float bound = kFineEmpty;
    bool passed = false;
    auto take = [&](const FineTemplate &t, float d) {
        if (d > bound) return;
        int32_t i = 0;
        while (i < CAND_LIST_SIZE && local[i].code != t.code) ++i;
        if (i < CAND_LIST_SIZE && local[i].fineDist <= d) {
            passed = true;
            return;
        }
        if (i == CAND_LIST_SIZE) i = CAND_LIST_SIZE - 1;
        while (local[i - 1].fineDist > d) {
            local[i] = local[i - 1];
            --i;
        }
        local[i].code = t.code;
        local[i].flags = t.flags;
        local[i].mark = t.mark;
        local[i].templ = &t;
        local[i].fineDist = d;
        passed = true;
        bound = local[CAND_LIST_SIZE - 1].fineDist;
    };
    // The templates go through the distance eight at a time, side by side.
    const FineTemplate *batch[8];
    const float *vecs[8];
    int32_t pending = 0;
    auto flush = [&] {
        // take refuses every distance above the bound, so one pass under the bound at the
        // start of the batch takes what one template at a time would (takeUnderOneBound).
        takeUnderOneBound(
            vecs, pending, bound,
            [&](const float *const *b, int32_t lanes, float first, float *distances) {
                fineDistances(vector, b, lanes, dics.D, first, distances);
            },
            [&](int32_t l, float d) { take(*batch[l], d); });
        pending = 0;
    };
    for (const int32_t j : compared) {
        const FineTemplate &t = dics.fine[j];
        batch[pending] = &t;
        vecs[pending] = t.vec;
        // The distance is bound by fetching the templates' first values from memory: start
        // their fetch while the rest of the batch is gathered.
        __builtin_prefetch(t.vec);
        __builtin_prefetch(t.vec + 16);
        __builtin_prefetch(t.vec + 32);
        if (++pending == 8) flush();
    }
    if (pending > 0) flush();
    sortRecords(local, CAND_LIST_SIZE, sizeof(CandEntry), compareEntryFineDist);
    out.found = local[0].templ != nullptr && passed;
    out.count = 0;
    if (out.found) {
        for (int32_t i = 0; i < CAND_LIST_SIZE; ++i) {
            if (local[i].fineDist >= kFineNone) {
                for (int32_t k = i; k < CAND_LIST_SIZE; ++k) {
                    local[k].code = CAND_BLANK_CODE;
                    local[k].fineDist = 2147483648.0f;
                    local[k].calDist = 32767;
                }
                break;
            }
            double s = (local[i].fineDist - dics.A) / dics.B * 0.9 * dics.G2 + dics.G1;
            local[i].calDist = static_cast<float>(std::clamp(s, 1.0, 32767.0));
            ++out.count;
        }
    }
    std::copy(local, local + CAND_LIST_SIZE, out.entries);
}

}  // namespace

void clearFineLists() {
    fineLists().clear();
}

/*
 * matchFine
 *   in/out: list, replaced by the fine result when the decision rule prefers it
 *   Return: 1 when the best calibrated distance is at most 960, else 2
 */
int matchFine(CharWork *work, CandEntry *list, const LINE_FLD *line, int16_t direction) {
    static std::vector<int32_t> compared;
    collectFineTemplates(makeFilter(work, line, direction), compared);
    FineListCache &cache = fineLists();
    makeFineListKey(work->dictVector, compared, cache.key());
    const FineList *fine = cache.find();
    if (fine == nullptr) {
        FineList &computed = cache.insert();
        computeFineList(work->dictVector, compared, computed);
        fine = &computed;
    }
    if (!fine->found) return 2;
    const CandEntry *local = fine->entries;
    const int16_t fineCount = fine->count;

    const float a0 = list[0].calDist, a1 = list[1].calDist;
    const float f0 = local[0].calDist, f1 = local[1].calDist;
    const float coarseGap = (a1 - a0) / a0;
    const float fineGap = (f1 - f0) / f0;
    const bool useFine = a0 > 960 || a0 > static_cast<int16_t>(static_cast<int32_t>(f0)) ||
                         fineGap > coarseGap || (2.3 * fineGap > coarseGap && a0 > 300);
    if (useFine) {
        for (int32_t i = 0; i < CAND_LIST_SIZE; ++i) {
            list[i].code = local[i].code;
            list[i].flags = local[i].flags;
            list[i].mark = local[i].mark;
            list[i].templ = local[i].templ;
            list[i].calDist = local[i].calDist;
        }
        work->candCount = fineCount;
    }
    return list[0].calDist <= 960 ? 1 : 2;
}

}  // namespace eng

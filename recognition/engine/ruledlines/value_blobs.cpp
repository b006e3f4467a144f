/*
 * value_blobs.cpp: runs of equal value linked into blobs, the blobs measured and classified,
 * and the card and band search that tells how a card lies.
 *
 *   Runs        eng::buildValueRuns, eng::freeValueRuns, eng::appendValueRun,
 *               eng::freeValueRunList, eng::freeValueRunLinks, eng::releaseValueRuns
 *   Blobs       eng::floodValueBlob, eng::addRunToBlobStats, eng::computeBlobShape
 *   Classes     eng::classifyValueBlob, eng::classifyValueBlobs, eng::visitBlobRows
 *   Card search eng::findBandBlob, eng::findCardOrientationByBlobs, eng::densestRowOfBlob
 */
#include "enomen.h"
#include "value_blobs.h"

#include <algorithm>
#include <cstdlib>

#include "color_cluster.h"
#include "vktalloc9.h"

namespace eng {

namespace {

// Most runs one wave of floodValueBlob can hold; two arrays of this many pointers sit on its
// stack, so raising the limit raises stack use by twice as many pointers.
constexpr int32_t kWaveLimit = 3000;

/* Millimetres in whole pixels at resolution R, truncated. */
int32_t mm1(int16_t R) { return static_cast<int32_t>(R * 0.0393701); }
// At resolution 300 the helpers from 1 to 80 mm give 11, 59, 82, 188, 566, 649 and 944 pixels.
// Each truncates by itself, so mm5 (59) is not 5 * mm1 (55), and the searches below use both
// forms.
int32_t mm5(int16_t R) { return static_cast<int32_t>(R * 0.19685); }
int32_t mm7(int16_t R) { return static_cast<int32_t>(R * 0.2755907); }
int32_t mm16(int16_t R) { return static_cast<int32_t>(R * 0.6299216); }
int32_t mm48(int16_t R) { return static_cast<int32_t>(R * 1.8897648); }
int32_t mm55(int16_t R) { return static_cast<int32_t>(R * 2.1653555); }
int32_t mm80(int16_t R) { return static_cast<int32_t>(R * 3.149608); }

// The context holds the table as an untyped pointer; null means that no runs are built, which
// callers test before they index it.
VALUE_ROW *rows() { return static_cast<VALUE_ROW *>(colorContext.blobRows); }

/* The first run of a row list, null when the list is empty. */
VALUE_RUN *firstRun(VALUE_RUN *head) {
    // A row list is a ring closed by a head cell that is no run itself, so a head pointing at
    // itself means no runs.
    return head == nullptr || head->next == head ? nullptr : head->next;
}

/* Calls visit(run) for every run of rows first..last of the table (clipped to it). */
template <class Visit>
void forRuns(int32_t first, int32_t last, Visit visit) {
    VALUE_ROW *table = rows();
    if (table == nullptr) return;
    first = std::max(first, 0);
    last = std::min(last, colorContext.blobRowCount - 1);
    for (int32_t y = first; y <= last; ++y) {
        VALUE_RUN *head = table[y].runs;
        if (head == nullptr) continue;
        // visit may change a run's label or columns but must not unlink or free it, because the
        // step to the next run reads run->next afterwards.
        for (VALUE_RUN *run = head->next; run != head; run = run->next) visit(run);
    }
}

// The list owns the link cell but not the run it names. Cells go in at the head, so a run's links
// stand in reverse order of discovery.
bool pushLink(ValueRunLink **list, VALUE_RUN *run) {
    auto *cell = static_cast<ValueRunLink *>(CALLOC(1, sizeof(ValueRunLink)));
    if (cell == nullptr) return false;
    cell->run = run;
    cell->next = *list;
    *list = cell;
    return true;
}

void freeLinks(ValueRunLink **list) {
    for (ValueRunLink *cell = *list; cell != nullptr;) {
        ValueRunLink *next = cell->next;
        FREE(cell, sizeof(ValueRunLink));
        cell = next;
    }
    *list = nullptr;
}

// The member cells go with their record; the runs they name belong to the row lists and are left
// alone.
void freeGroupList(BLOB_STATS **list) {
    for (BLOB_STATS *stats = *list; stats != nullptr;) {
        BLOB_STATS *next = stats->next;
        freeBlobMembers(stats);
        FREE(stats, sizeof(BLOB_STATS));
        stats = next;
    }
    *list = nullptr;
}

// Rows can be freed in any order although links cross between them, because freeing a link never
// looks at the run it names. The row count is needed for the table's size and is cleared last.
void releaseTable() {
    VALUE_ROW *table = rows();
    if (table == nullptr) return;
    for (int32_t y = 0; y < colorContext.blobRowCount; ++y) {
        freeValueRunList(&table[y].runs);
        freeGroupList(&table[y].groups);
    }
    FREE(table, sizeof(VALUE_ROW) * static_cast<unsigned long>(colorContext.blobRowCount));
    colorContext.blobRows = nullptr;
    colorContext.blobRowCount = 0;
}

// With the size back at 0, the bounds test of mode 11 in addRunToBlobStats lets no write through
// to the missing array.
void releaseHistogram() {
    if (colorContext.blobRunHistogram != nullptr) {
        FREE(colorContext.blobRunHistogram,
             sizeof(int32_t) * static_cast<unsigned long>(colorContext.blobHistogramSize));
    }
    colorContext.blobRunHistogram = nullptr;
    colorContext.blobHistogramSize = 0;
}

// Box limits are inclusive, so columns 10 to 10 are one pixel wide. The band and card searches
// compare plain differences instead, which are one smaller.
int32_t blobWidth(const BLOB_STATS *s) { return s->x1max - s->x0min + 1; }
int32_t blobHeight(const BLOB_STATS *s) { return s->y1max - s->y0min + 1; }

/* The blob of seed measured afresh (mode 0); its runs take a new label. */
void measureBlob(VALUE_RUN *seed, BLOB_STATS *stats) {
    // The record must be initialised before its first use here, since its members pointer is freed
    // before the reset. Mode 0 allocates nothing, so there is no status to check.
    freeBlobMembers(stats);
    initBlobStats(stats);
    floodValueBlob(seed, stats, 0);
}

/* The measured blob flooded again from its last run with mode 10, its members collected into
 * a record measured afresh (the box comes out the same).  Return: 1; -111 */
int collectMembers(BLOB_STATS *stats) {
    // The seed has to be saved before the reset clears lastRun. The reset also drops the members
    // pointer without freeing it, so this must follow a measurement that collected none, as
    // measureBlob does.
    VALUE_RUN *seed = stats->lastRun;
    initBlobStats(stats);
    int status = 1;
    floodValueBlob(seed, stats, 10, &status);
    if (status != 1) freeBlobMembers(stats);
    return status;
}

}  // namespace

void initBlobStats(BLOB_STATS *stats) {
    *stats = BLOB_STATS{};
    // The minima start far above expected coordinates so that the first run replaces them; the
    // maxima can start at 0 because buildValueRuns refuses negative coordinates.
    stats->x0min = 10000000;
    stats->y0min = 10000000;
}

VALUE_ROW *valueRowTable() { return rows(); }
int32_t valueRowCount() { return colorContext.blobRowCount; }

// The head cell is made with the first run, so a row that never got one keeps a null list. If the
// run's own allocation fails, the head stays in the list and goes with it in freeValueRunList.
VALUE_RUN *appendValueRun(VALUE_RUN **list) {
    if (*list == nullptr) {
        auto *head = static_cast<VALUE_RUN *>(CALLOC(1, sizeof(VALUE_RUN)));
        if (head == nullptr) return nullptr;
        // The excluded label keeps the head from being taken for a run that starts or joins a
        // blob.
        head->label = kRunExcluded;
        head->prev = head->next = head;
        *list = head;
    }
    auto *run = static_cast<VALUE_RUN *>(CALLOC(1, sizeof(VALUE_RUN)));
    if (run == nullptr) return nullptr;
    VALUE_RUN *head = *list;
    // Linking before the head puts the run at the end, which keeps a row in column order. The old
    // last run must be reached through head->prev before that pointer is overwritten.
    run->prev = head->prev;
    run->next = head;
    head->prev->next = run;
    head->prev = run;
    return run;
}

// Frees this run's own cells only. Runs of the neighbouring rows keep their cells naming it, so
// those links must not be followed once the run is gone.
void freeValueRunLinks(VALUE_RUN *run) {
    if (run == nullptr) return;
    freeLinks(&run->up);
    freeLinks(&run->down);
}

void freeValueRunList(VALUE_RUN **list) {
    VALUE_RUN *head = *list;
    if (head == nullptr) return;
    for (VALUE_RUN *run = head->next; run != head;) {
        VALUE_RUN *next = run->next;
        freeValueRunLinks(run);
        FREE(run, sizeof(VALUE_RUN));
        run = next;
    }
    FREE(head, sizeof(VALUE_RUN));
    *list = nullptr;
}

int freeBlobMembers(BLOB_STATS *stats) {
    for (BlobMember *cell = stats->members; cell != nullptr;) {
        BlobMember *next = cell->next;
        FREE(cell, sizeof(BlobMember));
        cell = next;
    }
    stats->members = nullptr;
    return 1;
}

void releaseValueRuns() {
    releaseTable();
    releaseHistogram();
}

/*
 * buildValueRuns
 * Notes:
 *   1. Each new run [f, j] walks the runs of the row above from where the previous run's walk
 *      stopped, linking every run of equal value it meets; the walk stops at (and meets) the
 *      first run whose last column is beyond j, which stays the start for the next run. A run
 *      above beginning at j + 1 is therefore linked when its value is equal, one ending at
 *      f - 1 is not.
 */
int buildValueRuns(const CPict *image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The rectangle is inclusive at both ends and must lie inside an 8-bit image; a refused call
    // leaves an existing table untouched.
    if (image == nullptr || image->data == nullptr || image->depth != 8) return ENG_ERR_PARAM;
    if (x0 < 0 || y0 < 0 || x0 > x1 || y0 > y1 || x1 >= image->width || y1 >= image->height)
        return ENG_ERR_PARAM;
    // The old table must go before the context is given the new pointer and row count, because its
    // release relies on both.
    releaseTable();
    // The table is indexed by image row, not by row within the rectangle: rows 100 to 199 give 200
    // entries, of which the first 100 stay empty.
    const int32_t count = y1 + 1;
    auto *table = static_cast<VALUE_ROW *>(CALLOC(static_cast<unsigned long>(count),
                                                  sizeof(VALUE_ROW)));
    if (table == nullptr) return ENG_ERR_MEMORY;
    // Handing the table over before it is filled lets releaseTable clean up a half-built one on
    // each failure below.
    colorContext.blobRows = table;
    colorContext.blobRowCount = count;
    colorContext.releaseBlobRows = releaseValueRuns;
    colorContext.blobLabelCounter = kFirstBlobLabel;
    for (int32_t y = y0; y <= y1; ++y) {
        const unsigned char *pixels = image->data + static_cast<size_t>(y) * image->cje;
        VALUE_RUN *aboveHead = y > y0 ? table[y - 1].runs : nullptr;
        VALUE_RUN *walk = firstRun(aboveHead);
        for (int32_t f = x0; f <= x1;) {
            const uint8_t value = pixels[f];
            int32_t j = f;
            while (j < x1 && pixels[j + 1] == value) ++j;
            VALUE_RUN *run = appendValueRun(&table[y].runs);
            if (run == nullptr) {
                releaseTable();
                return ENG_ERR_MEMORY;
            }
            run->x0 = f;
            run->x1 = j;
            run->y0 = run->y1 = y;
            run->value = value;
            // Example: above lie [0,4], [5,9], [10,20], and the new runs are [0,2], [3,9],
            // [10,20]. The first meets [0,4] and stops there, as 4 > 2. The second meets [0,4]
            // again, then [5,9], then [10,20], where 20 > 9 stops it. The third starts at [10,20]
            // and reaches the head. The walk never moves back, so a row costs about the sum of
            // both run counts.
            while (walk != nullptr && walk != aboveHead) {
                // Both directions are stored so that a flood started anywhere in a blob can climb
                // as well as descend.
                if (walk->value == value &&
                    (!pushLink(&run->up, walk) || !pushLink(&walk->down, run))) {
                    releaseTable();
                    return ENG_ERR_MEMORY;
                }
                if (walk->x1 > j) break;
                walk = walk->next;
            }
            f = j + 1;
        }
    }
    return 1;
}

// The rectangle is ignored: the whole table goes, with its blob records.
int freeValueRuns(int32_t, int32_t, int32_t, int32_t) {
    releaseTable();
    return 1;
}

// The steps combine by mode: 0 measures, 10 measures and collects members, 1 to 4 write the class,
// 2 also collects members, 11 counts run lengths. Only -111 means failure; mode 11 returns 0 after
// doing its work.
int addRunToBlobStats(VALUE_RUN *run, BLOB_STATS *stats, int16_t mode) {
    const int32_t len = run->x1 - run->x0 + 1;
    if (mode == 2 || mode == 10) {
        auto *cell = static_cast<BlobMember *>(CALLOC(1, sizeof(BlobMember)));
        if (cell == nullptr) return ENG_ERR_MEMORY;
        cell->run = run;
        cell->next = stats->members;
        stats->members = cell;
    }
    if (mode == 0 || mode == 10) {
        stats->x0min = std::min(stats->x0min, run->x0);
        stats->y0min = std::min(stats->y0min, run->y0);
        stats->x1max = std::max(stats->x1max, run->x1);
        stats->y1max = std::max(stats->y1max, run->y1);
        stats->lastRun = run;
        stats->value = run->value;
        // A run is one row high, so its length is its pixel count.
        stats->area += len;
        stats->runs += 1;
        stats->longest = std::max(stats->longest, len);
        return 1;
    }
    if (mode >= 1 && mode <= 4) {
        run->blobClass = static_cast<int8_t>(mode);
        return 1;
    }
    if (mode == 11) {
        // The box must be final before mode 11 runs: in a blob 200 pixels wide, runs shorter than
        // 10 count as short.
        if (blobWidth(stats) * 0.05 > len) stats->shortRuns += 1;
        if (len - 1 < colorContext.blobHistogramSize) colorContext.blobRunHistogram[len - 1] += 1;
    }
    return 0;
}

/*
 * floodValueBlob
 * Notes:
 *   1. Queued runs carry the label 1; when the next wave is full the runs queued for it get
 *      their old label back, so the part of the blob not reached keeps it.
 */
VALUE_RUN *floodValueBlob(VALUE_RUN *seed, BLOB_STATS *stats, int16_t mode, int *status) {
    // Spreads from the seed in waves over linked runs that share the seed's old label, passing
    // each to addRunToBlobStats. Returns null when the blob was covered, or the run at which a
    // full wave stopped it. Null also comes back on failure, so a caller using a mode that
    // allocates (2 or 10) needs status to tell them apart.
    if (status != nullptr) *status = 1;
    if (seed == nullptr || seed->label == kRunExcluded) return nullptr;
    /* Blob labels start at 2: 0 (unvisited) and 1 (queued) must never be given out. */
    colorContext.blobLabelCounter = std::max(colorContext.blobLabelCounter, kFirstBlobLabel);
    const int32_t old = seed->label;
    // The new label must differ from the old one, or finished runs would still look unvisited and
    // be queued without end. With old label 2 and counter 2, the flood uses 3.
    if (old == colorContext.blobLabelCounter) colorContext.blobLabelCounter += 1;
    const int32_t label = colorContext.blobLabelCounter;
    VALUE_RUN *waves[2][kWaveLimit];
    int32_t sizes[2] = {1, 0};
    int current = 0;
    waves[0][0] = seed;
    // Marking a run when it is queued, not when it is handled, keeps a run reached through several
    // links from entering twice.
    seed->label = kRunQueued;
    VALUE_RUN *stopped = nullptr;
    bool failed = false;
    while (sizes[current] > 0 && stopped == nullptr && !failed) {
        const int next = 1 - current;
        sizes[next] = 0;
        for (int32_t k = 0; k < sizes[current] && stopped == nullptr; ++k) {
            VALUE_RUN *run = waves[current][k];
            run->label = label;
            if (addRunToBlobStats(run, stats, mode) == -111) {
                failed = true;
                break;
            }
            for (ValueRunLink *list : {run->up, run->down}) {
                for (ValueRunLink *cell = list; cell != nullptr; cell = cell->next) {
                    VALUE_RUN *near = cell->run;
                    // Excluded runs and runs of earlier blobs fail this test, so excluding runs
                    // beforehand cuts a blob apart at those places.
                    if (near->label != old) continue;
                    if (sizes[next] == kWaveLimit) {
                        stopped = near;
                        break;
                    }
                    near->label = kRunQueued;
                    waves[next][sizes[next]++] = near;
                }
                if (stopped != nullptr) break;
            }
        }
        if (stopped != nullptr || failed) {
            /* Runs of this wave not yet labelled and those queued for the next go back. */
            for (int w = 0; w < 2; ++w) {
                for (int32_t k = 0; k < sizes[w]; ++k) {
                    // Runs already handled carry the new label and keep it; only those still
                    // queued are put back.
                    if (waves[w][k]->label == kRunQueued) waves[w][k]->label = old;
                }
            }
        }
        current = next;
    }
    // The counter moves past the label just used, so straight after a flood that label is the
    // counter minus 1. findCardOrientationByBlobs relies on this.
    colorContext.blobLabelCounter += 1;
    if (failed) {
        if (status != nullptr) *status = -111;
        return nullptr;
    }
    return stopped;
}

// Kind 10 needs a measured record only. Kind 11 also needs the density from kind 10 and the
// histogram that classifyValueBlobs allocates.
int computeBlobShape(BLOB_STATS *stats, int16_t kind) {
    const int32_t width = blobWidth(stats), height = blobHeight(stats);
    if (kind == 10) {
        // A 20 by 10 box with 150 pixels in 20 runs gets density 0.75, aspect 2 and 2 runs per
        // row.
        stats->density = static_cast<float>(static_cast<double>(stats->area) /
                                            (static_cast<double>(width) * height));
        stats->aspect = static_cast<float>(static_cast<double>(width) / height);
        stats->runsPerRow = static_cast<float>(static_cast<double>(stats->runs) / height);
        return 1;
    }
    if (kind == 11) {
        // Clearing up to the longest run is enough, since no run of this blob can count beyond it;
        // a small blob then does not pay for the full array.
        const int32_t clear = std::min(stats->longest, colorContext.blobHistogramSize);
        std::fill_n(colorContext.blobRunHistogram, std::max(clear, 0), 0);
        stats->shortRuns = 0;
        floodValueBlob(stats->lastRun, stats, 11);
        stats->typicalRun =
            static_cast<uint16_t>(stats->runs > 0 ? stats->area / stats->runs : 0);
        // In a nearly solid shape wider than high, runs follow its length, so the height is taken
        // as the typical size: a filled 40 by 6 bar gives 6, not 40.
        if (stats->density > 0.8f && stats->x1max - stats->x0min >= height) {
            stats->typicalRun = static_cast<uint16_t>(height);
        } else {
            int32_t best = 0;
            for (int32_t len = 1; len <= clear; ++len) {
                // The strict comparison keeps the shortest length on a tie: five runs of 3 and
                // five of 7 give 3.
                if (colorContext.blobRunHistogram[len - 1] >
                    (best > 0 ? colorContext.blobRunHistogram[best - 1] : 0)) {
                    best = len;
                }
            }
            stats->typicalRun = static_cast<uint16_t>(best);
        }
    }
    return 1;
}

// Floods the blob to measure it, picks a class from size and shape, then floods again to write the
// class into its runs. Returns 1, 2 or 4, 0 when no class fits, or -111. The seed gets a blob
// label in the first flood, which keeps the caller's scan from taking it up again.
int classifyValueBlob(VALUE_RUN *seed, VALUE_ROW *row) {
    auto *stats = static_cast<BLOB_STATS *>(CALLOC(1, sizeof(BLOB_STATS)));
    if (stats == nullptr) return ENG_ERR_MEMORY;
    initBlobStats(stats);
    floodValueBlob(seed, stats, 0);
    computeBlobShape(stats, 10);
    int16_t cls = 0;
    int result = 0;
    if (stats->area > 12000) {
        // Sparse large blobs get class 3 in their runs, yet the return value is 1 for both.
        cls = stats->density > 0.09f ? 1 : 3;
        result = 1;
    } else if (stats->area > 1500 && stats->runsPerRow > 3.5f) {
        cls = 1;
        result = 1;
    } else if (blobWidth(stats) + blobHeight(stats) > 4) {
        // Tiny blobs, such as a 2 by 2 box whose sides add up to 4, skip this and get class 4.
        // Here a typical run of 1 to 20 pixels gives class 2; otherwise the runs' class is left as
        // it was.
        computeBlobShape(stats, 11);
        if (stats->typicalRun >= 1 && stats->typicalRun <= 20) {
            cls = 2;
            result = 2;
        }
    } else {
        cls = 4;
        result = 4;
    }
    if (cls != 0) {
        int status = 1;
        // The record is not reset first, because these modes leave the box and sums alone; class 2
        // adds the member list to them. A failure changes the result, so the record and its
        // partial list are freed below.
        floodValueBlob(stats->lastRun, stats, cls, &status);
        if (status != 1) result = -111;
    }
    // A class 2 record passes to the row of its seed, at the end of its list, and is freed with
    // the table.
    if (result == 2) {
        BLOB_STATS **tail = &row->groups;
        while (*tail != nullptr) tail = &(*tail)->next;
        *tail = stats;
    } else {
        freeBlobMembers(stats);
        FREE(stats, sizeof(BLOB_STATS));
    }
    return result;
}

void visitBlobRows(const BLOB_STATS *stats) {
    VALUE_ROW *table = rows();
    if (table == nullptr) return;
    const int32_t last = std::min(stats->y1max, colorContext.blobRowCount - 1);
    for (int32_t y = std::max(stats->y0min, 0); y <= last; ++y) {
        for (const BLOB_STATS *g = table[y].groups; g != nullptr; g = g->next) {
        }
    }
}

/*
 * classifyValueBlobs
 * Notes:
 *   1. The run-length histogram covers the widest of the processing rectangle and of every
 *      run of the table, since a blob's runs may lie beyond the rectangle's columns.
 */
int classifyValueBlobs() {
    if (rows() == nullptr) return ENG_ERR_PARAM;
    colorContext.blobLabelCounter = kFirstBlobLabel;
    int32_t size = colorContext.xmax - colorContext.xmin + 1;
    forRuns(0, colorContext.blobRowCount - 1,
            [&](VALUE_RUN *run) { size = std::max(size, run->x1 - run->x0 + 1); });
    releaseHistogram();
    colorContext.blobRunHistogram =
        static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(size), sizeof(int32_t)));
    if (colorContext.blobRunHistogram == nullptr) return ENG_ERR_MEMORY;
    // The size is set only once the array exists, so a failed allocation leaves the pair empty.
    colorContext.blobHistogramSize = size;
    VALUE_ROW *table = rows();
    const int32_t first = std::max<int32_t>(colorContext.ymin, 0);
    const int32_t last = std::min<int32_t>(colorContext.ymax, colorContext.blobRowCount - 1);
    int status = 1;
    for (int32_t y = first; y <= last && status == 1; ++y) {
        VALUE_RUN *head = table[y].runs;
        if (head == nullptr) continue;
        for (VALUE_RUN *run = head->next; run != head; run = run->next) {
            // Flooding labels whole blobs, so later runs of a blob already handled are passed over
            // here.
            if (run->label != kRunUnvisited) continue;
            if (classifyValueBlob(run, &table[y]) == -111) {
                status = -111;
                break;
            }
        }
    }
    if (status == 1) {
        for (int32_t y = first; y <= last; ++y) {
            for (const BLOB_STATS *g = table[y].groups; g != nullptr; g = g->next) {
                visitBlobRows(g);
            }
        }
    }
    // Reached after a failure too; the histogram lives only for this call.
    releaseHistogram();
    return status;
}

// Finds the first blob in row order with the band's extent. On 1 the record holds its members,
// which the caller must free; -311 means none fitted.
int findBandBlob(int16_t resolution, BLOB_STATS *stats) {
    if (rows() == nullptr) return ENG_ERR_PARAM;
    const int32_t m = mm1(resolution), w55 = mm55(resolution), h5 = mm5(resolution);
    forRuns(colorContext.ymin, colorContext.ymax, [&](VALUE_RUN *run) {
        // At resolution 300, runs of up to 11 pixels are excluded, which also cuts thin bridges
        // between blobs. The labels stay in the table after the search.
        if (run->label == kRunUnvisited && run->x1 - run->x0 < m) run->label = kRunExcluded;
    });
    VALUE_ROW *table = rows();
    const int32_t first = std::max<int32_t>(colorContext.ymin, 0);
    const int32_t last = std::min<int32_t>(colorContext.ymax, colorContext.blobRowCount - 1);
    for (int32_t y = first; y <= last; ++y) {
        VALUE_RUN *head = table[y].runs;
        if (head == nullptr) continue;
        for (VALUE_RUN *run = head->next; run != head; run = run->next) {
            if (run->label != kRunUnvisited) continue;
            measureBlob(run, stats);
            // The tolerance is a fixed 14 pixels at each resolution; at 300 it accepts width
            // differences of 635 to 663 and height differences of 45 to 73.
            if (std::abs((stats->x1max - stats->x0min) - w55) <= 14 &&
                std::abs((stats->y1max - stats->y0min) - h5) <= 14) {
                return collectMembers(stats);
            }
        }
    }
    return -311;
}

int32_t densestRowOfBlob(const BLOB_STATS *stats) {
    if (stats->members == nullptr || stats->y1max < stats->y0min) return 0;
    // Only the upper half is searched, and the limit itself is left out: a box from row 100 to 500
    // offers rows 100 to 299.
    const int32_t limit = stats->y0min + (stats->y1max - stats->y0min) / 2;
    if (limit <= 0) return 0;
    // The sums are indexed by image row, so the array reaches from row 0 to the limit and rows
    // above the box stay 0.
    auto *sums = static_cast<int64_t *>(CALLOC(static_cast<unsigned long>(limit), sizeof(int64_t)));
    if (sums == nullptr) return ENG_ERR_MEMORY;
    for (const BlobMember *cell = stats->members; cell != nullptr; cell = cell->next) {
        const VALUE_RUN *run = cell->run;
        if (run->y0 >= 0 && run->y0 < limit) sums[run->y0] += run->x1 - run->x0 + 1;
    }
    int32_t best = 0;
    for (int32_t y = 1; y < limit; ++y) {
        // On equal sums the upper row wins.
        if (sums[y] > sums[best]) best = y;
    }
    FREE(sums, sizeof(int64_t) * static_cast<unsigned long>(limit));
    return best;
}

/*
 * findCardOrientationByBlobs
 * Notes:
 *   1. Without a card lying flat there is no reference row for the band, so the search ends
 *      with -311; a card turned by a right angle answers 90 at once.
 *   2. The band's offset is y0min - r - 16 mm against 2 mm, not its size: a band above the
 *      expected place also answers 0.
 */
int findCardOrientationByBlobs(const CPict *page, BLOB_STATS *stats) {
    // Works in two passes: the first looks for a card-sized blob and takes its densest upper row
    // as reference, the second looks for the band and judges its distance below that row. The
    // record must be initialised, as measureBlob frees its members.
    if (page == nullptr || stats == nullptr) return ENG_ERR_PARAM;
    if (rows() == nullptr || colorContext.blobRowCount < page->height) return ENG_ERR_PARAM;
    const int16_t R = page->xres;
    const int32_t m = mm1(R), flatW = mm80(R), flatH = mm48(R), tolerance = mm7(R);
    // Labels from here on are given by this search, so the first pass can skip blobs it has
    // measured while still taking up blobs labelled before the call.
    const int32_t entry = colorContext.blobLabelCounter;
    VALUE_ROW *table = rows();
    int32_t reference = -1;
    int result = -311;
    for (int32_t y = 0; y < page->height && reference < 0 && result == -311; ++y) {
        VALUE_RUN *head = table[y].runs;
        if (head == nullptr) continue;
        for (VALUE_RUN *run = head->next; run != head; run = run->next) {
            if (run->label >= entry || run->label == kRunExcluded || run->value == 255) continue;
            measureBlob(run, stats);
            const int32_t w = stats->x1max - stats->x0min, h = stats->y1max - stats->y0min;
            // At resolution 300 a flat card has a width difference of 863 to 1025 and a height
            // difference of 485 to 647; a turned one has them swapped.
            const bool flat =
                std::abs(w - flatW) < tolerance && std::abs(h - flatH) < tolerance;
            const bool turned =
                std::abs(w - flatH) < tolerance && std::abs(h - flatW) < tolerance;
            if (!flat && !turned) continue;
            if (collectMembers(stats) != 1) return ENG_ERR_MEMORY;
            if (turned) {
                freeBlobMembers(stats);
                result = 90;
                break;
            }
            reference = densestRowOfBlob(stats);
            freeBlobMembers(stats);
            if (reference < 0) return ENG_ERR_MEMORY;
            stats->y0min = reference;
            break;
        }
    }
    if (result == 90) return 90;
    if (reference < 0) return -311;

    // Must be read before another flood runs: it is the label the card's runs got when its members
    // were collected.
    const int32_t cardLabel = colorContext.blobLabelCounter - 1;
    forRuns(0, page->height - 1, [&](VALUE_RUN *run) {
        if (run->label != cardLabel) return;
        // Prepares the card's own runs for the band search. At resolution 300, differences under
        // 55 drop out, and those above 660 are cut to 693, which still lies within the 595 to 703
        // accepted for the band below.
        if (run->x1 - run->x0 < 5 * m) {
            run->label = kRunExcluded;
        } else if (run->x1 - run->x0 > m + mm55(R)) {
            run->x1 = run->x0 + mm55(R) + 4 * m;
        }
    });

    // Fixes where the second pass begins: lower labels, the card's included, are open to
    // measurement again, while blobs measured from now on are skipped.
    const int32_t counter = colorContext.blobLabelCounter;
    const int32_t bandW = mm55(R), bandH = mm5(R);
    // The band is sought only between the context's ymin and ymax, whereas the card was sought
    // over the full page height.
    const int32_t first = std::max<int32_t>(colorContext.ymin, 0);
    const int32_t last = std::min<int32_t>(colorContext.ymax, colorContext.blobRowCount - 1);
    for (int32_t y = first; y <= last; ++y) {
        VALUE_RUN *head = table[y].runs;
        if (head == nullptr) continue;
        for (VALUE_RUN *run = head->next; run != head; run = run->next) {
            if (run->label == kRunExcluded || run->label > counter - 1) continue;
            measureBlob(run, stats);
            const int32_t w = stats->x1max - stats->x0min, h = stats->y1max - stats->y0min;
            if (std::abs(w - bandW) < 5 * m && std::abs(h - bandH) < 2 * m) {
                if (collectMembers(stats) != 1) return ENG_ERR_MEMORY;
                const int32_t top = stats->y0min;
                freeBlobMembers(stats);
                // With resolution 300 and reference row 200, the band is expected at row 388; a
                // top up to row 409 answers 0, and 410 or lower on the page answers 180.
                return top - reference - mm16(R) < 2 * m ? 0 : 180;
            }
        }
    }
    return -311;
}

}  // namespace eng

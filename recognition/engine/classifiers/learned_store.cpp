/*
 * learned_store.cpp: the learned-template store (see learned_store.h).
 *
 *   Paths       setLearnedStorePaths
 *   Loading     eng::loadLearnedTemplates, eng::loadLearnedFile, eng::releaseLearnedTemplates,
 *               eng::loadLearnedSetsOnly
 *   Moving      eng::detachLearnedStore, eng::attachLearnedStore, eng::releaseDetachedStore
 *   Leaves      eng::sortLeafList, eng::indexLeafList
 *   Learning    eng::learnCharImage, eng::changeLearnedTemplate
 *
 * The leaf list holds the greenspl leaves, then the leaves of every loaded set, sorted by
 * group; in memory a learned leaf's template number indexes the learned-template array. A
 * learning or a change writes its records through to the user set's files at once; when a
 * write fails the in-memory store is left as it was, so the engine keeps recognising.
 */
#include "learned_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "code_vocabulary.h"
#include "engine_state.h"
#include "classifiers/classifiers_stage.h"
#include "enomen_classify.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

// Stands in dics.leafOffsets for a greenspl leaf, which has no place in a learned set's file;
// isUserLeaf and changeLearnedTemplate skip leaves marked with it, so they are not rewritten.
constexpr uint32_t kNeverWritten = 0xFFFFFFFFu;
constexpr int32_t kTemplateSize = sizeof(TemplateRecord);
constexpr int32_t kLeafSize = sizeof(LeafRecord);

// The greenspl path is read at each load; the other two name the user set and are where learnings
// and changes are written, so they move with the store in detachLearnedStore and
// attachLearnedStore.
struct StorePaths {
    std::string greenspl, templates, leaves;
};

StorePaths &paths() {
    static StorePaths p;
    return p;
}

// Euclidean length of the feature, the root of its dot product with itself; a vector with
// components 3 and 4 and zeros elsewhere gives 5.
float featureNorm(const uint8_t *vec) {
    return std::sqrt(static_cast<float>(dotBytes(COARSE_FEATURE_SIZE, vec, vec)));
}

/* Grows a block of count records to room for count + extra (REALLOC keeps it on failure). */
template <class T>
bool grow(T **block, int32_t count, int32_t extra) {
    // Room for at least one record is requested, so a count of 0 does not turn into a zero-size
    // REALLOC. The caller's count is not changed; it must be raised once the new records are
    // filled in.
    const size_t room = static_cast<size_t>(std::max(count + extra, 1)) * sizeof(T);
    void *p = REALLOC(*block, room);
    if (p == nullptr) return false;
    *block = static_cast<T *>(p);
    return true;
}

/* Reads count records of size bytes: 1, -121 not opened, -123 short. */
int readRecords(const char *path, void *out, int32_t size, int32_t count) {
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return ENG_ERR_OPEN;
    // With a count of 0 the file must still open, but nothing is read and the result is success.
    const size_t got = count > 0 ? std::fread(out, size, count, file) : 0;
    std::fclose(file);
    return got == static_cast<size_t>(count) ? ENG_OK : ENG_ERR_READ;
}

/* Writes size bytes at offset (mode "r+b"), or appends them (mode "a+b"): 1 or -121. */
int writeAt(const std::string &path, const void *data, int32_t size, long offset, bool append) {
    if (path.empty()) return ENG_ERR_OPEN;
    FILE *file = std::fopen(path.c_str(), append ? "a+b" : "r+b");
    if (file == nullptr) return ENG_ERR_OPEN;
    // Append mode ignores offset, because "a+b" puts each write at the end of the file and creates
    // the file when it is missing. "r+b" needs an existing file.
    bool ok = append || std::fseek(file, offset, SEEK_SET) == 0;
    ok = ok && std::fwrite(data, size, 1, file) == 1;
    // fclose stands first in the condition so the file is closed even after a failed write, and so
    // an error while flushing the buffer counts as a failed write.
    ok = std::fclose(file) == 0 && ok;
    return ok ? ENG_OK : ENG_ERR_OPEN;
}

/* The user set's template file number of a leaf naming an in-memory template. */
uint32_t fileTemplateNumber(const LeafRecord &leaf) {
    // Inverse of the shift loadLearnedFile applies: with userFirst 40, the in-memory number 42 is
    // record 2 of the user's template file. A leaf must pass through this before it is written
    // back.
    return leaf.templ - static_cast<uint32_t>(dics.userFirst);
}

// Leaves of system sets have offsets too, but into their own files; the comparison with userFirst
// keeps those offsets from being used on the user's leaf file. Template numbers below userFirst
// belong to system sets.
bool isUserLeaf(int32_t k) {
    const LeafRecord &leaf = dics.leaves[k];
    return (static_cast<uint16_t>(leaf.kind) & kLearnedLeaf) != 0 &&
           dics.leafOffsets[k] != kNeverWritten &&
           leaf.templ >= static_cast<uint32_t>(dics.userFirst);
}

/* Number of records of size bytes a file holds (0 when it is missing). */
int32_t recordsInFile(const std::string &path, int32_t size) {
    int32_t fileSize = 0, count = 0;
    if (getFileRecordCount(path.c_str(), size, &fileSize, &count) == ENG_OK) return count;
    // When no record count is given, whole records are taken from the file size, which stays 0 if
    // the call did not set it.
    return fileSize / size;
}

/* ---- The descent to the green prototypes ---- */

struct Near {
    int32_t index, dist;
};

/* Keeps the n nearest: a distance not above the n-th best enters after its equals. */
void keepNearest(std::vector<Near> &list, size_t n, int32_t index, const uint8_t *feature,
                 const uint8_t *proto) {
    // Until n entries are held everything is accepted; after that the worst kept distance is the
    // limit, and it is also handed to coarseDistance.
    const int32_t bound = list.size() < n ? INT32_MAX : list.back().dist;
    const int32_t d = coarseDistance(feature, proto, COARSE_FEATURE_SIZE, bound);
    if (d > bound) return;
    auto at = std::upper_bound(list.begin(), list.end(), d,
                               [](int32_t v, const Near &e) { return v < e.dist; });
    // Among equal distances the earlier entry wins. With n = 2 and distances 10 and 20 held, a new
    // 20 goes in third and is popped again, while a new 10 goes in second and pushes the 20 out.
    list.insert(at, {index, d});
    if (list.size() > n) list.pop_back();
}

/* Drops the entries farther than 1.5 times the best. */
void cutAtOneAndHalf(std::vector<Near> &list) {
    if (list.empty()) return;
    // A best distance of 100 gives a limit of 150, so 150 stays and 151 goes. The cap keeps the
    // product within int32_t before the cast. The first entry is never above the limit, so the
    // loop below stops before the list is empty.
    const int32_t limit = static_cast<int32_t>(std::min(1.5 * list[0].dist, 2147483647.0));
    while (list.back().dist > limit) list.pop_back();
}

/* The children of each listed parent through its sorted links, kept n nearest. */
std::vector<Near> descend(const uint8_t *feature, const std::vector<Near> &parents,
                          const LinkRecord *links, int32_t linkCount, LinkRecord *const *first,
                          const ProtoRecord *children, int32_t childCount, size_t n) {
    // first[p] is the first link of parent p, or null when it has none, and the links must be
    // sorted by parent because the walk ends at the first link of another parent. A missing table
    // gives an empty result.
    std::vector<Near> out;
    if (links == nullptr || first == nullptr || children == nullptr) return out;
    for (const Near &parent : parents) {
        const uint32_t p = static_cast<uint32_t>(parent.index);
        for (const LinkRecord *l = first[p];
             l != nullptr && l < links + linkCount && l->parent == p; ++l) {
            // A child number outside the prototype table is skipped, since it would index past the
            // children.
            if (l->child < static_cast<uint32_t>(childCount)) {
                keepNearest(out, n, static_cast<int32_t>(l->child), feature,
                            children[l->child].vec);
            }
        }
    }
    return out;
}

/* The green prototypes a feature attaches to: those within 1 % of the nearest. */
std::vector<int32_t> chooseGreens(const uint8_t *feature) {
    // The search narrows level by level: all reds are compared and the 5 nearest kept, then the 5
    // nearest yellows under them, then the 6 nearest greens under those. The 1.5 cut after red and
    // yellow reduces how many parents are followed.
    std::vector<Near> red;
    for (int32_t i = 0; i < dics.redCount; ++i) keepNearest(red, 5, i, feature, dics.red[i].vec);
    cutAtOneAndHalf(red);
    std::vector<Near> yellow = descend(feature, red, dics.redLinks, dics.redLinkCount,
                                       dics.redFirst, dics.yellow, dics.yellowCount, 5);
    cutAtOneAndHalf(yellow);
    const std::vector<Near> green = descend(feature, yellow, dics.yellowLinks, dics.yellowLinkCount,
                                            dics.yellowFirst, dics.green, dics.greenCount, 6);
    std::vector<int32_t> chosen;
    if (green.empty()) return chosen;
    const int64_t d0 = green[0].dist;
    for (size_t i = 0; i < green.size(); ++i) {
        // Integer division makes this a test for less than 1 %: with d0 = 1000 a distance of 1009
        // gives 900 / 1000 = 0 and is chosen, while 1010 gives 1 and is not. An exact match (d0 =
        // 0) takes the first green alone, which also avoids dividing by zero. The 64-bit d0 keeps
        // the product from overflowing.
        const bool near = d0 == 0 ? i == 0 : (green[i].dist - d0) * 100 / d0 == 0;
        if (near) chosen.push_back(green[i].index);
    }
    return chosen;
}

/* ---- Storing ---- */

/* A copy of the leaf list to put back when a learning fails half way. */
struct LeafSnapshot {
    std::vector<LeafRecord> leaves;
    std::vector<uint32_t> offsets;

    // Both arrays are copied because leaf k and offset k belong together; putting back one without
    // the other would send later writes to the wrong record.
    void take() {
        leaves.assign(dics.leaves, dics.leaves + dics.leafCount);
        offsets.assign(dics.leafOffsets, dics.leafOffsets + dics.leafCount);
    }
    // Copies into the present blocks, which may have moved since take() but have not shrunk, so
    // the old entries fit. The firstLeaf index is not restored here and has to be built again.
    void restore() const {
        std::copy(leaves.begin(), leaves.end(), dics.leaves);
        std::copy(offsets.begin(), offsets.end(), dics.leafOffsets);
        dics.leafCount = static_cast<int32_t>(leaves.size());
    }
};

/* Attaches template id to the chosen greens: 1, -110 or -121 (the list put back). */
int attachLeaves(const std::vector<int32_t> &greens, int32_t id, bool reuseDeleted) {
    // For each green a leaf is first written to the user's file and then entered in memory. The
    // file holds the set's own number id, so the leaf is built with that and gets userFirst + id
    // only after its write. Sorting and indexing wait until all leaves are in, as the search for
    // deleted leaves relies on positions staying put.
    LeafSnapshot snapshot;
    snapshot.take();
    const std::string &path = paths().leaves;
    int32_t fileRecords = -1;
    int32_t searchFrom = 0;
    int status = ENG_OK;
    for (int32_t g : greens) {
        const LeafRecord leaf{static_cast<int16_t>(kLearnedLeaf), 0, dics.green[g].group,
                              static_cast<uint32_t>(id)};
        int32_t k = -1;
        if (reuseDeleted) {
            for (int32_t i = searchFrom; i < dics.leafCount && k < 0; ++i) {
                if ((dics.leaves[i].kind & kLearnedDeleted) != 0 && isUserLeaf(i)) k = i;
            }
        }
        if (k >= 0) {
            // Starting from the old record keeps the field not set here, and the leaf's offset
            // stays the same, so the file record is overwritten in place.
            LeafRecord reused = dics.leaves[k];
            reused.kind = leaf.kind;
            reused.group = leaf.group;
            reused.templ = leaf.templ;
            status =
                writeAt(path, &reused, kLeafSize, static_cast<long>(dics.leafOffsets[k]), false);
            if (status != ENG_OK) break;
            dics.leaves[k] = reused;
            // Everything up to k has been examined or just reused, so the next green can search on
            // from here.
            searchFrom = k + 1;
        } else {
            // Either block may move here, which leaves firstLeaf pointing at old memory until
            // indexLeafList runs; this is why the failure path rebuilds the index as well.
            if (!grow(&dics.leaves, dics.leafCount, 2) ||
                !grow(&dics.leafOffsets, dics.leafCount, 1)) {
                status = ENG_ERR_DIC_MEMORY;
                break;
            }
            // The file is counted once, before the first append; from then on the number is kept
            // by hand. If it held 7 records, the first new leaf gets offset 7 * kLeafSize and the
            // second 8 * kLeafSize.
            if (fileRecords < 0) fileRecords = recordsInFile(path, kLeafSize);
            status = writeAt(path, &leaf, kLeafSize, 0, true);
            if (status != ENG_OK) break;
            k = dics.leafCount++;
            dics.leaves[k] = leaf;
            dics.leafOffsets[k] = static_cast<uint32_t>(fileRecords++) * kLeafSize;
        }
        dics.leaves[k].templ = static_cast<uint32_t>(dics.userFirst + id);
    }
    if (status == ENG_OK) {
        sortLeafList(dics.leaves, dics.leafOffsets, dics.leafCount);
        status = indexLeafList();
    }
    if (status != ENG_OK) {
        /* The snapshot is in sorted order already; sorting it again could move equal groups. */
        snapshot.restore();
        if (indexLeafList() != ENG_OK) {
            /* The old index may point into a moved list: no index reads as no leaves. */
            FREE(dics.firstLeaf, 0);
            dics.firstLeaf = nullptr;
        }
    }
    return status;
}

/* Stores the feature as a learned template of code: 1 with its id, or a status. */
int storeLearnedTemplate(const uint8_t *feature, uint16_t code, int32_t *outId) {
    // Kept because dics.userLoaded is set below, before attachLeaves needs to know whether the set
    // existed earlier and so may hold deleted leaves to reuse.
    const bool wasLoaded = dics.userLoaded;
    const int32_t firstBefore = dics.userFirst;
    int32_t index = -1;
    // In an existing user set the first deleted record is overwritten, so ids of other templates
    // do not change. Without a user set, one is begun at the end of the learned array, after any
    // system templates.
    if (wasLoaded) {
        for (int32_t i = dics.userFirst; i < dics.learnedCount && index < 0; ++i) {
            if ((dics.learned[i].flags & kLearnedDeleted) != 0) index = i;
        }
    } else {
        dics.userFirst = dics.learnedCount;
    }
    const bool append = index < 0;
    if (append) {
        // The grown room is not counted until the record has been written, so a failure from here
        // to the write leaves the visible array as it was.
        if (!grow(&dics.learned, dics.learnedCount, 1) ||
            !grow(&dics.learnedHit, dics.learnedCount, 1)) {
            dics.userFirst = firstBefore;
            return ENG_ERR_DIC_MEMORY;
        }
        index = dics.learnedCount;
    }
    // The id counts from the start of the user set and is also the record's position in its file:
    // index 42 with userFirst 40 is id 2, written at 2 * kTemplateSize.
    const int32_t id = index - dics.userFirst;

    TemplateRecord record;
    // Clears fields that are not set below, and any padding, so that the bytes written to the file
    // are defined.
    std::memset(&record, 0, sizeof record);
    record.flags = kLearnedLeaf;
    record.code = code;
    record.sizeClass = 15;
    record.norm = featureNorm(feature);
    record.keptA = 0.1f;
    record.keptB = 0.1f;
    std::memcpy(record.vec, feature, COARSE_FEATURE_SIZE);
    const int written = writeAt(paths().templates, &record, kTemplateSize,
                                static_cast<long>(id) * kTemplateSize, append);
    // Nothing in dics but userFirst has changed by now, so putting that back is the whole undo.
    if (written != ENG_OK) {
        dics.userFirst = firstBefore;
        return written;
    }
    dics.learned[index] = record;
    if (append) {
        dics.learnedHit[index] = 0;
        ++dics.learnedCount;
    }
    /* The record is in the file: the user set exists from now on. */
    dics.userLoaded = true;
    dics.learnedPresent = true;

    const int attached = attachLeaves(chooseGreens(feature), id, wasLoaded);
    if (attached != ENG_OK) {
        /* Free the record for the next learning; no leaf names it. */
        dics.learned[index].flags |= kLearnedDeleted;
        // Marking the record deleted in the file too makes the reuse search above find it, both in
        // this session and after a reload. The result of this write is not checked, as the
        // learning is already reported as failed.
        writeAt(paths().templates, &dics.learned[index], kTemplateSize,
                static_cast<long>(id) * kTemplateSize, false);
        return attached;
    }
    if (charKinds.active != nullptr) charKinds.active[code] = 1;
    *outId = id;
    return ENG_OK;
}

}  // namespace

// A null path is stored as an empty string, which writeAt refuses, so learnings and changes fail
// with -121 until a user path is set. Loading a user set replaces the last two paths.
void setLearnedStorePaths(const char *greenspl, const char *templates, const char *leaves) {
    paths().greenspl = greenspl != nullptr ? greenspl : "";
    paths().templates = templates != nullptr ? templates : "";
    paths().leaves = leaves != nullptr ? leaves : "";
}

// Nulling the pointers and zeroing the counts matters as much as the freeing: loading continues
// from learnedCount, and grow passes the old pointer to REALLOC. The paths are left as they are.
int releaseLearnedTemplates() {
    FREE(dics.leaves, 0);
    FREE(dics.leafOffsets, 0);
    FREE(dics.learned, 0);
    FREE(dics.learnedHit, 0);
    FREE(dics.firstLeaf, 0);
    dics.leaves = nullptr;
    dics.leafOffsets = nullptr;
    dics.learned = nullptr;
    dics.learnedHit = nullptr;
    dics.firstLeaf = nullptr;
    dics.leafCount = 0;
    dics.learnedCount = 0;
    dics.userFirst = 0;
    dics.userLoaded = false;
    dics.learnedPresent = false;
    return ENG_OK;
}

/*
 * sortLeafList: a quicksort on the middle leaf with a stack of 32 pending ranges, leaving
 * ranges of 11 leaves or fewer, then one insertion pass over the whole list. The order of
 * leaves with equal groups is the one this procedure gives.
 */
void sortLeafList(LeafRecord *leaves, uint32_t *offsets, int32_t count) {
    if (leaves == nullptr || count < 2) return;
    // Offsets travel with their leaves, since offset k tells where leaf k lies in its file. A null
    // offsets array sorts the leaves alone.
    auto swapAt = [&](int32_t a, int32_t b) {
        std::swap(leaves[a], leaves[b]);
        if (offsets != nullptr) std::swap(offsets[a], offsets[b]);
    };
    struct Range {
        int32_t lo, hi;
    } stack[32];
    int32_t depth = 0;
    int32_t lo = 0, hi = count - 1;
    for (;;) {
        while (hi - lo > 10) {
            // Both scans stop at leaves equal to the pivot, so equal groups are swapped too and
            // may change their relative order.
            const uint32_t pivot = leaves[(lo + hi) / 2].group;
            int32_t i = lo, j = hi;
            for (;;) {
                while (leaves[i].group < pivot) ++i;
                while (leaves[j].group > pivot) --j;
                if (j <= i) break;
                swapAt(i, j);
                ++i;
                --j;
            }
            // The longer side is put aside and the shorter one worked on at once, so the range in
            // hand at least halves with each entry pushed and 32 places are enough. A range that
            // found no place would still be sorted by the insertion pass below, just more slowly.
            if (i - lo > hi - j) {
                if (i - lo >= 11 && depth < 32) stack[depth++] = {lo, i - 1};
                lo = j + 1;
            } else {
                if (hi - j >= 11 && depth < 32) stack[depth++] = {j + 1, hi};
                hi = i - 1;
            }
        }
        if (depth == 0) break;
        --depth;
        lo = stack[depth].lo;
        hi = stack[depth].hi;
    }
    // The ranges left over are short and already in order relative to each other, so leaves move
    // only a few places. The strict comparison keeps equal groups in the order the partitioning
    // left them.
    for (int32_t k = 1; k < count; ++k) {
        const LeafRecord leaf = leaves[k];
        const uint32_t offset = offsets != nullptr ? offsets[k] : 0;
        int32_t m = k;
        for (; m > 0 && leaves[m - 1].group > leaf.group; --m) {
            leaves[m] = leaves[m - 1];
            if (offsets != nullptr) offsets[m] = offsets[m - 1];
        }
        leaves[m] = leaf;
        if (offsets != nullptr) offsets[m] = offset;
    }
}

// Maps each group to its first leaf and needs the list sorted by group. Groups 2, 2, 5 give
// index[2] = leaf 0 and index[5] = leaf 2; groups without a leaf stay null. The entries point into
// dics.leaves, so this must run again whenever that block moves or is reordered.
int indexLeafList() {
    auto **index =
        static_cast<LeafRecord **>(CALLOC(std::max(dics.greenCount, 0) + 1, sizeof(LeafRecord *)));
    // The new index is allocated before the old one is freed, so on failure the old one is still
    // in place; attachLeaves deals with that case itself.
    if (index == nullptr) return ENG_ERR_DIC_MEMORY;
    FREE(dics.firstLeaf, 0);
    for (int32_t i = 0; i < dics.leafCount; ++i) {
        const uint32_t group = dics.leaves[i].group;
        if ((i == 0 || group != dics.leaves[i - 1].group) &&
            group <= static_cast<uint32_t>(dics.greenCount)) {
            index[group] = &dics.leaves[i];
        }
    }
    dics.firstLeaf = index;
    return ENG_OK;
}

int loadLearnedFile(const char *leafPath, const char *templatePath, int type) {
    // The user's paths are recorded before the files are looked at, so a set that does not exist
    // yet still has names under which the first learning can create it.
    if (type == 'U') {
        paths().templates = templatePath != nullptr ? templatePath : "";
        paths().leaves = leafPath != nullptr ? leafPath : "";
    }
    int32_t fileSize = 0, records = 0;
    if (templatePath == nullptr ||
        getFileRecordCount(templatePath, kTemplateSize, &fileSize, &records) != ENG_OK) {
        // A template file that is missing or gives no record count is not an error; the set is
        // skipped, its leaf file included.
        return ENG_OK;
    }
    if (type == 'U') {
        dics.userLoaded = true;
        dics.learnedPresent = true;
        dics.userFirst = dics.learnedCount;
    } else {
        dics.learnedPresent = true;
        // The user set must be the last in the learned array, because learnings append at the
        // array's end and everything from userFirst on is taken as the user's.
        if (dics.userLoaded) return kLearnSystemAfterUser;
    }
    const int32_t before = dics.learnedCount;
    if (!grow(&dics.learned, before, records)) return ENG_ERR_DIC_MEMORY;
    int status = readRecords(templatePath, dics.learned + before, kTemplateSize, records);
    if (status != ENG_OK) return status;
    // The count is raised only after a full read, so a short file leaves no half-filled records
    // counted.
    dics.learnedCount = before + records;
    if (type != 'U') dics.userFirst = dics.learnedCount;
    // Fills in values a record may hold as 0: size class 15, as storeLearnedTemplate writes, and
    // the norm computed from the vector. This changes memory only, not the file.
    for (int32_t i = before; i < dics.learnedCount; ++i) {
        TemplateRecord &t = dics.learned[i];
        if (t.sizeClass == 0) t.sizeClass = 15;
        if (t.norm == 0) t.norm = featureNorm(t.vec);
        if (type != 'U') t.flags &= ~kLearnedLeaf;
    }

    int32_t leafCount = 0;
    if (leafPath == nullptr) return ENG_ERR_OPEN;
    status = getFileRecordCount(leafPath, kLeafSize, &fileSize, &leafCount);
    if (status != ENG_OK) return status;
    const int32_t first = dics.leafCount;
    if (!grow(&dics.leaves, first, leafCount + 1) || !grow(&dics.leafOffsets, first, leafCount)) {
        return ENG_ERR_DIC_MEMORY;
    }
    status = readRecords(leafPath, dics.leaves + first, kLeafSize, leafCount);
    if (status != ENG_OK) return status;
    dics.leafCount = first + leafCount;
    for (int32_t k = 0; k < leafCount; ++k) {
        // Offsets are positions within this set's own file, while template numbers are shifted to
        // index the whole array: with 40 templates loaded before, file number 2 becomes 42.
        // fileTemplateNumber reverses this for the user set.
        dics.leafOffsets[first + k] = static_cast<uint32_t>(k) * kLeafSize;
        dics.leaves[first + k].templ += static_cast<uint32_t>(before);
    }
    // Sized for all templates loaded so far and cleared whole, so hits recorded for earlier sets
    // are reset as well.
    if (!grow(&dics.learnedHit, 0, dics.learnedCount)) return ENG_ERR_DIC_MEMORY;
    std::memset(dics.learnedHit, 0, std::max(dics.learnedCount, 1));
    return ENG_OK;
}

namespace {

// Only the leaf list is rebuilt from nothing; learned templates are added after those already in
// the array, so a caller wanting a fresh store must release or detach the old one first. An error
// may leave the store partly filled, and both callers clean up after one.
int loadLearnedSets(const char *const *systemTemplates, const char *const *systemLeaves,
                    int32_t systemCount, const char *userTemplates, const char *userLeaves) {
    /* A new leaf list, starting with the greenspl leaves (never written). */
    FREE(dics.leaves, 0);
    FREE(dics.leafOffsets, 0);
    dics.leaves = nullptr;
    dics.leafOffsets = nullptr;
    dics.leafCount = 0;
    const std::string &greenspl = paths().greenspl;
    int32_t fileSize = 0, count = 0;
    // Unlike a learned set, the greenspl file is required: failing to count or read it ends the
    // load.
    int status = getFileRecordCount(greenspl.c_str(), kLeafSize, &fileSize, &count);
    if (status != ENG_OK) return status;
    dics.leaves = static_cast<LeafRecord *>(CALLOC(count + 1, kLeafSize));
    dics.leafOffsets = static_cast<uint32_t *>(MALLOC(std::max(count, 1) * sizeof(uint32_t)));
    if (dics.leaves == nullptr || dics.leafOffsets == nullptr) return ENG_ERR_DIC_MEMORY;
    std::fill(dics.leafOffsets, dics.leafOffsets + count, kNeverWritten);
    status = readRecords(greenspl.c_str(), dics.leaves, kLeafSize, count);
    if (status != ENG_OK) return status;
    dics.leafCount = count;

    for (int32_t s = 0; s < systemCount; ++s) {
        status = loadLearnedFile(systemLeaves != nullptr ? systemLeaves[s] : nullptr,
                                 systemTemplates != nullptr ? systemTemplates[s] : nullptr, 'S');
        if (status != ENG_OK) return status;
    }
    if (userTemplates != nullptr || userLeaves != nullptr) {
        status = loadLearnedFile(userLeaves, userTemplates, 'U');
        if (status != ENG_OK) return status;
    }
    // When no set was loaded there is no hit array yet; one of at least a byte is made, so the
    // pointer is not null after a successful load.
    if (dics.learnedHit == nullptr) {
        dics.learnedHit = static_cast<uint8_t *>(CALLOC(std::max(dics.learnedCount, 1), 1));
        if (dics.learnedHit == nullptr) return ENG_ERR_DIC_MEMORY;
    }
    // Sorted once after all sets are in, as each set was appended in its own file's order.
    sortLeafList(dics.leaves, dics.leafOffsets, dics.leafCount);
    return indexLeafList();
}

}  // namespace

int loadLearnedTemplates(const char *const *systemTemplates, const char *const *systemLeaves,
                         int32_t systemCount, const char *userTemplates, const char *userLeaves) {
    const int status =
        loadLearnedSets(systemTemplates, systemLeaves, systemCount, userTemplates, userLeaves);
    if (status != ENG_OK) freeTemplateDics();
    return status;
}

// Differs from loadLearnedTemplates in loading no system sets and in releasing just the learned
// store on failure. ReConstructLearnDic uses it with names of files not yet made: the paths are
// recorded, no templates are loaded, and the first learning creates the files with id 0.
int loadLearnedSetsOnly(const char *userTemplates, const char *userLeaves) {
    const int status = loadLearnedSets(nullptr, nullptr, 0, userTemplates, userLeaves);
    if (status != ENG_OK) releaseLearnedTemplates();
    return status;
}

// Hands the blocks over without copying, so the caller owns them until attachLearnedStore or
// releaseDetachedStore. The greenspl path is not part of the store and stays set for the next
// load.
DetachedStore detachLearnedStore() {
    DetachedStore store;
    store.leaves = dics.leaves;
    store.leafOffsets = dics.leafOffsets;
    store.leafCount = dics.leafCount;
    store.firstLeaf = dics.firstLeaf;
    store.learned = dics.learned;
    store.learnedCount = dics.learnedCount;
    store.userFirst = dics.userFirst;
    store.learnedHit = dics.learnedHit;
    store.learnedPresent = dics.learnedPresent;
    store.userLoaded = dics.userLoaded;
    store.templates = paths().templates;
    store.leafPath = paths().leaves;
    // The pointers are cleared first so that releaseLearnedTemplates resets the counts and flags
    // without freeing the blocks just handed over.
    dics.leaves = nullptr;
    dics.leafOffsets = nullptr;
    dics.firstLeaf = nullptr;
    dics.learned = nullptr;
    dics.learnedHit = nullptr;
    releaseLearnedTemplates();
    return store;
}

// Whatever store is loaded now is freed, so it has to be detached first if it is still needed. The
// firstLeaf entries remain valid because the leaf block they point into changes owner without
// moving.
void attachLearnedStore(DetachedStore &store) {
    releaseLearnedTemplates();
    dics.leaves = store.leaves;
    dics.leafOffsets = store.leafOffsets;
    dics.leafCount = store.leafCount;
    dics.firstLeaf = store.firstLeaf;
    dics.learned = store.learned;
    dics.learnedCount = store.learnedCount;
    dics.userFirst = store.userFirst;
    dics.learnedHit = store.learnedHit;
    dics.learnedPresent = store.learnedPresent;
    dics.userLoaded = store.userLoaded;
    paths().templates = store.templates;
    paths().leaves = store.leafPath;
    // Emptying the argument leaves dics as the single owner, so a later release of the same object
    // cannot free these blocks a second time.
    store = DetachedStore();
}

void releaseDetachedStore(DetachedStore &store) {
    FREE(store.leaves, 0);
    FREE(store.leafOffsets, 0);
    FREE(store.firstLeaf, 0);
    FREE(store.learned, 0);
    FREE(store.learnedHit, 0);
    store = DetachedStore();
}

int learnCharImage(const CPict *image, uint16_t code, const int32_t *rect, int32_t *id) {
    if (image == nullptr || image->data == nullptr || rect == nullptr || id == nullptr ||
        !dics.workReady) {
        return ENG_ERR_DIC_MEMORY;
    }
    /* The rectangle, ordered and kept inside the image. */
    const int32_t left = std::max(0, std::min(rect[0], rect[2]));
    const int32_t top = std::max(0, std::min(rect[1], rect[3]));
    const int32_t right = std::min(image->width - 1, std::max(rect[0], rect[2]));
    const int32_t bottom = std::min(image->height - 1, std::max(rect[1], rect[3]));
    const int32_t box[4] = {left, top, std::max(right - left + 1, 1),
                            std::max(bottom - top + 1, 1)};
    // A rectangle wholly outside the image ends up with right < left or bottom < top, and one with
    // less than 1 % ink has too little to learn from; both are refused before anything is computed
    // or stored.
    if (right < left || bottom < top || getBoxInkPercent(image, box) < 1.0f) {
        return kLearnRefused;
    }
    const CharPage page{image->data, image->cje, image->height};
    CharWork work{};
    work.left = box[0];
    work.top = box[1];
    work.width = box[2];
    work.height = box[3];
    // The feature is computed in the work buffers shared through dics.work, so this must not run
    // while another computation is using them.
    work.dirFeature = dics.work.dirFeature;
    work.coarseFeature = dics.work.coarseFeature;
    work.dictVector = dics.work.dictVector;
    std::memset(dics.work.coarseFeature, 0, COARSE_FEATURE_SIZE);
    const int status = computeCoarseFeature(&page, &work);
    ClearCPictInfo(&classifier.rescaled);
    if (status != ENG_OK) return ENG_ERR_DIC_MEMORY;
    uint8_t feature[COARSE_FEATURE_SIZE];
    // Copied out of the shared buffer so that storing works on a feature of its own.
    std::memcpy(feature, work.coarseFeature, COARSE_FEATURE_SIZE);
    return storeLearnedTemplate(feature, code, id);
}

// Operation 0 clears the unused mark, 1 sets it, 2 marks the template deleted and 3 gives it the
// code in value; value is ignored by the others. The file is written first, template then leaves,
// and memory is changed only when all writes have succeeded.
int changeLearnedTemplate(uint16_t value, int32_t id, int32_t operation) {
    if (dics.leaves == nullptr || dics.leafCount == 0 || !dics.userLoaded || id < 0 ||
        dics.userFirst + static_cast<int64_t>(id) >= dics.learnedCount) {
        return kLearnRefused;
    }
    const int32_t index = dics.userFirst + id;
    TemplateRecord &t = dics.learned[index];
    if ((t.flags & kLearnedDeleted) != 0) return kLearnRefused;
    // Positions of the leaves that name this template and have a place in a file. A template can
    // have several, one for each green chosen when it was learned.
    std::vector<int32_t> named;
    for (int32_t k = 0; k < dics.leafCount; ++k) {
        if ((static_cast<uint16_t>(dics.leaves[k].kind) & kLearnedLeaf) != 0 &&
            dics.leaves[k].templ == static_cast<uint32_t>(index) &&
            dics.leafOffsets[k] != kNeverWritten) {
            named.push_back(k);
        }
    }
    // The marks are kept on leaves as well as on the template, so operations 0 to 2 need a leaf to
    // change. Operation 3 touches the template record alone, and an unknown operation succeeds
    // without doing anything.
    if (operation >= 0 && operation <= 2 && named.empty()) return kLearnRefused;
    if (operation < 0 || operation > 3) return ENG_OK;

    const TemplateRecord before = t;
    TemplateRecord after = t;
    uint32_t set = 0, clear = 0;
    if (operation == 0) clear = kLearnedUnused;
    if (operation == 1) set = kLearnedUnused;
    if (operation == 2) set = kLearnedDeleted;
    if (operation == 3) after.code = value;
    after.flags = (after.flags | set) & ~clear;
    const long templateOffset = static_cast<long>(id) * kTemplateSize;
    int status = writeAt(paths().templates, &after, kTemplateSize, templateOffset, false);
    if (status != ENG_OK) return status;
    if (operation <= 2) {
        for (int32_t k : named) {
            LeafRecord leaf = dics.leaves[k];
            leaf.kind = static_cast<int16_t>((static_cast<uint16_t>(leaf.kind) | set) & ~clear);
            leaf.templ = fileTemplateNumber(leaf);
            status = writeAt(paths().leaves, &leaf, kLeafSize,
                             static_cast<long>(dics.leafOffsets[k]), false);
            if (status != ENG_OK) {
                /* Put back the template and the leaves written before. */
                writeAt(paths().templates, &before, kTemplateSize, templateOffset, false);
                // Memory still holds the old marks at this point, so writing the leaves from there
                // restores the file. The loop stops before k, the leaf whose write failed.
                for (int32_t w : named) {
                    if (w == k) break;
                    LeafRecord old = dics.leaves[w];
                    old.templ = fileTemplateNumber(old);
                    writeAt(paths().leaves, &old, kLeafSize, static_cast<long>(dics.leafOffsets[w]),
                            false);
                }
                return status;
            }
        }
        // Only the marks change, not the groups, so the list stays sorted and the index stays
        // valid without another pass.
        for (int32_t k : named) {
            dics.leaves[k].kind =
                static_cast<int16_t>((static_cast<uint16_t>(dics.leaves[k].kind) | set) & ~clear);
        }
    }
    t = after;
    return ENG_OK;
}

}  // namespace eng

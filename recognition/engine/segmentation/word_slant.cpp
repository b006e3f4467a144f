/*
 * word_slant.cpp: italic words inside Latin lines straightened and read again on the lattice
 * path.
 *
 *   Public      recogFldByLattice, estimateWordSlant
 *   Words       eng::joinLatticeWords, eng::oldWordScore, eng::takesWordReading
 *   Private     wordsOf, readWordSheared
 *
 * Each line's result is split into words at its space records; each word's slant is measured,
 * neighbouring words of like slant are joined, and every word leaning 4 degrees or more is
 * copied sheared upright, laid out and read with the whole line's typography (its saved
 * geometry moved into the copy's coordinates). The new characters take the word's place when
 * they score better, or always for a joined word. The position rules then run over the line
 * again.
 */
#include <algorithm>
#include <vector>

#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/lattice_stage.h"
#include "lattice_words.h"
#include "seg_internal.h"
#include "slant_scores.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"

namespace {

// The slant tests in eng::joinLatticeWords write the other side of this limit as a plain 3, so the
// two must change together.
constexpr int kLeastSlant = 4;
constexpr int kNoScore = SLANT_NO_READING;

using Word = eng::LatticeWord;

// A space is 0x8140 with distance 0; the same code with any other distance counts as a character
// and does not end a word.
bool isSpaceRecord(const RECG *r) {
    return r->candCount >= 1 && r->code[0] == 0x8140 && r->dist[0] == 0;
}

// A word starts at the first record that is no space, or right after a space, and grows until the
// next one. Its box takes the rows of the whole line, so the sheared copies of all words start at
// the line's top row; only the columns follow the characters. A line of spaces alone gives no
// words.
std::vector<Word> wordsOf(const LINE_FLD *line) {
    std::vector<Word> words;
    RECG *head = line->Rrp;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (isSpaceRecord(r)) continue;
        if (words.empty() || isSpaceRecord(r->Bp) || r->Bp == head) {
            Word w{};
            w.first = r;
            w.box.box[0] = r->box[0];
            w.box.box[2] = r->box[2];
            w.box.box[1] = line->box[1];
            w.box.box[3] = line->box[3];
            w.joined = 1;
            words.push_back(w);
        }
        Word &w = words.back();
        w.last = r;
        w.box.box[0] = std::min(w.box.box[0], r->box[0]);
        w.box.box[2] = std::max(w.box.box[2], r->box[2]);
    }
    return words;
}

// A slash leans by its own shape, so its slant says nothing about italics. A joined word never
// passes, as it keeps the space records between its parts.
bool allSlashes(const Word &w) {
    for (const RECG *r = w.first;; r = r->Np) {
        if (r->code[0] != 0x815E) return false;
        if (r == w.last) return true;
    }
}

/* The new line's records take the word's place in the line's chain; the word's records become
 * the new line's chain. */
void spliceWord(const Word &w, RECG *fresh) {
    // Both ends of each chain are read before any link is rewritten. Afterwards the old records
    // hang on fresh and go with the temporary layout, so w.first and w.last must not be followed
    // once readWordSheared has returned.
    RECG *nf = fresh->Np, *nl = fresh->Bp;
    RECG *before = w.first->Bp, *after = w.last->Np;
    before->Np = nf;
    nf->Bp = before;
    nl->Np = after;
    after->Bp = nl;
    fresh->Np = w.first;
    w.first->Bp = fresh;
    fresh->Bp = w.last;
    w.last->Np = fresh;
}

struct Temporaries {
    CPict sheared{};
    bool haveImage = false;
    CellStruct cells{};
    ~Temporaries() {
        freeCellStructLists(&cells);
        if (haveImage) ClearCPictInfo(&sheared);
    }
};

enum class WordResult { Next, Stop };

/* Reads one slanted word from its sheared copy. Returns Next to go on, or Stop with *status
 * the operation's result. */
WordResult readWordSheared(CPict *image, FLD *fld, LINE_FLD *line, Word &w,
                           const LatinLineGeometry &saved, int *status) {
    Temporaries t;
    if (makeShearedLineImage(&w.box, w.slant, image, &t.sheared) != 1) return WordResult::Next;
    t.haveImage = true;
    // The text mode is set in a copy; the field's own mode stays unchanged and is the one
    // recogLineByLattice gets below.
    fmode mode = fld->mode;
    mode.formStyle = 2; /* TEXT_MODE */
    int s = setOneField(&t.cells.userFld, 0, 0, t.sheared.width - 1, t.sheared.height - 1, &mode,
                        &t.sheared);
    // A failure here or in the layout step ends the whole field, not just this word; anything but
    // a memory error is reported as 0.
    if (s != ENG_OK) {
        *status = s == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : 0;
        return WordResult::Stop;
    }
    numberFldList(t.cells.userFld);
    s = layoutFieldsForRecognition(&t.cells, &t.sheared, &t.sheared, 0);
    if (s != ENG_OK) {
        *status = s == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : 0;
        return WordResult::Stop;
    }
    // The layout list is taken out while the other lists are freed, then put back so that the
    // destructor of Temporaries frees it on every return.
    FLD *layout = t.cells.layoutFld;
    t.cells.layoutFld = nullptr;
    freeCellStructLists(&t.cells);
    t.cells.layoutFld = layout;
    if (layout == nullptr) {
        *status = ENG_OK;
        return WordResult::Stop;
    }
    FLD *first = layout->Np;
    if (first == layout || first->Lp == nullptr || first->Lp->Np == first->Lp)
        return WordResult::Next;
    LINE_FLD *fresh = first->Lp->Np;
    recogLineByLattice(fresh, &fld->mode, &t.sheared);
    // The lists are tested again and fresh is fetched anew below, so nothing relies on the line
    // pointer from before the recognition.
    if (first->Lp == nullptr || first->Lp->Np == first->Lp) return WordResult::Next;
    if (fld->Lp == nullptr || fld->Lp->Np == fld->Lp) {
        *status = ENG_OK;
        return WordResult::Stop;
    }
    // The geometry is shared state that reading a word may change, so each word starts again from
    // the line's saved values. Row 0 of the copy is the line's top: with a top of 100, a base line
    // at 140 becomes 40. Unknown values are left alone.
    latinLineGeometry = saved;
    const float top = static_cast<float>(line->box[1]);
    for (float *known : {&latinLineGeometry.capLine, &latinLineGeometry.xHeightLine,
                         &latinLineGeometry.baseLine, &latinLineGeometry.descenderLine})
        if (*known < LATIN_LINE_UNKNOWN) *known -= top;
    fresh = first->Lp->Np;
    finishLineByLattice(&t.sheared, first, fresh);
    {
        const int oldScore = eng::oldWordScore(w.first, w.last);
        int n = 0, marks = 0;
        const int newScore = eng::slantNewScore(first, &n, &marks);
        if (!eng::takesWordReading(w.joined, oldScore, newScore, n, marks)) return WordResult::Next;
    }
    s = insertFldSpaces(first, &t.sheared, &t.cells);
    if (s > 0) s = setLineEndFlags(first);
    if (s <= 0) {
        *status = s;
        return WordResult::Stop;
    }
    fresh = first->Lp->Np;
    if (!eng::listHasRecords(fresh->Rrp)) return WordResult::Next;
    // The slant and the box in the copy's coordinates are kept before mapShearedRecgBoxes changes
    // the boxes. The mapping must also come before spliceWord, after which fresh holds the old
    // records.
    for (RECG *r = fresh->Rrp->Np; r != fresh->Rrp; r = r->Np) {
        r->recgValueA = w.slant; /* shearAngle */
        r->recgValueB = r->box[0];
        r->recgValueC = r->box[1];
        r->recgValueD = r->box[2];
        r->recgValueE = r->box[3];
    }
    mapShearedRecgBoxes(fresh, &t.sheared, w.slant, w.box.box);
    spliceWord(w, fresh->Rrp);
    return WordResult::Next;
}

}  // namespace

namespace eng {

// Two upright words join with slant 0; a leaning word never takes in an upright one on its right,
// even at 4 and 3. Otherwise slants up to 5 apart join. After a join i stays, so the longer word
// is compared with its next neighbour.
void joinLatticeWords(std::vector<LatticeWord> &words) {
    size_t i = 0;
    while (i + 1 < words.size()) {
        LatticeWord &a = words[i];
        const LatticeWord &b = words[i + 1];
        int slant;
        if (a.slant <= 3 && b.slant <= 3) {
            slant = 0;
        } else if (a.slant >= kLeastSlant && b.slant <= 3) {
            ++i;
            continue;
        } else if (a.slant - b.slant >= -5 && a.slant - b.slant <= 5) {
            // The mean weighs a's slant by the span of both words and b's by its own width. With a
            // at 0 to 99 leaning 8 and b at 110 to 159 leaning 12, it is (8 * 160 + 12 * 50) / 210
            // = 8, rounded down.
            const int32_t W = b.box.box[2] - a.box.box[0] + 1;
            const int32_t w2 = b.box.box[2] - b.box.box[0] + 1;
            slant = (a.slant * W + b.slant * w2) / (W + w2);
        } else {
            ++i;
            continue;
        }
        // Everything needed from b is copied before the erase, which ends that reference; a lies
        // ahead of the erased element and stays valid.
        a.slant = slant;
        a.last = b.last;
        a.box.box[2] = std::max(a.box.box[2], b.box.box[2]);
        a.joined += b.joined;
        words.erase(words.begin() + static_cast<long>(i) + 1);
    }
}

// The mean distance of the characters, lower being better, with spaces left out and codes 0x8140
// to 0x81FF weighing 1.2 times. Distances 300 and, for a symbol, 101 give 421 / 2 = 210. A single
// record gets no score. last must be reachable from first through Np.
int oldWordScore(const RECG *first, const RECG *last) {
    if (first == nullptr || first == last) return kNoScore;
    int sum = 0, n = 0;
    for (const RECG *r = first;; r = r->Np) {
        const uint16_t c = r->code[0];
        if (!(c == 0x8140 && r->dist[0] == 0)) {
            const bool symbol = c >= 0x8140 && c <= 0x81FF;
            sum = symbol ? static_cast<int>(sum + 1.2 * r->dist[0]) : sum + r->dist[0];
            ++n;
        }
        if (r == last) break;
    }
    return n > 0 ? sum / n : kNoScore;
}

// The last test accepts even a worse score when there are at least 5 characters and few marks:
// none at n = 5, at most 1 at n = 10.
bool takesWordReading(int joined, int oldScore, int newScore, int n, int marks) {
    return joined > 1 || newScore < oldScore || (n >= 5 && marks < 0.2 * n);
}

}  // namespace eng

extern "C" {

int estimateWordSlant(LINE_FLD *word, CPict *image, int *angle) {
    if (angle != nullptr) *angle = 0;
    if (word == nullptr || image == nullptr || image->data == nullptr || angle == nullptr)
        return ENG_ERR_PARAM;
    eng::SlantProfile p;
    const int status = eng::measureSlant(word->box, image, &p);
    if (status != ENG_OK) return status;
    // Both tests leave the angle at 0, so the caller treats the word as upright. In the second, a
    // width of 200 with 4 inner gaps allows 50 per part, and a height of 40 is refused.
    if (p.height < p.width && p.zeros - p.outerZeros < 1) return ENG_OK;
    if (p.innerGaps > 0 && p.height <= p.width / p.innerGaps) return ENG_OK;
    *angle = p.angle;
    return ENG_OK;
}

int recogFldByLattice(CPict *image, FLD *fld) {
    if (image == nullptr || fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        if (!eng::listHasRecords(line->Rrp)) return ENG_OK;
        std::vector<Word> words = wordsOf(line);
        if (words.empty()) return ENG_OK;
        // Measured before any word is replaced, so every word is read with the geometry of the
        // original line.
        measureLatinLine(line, line->Rrp, line->Rrp->Np);
        const LatinLineGeometry saved = latinLineGeometry;
        // All slants are measured before joining, which compares neighbours; a failed measurement
        // counts as upright.
        for (Word &w : words) {
            int angle = 0;
            w.slant = estimateWordSlant(&w.box, image, &angle) == ENG_OK ? angle : 0;
        }
        eng::joinLatticeWords(words);
        for (Word &w : words) {
            if (allSlashes(w) || w.slant < kLeastSlant) continue;
            int status = ENG_OK;
            if (readWordSheared(image, fld, line, w, saved, &status) == WordResult::Stop)
                return status;
        }
        // A line that is upright throughout has joined into one word of slant 0 and skips the
        // rules. For the others the line is measured first, because the shared geometry may still
        // be in the last copy's coordinates.
        if (words.size() >= 2 || words.front().slant >= kLeastSlant) {
            RECG *head = line->Rrp;
            if (measureLatinLine(line, head, head->Np) <= 0 ||
                rulePunctuationByPosition(image, line, head, head->Np) <= 0 ||
                ruleDashAndStrokeGlyph(image, line, head, head->Np) <= 0)
                return ENG_OK;
        }
    }
    return ENG_OK;
}

}  // extern "C"

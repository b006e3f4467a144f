/*
 * ce_lines.cpp: the line model of the company-name re-reading.
 *
 *   Lists         initCeChar, appendCeChar, newCeCharList, freeCeCharList, initCeLine,
 *                 appendCeLine, newCeLineList, freeCeLineList, initCeLineMarks,
 *                 appendCeLineMarks, newCeLineMarksList, freeCeLineMarksList, ceCharAt
 *   Building      buildCeLines
 *   Statistics    computeCeLineStats, ceStatBox, scriptClass
 *   Results       storeCeResult, ceConfidence, ceConfidenceLevel, initCeCharFromBox,
 *                 initCeCharFromBoxLinked
 *   Kind flags    setCeKindFlag, getCeKindFlag
 *   Classifier    ceClassifier
 *
 * The lists copy the text lines of a field list: one CeLine per line with one CeChar per
 * result record, and one CeLineMarks per line in which the later rules write their decisions.
 * The records are plain heap records; the result records they point to are not owned.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ce_lines.h"
#include "enomen.h"
#include "enomen_correct.h"
#include "enomen_kinds.h"
#include "correction/correction_stage.h"

namespace eng {

namespace {

// Distance given by initCeChar to a character not yet classified. Two such distances put into
// ceConfidence give score 0 and level 0.
constexpr int32_t kUnset = 0x7FFF;
constexpr uint8_t kPictArea = 101;
constexpr uint8_t kLetterVertical = 1;
// Must stay ascending and start at 0, because ceConfidenceLevel keeps the last limit reached and
// takes the index as the level.
constexpr int32_t kLevelLimits[10] = {0, 387, 411, 424, 435, 445, 454, 462, 470, 477};

/* Appends a heap copy of record to a circular list through head. */
template <class T>
int appendCopy(T *head, const T *record, T **added) {
    if (head == nullptr || record == nullptr) return kCeNoLines;
    T *copy = new (std::nothrow) T(*record);
    if (copy == nullptr) return ENG_ERR_MEMORY;
    // head->prev has to be read here before it is overwritten below. In an empty list it is the
    // head itself, so the same four assignments also set head->next and no special case is needed.
    copy->prev = head->prev;
    copy->next = head;
    head->prev->next = copy;
    head->prev = copy;
    if (added != nullptr) *added = copy;
    return ENG_OK;
}

/* Frees every record of a list and its head; drop() releases what a record owns. */
template <class T, class Drop>
void freeList(T **list, Drop drop) {
    if (list == nullptr || *list == nullptr) return;
    T *head = *list;
    for (T *r = head->next; r != head;) {
        // The successor is fetched before the delete, since r can't be read afterwards.
        T *next = r->next;
        drop(r);
        delete r;
        r = next;
    }
    // The head goes through drop() as well; its owned pointers are still null from the init
    // function, which both releasing functions accept.
    drop(head);
    delete head;
    *list = nullptr;
}

template <class T, class Init, class Drop>
int newList(T **list, Init init, Drop drop) {
    if (list == nullptr) return kCeNoLines;
    // An existing list is released first, so *list must be null or a valid list on entry; an
    // uninitialised pointer would be followed. If the allocation below fails, *list stays null.
    freeList(list, drop);
    T *head = new (std::nothrow) T;
    if (head == nullptr) return ENG_ERR_MEMORY;
    init(head);
    head->prev = head->next = head;
    *list = head;
    return ENG_OK;
}

void dropMarks(CeLineMarks *m) {
    delete[] m->state;
    delete[] m->mark;
    delete[] m->firstNew;
    delete[] m->secondNew;
    m->state = m->mark = nullptr;
    m->firstNew = m->secondNew = nullptr;
}

// Splits a two-byte code, so 0x8A94 becomes the bytes 8A 94. A code below 0x100 has a zero high
// byte and therefore reads as an empty string.
void codeText(char *text, uint16_t code) {
    text[0] = static_cast<char>(code >> 8);
    text[1] = static_cast<char>(code & 0xFF);
    text[2] = 0;
}

/* The class's text, at most two characters. */
void classText(char *text, int32_t cls) {
    text[0] = text[1] = text[2] = 0;
    if (ceModel.texts == nullptr || cls < 0 || cls >= kCeClasses) return;
    // The table holds three bytes per class, so class 5 starts at byte 15. strncpy may leave out
    // the terminator, which is why all three bytes were cleared above.
    std::strncpy(text, ceModel.texts + static_cast<size_t>(cls) * 3, 2);
}

uint16_t classCode(int32_t cls) {
    if (ceModel.codes == nullptr || cls < 0 || cls >= kCeClasses) return 0;
    return ceModel.codes[cls];
}

/* Sets the links of a closed line: 2 overlapping, 1 touching, 0 apart, for horizontal
 * neighbours whose rows overlap. */
void linkLine(CeLine *line) {
    // The last character has no neighbour and keeps link -1, as does one whose successor starts at
    // or below its bottom row.
    for (CeChar *c = line->chars->next; c != line->chars && c->next != line->chars; c = c->next) {
        const CeChar *n = c->next;
        if (c->writingType != 1 || n->top >= c->bottom) continue;
        // Coordinates are inclusive: with right = 50, a next left of 50 gives 2, 51 gives 1 and 52
        // gives 0.
        c->link = n->left <= c->right ? 2 : (n->left == c->right + 1 ? 1 : 0);
    }
}

// A log aspect within 1 means that neither side is more than about 2.7 times the other. Characters
// of script class 0 are kept out of the line means altogether.
bool reliable(double logAspect, int32_t cls) {
    return std::fabs(logAspect) <= 1 && cls != 0;
}

}  // namespace

/* ---- Lists ---- */

void initCeChar(CeChar *c) {
    if (c == nullptr) return;
    // Clearing by bytes works only while CeChar stays a plain record; a member with a constructor
    // would be overwritten.
    std::memset(c, 0, sizeof *c);
    c->finalDist[0] = c->finalDist[1] = kUnset;
    c->mqdfDist[0] = c->mqdfDist[1] = kUnset;
    c->coarseDist[0] = c->coarseDist[1] = kUnset;
    c->link = -1;
    c->writingType = 1;
}

int appendCeChar(CeChar *head, const CeChar *record, CeChar **added) {
    return appendCopy(head, record, added);
}

int newCeCharList(CeChar **list) {
    return newList(list, initCeChar, [](CeChar *) {});
}

void freeCeCharList(CeChar **list) {
    freeList(list, [](CeChar *) {});
}

void initCeLine(CeLine *line) {
    if (line == nullptr) return;
    std::memset(line, 0, sizeof *line);
    // Starting at -1 lets the first measured character win the comparisons in computeCeLineStats.
    // A gap of -1 or less, from overlapping boxes, never becomes the largest one, so beforeGap can
    // stay null.
    line->tallestHeight = -1;
    line->widestWidth = -1;
    line->largestGap = -1;
}

// The copy is shallow and shares the record's chars pointer, which the list will free.
// buildCeLines therefore appends the line with chars still null and creates the character list in
// the copy.
int appendCeLine(CeLine *head, const CeLine *record, CeLine **added) {
    return appendCopy(head, record, added);
}

int newCeLineList(CeLine **list) {
    return newList(list, initCeLine, [](CeLine *l) { freeCeCharList(&l->chars); });
}

void freeCeLineList(CeLine **list) {
    freeList(list, [](CeLine *l) { freeCeCharList(&l->chars); });
}

void initCeLineMarks(CeLineMarks *marks) {
    if (marks == nullptr) return;
    std::memset(marks, 0, sizeof *marks);
}

int appendCeLineMarks(CeLineMarks *head, const CeLineMarks *record, CeLineMarks **added) {
    if (head == nullptr || record == nullptr) return kCeNoLines;
    CeLineMarks copy = *record;
    const int32_t n = record->count > 0 ? record->count : 0;
    // The arrays are always new, whatever the record's own pointers hold. The extra entry keeps
    // the size above zero for an empty line.
    copy.state = new (std::nothrow) int16_t[n + 1];
    copy.mark = new (std::nothrow) int16_t[n + 1];
    copy.firstNew = new (std::nothrow) CeChar *[n + 1];
    copy.secondNew = new (std::nothrow) CeChar *[n + 1];
    if (copy.state == nullptr || copy.mark == nullptr || copy.firstNew == nullptr ||
        copy.secondNew == nullptr) {
        dropMarks(&copy);
        return ENG_ERR_MEMORY;
    }
    for (int32_t i = 0; i <= n; ++i) {
        copy.state[i] = 0;
        copy.mark[i] = -1;
        copy.firstNew[i] = copy.secondNew[i] = nullptr;
    }
    const int status = appendCopy(head, &copy, added);
    // On success the appended record owns the arrays, so copy must not release them; only after a
    // failure are they still held here.
    if (status != ENG_OK) dropMarks(&copy);
    return status;
}

int newCeLineMarksList(CeLineMarks **list) {
    return newList(list, initCeLineMarks, dropMarks);
}

void freeCeLineMarksList(CeLineMarks **list) {
    freeList(list, dropMarks);
}

CeChar *ceCharAt(const CeLine *line, int32_t i) {
    if (line == nullptr || line->chars == nullptr || i < 0) return nullptr;
    CeChar *c = line->chars->next;
    // The walk stops at the head when i lies past the end, which gives null. Each call walks from
    // the start; ceCharsOf suits loops over positions better.
    for (; c != line->chars && i > 0; --i) c = c->next;
    return c == line->chars ? nullptr : c;
}

/* ---- Building ---- */

int32_t scriptClass(uint16_t code) {
    // The ranges are Shift-JIS values and don't overlap, so the order of the tests is free.
    // Full-width digits, punctuation and single-byte codes fall through to 0.
    if ((code >= 0x889F && code <= 0x9872) || (code >= 0x989F && code <= 0xEAA4)) return 1;
    if (code >= 0x8260 && code <= 0x829A) return 2;
    if (code >= 0x8340 && code <= 0x8394) return 3;
    if (code >= 0x829F && code <= 0x82F1) return 4;
    return 0;
}

void ceStatBox(const CeChar *c, int32_t box[4]) {
    if (c->recg != nullptr && c->recg->recgValueA != 0) {
        box[0] = c->recg->recgValueC;
        box[1] = c->recg->recgValueE;
        box[2] = c->recg->recgValueB;
        box[3] = c->recg->recgValueD;
    } else {
        box[0] = c->top;
        box[1] = c->bottom;
        box[2] = c->left;
        box[3] = c->right;
    }
}

// Walks the field list once with a set of cursors that stepToNextChar moves on. Lines and marks
// are appended in step, so the n-th marks record belongs to the n-th line. After an error the
// records built so far stay in both lists for the caller to free, and there may be one line more
// than marks.
int buildCeLines(FLD *list, CeLineMarks *marksHead, CeLine *linesHead) {
    if (list == nullptr || marksHead == nullptr || linesHead == nullptr) return kCeNoLines;
    FLD *fld = list->Np;
    while (fld != list && (fld->mode.areaType == kPictArea || fld->Lp == nullptr)) fld = fld->Np;
    if (fld == list) return kCeNoLines;
    LINE_FLD *lineHead = fld->Lp;
    LINE_FLD *lineFld = lineHead->Np;
    // Only this first line must have characters; a later empty line is accepted and gets a record
    // with count 0.
    if (lineFld == lineHead || lineFld->Rrp == nullptr || lineFld->Rrp->Np == lineFld->Rrp) {
        return kCeNoLines;
    }
    RECG *recgHead = lineFld->Rrp;
    RECG *recg = recgHead->Np;
    for (;;) {
        CeLine record;
        initCeLine(&record);
        CeLine *line = nullptr;
        int status = appendCeLine(linesHead, &record, &line);
        if (status != ENG_OK) return status;
        if ((status = newCeCharList(&line->chars)) != ENG_OK) return status;
        // A step of 1 stays in the line, 0 ends the whole run, and any other value closes this
        // line and opens the next one, with the cursors already standing on it.
        int step = 1;
        while (step == 1) {
            if (recg != recgHead) {
                const int32_t *b = recg->box;
                if (b[2] < b[0] || b[3] < b[1]) return kCeBadBox;
                CeChar c;
                // The result box is ordered left, top, right, bottom, hence the reordered indices.
                // Equal edges pass the check above and give a size of 1.
                initCeCharFromBox(&c, b[1], b[3], b[0], b[2],
                                  fld->mode.letterDir == kLetterVertical ? 2 : 1);
                codeText(c.codeText, recg->code[0]);
                // Codes from 0x8000 up turn negative here, 0x8A94 becoming -30060, so cast back to
                // uint16_t before comparing with an unsigned code.
                c.recgCode = static_cast<int16_t>(recg->code[0]);
                c.recgCount = recg->candCount;
                c.recg = recg;
                if ((status = appendCeChar(line->chars, &c)) != ENG_OK) return status;
                // One record of kind 'C' is enough to flag the line; computeCeLineStats passes
                // over unflagged lines.
                if (kindByte(recg) == 'C') line->companyFlag = 1;
                ++line->count;
            }
            /* A line without characters stands on its list head and closes empty. */
            step = stepToNextChar(list, &fld, &lineHead, &lineFld, &recgHead, &recg);
        }
        // The marks can only be made now, because their arrays are sized by the final character
        // count.
        CeLineMarks marks;
        initCeLineMarks(&marks);
        marks.count = line->count;
        if ((status = appendCeLineMarks(marksHead, &marks)) != ENG_OK) return status;
        linkLine(line);
        if (step == 0) return ENG_OK;
    }
}

// The means need scriptClass and slant, which buildCeLines leaves at 0, so they must be filled in
// before this call. Tallest, widest, leftmost and largest gap consider every character, the means
// only the reliable ones.
void computeCeLineStats(CeLine *linesHead) {
    if (linesHead == nullptr) return;
    for (CeLine *line = linesHead->next; line != linesHead; line = line->next) {
        if (line->companyFlag == 0) continue;
        int32_t prevBox[4] = {0, 0, 0, 0};
        bool first = true;
        double sumW = 0, sumH = 0, sumA = 0, sumS = 0, sumGap = 0;
        int64_t sumPitch = 0;
        int32_t n = 0, gaps = 0;
        for (CeChar *c = line->chars->next; c != line->chars; c = c->next) {
            int32_t b[4];
            ceStatBox(c, b);
            const int32_t h = b[1] - b[0] + 1, w = b[3] - b[2] + 1;
            if (h > line->tallestHeight) {
                line->tallestHeight = h;
                line->tallest = c;
            }
            if (w > line->widestWidth) {
                line->widestWidth = w;
                line->widest = c;
            }
            if (line->leftmost == nullptr) {
                line->leftmost = c;
            } else {
                int32_t lb[4];
                ceStatBox(line->leftmost, lb);
                if (b[2] < lb[2]) line->leftmost = c;
            }
            if (!first) {
                // Two boxes that just touch give 2, not 0: columns 10 to 49 followed by 60 to 99
                // give 60 - 49 + 1 = 12.
                const int32_t gap = b[2] - prevBox[3] + 1;
                if (gap > line->largestGap) {
                    line->largestGap = gap;
                    line->beforeGap = c->prev;
                }
            }
            const double aspect = std::log(static_cast<double>(h) / w);
            if (reliable(aspect, c->scriptClass)) {
                sumW += w;
                sumH += h;
                sumA += aspect;
                sumS += c->slant[0];
                ++n;
                // Only the right-hand character of a pair has to be reliable. Pairs that don't
                // advance to the right are left out, and an overlap counts as gap 0. For columns
                // 10 to 49 and 60 to 99 the pitch is 79 - 29 = 50.
                if (!first && b[2] > prevBox[2]) {
                    sumGap += std::max(0, b[2] - prevBox[3] + 1);
                    sumPitch += (b[2] + b[3]) / 2 - (prevBox[2] + prevBox[3]) / 2;
                    ++gaps;
                }
            }
            // Done for unreliable characters too, so that gaps are measured between direct
            // neighbours.
            std::memcpy(prevBox, b, sizeof prevBox);
            first = false;
        }
        if (n == 0) {
            // The other means keep their 0 here; ratio() in markLogoHeads answers -1 for a zero
            // divisor.
            line->meanLogAspect = 1000;
            continue;
        }
        line->meanWidth = sumW / n;
        line->meanHeight = sumH / n;
        line->meanLogAspect = sumA / n;
        line->meanSlant0 = sumS / n;
        if (gaps > 0) {
            line->meanGap = sumGap / gaps;
            line->meanPitch = static_cast<int32_t>(sumPitch / gaps);
        }
    }
}

/* ---- Results ---- */

int32_t ceConfidenceLevel(int32_t score) {
    int32_t level = 0;
    // A score of 440 reaches 435 but not 445 and gets level 4. A negative score reaches no limit
    // and stays at 0.
    for (int32_t n = 0; n < 10; ++n) {
        if (kLevelLimits[n] <= score) level = n;
    }
    return level;
}

int32_t ceConfidence(int32_t d0, int32_t d1, int32_t *score) {
    // The score rises with a small best distance and a wide lead over the second. For d0 = 400 and
    // d1 = 500 raw is about 397.4, so the score is 397 and the level 1. Subtracting as double
    // avoids integer overflow, and the cap at 1e9 keeps the conversion within int32_t.
    const double raw =
        (d0 * -0.003466 + (static_cast<double>(d1) - d0) * 0.011891 - 1.228416) / 0.013901 + 500;
    const int32_t s = raw > 0 ? static_cast<int32_t>(std::trunc(std::min(raw, 1e9))) : 0;
    if (score != nullptr) *score = s;
    return ceConfidenceLevel(s);
}

void storeCeResult(CeChar *c, const CeWork *work) {
    if (c == nullptr || work == nullptr) return;
    // A class outside the model's range is stored as code 0 with empty text.
    c->finalCode = classCode(work->finalClasses[0]);
    classText(c->finalText, work->finalClasses[0]);
    c->mqdfCode = static_cast<int16_t>(classCode(work->mqdfClasses[0]));
    classText(c->mqdfText, work->mqdfClasses[0]);
    c->coarseCode = static_cast<int16_t>(classCode(work->coarseClasses[0]));
    classText(c->coarseText, work->coarseClasses[0]);
    for (int32_t k = 0; k < 2; ++k) {
        c->finalDist[k] = work->finalDists[k];
        c->mqdfDist[k] = work->mqdfDists[k];
        c->coarseDist[k] = work->coarseDists[k];
    }
    // Has to follow the loop, as it reads the distances just copied.
    c->level = ceConfidence(c->finalDist[0], c->finalDist[1], &c->score);
}

void initCeCharFromBox(CeChar *c, int32_t top, int32_t bottom, int32_t left, int32_t right,
                       uint8_t writingType) {
    // Resets the whole record, so any other field must be set after this call, as
    // initCeCharFromBoxLinked does with link.
    initCeChar(c);
    c->top = top;
    c->bottom = bottom;
    c->left = left;
    c->right = right;
    c->height = bottom - top + 1;
    c->width = right - left + 1;
    // Positive for tall boxes, 0 for square ones; the test keeps log() away from an empty or
    // inverted box.
    c->logAspect =
        c->height > 0 && c->width > 0 ? std::log(static_cast<double>(c->height) / c->width) : 0;
    c->writingType = writingType;
}

void initCeCharFromBoxLinked(CeChar *c, int32_t top, int32_t bottom, int32_t left, int32_t right,
                             uint8_t writingType, int32_t link) {
    initCeCharFromBox(c, top, bottom, left, right, writingType);
    c->link = link;
}

/* ---- Kind flags ---- */

void setCeKindFlag(char kind) {
    // Stops at the first pair of the kind, the same one getCeKindFlag reads. An unknown kind
    // changes nothing.
    for (CeKindFlag &pair : ceKindFlags) {
        if (pair.kind == kind) {
            pair.flag = 1;
            return;
        }
    }
}

int getCeKindFlag(char kind) {
    for (const CeKindFlag &pair : ceKindFlags) {
        if (pair.kind == kind) return pair.flag;
    }
    return -1;
}

// Returns a reference to the one shared pointer, so assigning through it changes the classifier
// for all later callers.
CeClassifyFn &ceClassifier() {
    static CeClassifyFn classify = ceExtractAndClassify;
    return classify;
}

}  // namespace eng

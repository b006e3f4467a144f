/*
 * syllable_letters_ksc.cpp: the letters of one Hangul syllable gathered into one box
 * (syllable_letters_ksc.h).
 *
 * The test is one of shape only, so that it holds at any size and before any character size
 * is known: letters of one syllable overlap along the row, lie close one above the other
 * (closer than the lines of a card lie) and make a box about as high as wide. Letters side by
 * side (가 is ㄱ beside ㅏ) stay apart: the line grouping takes them as it takes the parts of
 * any character, and their union may be two narrow characters of a Latin word as well.
 */
#include "syllable_letters_ksc.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common_boxes.h"
#include "enomen.h"
#include "layout/layout_steps.h"

namespace {

constexpr int32_t kGapPercent = 15;       // white rows, per cent of the wider letter's width
constexpr int32_t kTallestPercent = 130;  // union height, per cent of its width
constexpr int32_t kWidestRatio = 2;       // union width, times its height
// The wider letter is at most this many times as wide as the narrower one: a frame, a table's
// ruling or a picture around letters takes none of them.
constexpr int32_t kWidthRatio = 4;
// The second gathering, with the syllable height measured: white rows up to this per cent of
// the wider letter's width, the union at most this per cent of the syllable height.
constexpr int32_t kLooseGapPercent = 30;
constexpr int32_t kSyllablePercent = 110;

int32_t widthOf(const int32_t *r) {
    return r[2] - r[0] + 1;
}

// Whether r lies within o (edges included).
bool within(const int32_t *r, const int32_t *o) {
    return r[0] >= o[0] && r[1] >= o[1] && r[2] <= o[2] && r[3] <= o[3];
}

// Neither of a and b lies within the other, their widths are at most kWidthRatio times apart,
// they overlap along the row by at least half the narrower one's width, and the white rows
// between them are at most gapPercent of the wider one's width.
bool alongAndClose(const int32_t *a, const int32_t *b, int32_t gapPercent) {
    const int32_t wa = widthOf(a), wb = widthOf(b);
    if (int64_t{std::min(wa, wb)} * kWidthRatio < std::max(wa, wb)) return false;
    if (within(a, b) || within(b, a)) return false;
    const int32_t along = std::min(a[2], b[2]) - std::max(a[0], b[0]) + 1;
    if (along * 2 < std::min(wa, wb)) return false;
    const int32_t gap = std::max(a[1], b[1]) - std::min(a[3], b[3]) - 1;
    return int64_t{gap} * 100 <= int64_t{std::max(wa, wb)} * gapPercent;
}

// Joins b into a: the union, b's members (b itself without members), group 1 carried over.
int joinInto(COMP_BOX *a, COMP_BOX *b) {
    a->box[0] = std::min(a->box[0], b->box[0]);
    a->box[1] = std::min(a->box[1], b->box[1]);
    a->box[2] = std::max(a->box[2], b->box[2]);
    a->box[3] = std::max(a->box[3], b->box[3]);
    if (b->group == 1) a->group = 1;
    // Both heads exist or a takes b's: the move allocates nothing.
    if (a->memberList == nullptr) {
        a->memberList = b->memberList;
        b->memberList = nullptr;
    }
    if (b->memberList != nullptr) return mergeGroupInto(b, a);
    deleteBoxNode(b);
    return ENG_OK;
}

}  // namespace

bool eng::lettersStackH_KSC(const int32_t *a, const int32_t *b) {
    if (!alongAndClose(a, b, kGapPercent)) return false;
    const int32_t uw = std::max(a[2], b[2]) - std::min(a[0], b[0]) + 1;
    const int32_t uh = std::max(a[3], b[3]) - std::min(a[1], b[1]) + 1;
    return int64_t{uh} * 100 <= int64_t{uw} * kTallestPercent && uw <= int64_t{uh} * kWidestRatio;
}

namespace {

// Joins, in the top-sorted list, every later box that stacks with an earlier one, until none
// does (a box grown by a join may then stack with one before it). The scan below a box ends
// where no box could stack with it any more: the letters' widths differ at most kWidthRatio
// times, so the gap allowed is at most gapPercent of that many times the box's width. 1.
template <class Stacks>
int joinWhileStacked(COMP_BOX *head, int32_t gapPercent, const Stacks &stacks) {
    for (bool joined = true; joined;) {
        joined = false;
        for (COMP_BOX *a = head->next; a != head; a = a->next) {
            for (COMP_BOX *b = a->next; b != head;) {
                if ((int64_t{b->box[1]} - a->box[3] - 1) * 100 >
                    int64_t{widthOf(a->box)} * kWidthRatio * gapPercent) {
                    break;
                }
                if (!stacks(a->box, b->box)) {
                    b = b->next;
                    continue;
                }
                // a's top stays the least of the two: the list stays sorted by top.
                const int status = joinInto(a, b);
                if (status != ENG_OK) return status;
                joined = true;
                b = a->next;
            }
        }
    }
    return ENG_OK;
}

// The upper quartile of the box heights: about the height of a whole syllable once the
// letters stacked close are gathered (vowels beside consonants and whole syllables are the
// tallest boxes of a line, and the most).
int32_t upperQuartileHeight(const COMP_BOX *head) {
    std::vector<int32_t> heights;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        heights.push_back(b->box[3] - b->box[1] + 1);
    }
    const auto at = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() * 3 / 4);
    std::nth_element(heights.begin(), at, heights.end());
    return *at;
}

}  // namespace

bool eng::lettersStackWithinH_KSC(const int32_t *a, const int32_t *b, int32_t syllableHeight) {
    if (!alongAndClose(a, b, kLooseGapPercent)) return false;
    const int32_t uw = std::max(a[2], b[2]) - std::min(a[0], b[0]) + 1;
    const int32_t uh = std::max(a[3], b[3]) - std::min(a[1], b[1]) + 1;
    return int64_t{uh} * 100 <= int64_t{syllableHeight} * kSyllablePercent &&
           uw <= int64_t{uh} * kWidestRatio;
}

int eng::gatherStackedLettersH_KSC(COMP_BOX *head) {
    if (head == nullptr || head->next == head) return ENG_OK;
    sortBoxListByTop(head);
    int status = joinWhileStacked(head, kGapPercent, lettersStackH_KSC);
    if (status != ENG_OK) return status;
    const int32_t syllable = upperQuartileHeight(head);
    return joinWhileStacked(head, kLooseGapPercent, [syllable](const int32_t *a, const int32_t *b) {
        return lettersStackWithinH_KSC(a, b, syllable);
    });
}

bool eng::lettersBesideH_KSC(const int32_t *a, const int32_t *b) {
    const int32_t wb = widthOf(b), hb = b[3] - b[1] + 1;
    if (hb < 2 * wb || a[2] >= b[2]) return false;
    const int32_t slack = hb / 10;
    if (a[1] < b[1] - slack || a[3] > b[3] + slack) return false;
    if (int64_t{b[0] - a[2] - 1} * 100 > int64_t{hb} * kGapPercent) return false;
    const int32_t uw = std::max(a[2], b[2]) - std::min(a[0], b[0]) + 1;
    const int32_t uh = std::max(a[3], b[3]) - std::min(a[1], b[1]) + 1;
    return int64_t{uw} * 100 <= int64_t{uh} * kSyllablePercent;
}

int eng::gatherSyllableLettersH_KSC(COMP_BOX *head) {
    if (head == nullptr || head->next == head) return ENG_OK;
    gatherStackedLettersH_KSC(head);
    // The later of a consonant and its vowel starts within the tallest box's height of the
    // earlier (the list is sorted by top): the scan after a box ends there.
    int32_t tallest = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        tallest = std::max(tallest, b->box[3] - b->box[1] + 1);
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (COMP_BOX *a = head->next; a != head; a = a->next) {
            for (COMP_BOX *b = a->next; b != head;) {
                if (int64_t{b->box[1]} > int64_t{a->box[1]} + tallest) break;
                if (!lettersBesideH_KSC(a->box, b->box) && !lettersBesideH_KSC(b->box, a->box)) {
                    b = b->next;
                    continue;
                }
                // a's top stays the least of the two: the list stays sorted by top.
                joinInto(a, b);
                joined = true;
                tallest = std::max(tallest, a->box[3] - a->box[1] + 1);
                b = a->next;
            }
        }
    }
    return gatherStackedLettersH_KSC(head);
}

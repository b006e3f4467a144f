/*
 * postal_codes.cpp: Japanese postal codes behind their labels.
 *
 *   Entry     checkPostalCodeAddress
 *   Digits    the digit count of a group, the repairs of a short group (re-reading with the
 *             digit set, cuts at ink gaps, the dash re-cuts), the hyphen and its split
 *   Lookup    the postal dictionary: an office's own code writes the office's name
 *
 * After 郵便番号, 郵便 or 〒 a postcode is three digits, a hyphen and four digits. The label
 * gets kind '8', the digits and the hyphen the postcode kind 'O', all with the number of the
 * postcode as step byte.
 */
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "engine_state.h"
#include "enomen.h"
#include "correction/phone_postal_stage.h"
#include "correction/postal_stage.h"
#include "text_walk.h"
#include "segmentation/segmentation_stage.h"
#include "correction/correction_stage.h"

namespace eng {
namespace {

using eng::sj::kKu;
using eng::sj::kN;
using eng::sj::kShi;
using eng::sj::kTo;

/* 郵便番号, 郵便, 〒. */
const uint16_t kPostalWords[3][5] = {
    {0x9758, 0x95D6, 0x94D4, 0x8D86},  // 郵便番号
    {0x9758, 0x95D6},                  // 郵便
    {0x81A7},                          // 〒
};

constexpr uint16_t kAgency = 0x92A1; /* 庁 */
constexpr int16_t kUnsureDigit = 1500;
constexpr int16_t kUnsureMark = 1300;
constexpr int32_t kDigitSet = 5;

/* What one postcode works with. */
struct Postcode {
    FLD *list;
    ImageInfo *image;
    RECG *head; /* the line's character-list head */
    LINE_FLD *line;
    bool vertical;
    int8_t step;

    CPict *page() const { return image != nullptr ? &image->pict[0] : nullptr; }
    RECG *next(RECG *r) const { return r == nullptr ? nullptr : charAfter(r, head); }
    RECG *nth(RECG *r, int k) const {
        for (int i = 0; i < k && r != nullptr; ++i) r = next(r);
        return r;
    }
    /* The numerals from r on, given digit replacement codes. */
    int digits(RECG *r) const {
        if (r == nullptr) return 0;
        int kanji = 0;
        return convertRecgRunToDigits(list, head, r, &kanji);
    }
};

void markPostcodeChar(RECG *r, uint8_t kind, int8_t step) {
    setKindByte(r, kind);
    setStepByte(r, step);
}

void unmark(RECG *r) {
    setKindByte(r, '7');
    setStepByte(r, 0);
    r->outCode = 0;
    r->score = 0;
}

/* Reads r again with the digit set, or cuts it at its ink gaps: the record now standing
 * first in its place (r itself when nothing changed). */
RECG *rereadDigit(const Postcode &p, RECG *r) {
    RECG *before = r->Bp;
    const int32_t limit = r->candCount > 0 ? r->dist[0] : 0;
    if (correctionServices().rerecognizeAroundRecg(p.list, r, p.page(), kDigitSet, limit) == 1) {
        unlinkAndFreeRecg(r);
        return before != nullptr ? before->Np : nullptr;
    }
    RECG *pos = r;
    correctionServices().trySplitRecgByGaps(&pos, p.page(), p.line);
    return before != nullptr ? before->Np : r;
}

/* The repairs of a first group of fewer than three digits from *g (which may change): the
 * count reached. */
int repairFirstGroup(const Postcode &p, RECG **g, RECG *label) {
    int n = p.digits(*g);
    for (int i = 0; i < n && n < 3; ++i) {
        RECG *d = p.nth(*g, i);
        if (d == nullptr || d->candCount == 0 || d->dist[0] < kUnsureDigit) continue;
        RECG *now = rereadDigit(p, d);
        if (i == 0) *g = now;
        n = p.digits(*g);
    }
    if (n == 2) {
        RECG *bracket = p.nth(*g, 2);
        RECG *after = p.next(bracket);
        const uint16_t c = firstCode(after);
        if (firstCode(bracket) == sj::kLParen && (c == kShi || c == kTo || c == kN)) {
            correctionServices().trySplitOffDashBetween(&bracket, p.page());
            n = p.digits(*g);
        }
    }
    if (n < 3) {
        RECG *t = n == 0 ? *g : p.nth(*g, n);
        if (t != nullptr) {
            RECG *now = rereadDigit(p, t);
            if (n == 0) *g = now != nullptr ? now : p.next(label);
            n = p.digits(*g);
        }
    }
    return n;
}

/* The column of least ink in the middle half of r's box (the middle without a page). */
int32_t thinnestColumn(const CPict *page, const RECG *r) {
    const int32_t left = r->box[0], right = r->box[2];
    int32_t best = (left + right + 1) / 2;
    if (page == nullptr || page->data == nullptr || page->depth != 1) return best;
    const int32_t w = right - left + 1;
    int32_t bestInk = -1;
    for (int32_t x = left + w / 4; x <= right - w / 4; ++x) {
        if (x <= left || x > right || x < 0 || x >= page->width) continue;
        int32_t ink = 0;
        for (int32_t y = std::max(r->box[1], 0); y <= r->box[3] && y < page->height; ++y) {
            const uint8_t *row = page->data + static_cast<size_t>(y) * page->cje;
            ink += (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        if (bestInk < 0 || ink < bestInk) {
            bestInk = ink;
            best = x;
        }
    }
    return best;
}

/* A digit that stands where the hyphen should: split into a minus and the digit, the boxes
 * divided at the thinnest column. The digit record, or null out of memory. */
RECG *splitMinusDigit(const Postcode &p, RECG *t) {
    const uint16_t digit = t->outCode != 0 ? t->outCode : firstCode(t);
    const int32_t column = thinnestColumn(p.page(), t);
    RECG *pos = t;
    if (insertRecgCopyWithCode(&pos, digit) != 1) return nullptr;
    setRecgBox(pos, column, t->box[1], t->box[2], t->box[3]);
    setRecgBox(t, t->box[0], t->box[1], column - 1, t->box[3]);
    setFirstCode(t, sj::kMinus, t->candCount > 0 ? t->dist[0] : 0);
    t->outCode = sj::kMinus;
    return pos;
}

/* The second group after the hyphen; its last character, or null when it holds too few
 * digits. */
RECG *secondGroup(const Postcode &p, RECG *hyphen) {
    RECG *f = p.next(hyphen);
    if (f == nullptr) return nullptr;
    int n = p.digits(f);
    if (n < 2) {
        if (p.digits(p.next(f)) >= 2) {
            const int32_t gap = f->box[0] - hyphen->box[2] - 1;
            if (CheckMiddleCode(p.list, f) == 1 && recgWidth(f) >= gap &&
                recgWidth(hyphen) >= gap) {
                absorbRecg(hyphen, f, p.vertical ? 1 : 0);
            } else if (f->candCount > 0 && f->dist[0] >= kUnsureDigit) {
                rereadDigit(p, f);
            }
        } else {
            RECG *t = n == 1 ? p.next(f) : f;
            if (t != nullptr && t->candCount > 0 && t->dist[0] >= kUnsureDigit) rereadDigit(p, t);
        }
        f = p.next(hyphen);
        n = p.digits(f);
    }
    if (n < 2) {
        /* One character that reads as no digit may stand among the digits: it is jumped over
         * and counts as one of them when digits follow it. */
        const int more = p.digits(p.nth(f, n + 1));
        if (more == 0 || n + 1 + more < 2) return nullptr;
        n += 1 + more;
    }
    if (!p.vertical && n > 4) n = 4;
    RECG *last = nullptr;
    for (RECG *r = f; n > 0 && r != nullptr; --n, r = p.next(r)) {
        markPostcodeChar(r, 'O', p.step);
        last = r;
    }
    return last;
}

bool equalCodes(const uint16_t *a, const uint16_t *b, uint16_t tail) {
    int i = 0;
    for (; a[i] != 0 && b[i] != 0; ++i) {
        if (a[i] != b[i]) return false;
    }
    if (a[i] == 0 && b[i] == 0) return tail == 0;
    return tail != 0 && a[i] == tail && a[i + 1] == 0 && b[i] == 0;
}

/* The lookup of the code starting at first; the office's name over its company line. */
void lookUp(FLD *list, RECG *first, ImageInfo *image, int language, int8_t *counter) {
    PostalLookupResult result{};
    int16_t length = 0;
    if (lookupPostalCode(list, first, postalDics.cityName, postalDics.postal, &result, &length) >
            0 &&
        result.text2 != nullptr && result.text2[0] != 0) {
        if ((language == 0 || language == 1) && result.prefecture != nullptr &&
            (equalCodes(result.text2, result.prefecture, 0) ||
             equalCodes(result.text2, result.prefecture, kAgency))) {
            int16_t number = static_cast<int16_t>(correctJapaneseAddressWithPrefecture(
                list, postalDics.cityTree, postalDics.zip, image));
            correctJapaneseAddressNoPrefecture(list, postalDics.cityTree, postalDics.zip, &number,
                                               image);
            *counter = static_cast<int8_t>(number);
        }
        if (GetPostalDicSts() == 1) {
            int t = 0;
            while (result.text2[t] != 0) ++t;
            std::vector<uint16_t> text(static_cast<size_t>(t) + 2, 0);
            for (int i = 0; i < t; ++i) text[i + 1] = result.text2[i];
            alignTextWithLines(list, text.data(), image);
            overwriteRunWithCodes(list, result.text2, t, 1, 'C', 1, 0, 1);
        }
    }
    freePostalResult(&result);
}

/* One postcode at the label found at s: the last character it marked, or null when there is
 * no postcode (the label back at '7'). */
RECG *readPostcode(Postcode &p, RECG *s, int covered, int16_t dist, int language) {
    std::vector<RECG *> label;
    for (RECG *r = s; r != nullptr && static_cast<int>(label.size()) < covered; r = p.next(r)) {
        label.push_back(r);
    }
    for (RECG *r : label) {
        markPostcodeChar(r, '8', p.step);
        r->score = dist;
        r->outCode = firstCode(r);
    }
    RECG *g = p.next(label.back());
    int n = p.digits(g);
    if (n == 3) {
        RECG *ku = p.nth(g, 3);
        if (firstCode(ku) == kKu && firstCode(p.next(ku)) == sj::kRParen) {
            correctionServices().tryMergeRecgPairForDash(&ku, p.page());
            n = p.digits(g);
        }
    }
    if (n < 3 && g != nullptr) n = repairFirstGroup(p, &g, label.back());
    int groupChars = n;
    if (n < 3) {
        const int more = p.digits(p.nth(g, n + 1));
        if (n + more < 3) {
            for (RECG *r : label) unmark(r);
            for (RECG *r = g; r != nullptr && n > 0; --n, r = p.next(r)) unmark(r);
            return nullptr;
        }
        groupChars = n + 1 + more;
    }
    /* The first group, extended over the digits that follow without a hyphen. */
    RECG *last = nullptr;
    RECG *r = g;
    for (int i = 0; i < groupChars && r != nullptr; ++i, r = p.next(r)) {
        markPostcodeChar(r, 'O', p.step);
        last = r;
    }
    const int32_t across =
        p.vertical ? p.line->box[2] - p.line->box[0] + 1 : p.line->box[3] - p.line->box[1] + 1;
    for (RECG *t = p.next(last); t != nullptr; t = p.next(last)) {
        if (CheckMiddleCode(p.list, t) == 1) {
            const int32_t along = p.vertical ? recgHeight(t) : recgWidth(t);
            if (firstCode(p.next(t)) != sj::kMinus || 2 * along < across) break;
        }
        if (p.digits(t) < 1 && p.digits(p.next(t)) < 2) break;
        markPostcodeChar(t, 'O', p.step);
        last = t;
        ++groupChars;
    }
    /* The hyphen and the second group. */
    RECG *t = p.next(last);
    if (t != nullptr) {
        const bool hyphen = CheckMiddleCode(p.list, t) == 1;
        if (hyphen || static_cast<int>(label.size()) + groupChars >= 5) {
            const bool flat = recgHeight(t) < recgWidth(t) * 6 / 10;
            const bool digitAtT = p.digits(t) >= 1;
            RECG *dash = nullptr;
            if (!digitAtT) {
                if (flat && p.digits(p.next(t)) >= 3) dash = t;
            } else if (flat) {
                dash = t;
            } else if (splitMinusDigit(p, t) != nullptr) {
                dash = t;
            }
            if (dash != nullptr) {
                dash->outCode = sj::kMinus;
                markPostcodeChar(dash, 'O', p.step);
                last = dash;
                if (RECG *end = secondGroup(p, dash)) last = end;
            }
        }
    }
    (void)language;
    return last;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" int checkPostalCodeAddress(FLD *list, ImageInfo *image, int language) {
    Cursor c;
    if (!firstWalkChar(list, &c)) return 0;
    int8_t counter = 1;
    for (;;) {
        RECG *s = c.recg;
        if (kindByte(s) == '7') {
            int index = -1, covered = 0;
            int16_t dist = 0;
            const int found =
                findBestTableWord(list, s, &kPostalWords[0][0], 3, 5, &index, &dist, &covered, 0);
            if (found > 0 && covered > 0 && !(covered == 1 && dist > kUnsureMark)) {
                Postcode p{list, image, c.recgHead, c.line, c.vertical(), counter};
                if (RECG *last = readPostcode(p, s, covered, dist, language)) {
                    RECG *digits = p.nth(s, covered);
                    lookUp(list, digits, image, language, &counter);
                    ++counter;
                    if (!cursorAt(list, last, &c)) return 1;
                }
            }
        }
        if (c.next() == 0) return 1;
    }
}

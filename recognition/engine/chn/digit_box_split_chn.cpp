/*
 * digit_box_split_chn.cpp: the Chinese build's re-cuts of boxes of touching full-width digits.
 *
 *   Column profile     measureColumnInkExtents
 *   Line passes        splitWideDigitBoxWithDash_CHN, splitWideDigitBoxPair_CHN
 *   Pair with a minus  resegmentPairWithMinus_CHN
 *   Codes              isOLookalike_CHN
 *
 * In a line of more than four digits other than one, a box much wider than the mean digit is
 * cut at the deepest valley of its column ink extents (a column whose ink is much shorter than
 * that of its neighbours: where a digit meets a dash, or two digits meet at a stroke end). The
 * cut is kept when the pieces read as the pass asks: the box becomes two PASS 10 records of
 * kind '7'. The profile arrays live for one box and are freed before the next and on every
 * exit.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "chn_segmentation.h"
#include "cut_rules_internal.h"
#include "enomen.h"
#include "enomen_kinds.h"
#include "page_clip.h"
#include "seg_internal.h"
#include "segmentation/segmentation_stage.h"

namespace {

constexpr uint16_t kDigitZero = 0xA3B0;
constexpr uint16_t kDigitOne = 0xA3B1;
constexpr uint16_t kDigitNine = 0xA3B9;
constexpr uint16_t kOpenParen = 0xA3A8;   /* （ */
constexpr uint16_t kCloseParen = 0xA3A9;  /* ） */
constexpr uint16_t kCloseSquare = 0xA3DD; /* ］ */
constexpr uint8_t kNumberKind = '7';

/* 一 — ー – ＿ － ． */
constexpr uint16_t kDashSet[] = {0xD2BB, 0xA1AA, 0xA960, 0xA843, 0xA3DF, 0xA3AD, 0xA3AE};

bool isDigit(uint16_t c) {
    return c >= kDigitZero && c <= kDigitNine;
}

bool isDash(uint16_t c) {
    return std::find(std::begin(kDashSet), std::end(kDashSet), c) != std::end(kDashSet);
}

bool digitOrO(uint16_t c) {
    return isDigit(c) || isOLookalike_CHN(c);
}

/* The four profile arrays of one box, freed on every way out. */
struct Profile {
    int32_t *extent = nullptr;
    int32_t *first = nullptr;
    int32_t *last = nullptr;
    int32_t *valley = nullptr;

    bool allocate(int32_t w) {
        const auto n = static_cast<unsigned long>(w);
        extent = static_cast<int32_t *>(engineCalloc(n, sizeof(int32_t)));
        first = static_cast<int32_t *>(engineCalloc(n, sizeof(int32_t)));
        last = static_cast<int32_t *>(engineCalloc(n, sizeof(int32_t)));
        valley = static_cast<int32_t *>(engineCalloc(n, sizeof(int32_t)));
        return extent != nullptr && first != nullptr && last != nullptr && valley != nullptr;
    }
    ~Profile() {
        engineFree(extent);
        engineFree(first);
        engineFree(last);
        engineFree(valley);
    }
};

/* The column of the strongest valley between a quarter and three quarters of the box; -1 when
 * the search range is empty or its maximum lies at its first column. */
int32_t strongestValley(const int32_t *s, int32_t *v, int32_t w) {
    for (int32_t j = 5; j <= w - 5; ++j) {
        const int32_t value = s[j - 2] + 2 * s[j - 1] - 6 * s[j] + 2 * s[j + 1] + s[j + 2];
        v[j] = std::max(value, 0);
    }
    const int32_t from = w / 4;
    const int32_t to = 3 * w / 4 - 1;
    if (from > to) return -1;
    int32_t best = from;
    for (int32_t j = from + 1; j <= to; ++j) {
        if (v[j] > v[best]) best = j;
    }
    return best == from ? -1 : best;
}

/* The ink pixels of a rectangle of the page. */
int64_t inkOf(const CPict *page, const int32_t *box) {
    const int32_t w = box[2] - box[0] + 1;
    if (w <= 0) return 0;
    std::vector<int32_t> columns(static_cast<size_t>(w), 0);
    getColumnProjectionInRect(columns.data(), page, box);
    int64_t sum = 0;
    for (const int32_t c : columns) sum += c;
    return sum;
}

/* A dash piece: at least 70 per cent ink and no taller than wide, or at least 1.5 times as
 * wide as tall in a box at least four times its height. */
bool looksLikeDash(const CPict *page, const RECG &d, int32_t boxHeight) {
    const int32_t w = eng::recgWidth(&d);
    const int32_t h = eng::recgHeight(&d);
    if (w <= 0 || h <= 0) return false;
    const int64_t area = static_cast<int64_t>(w) * h;
    if (inkOf(page, d.box) * 10 >= area * 7 && w >= h) return true;
    return w * 2 >= h * 3 && boxHeight >= 4 * h;
}

/* The dash piece reads a dash first or among its further candidates. */
bool readsAsDash(const RECG &d) {
    const int n = std::min<int>(d.candCount, 10);
    if (n <= 0) return false;
    for (int i = 0; i < n; ++i) {
        if (isDash(d.code[i])) return true;
    }
    return false;
}

/* What the passes differ in. */
struct PassRule {
    double widthFactor;
    bool withDash;
    bool (*leftOk)(uint16_t c);
    bool (*rightOk)(uint16_t c);
};

/* Trims both pieces to their ink and reads them: 1; 0 a piece without ink (r kept); -111. */
int readPieces(RECG *pieces, CPict *page) {
    for (int i = 0; i < 2; ++i) {
        const int status = eng::trimPiece(&pieces[i], page);
        if (status == ENG_ERR_MEMORY) return status;
        if (status != ENG_OK) return 0;
    }
    return 1;
}

int readBoth(RECG *pieces, CPict *page) {
    for (int i = 0; i < 2; ++i) {
        const int status = eng::readPieceDirect(&pieces[i], page);
        if (status == ENG_ERR_MEMORY) return status;
    }
    return 1;
}

/* r takes the left piece, a new record after it the right one; both PASS 10, kind '7'. The
 * new record comes from the pool before r changes. Return: the new record, or null (r
 * unchanged) when the pool refuses. */
RECG *splitInTwo(RECG *r, RECG *head, const RECG *pieces) {
    RECG *made = allocRecg();
    if (made == nullptr) return nullptr;
    std::memset(made, 0, sizeof *made);
    if (r->Dp != nullptr) eng::freeRecgAlternatives(r, head);
    std::memcpy(r->box, pieces[0].box, sizeof r->box);
    copyRecgCand(&pieces[0], r);
    std::memcpy(made->box, pieces[1].box, sizeof made->box);
    copyRecgCand(&pieces[1], made);
    for (RECG *p : {r, made}) {
        p->PASS = SEG_PASS_RECUT_PIECE;
        setKindByte(p, kNumberKind);
    }
    made->Np = r->Np;
    made->Bp = r;
    r->Np->Bp = made;
    r->Np = made;
    return made;
}

/* One wide box: 1 (cut or not), with *next the record the walk goes on after; -111. */
int examineBox(RECG *r, RECG *head, CPict *page, const PassRule &rule, RECG **next) {
    *next = r;
    const int32_t w = eng::recgWidth(r);
    Profile p;
    if (!p.allocate(w)) return ENG_ERR_MEMORY;
    measureColumnInkExtents(page, r->box, p.extent, p.first, p.last);
    const int32_t c = strongestValley(p.extent, p.valley, w);
    if (c < 1 || c + 1 >= w) return ENG_OK;
    const int32_t *s = p.extent;
    int32_t lastOfLeft = c;  // the left piece ends at this column (relative)
    bool dashOnRight = false;
    if (rule.withDash) {
        dashOnRight = s[c + 1] < s[c - 1];
        const int32_t lower = dashOnRight ? c + 1 : c - 1;
        const int32_t other = dashOnRight ? c - 1 : c + 1;
        const int32_t beside = s[lower] < s[c] ? lower : other;
        lastOfLeft = std::min(c, beside);
    }
    const int32_t x0 = r->box[0];
    RECG pieces[2] = {eng::pieceOf(x0, r->box[1], x0 + lastOfLeft, r->box[3]),
                      eng::pieceOf(x0 + lastOfLeft + 1, r->box[1], r->box[2], r->box[3])};
    int status = readPieces(pieces, page);
    if (status <= 0) return status;
    if (rule.withDash &&
        !looksLikeDash(page, pieces[dashOnRight ? 1 : 0], eng::recgHeight(r))) {
        return ENG_OK;
    }
    if ((status = readBoth(pieces, page)) <= 0) return status;
    if (rule.withDash) {
        const RECG &dash = pieces[dashOnRight ? 1 : 0];
        const RECG &digit = pieces[dashOnRight ? 0 : 1];
        if (!readsAsDash(dash) || !digitOrO(eng::leadCode(&digit))) return ENG_OK;
    } else if (!rule.leftOk(eng::leadCode(&pieces[0])) ||
               !rule.rightOk(eng::leadCode(&pieces[1]))) {
        return ENG_OK;
    }
    RECG *made = splitInTwo(r, head, pieces);
    if (made == nullptr) return ENG_ERR_MEMORY;
    *next = made;
    return ENG_OK;
}

int runPass(LINE_FLD *line, CPict *page, const PassRule &rule) {
    if (line == nullptr || line->Rp == nullptr || page == nullptr || page->data == nullptr) {
        return ENG_OK;
    }
    RECG *head = line->Rp;
    int64_t sum = 0;
    int32_t count = 0;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        const uint16_t code = eng::leadCode(r);
        if (!isDigit(code) || code == kDigitOne) continue;
        sum += eng::recgWidth(r);
        ++count;
    }
    if (count <= 4) return ENG_OK;
    const double limit = static_cast<double>(sum) / count * rule.widthFactor;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (eng::recgWidth(r) <= limit) continue;
        RECG *next = r;
        const int status = examineBox(r, head, page, rule, &next);
        if (status <= 0) return status;
        r = next;
    }
    return ENG_OK;
}

bool pairLeftOk(uint16_t c) {
    return digitOrO(c) || c == kCloseParen || c == kCloseSquare;
}

bool pairRightOk(uint16_t c) {
    return digitOrO(c) || c == kOpenParen || c == kCloseSquare;
}

constexpr PassRule kWithDash = {1.4, true, nullptr, nullptr};
constexpr PassRule kPair = {1.5, false, pairLeftOk, pairRightOk};

}  // namespace

bool isOLookalike_CHN(uint16_t code) {
    return (code & 0xFFDF) == 0xA3CF;
}

void measureColumnInkExtents(const CPict *page, const int32_t *rect, int32_t *extent,
                             int32_t *first, int32_t *last) {
    const int32_t w = rect[2] - rect[0] + 1;
    for (int32_t i = 0; i < w; ++i) {
        extent[i] = 0;
        first[i] = last[i] = -1;
    }
    if (page == nullptr || page->data == nullptr) return;
    const eng::PageClip c = eng::clipToPage(page, rect);
    if (c.empty()) return;
    for (int32_t x = c.left; x <= c.right; ++x) {
        const int32_t i = x - rect[0];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        auto ink = [&](int32_t y) {
            return (page->data[static_cast<size_t>(y) * page->cje + (x >> 3)] & bit) != 0;
        };
        int32_t top = c.top;
        while (top <= c.bottom && !ink(top)) ++top;
        if (top > c.bottom) continue;
        int32_t bottom = c.bottom;
        while (!ink(bottom)) --bottom;
        first[i] = top - rect[1];
        last[i] = bottom - rect[1];
        extent[i] = bottom - top + 1;
    }
}

int splitWideDigitBoxWithDash_CHN(LINE_FLD *line, CPict *page) {
    return runPass(line, page, kWithDash);
}

int splitWideDigitBoxPair_CHN(LINE_FLD *line, CPict *page) {
    return runPass(line, page, kPair);
}

int resegmentPairWithMinus_CHN(RECG **pos, CPict *page) {
    return trySplitOffDashBetween(pos, page);
}

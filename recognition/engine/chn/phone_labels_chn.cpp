/*
 * phone_labels_chn.cpp: telephone, fax, telex and mobile numbers behind their labels.
 *
 *   Tables     eng::chnphone::kFaxWords, kTelexWords, kMobileWords
 *   Matching   matchPhoneLabelAt_CHN
 *   Walk       labelPhoneNumbers_CHN
 *
 * A label (电话, 传真, 手机, ＴＥＬ, （直通） ...) is written in its table's form with the label
 * kind ('1' telephone, '2' fax, '3' telex, '4' mobile), the number behind it with the number
 * kind ('U', 'V', 'W'); both carry the number's order number among the numbers of its kind.
 * ＴＥＬ０ and ＦＡＸ０ are the words with a zero read for the letter O: the zero belongs to
 * the number. The telephone words and annotations are the item passes' tables.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include "chn_card_road.h"
#include "chn_correction.h"
#include "chn_dictionary_steps.h"
#include "chn_items.h"
#include "correction/correction.h"
#include "correction/correction_services.h"
#include "correction/text_walk.h"
#include "enomen_correct.h"
#include "enomen_kinds.h"
#include "segmentation/segmentation_stage.h"

namespace eng::chnphone {

const uint16_t kFaxWords[21][10] = {
    {0xA3E6, 0xA3E1, 0xA3E3, 0xA3F3, 0xA3E9, 0xA3ED, 0xA3E9, 0xA3EC, 0xA3E5},  // ｆａｃｓｉｍｉｌｅ
    {0xA3D4, 0xA3C5, 0xA3CC, 0xA3C5, 0xA3C6, 0xA3C1, 0xA3D8},  // ＴＥＬＥＦＡＸ
    {0xA5D5, 0xA5A1, 0xA5C3, 0xA5AF, 0xA5B9, 0x8C9F, 0xD3C3},  // ファックス専用
    {0xA5D5, 0xA5A1, 0xA5C3, 0xA5AF, 0xA5B9, 0xD7A8, 0xD3C3},  // ファックス专用
    {0xA3A8, 0xA3C7, 0xA3B3, 0xA3AC, 0xA3C7, 0xA3B4, 0xA3A9},  // （Ｇ３，Ｇ４）
    {0xA5D5, 0xA5A1, 0xA5AF, 0xA5B7, 0xA5DF, 0xA5EA},          // ファクシミリ
    {0xA5EA, 0xA5D5, 0xA5A1, 0xA5C3, 0xA5AF, 0xA5B9},          // リファックス
    {0xA5D5, 0xA5A1, 0xA5C3, 0xA5AF, 0xA5B9},                  // ファックス
    {0xA5D5, 0xA5A1, 0xA5AF, 0xA5B9},                          // ファクス
    {0xA3D2, 0xA3C9, 0xA3C6, 0xA3C1, 0xA3D8},                  // ＲＩＦＡＸ
    {0xA3CE, 0xA3C5, 0xA3C6, 0xA3C1, 0xA3D8},                  // ＮＥＦＡＸ
    {0xA3C6, 0xA3C1, 0xA3D8, 0xB7AC, 0xBAC5},                  // ＦＡＸ番号
    {0xD7D4, 0x84D3, 0xCADC, 0xD0C5},                          // 自動受信
    {0xD7D4, 0xB6AF, 0xCADC, 0xD0C5},                          // 自动受信
    {0xB4AB, 0xD5E6, 0xBAC5, 0xC2EB},                          // 传真号码
    {0x82F7, 0xD5E6, 0xCC96, 0xB461},                          // 傳真號碼
    {0xA3C6, 0xA3C1, 0xA3D8, 0xA3B0},                          // ＦＡＸ０
    {0xA3C6, 0xA3C1, 0xA3D8},                                  // ＦＡＸ
    {0xA3C6, 0xA3BA, 0xA3D8},                                  // Ｆ：Ｘ
    {0xB4AB, 0xD5E6},                                          // 传真
    {0x82F7, 0xD5E6},                                          // 傳真
};

const uint16_t kTelexWords[7][10] = {
    {0xA3C3, 0xA3C1, 0xA3D0, 0xA3D4, 0xA3C1, 0xA3C9, 0xA3CE},  // ＣＡＰＴＡＩＮ
    {0xA5C6, 0xA5EC, 0xA5C3, 0xA5AF, 0xA5B9},                  // テレックス
    {0xA3F4, 0xA3E5, 0xA3EC, 0xA3E5, 0xA3F8},                  // ｔｅｌｅｘ
    {0xB5E7, 0xB4AB, 0xBAC5, 0xC2EB},                          // 电传号码
    {0xEB8A, 0x82F7, 0xCC96, 0xB461},                          // 電傳號碼
    {0xB5E7, 0xB4AB},                                          // 电传
    {0xEB8A, 0x82F7},                                          // 電傳
};

const uint16_t kMobileWords[30][10] = {
    {0xA3E3, 0xA3E5, 0xA3EC, 0xA3EC, 0xA3F5, 0xA3EC, 0xA3E1, 0xA3F2},  // ｃｅｌｌｕｌａｒ
    {0xA3CD, 0xA3EF, 0xA3E2, 0xA3E9, 0xA3EC, 0xA3E5},                  // Ｍｏｂｉｌｅ
    {0xD0AF, 0x8EA1, 0xA3D4, 0xA3C5, 0xA3CC},                          // 携帯ＴＥＬ
    {0xD0AF, 0x8EA1, 0xEB8A, 0xD492},                                  // 携帯電話
    {0xD0AF, 0xB4F8, 0xB5E7, 0xBBB0},                                  // 携带电话
    {0xD2C6, 0x84D3, 0xEB8A, 0xD492},                                  // 移動電話
    {0xD2C6, 0xB6AF, 0xB5E7, 0xBBB0},                                  // 移动电话
    {0xD0D0, 0x84D3, 0xEB8A, 0xD492},                                  // 行動電話
    {0xD0D0, 0xB6AF, 0xB5E7, 0xBBB0},                                  // 行动电话
    {0xCAD6, 0xCCE1, 0xEB8A, 0xD492},                                  // 手提電話
    {0xA3E3, 0xA3E5, 0xA3EC, 0xA3EC},                                  // ｃｅｌｌ
    {0xA3CD, 0xA3AE, 0xA3E4, 0xA3AE},                                  // Ｍ．ｄ．
    {0xA3CD, 0xA3AE, 0xA3D0},                                          // Ｍ．Ｐ
    {0xA3CD, 0xA3AF, 0xA3D0},                                          // Ｍ／Ｐ
    {0xA3CD, 0xA3EF, 0xA3E2},                                          // Ｍｏｂ
    {0xA3E3, 0xA3E5, 0xA3EC},                                          // ｃｅｌ
    {0xA3D0, 0xA3D4, 0xA3C5},                                          // ＰＴＥ
    {0xA3D0, 0xA3C8, 0xA3D3},                                          // ＰＨＳ
    {0xD0AF, 0x8EA1},                                                  // 携帯
    {0xCAD6, 0xBBFA},                                                  // 手机
    {0xD2C6, 0xB6AF},                                                  // 移动
    {0xD0D0, 0xB6AF},                                                  // 行动
    {0xCAD6, 0x9943},                                                  // 手機
    {0xD2C6, 0x84D3},                                                  // 移動
    {0xD0D0, 0x84D3},                                                  // 行動
    {0xCAD6, 0xCCE1},                                                  // 手提
    {0x9479, 0x8EA7},                                                  // 攜帶
    {0xD0AF, 0x8EA7},                                                  // 携帶
    {0xCAD6, 0x9943},                                                  // 手機
    {0xA3CD, 0xA3D0},                                                  // ＭＰ
};

}  // namespace eng::chnphone

namespace chnphone_walk {
namespace {

namespace tables = eng::chnphone;
using eng::Cursor;

constexpr int kWidth = 10;
constexpr int kPhoneRows = 29;
constexpr int kAnnotationRows = 60;
constexpr int kPhoneTel0 = 18, kPhoneTel = 19, kPhonePhone = 7;
constexpr int kFaxFax0 = 16, kFaxFax = 17, kFaxFColonX = 18;
constexpr int kMobileCellular = 0;
constexpr uint16_t kSlash = 0xA3AF;      /* ／ */
constexpr uint16_t kBan = 0xB7AC;        /* 番 */
constexpr uint16_t kLeftParen = 0xA3A8;  /* （ */
constexpr uint16_t kRightParen = 0xA3A9; /* ） */
constexpr uint16_t kMinus = 0xA3AD;      /* － */
constexpr uint16_t kSeparators[7] = {0xA96F, 0xA1A4, 0xA1AA, 0xA960, 0xA843, 0xA3AC, 0xA3AD};
constexpr int kShortRun = 11; /* an unlabelled run this long is a number */
constexpr int kLongRun = 26;  /* a run longer than this may hold a second number */
constexpr uint8_t kFree = '7';
constexpr int32_t kDigitAndDashSet = 35; /* the kind set of the re-reads */
constexpr int16_t kSureDist = 1800;      /* a character read better is passed unread */
constexpr int kSearchLimit = 12;         /* characters searched for a second label */
constexpr uint16_t kShi = 0xA5B7, kTo = 0xA5C8, kRe = 0xA5EC, kN = 0xA5F3; /* シ ト レ ン */
constexpr uint8_t kNoItem = '8';

/* A label as the matcher gave it. */
struct Label {
    bool found = false;
    int row = -1;
    int16_t dist = 0;
    int length = 0;
    uint8_t labelKind = 0;
    uint8_t numberKind = 0;
    const uint16_t *word = nullptr;
};

/* The counters of the order numbers: telephone, fax (and telex), mobile. */
struct Counters {
    int8_t phone = 1, fax = 1, mobile = 1;
    int8_t &of(uint8_t numberKind) {
        return numberKind == 'V' ? fax : numberKind == 'W' ? mobile : phone;
    }
};

RECG *after(const RECG *r, const RECG *head) {
    return r == nullptr ? nullptr : eng::charAfter(r, head);
}

RECG *nth(RECG *r, const RECG *head, int k) {
    for (int i = 0; i < k && r != nullptr; ++i) r = after(r, head);
    return r;
}

bool fits(const RECG *head, RECG *recg, int length) {
    return length < 2 || nth(recg, head, length - 1) != nullptr;
}

/* The best word of a table at recg: its row, distance and length, 0 length when none. */
void bestWord(FLD *list, RECG *recg, const uint16_t *table, int rows, int *row, int16_t *dist,
              int *length) {
    int index = -1, covered = 0;
    int16_t d = 0x7FFF;
    const int status =
        fuzzyMatchWordTable_CHN(list, recg, table, rows, kWidth, &index, &d, &covered, 0);
    if (status <= 0 || index < 0 || covered <= 0) {
        *row = -1;
        *length = 0;
        return;
    }
    *row = index;
    *dist = d;
    *length = covered;
}

bool isSeparator(uint16_t c) {
    for (uint16_t s : kSeparators) {
        if (c == s) return true;
    }
    return false;
}

bool isDash(uint16_t c) {
    return c == 0xA1AA || c == kMinus || c == 0xA960 || c == 0xA843;
}

/* Whether r stands for a code of the test: its replacement code or its first code (the run
 * counter writes single-byte replacement codes). */
template <typename Test>
bool reads(const RECG *r, Test test) {
    return (r->outCode != 0 && test(r->outCode)) || (r->candCount > 0 && test(r->code[0]));
}
bool reads(const RECG *r, uint16_t code) {
    return reads(r, [code](uint16_t c) { return c == code; });
}

Label matchAt(FLD *list, RECG *head, RECG *recg) {
    Label l;
    int row = -1, length = 0;
    int16_t dist = 0;
    if (matchPhoneLabelAt_CHN(list, head, recg, &row, &dist, &length, &l.labelKind,
                              &l.numberKind) <= 0) {
        return l;
    }
    l.found = true;
    l.row = row;
    l.dist = dist;
    l.length = length;
    switch (l.labelKind) {
        case '1':
            l.word = eng::phoneWords_CHN[row];
            break;
        case 'U':
            l.word = eng::phoneAnnotations_CHN[row];
            break;
        case '2':
            l.word = tables::kFaxWords[row];
            break;
        case '3':
            l.word = tables::kTelexWords[row];
            break;
        default:
            l.word = tables::kMobileWords[row];
            break;
    }
    return l;
}

/* One walk over the card. */
struct Walk {
    FLD *list;
    ImageInfo *page;
    Counters counters;
    uint8_t previousKind = kFree;

    int count(RECG *head, RECG *start, int mode) const {
        return start == nullptr ? 0 : countNumberRun_CHN(list, head, start, mode);
    }

    CPict *pict() const { return page != nullptr ? &page->pict[0] : nullptr; }

    /* r read again with the digit and dash set: the first new character standing in its
     * place (r removed), or null when the re-read gave nothing. */
    RECG *reread(RECG *r) const {
        RECG *before = r->Bp;
        const int32_t limit = r->candCount > 0 ? r->dist[0] : 0;
        if (before == nullptr || eng::correctionServices().rerecognizeAroundRecg(
                                     list, r, pict(), kDigitAndDashSet, limit) != 1) {
            return nullptr;
        }
        eng::unlinkAndFreeRecg(r);
        return before->Np;
    }

    /* A （ followed by シ, ト, レ or ン cut into the bracket and a minus sign. */
    void recutBracketDashes(RECG *head, RECG *start, int n) const {
        RECG *r = start;
        for (int i = 0; i < n && r != nullptr; ++i, r = after(r, head)) {
            RECG *next = after(r, head);
            if (next == nullptr || r->candCount <= 0 || r->code[0] != kLeftParen) continue;
            const uint16_t c = next->candCount > 0 ? next->code[0] : 0;
            if (c == kShi || c == kTo || c == kRe || c == kN) {
                RECG *pos = r;
                eng::correctionServices().trySplitOffDashBetween(&pos, pict());
            }
        }
    }

    /* Writes a label word from c's position; the position moves behind it (the writer may
     * have merged or split the characters it covered). false when the walk ran out of text. */
    bool writeLabel(Cursor *c, const Label &l, uint8_t kind, int8_t step) const {
        return writeMatchedWord_CHN(list, &c->fld, &c->lineHead, &c->line, &c->recg, l.word, kWidth,
                                    kind, l.dist, step, 1) != 0;
    }

    /* A run of more than kLongRun characters ends before a second label that stands apart
     * (its gap at least three mean gaps of the line) unless fewer characters follow it. */
    int cutLongRun(RECG *head, const LINE_FLD *line, RECG *start, int n) const {
        if (n <= kLongRun) return n;
        const int32_t meanGap = line->lineWord[LINE_GAP_W];
        RECG *r = nth(start, head, 10);
        for (int i = 10; r != nullptr && i < n; ++i, r = after(r, head)) {
            if (!matchAt(list, head, r).found) continue;
            const RECG *before = r->Bp;
            const int32_t gap = r->box[0] - before->box[2] + 1;
            if (gap >= 3 * meanGap && !(n - i < i - 3)) return i;
            return n;
        }
        return n;
    }

    /* The dot marks of the symbol rows (· ˉ ˇ ¨ 〃): what a short bar is read as when its
     * box is scaled to the classifier's square. None of them is flat in print (a middle dot
     * is about as high as it is wide), so one that passes the flatness test is a dash. */
    static bool isDotMark(uint16_t code) { return code >= 0xA1A4 && code <= 0xA1A8; }

    /* Flat marks inside a horizontal number read as the minus sign: hanzi (一 and its kin)
     * and the dot marks. */
    static void flatMarksToMinus(const std::vector<RECG *> &chars) {
        int32_t h = 0, top = INT32_MAX, bottom = INT32_MIN;
        for (const RECG *r : chars) {
            h = std::max(h, r->box[3] - r->box[1] + 1);
            top = std::min(top, r->box[1]);
            bottom = std::max(bottom, r->box[3]);
        }
        for (RECG *r : chars) {
            if (r->candCount <= 0 || (r->code[0] < 0xAA00 && !isDotMark(r->code[0]))) continue;
            const int32_t rh = r->box[3] - r->box[1] + 1, rw = r->box[2] - r->box[0] + 1;
            const int32_t centre = (r->box[1] + r->box[3]) / 2;
            if (rh <= h / 4 && 3 * rh < 2 * rw && centre > top + h / 4 && centre < bottom - h / 4) {
                SetCand(r, kMinus);
            }
        }
    }

    /* Writes the number from start (n characters of its line) and its inner rules; returns
     * the character after the number, null at the line's end. */
    RECG *writeNumber(RECG *head, RECG *start, int n, uint8_t kind, int8_t step) {
        RECG *r = start;
        int left = n;
        while (r != nullptr && left > 0) {
            if (reads(r, kSlash)) {
                setKindByte(r, kNoItem);
                r->outCode = kSlash;
                step = counters.of(kind)++;
                r = after(r, head);
                --left;
                continue;
            }
            if (reads(r, isDash)) {
                // Two dashes in a row are one.
                RECG *twin = after(r, head);
                if (twin != nullptr && left > 1 && reads(twin, isDash)) {
                    r->box[1] = std::min(r->box[1], twin->box[1]);
                    r->box[2] = std::max(r->box[2], twin->box[2]);
                    r->box[3] = std::max(r->box[3], twin->box[3]);
                    eng::unlinkAndFreeRecg(twin);
                    --left;
                }
            }
            setKindByte(r, kind);
            setStepByte(r, step);
            if (r->score == 0 && r->candCount > 0) r->score = r->dist[0];
            if (r->candCount > 0 && r->code[0] == kBan) r->outCode = kBan;
            if (reads(r, kLeftParen)) {
                // The bracket's content belongs to the number.
                RECG *q = after(r, head);
                int inside = 0;
                for (RECG *t = q; t != nullptr && !reads(t, kRightParen); t = after(t, head)) {
                    ++inside;
                }
                if (inside + 1 >= left) left = inside + 2;
            }
            RECG *next = after(r, head);
            if (left == 1 && next != nullptr) {
                // At the last character: an annotation or a separator and a short run behind
                // it lengthen the number.
                const Label a = matchAt(list, head, next);
                if (a.found && a.labelKind == 'U') {
                    RECG *behind = nth(next, head, a.length);
                    for (int i = 0; i < a.length && next != nullptr;
                         ++i, next = after(next, head)) {
                        setKindByte(next, kind);
                        setStepByte(next, step);
                    }
                    const int more = count(head, behind, 0);
                    if (more >= 3 && more <= 5) {
                        r = behind;
                        left = more;
                        continue;
                    }
                    return next;
                }
                if (reads(next, isSeparator) && kindByte(next) == kFree) {
                    const int more = count(head, after(next, head), 0);
                    if (more >= 4) left += 1 + more;
                }
            }
            r = next;
            --left;
        }
        return r;
    }

    /* A line that holds at most four unassigned characters after its number is filled. */
    static void fillLine(RECG *head, int8_t step, RECG *stopAt) {
        int free = 0, assigned = 0;
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (kindByte(r) == kFree)
                ++free;
            else
                ++assigned;
        }
        if (free == 0 || free > 4) return;
        uint8_t leading = kNoItem;
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (kindByte(r) == kFree) continue;
            const uint8_t k = kindByte(r);
            leading = k == 'U' ? '1' : k == 'V' ? '2' : k;
            break;
        }
        if (assigned == 0) leading = kNoItem;
        uint8_t current = leading;
        bool seen = false;
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (r == stopAt) return;
            if (kindByte(r) != kFree) {
                current = kindByte(r);
                seen = true;
                continue;
            }
            setKindByte(r, seen ? current : leading);
            setStepByte(r, step);
        }
    }
};

/* The character after the last one written: where the walk goes on. */
bool resumeAt(FLD *list, RECG *r, Cursor *c) {
    return r != nullptr && eng::cursorAt(list, r, c);
}

}  // namespace
}  // namespace chnphone_walk

namespace cw = chnphone_walk;

int matchPhoneLabelAt_CHN(FLD *list, RECG *lineHead, RECG *recg, int *row, int16_t *dist,
                          int *length, uint8_t *labelKind, uint8_t *numberKind) {
    if (list == nullptr || recg == nullptr || lineHead == nullptr) return 0;
    auto accept = [&](int r, int16_t d, int n, uint8_t label, uint8_t number) {
        *row = r;
        *dist = d;
        *length = n;
        *labelKind = label;
        *numberKind = number;
        return 1;
    };
    int r = -1, n = 0;
    int16_t d = 0;
    cw::bestWord(list, recg, &eng::phoneWords_CHN[0][0], cw::kPhoneRows, &r, &d, &n);
    if (n > 0) {
        int fr = -1, fn = 0;
        int16_t fd = 0;
        cw::bestWord(list, recg, &eng::chnphone::kFaxWords[0][0], 21, &fr, &fd, &fn);
        if (!(fn > 0 && fd < d)) {
            if (r == cw::kPhoneTel0) {
                r = cw::kPhoneTel;
                --n;
            }
            if (n < 2 || cw::fits(lineHead, recg, n)) return accept(r, d, n, '1', 'U');
        }
    }
    cw::bestWord(list, recg, &eng::phoneAnnotations_CHN[0][0], cw::kAnnotationRows, &r, &d, &n);
    if (n > 0 && (n == 1 || cw::fits(lineHead, recg, n))) {
        return accept(r, d, n, 'U', eng::chnphone::isMobileAnnotationRow(r) ? 'W' : 'U');
    }
    cw::bestWord(list, recg, &eng::chnphone::kFaxWords[0][0], 21, &r, &d, &n);
    if (n > 0) {
        if (r == cw::kFaxFax0) {
            r = cw::kFaxFax;
            --n;
        } else if (r == cw::kFaxFColonX) {
            r = cw::kFaxFax;
        }
        if (n < 2 || cw::fits(lineHead, recg, n)) return accept(r, d, n, '2', 'V');
    }
    cw::bestWord(list, recg, &eng::chnphone::kTelexWords[0][0], 7, &r, &d, &n);
    if (n > 0 && (n < 2 || cw::fits(lineHead, recg, n))) return accept(r, d, n, '3', 'V');
    cw::bestWord(list, recg, &eng::chnphone::kMobileWords[0][0], 30, &r, &d, &n);
    if (n > 0 && (n < 2 || cw::fits(lineHead, recg, n))) return accept(r, d, n, '4', 'W');
    return 0;
}

int labelPhoneNumbers_CHN(FLD *list, ImageInfo *page) {
    eng::Cursor c;
    if (!eng::firstWalkChar(list, &c)) return 0;
    cw::Walk w{list, page, {}, cw::kFree};
    for (;;) {
        if (kindByte(c.recg) != cw::kFree) {
            if (c.next() == 0) return 1;
            continue;
        }
        RECG *const head = c.recgHead;
        LINE_FLD *const line = c.line;
        const bool horizontal = c.fld->mode.letterDir == 0;
        cw::Label first = cw::matchAt(list, head, c.recg);
        cw::Label second;
        RECG *numberStart = nullptr;
        int n = 0;
        uint8_t numberKind = 0;
        if (!first.found) {
            n = w.count(head, c.recg, 1);
            if (n < cw::kShortRun) {
                const int moved = c.next();
                if (moved == 0) return 1;
                if (moved > 1) w.previousKind = cw::kFree;
                continue;
            }
            numberStart = c.recg;
            RECG *t = c.recg;
            for (int i = 0; i < n && t != nullptr; ++i, t = cw::after(t, head)) {
                const cw::Label a = cw::matchAt(list, head, t);
                if (!a.found || a.labelKind != 'U') continue;
                if (a.numberKind == 'W') numberKind = 'W';
                break;
            }
            n = w.count(head, numberStart, 0);
        } else {
            RECG *look = cw::nth(c.recg, head, first.length);
            if (look == nullptr) return 1;
            n = w.count(head, look, 0);
            bool longEnough = n > 5;
            if (!longEnough) {
                RECG *skipped = look;
                const int further = w.count(head, cw::after(skipped, head), 0);
                if (further > 9) {
                    RECG *fresh = horizontal ? w.reread(skipped) : nullptr;
                    if (fresh != nullptr) {
                        look = fresh;
                        n = w.count(head, look, 0);
                    } else {
                        // The character before the run stays out of it.
                        look = cw::after(skipped, head);
                        n = further;
                    }
                    longEnough = n > 9;
                }
            }
            if (!longEnough) {
                second = cw::matchAt(list, head, look);
                const bool searches =
                    !second.found || (first.labelKind == '4' && first.row != cw::kMobileCellular);
                if (searches && horizontal) {
                    // Unsure characters before a second label are read again as digits.
                    RECG *t = look;
                    for (int i = 0; i < cw::kSearchLimit && t != nullptr; ++i) {
                        const cw::Label l = cw::matchAt(list, head, t);
                        if (l.found && l.labelKind != 'U') break;
                        if (t->candCount > 0 && t->dist[0] <= cw::kSureDist) {
                            t = cw::after(t, head);
                            continue;
                        }
                        const bool atLook = t == look;
                        RECG *fresh = w.reread(t);
                        if (fresh != nullptr && atLook) look = fresh;
                        break;
                    }
                }
                if (second.found) {
                    RECG *behind = cw::nth(look, head, second.length);
                    if (behind == nullptr) return 1;
                    look = behind;
                }
                n = w.count(head, look, 0);
                longEnough = n > 9;
                for (int passed = 0; !longEnough && passed < 3; ++passed) {
                    RECG *next = cw::after(look, head);
                    if (next == nullptr) break;
                    look = next;
                    n = w.count(head, look, 0);
                    longEnough = n > 10;
                }
                if (!longEnough && n > 6) longEnough = true;
            }
            if (!longEnough) {
                w.count(head, c.recg, 1);
                w.previousKind = cw::kFree;
                if (c.next() == 0) return 1;
                continue;
            }
            numberStart = look;
            numberKind = first.numberKind;
        }
        std::vector<RECG *> chars;
        if (horizontal) {
            n = w.cutLongRun(head, line, numberStart, n);
            w.recutBracketDashes(head, numberStart, n);
            for (RECG *r = numberStart; r != nullptr && static_cast<int>(chars.size()) < n;
                 r = cw::after(r, head)) {
                chars.push_back(r);
            }
            cw::Walk::flatMarksToMinus(chars);
            const int joined =
                eng::correctionServices().fixDigitRunDashes(head, numberStart, w.pict(), n, 0);
            if (joined > 0) n += joined;
        }
        if (numberKind == 0) numberKind = w.previousKind != cw::kFree ? w.previousKind : 'U';
        if (first.found) {
            uint8_t labelKind = first.labelKind;
            if (labelKind == 'U' && numberKind == 'W') labelKind = '4';
            const int8_t step = w.counters.of(numberKind);
            if (!w.writeLabel(&c, first, labelKind, step)) return 1;
            if (second.found) {
                uint8_t secondKind = second.labelKind;
                if (first.labelKind == '1' && secondKind == '2') {
                    secondKind = '1';
                } else if (first.labelKind == '4' && first.row == cw::kMobileCellular &&
                           secondKind == '1' && second.row == cw::kPhonePhone) {
                    secondKind = '4';
                    numberKind = 'W';
                }
                if (secondKind == 'U' && numberKind == 'W') secondKind = '4';
                if (eng::cursorAt(list, c.recg, &c) && c.recg != numberStart) {
                    if (!w.writeLabel(&c, second, secondKind, w.counters.of(numberKind))) return 1;
                }
            }
        }
        const int8_t order = w.counters.of(numberKind)++;
        RECG *resume = w.writeNumber(head, numberStart, n, numberKind, order);
        w.previousKind = numberKind;
        RECG *fillStop = nullptr;
        if (resume != nullptr && cw::nth(resume, head, 2) != nullptr) fillStop = resume;
        cw::Walk::fillLine(head, order, fillStop);
        if (resume == nullptr) {
            // The number ended its line: go on with the next line.
            RECG *last = head->Bp;
            if (!cw::resumeAt(list, last, &c) || c.next() == 0) return 1;
            continue;
        }
        if (!cw::resumeAt(list, resume, &c)) return 1;
    }
}

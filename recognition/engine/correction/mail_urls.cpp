/*
 * mail_urls.cpp: e-mail addresses, web addresses and on-line ids, found by their label words
 * or by an at-sign and a domain ending, marked and repaired.
 *
 *   markLabelledMailUrlsAs, markUnlabelledMailsAs, baseMailUrlForm, promoteAlnumCand,
 *   hasAlnumFirstCand
 *
 * A label word ("Ｅ－ｍａｉｌ", "ＵＲＬ", "ホームページ" ...) gets kind '5' and its address
 * the kind of its category: 'X' e-mail, 'Z' URL, 'Y' bulletin-board id, 'y' Skype id. The
 * addresses of each category are numbered in reading order (the step byte). On the way the
 * characters typical of misread addresses are repaired: commas and full stops become ．,
 * kana and kanji are read again as address characters, a bracket and its neighbour are read
 * again as one letter, and domain endings are written in their table spelling.
 *
 * The codes, tables and the few rules a build changes come from a MailUrlForm
 * (mail_url_form.h); the base engine's entry points (mail_urls_base.cpp) pass the base form.
 */
#include <algorithm>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "line_steps.h"
#include "mail_url_form.h"
#include "segmentation/segmentation_stage.h"
#include "correction/correction_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using namespace eng;

const uint16_t mailUrlLabelTable[30][15] = {
    {0x8268, 0x826D, 0x8273, 0x8264, 0x8271, 0x826D, 0x8264, 0x8273},  // ＩＮＴＥＲＮＥＴ
    {0x8343, 0x8393, 0x835E, 0x815B, 0x836C, 0x8362, 0x8367},          // インターネット
    {0x8264, 0x817C, 0x828D, 0x8281, 0x8289, 0x828C},                  // Ｅ－ｍａｉｌ
    {0x8264, 0x828D, 0x8281, 0x8289, 0x828C},                          // Ｅｍａｉｌ
    {0x8264, 0x817C, 0x828D, 0x8281, 0x828C, 0x828C},                  // Ｅ－ｍａｌｌ
    {0x8264, 0x828D, 0x8281, 0x828C, 0x828C},                          // Ｅｍａｌｌ
    {0x8264, 0x817C, 0x8292, 0x828E, 0x8281, 0x8289, 0x828C},          // Ｅ－ｒｎａｉｌ
    {0x8264, 0x8292, 0x828E, 0x8281, 0x8289, 0x828C},                  // Ｅｒｎａｉｌ
    {0x828D, 0x8281, 0x815E, 0x815E},                                  // ｍａ／／
    {0x8381, 0x815B, 0x838B},                                          // メール
    {0x8268, 0x826D, 0x8264, 0x8273},                                  // ＩＮＥＴ
    {0x8274, 0x8271, 0x826B},                                          // ＵＲＬ
    {0x8267, 0x826E, 0x826C, 0x8264, 0x826F, 0x8260, 0x8266, 0x8264},  // ＨＯＭＥＰＡＧＥ
    {0x837A, 0x815B, 0x8380, 0x8379, 0x815B, 0x8357},                  // ホームページ
    {0x8276, 0x8285, 0x8282, 0x8293, 0x8289, 0x8294, 0x8285},          // Ｗｅｂｓｉｔｅ
    {0x8288, 0x8294, 0x8294, 0x8290, 0x8146, 0x815E, 0x815E, 0x8297, 0x8297,
     0x8297},                          // ｈｔｔｐ：／／ｗｗｗ
    {0x8288, 0x8294, 0x8294, 0x8290},  // ｈｔｔｐ
    {0x8288, 0x93F9, 0x8290},          // ｈ廿ｐ
    {0x8276, 0x8285, 0x8282},          // Ｗｅｂ
    {0x8297, 0x8297, 0x8297},          // ｗｗｗ
    {0x8297, 0x8297, 0x8296, 0x8296},  // ｗｗｖｖ
    {0x8297, 0x8296, 0x8296, 0x8297},  // ｗｖｖｗ
    {0x8296, 0x8296, 0x8297, 0x8297},  // ｖｖｗｗ
    {0x826D, 0x8268, 0x8265, 0x8273, 0x8278, 0x817C, 0x8272, 0x8285, 0x8292, 0x8296,
     0x8285},  // ＮＩＦＴＹ－Ｓｅｒｖｅ
    {0x826D, 0x8268, 0x8265, 0x8273, 0x8278, 0x8272, 0x8264, 0x8271, 0x8275,
     0x8264},                                  // ＮＩＦＴＹＳＥＲＶＥ
    {0x826D, 0x8268, 0x8265, 0x8273, 0x8278},  // ＮＩＦＴＹ
    {0x8260, 0x8272, 0x8260, 0x8267, 0x8268, 0x826D, 0x8264, 0x8273},  // ＡＳＡＨＩＮＥＴ
    {0x8272, 0x828B, 0x8299, 0x8290, 0x8285, 0x8268, 0x8263},          // ＳｋｙｐｅＩＤ
    {0x8272, 0x828B, 0x8299, 0x8290, 0x8285, 0x826C, 0x8285},          // ＳｋｙｐｅＭｅ
    {0x8268, 0x826D, 0x8273, 0x8264, 0x8271, 0x826D, 0x8260, 0x8273, 0x8268, 0x826E, 0x826D, 0x8260,
     0x826B},  // ＩＮＴＥＲＮＡＴＩＯＮＡＬ
};

enum Category { kMail = 0, kUrl = 1, kBbs = 2, kSkype = 3 };

// The last character of a label word parted from the mail address after it by a word gap
// where no space was read ("Ｅ ｎａｍｅ＠", "Ｅｍａｉｌ ｎａｍｅ＠", "Ｅ． ｎａｍｅ＠"): up to seven
// letters or hyphens at the start, the last of them (or a full stop behind them) before a gap
// at least 2.5 times the median gap between the characters before the at-sign and at least
// 0.4 times their median height (behind a full stop twice and 0.3 times). Null when there is
// none.
RECG *labelEndBeforeGap(const MailUrlForm &f, RECG *first, const RECG *at, const RECG *head) {
    std::vector<int32_t> gaps, heights;
    std::vector<RECG *> chars;
    for (RECG *r = first; r != nullptr && r != at; r = charAfter(r, head)) chars.push_back(r);
    if (chars.size() < 3) return nullptr;
    for (size_t i = 0; i < chars.size(); ++i) {
        heights.push_back(chars[i]->box[3] - chars[i]->box[1] + 1);
        if (i + 1 < chars.size()) gaps.push_back(chars[i + 1]->box[0] - chars[i]->box[2]);
    }
    auto median = [](std::vector<int32_t> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const int32_t gapMedian = std::max<int32_t>(median(gaps), 1);
    const int32_t heightMedian = median(heights);
    for (size_t i = 0; i + 1 < chars.size() && i < 7; ++i) {
        const uint16_t code = firstCode(chars[i]);
        // A full stop ends a label ("Ｅ． ｎａｍｅ＠") only right before the gap.
        const bool stop = i > 0 && f.isDotLike(code);
        if (!stop && !f.isFullLatin(code) && code != f.hyphen && code != f.minus) return nullptr;
        const int32_t gap = gaps[i];
        if (2 * gap >= 5 * gapMedian && 10 * gap >= 4 * heightMedian) return chars[i];
        // A lone capital first (Ｅ ｔａｒｏ＠, the label letter printed without its stop) is
        // set apart by a narrower gap: one and a half times the letters' own will do, before a
        // small letter (the builds whose form names label letters).
        const uint16_t after = firstCode(chars[i + 1]);
        if (i == 0 && f.isLabelLetter != nullptr && f.isLabelLetter(code) &&
            !f.isLabelLetter(after) && f.isFullLatin(after) && 2 * gap >= 3 * gapMedian &&
            10 * gap >= 4 * heightMedian)
            return chars[i];
        // Behind a full stop the gap is a space at twice the median gap and 0.3 times the
        // height: a full stop inside an address stands at the letters' own gap.
        if (stop) return gap >= 2 * gapMedian && 10 * gap >= 3 * heightMedian ? chars[i] : nullptr;
    }
    return nullptr;
}

constexpr int kLabelInternet = 0;
constexpr int kLabelInternetKana = 1;
constexpr int kHttpLength = 4;
constexpr int kDistanceLimit = 1800;
constexpr int32_t kMailKindSet = 33;
constexpr int32_t kUrlKindSet = 34;

Category categoryOf(const MailUrlForm &f, int label) {
    if (label <= f.lastMailLabel) return kMail;
    if (label < f.firstBbsLabel) return kUrl;
    if (label <= f.lastBbsLabel) return kBbs;
    return kSkype;
}

// The words that are part of the web address they start (http, www and misread forms).
bool isBaseUrlPart(int label) {
    return (label >= 15 && label <= 17) || (label >= 19 && label <= 22);
}

uint8_t valueKindOf(Category category) {
    switch (category) {
        case kMail:
            return KIND_MAIL;
        case kUrl:
            return KIND_URL;
        case kBbs:
            return KIND_BBS_ID;
        default:
            return KIND_SKYPE_ID;
    }
}

bool isBaseKanaOrKanji(uint16_t code) {
    return code > 0x829E;
}
bool isBaseAddressRange(uint16_t code) {
    return code < 0x829F;
}

// A label's colon: read first, or second behind another mark (its two dots read as ‥), never
// behind a letter or digit, which would be the address's own (the second reading only in
// the Shift_JIS forms, whose letters and digits the range below holds).
bool readsLabelColon(const MailUrlForm &f, const RECG *recg) {
    const auto colon = [&](uint16_t code) {
        return code == f.colon || (f.colon2 != 0 && code == f.colon2);
    };
    if (recg->candCount < 1) return false;
    if (colon(recg->code[0])) return true;
    if (f.colon != sj::kColon) return false;
    const bool alnum = recg->code[0] >= 0x824F && recg->code[0] <= 0x829D;
    return !alnum && recg->candCount > 1 && colon(recg->code[1]);
}

bool hasCand(const RECG *recg, uint16_t code) {
    for (int i = 0; i < recg->candCount && i < 10; ++i) {
        if (recg->code[i] == code) return true;
    }
    return false;
}

// The punctuation, the at-sign and slash-like characters of an address.
bool isAddressChar(const MailUrlForm &f, const RECG *recg, bool *punctuation) {
    const uint16_t code = firstCode(recg);
    *punctuation = f.isPunctuation(code) || code == f.at;
    return *punctuation || (f.isAddressRange(code) && hasCand(recg, f.slash));
}

bool isBasePunctuation(uint16_t code) {
    return code >= sj::kComma && code <= sj::kMiddleDot;
}

bool isBaseDotLike(uint16_t code) {
    return code == sj::kPeriod || code == sj::kComma || code == sj::kFullStop ||
           code == sj::kFwComma;
}

bool baseMergedIsAlnum(RECG *merged) {
    const uint16_t code = merged->code[0];
    return (code >= 0x824F && code <= 0x829D) || promoteAlnumCand(merged) == 1;
}

bool labelStartsAt(const MailUrlForm &f, FLD *list, RECG *recg) {
    int index = 0, covered = 0;
    int16_t dist = 0x7FFF;
    return findBestTableWord(list, recg, f.labels, f.labelRows, f.labelWidth, &index, &dist,
                             &covered, 0) != 0 &&
           covered > 0;
}

// The character after a scheme word's ｈｔｔｐ reads ｓ: the address is "https", which the
// label table does not spell. Written over with the plain scheme, its ｓ would become a colon.
bool readsSecureScheme(const MailUrlForm &f, Cursor c) {
    for (int i = 0; i < kHttpLength; ++i) {
        if (c.next() != 1) return false;
    }
    const uint16_t code = firstCode(c.recg);
    return code == f.smallS || code == f.capS;
}

bool isHorizontal(const FLD *fld) {
    return fld->mode.letterDir == 0;
}

constexpr int kKept = 2;

// A bracket and its neighbour read again as one character. first and second are neighbours
// on a line; 1 when merged (second removed, first holding the reading), kKept when kept, or
// the classifier's failing status (0 or below).
int mergeBracketPair(const MailUrlForm &f, RECG *first, RECG *second, ImageInfo *image) {
    RECG merged{};
    merged.box[0] = std::min(first->box[0], second->box[0]);
    merged.box[1] = std::min(first->box[1], second->box[1]);
    merged.box[2] = std::max(first->box[2], second->box[2]);
    merged.box[3] = std::max(first->box[3], second->box[3]);
    const int status = f.readUnionBox != nullptr ? f.readUnionBox(&image->pict[0], &merged)
                                                 : correctionServices().recogCharBox(
                                                       &image->pict[0], &merged, nullptr, 1);
    if (status <= 0) return status;
    if (merged.candCount <= 0) return kKept;
    const bool alnum = f.mergedIsAlnum(&merged);
    const int mean = (first->dist[0] + second->dist[0]) / 2;
    if (!alnum || merged.dist[0] >= mean || merged.dist[0] >= 1500) return kKept;
    correctionServices().copyRecgCand(&merged, first);
    setRecgBox(first, merged.box[0], merged.box[1], merged.box[2], merged.box[3]);
    unlinkAndFreeRecg(second);
    return 1;
}

// Kana or kanji read again as address characters: true when the RECG was replaced (the
// cursor then stands on the first new character).
bool rereadKana(const MailUrlForm &f, FLD *list, Cursor *v, ImageInfo *image, int32_t kindSet) {
    RECG *r = v->recg;
    if (!f.isRereadable(firstCode(r))) return false;
    int32_t box[4];
    for (int k = 0; k < 4; ++k) box[k] = r->box[k];
    if (correctionServices().rerecognizeAroundRecg(list, r, &image->pict[0], kindSet,
                                                   kDistanceLimit) != 1) {
        return false;
    }
    RECG *next = r->Np;
    if (next == nullptr || next == v->recgHead || next->candCount <= 0) return false;
    unlinkAndFreeRecg(r);
    v->recg = next;
    if (f.dropDuplicateAfterReread) {
        // The reading can leave a character with the removed one's rectangle behind the new
        // ones: it is the same ink twice.
        RECG *twin = next->Np;
        if (twin != nullptr && twin != v->recgHead && twin->box[0] == box[0] &&
            twin->box[1] == box[1] && twin->box[2] == box[2] && twin->box[3] == box[3]) {
            unlinkAndFreeRecg(twin);
        }
    }
    return true;
}

// The brackets of a value: "（" with the character after it, "）" with the one before it.
// 1 when merged (the cursor on the merged character), kKept, or the classifier's failing
// status.
int mergeBrackets(const MailUrlForm &f, Cursor *v, ImageInfo *image) {
    RECG *r = v->recg;
    const uint16_t code = firstCode(r);
    if (code == f.lparen) {
        RECG *next = charAfter(r, v->recgHead);
        if (next == nullptr) return kKept;
        return mergeBracketPair(f, r, next, image);
    }
    if (code == f.rparen) {
        RECG *prev = charBefore(r, v->recgHead);
        if (prev == nullptr) return kKept;
        const int status = mergeBracketPair(f, prev, r, image);
        if (status == 1) v->recg = prev;
        return status;
    }
    return kKept;
}

void writeValueChar(const MailUrlForm &f, RECG *r, uint8_t kind, int8_t number) {
    setKindByte(r, kind);
    setStepByte(r, number);
    const uint16_t code = firstCode(r);
    r->outCode = f.isDotLike(code) ? f.period : code;
    r->score = r->candCount > 0 ? r->dist[0] : 0;
}

// What the value check after a label counted.
struct ValueCounts {
    int all = 0;
    int address = 0;
    int punctuation = 0;
    int kana = 0;
};

ValueCounts countValue(const MailUrlForm &f, Cursor v) {
    ValueCounts n;
    for (;;) {
        if (kindByte(v.recg) == KIND_UNDETERMINED) {
            ++n.all;
            bool punctuation = false;
            if (isAddressChar(f, v.recg, &punctuation)) {
                ++n.address;
                if (punctuation) ++n.punctuation;
            }
            if (!f.isAddressRange(firstCode(v.recg))) ++n.kana;
        }
        const int step = v.next();
        if (step == 0) break;
        if (step >= 2) {
            if (firstCode(v.recg) == f.at && kindByte(v.recg) == KIND_UNDETERMINED) {
                ++n.all;
                ++n.address;
                ++n.punctuation;
            }
            break;
        }
    }
    return n;
}

// A domain ending at the cursor: its index and characters, or -1.
int matchSuffix(const MailUrlForm &f, FLD *list, RECG *recg, int *covered, int16_t *dist) {
    int index = 0;
    if (findBestTableWord(list, recg, f.endings, f.endingRows, f.endingWidth, &index, dist, covered,
                          0) == 0 ||
        *covered <= 0) {
        return -1;
    }
    return index;
}

enum class ValueEnd { Value, Text };

struct LabelState {
    uint8_t valueKind;
    int8_t number;
    int16_t labelDist;
    bool mail;
};

// Marks a value from the cursor; the cursor ends on the character reached. Text when the end
// of the text was reached; status the classifier's failing status (0 or below) or 1.
ValueEnd markValue(const MailUrlForm &f, FLD *list, Cursor *v, ImageInfo *image,
                   const LabelState &s, int *status) {
    *status = 1;
    const int16_t w = v->line->lineWord[0];
    const int16_t g = v->line->lineWord[3];
    RECG *before = charBefore(v->recg, v->recgHead);
    bool dot = before != nullptr && before->outCode == f.period;
    bool atSeen = false;
    bool wasPeriod = false;
    for (;;) {
        if (kindByte(v->recg) != KIND_UNDETERMINED) return ValueEnd::Value;
        rereadKana(f, list, v, image, s.mail ? kMailKindSet : kUrlKindSet);
        if (isHorizontal(v->fld)) {
            const int merged = mergeBrackets(f, v, image);
            if (merged <= 0) {
                *status = merged;
                return ValueEnd::Value;
            }
            if (v->recg->PASS == -1) markSmallLowMarkAsComma(v->line, v->recg);
        }
        RECG *r = v->recg;
        writeValueChar(f, r, s.valueKind, s.number);
        if (f.isDotLike(firstCode(r))) dot = true;
        if (s.mail && firstCode(r) == f.at) atSeen = true;
        wasPeriod = r->outCode == f.period;

        const int step = v->next();
        if (step == 0) return ValueEnd::Text;
        if (step >= 2 && !(s.mail && !atSeen && firstCode(v->recg) == f.at)) {
            return ValueEnd::Value;
        }
        if (kindByte(v->recg) != KIND_UNDETERMINED) return ValueEnd::Value;

        // A domain ending from the full stop before this character.
        if ((!s.mail || atSeen) && (dot || r->PASS == 5)) {
            int covered = 0;
            int16_t dist = 0x7FFF;
            Cursor back = *v;
            if (back.prev() != 0) {
                setKindByte(back.recg, KIND_UNDETERMINED);
                const int index = matchSuffix(f, list, back.recg, &covered, &dist);
                setKindByte(back.recg, s.valueKind);
                bool take = false;
                RECG *last =
                    index >= 0 ? charOnLine(back.recg, back.recgHead, covered - 1) : nullptr;
                if (last != nullptr) {
                    RECG *after = charAfter(last, back.recgHead);
                    if (after == nullptr) {
                        take = true;
                    } else if (labelStartsAt(f, list, after)) {
                        take = true;
                    } else {
                        const int gap = after->box[0] - last->box[2];
                        take = gap > 2 * g && firstCode(last) != f.slash &&
                               (s.mail || firstCode(after) != f.slash);
                    }
                }
                if (take) {
                    LINE_FLD *startLine = back.line;
                    applyWordAtPosition(list, &back.fld, &back.lineHead, &back.line, &back.recg,
                                        f.endings + index * f.endingWidth, f.endingWidth,
                                        s.valueKind, dist, s.number, 1);
                    RECG *after = charAfter(last, startLine->Rrp);
                    if (after == nullptr) {
                        // The ending closed its line: the value ends there.
                        Cursor end;
                        if (cursorAt(list, last, &end)) {
                            *v = end;
                            return v->next() == 0 ? ValueEnd::Text : ValueEnd::Value;
                        }
                        return ValueEnd::Text;
                    }
                    v->recg = after;
                    if (s.mail) {
                        RECG *prev = charBefore(after, v->recgHead);
                        if (prev != nullptr && prev->outCode == f.slash) {
                            setKindByte(prev, KIND_DROP);
                        }
                        return ValueEnd::Value;
                    }
                    // A web address goes on when a path follows.
                    bool path = false;
                    int k = 0;
                    RECG *t = after;
                    for (; t != nullptr && k < 16 && firstCode(t) != f.at;
                         t = charAfter(t, v->recgHead), ++k) {
                        if (hasCand(t, f.slash)) {
                            path = true;
                            break;
                        }
                    }
                    if (t == nullptr && k < 9) path = true;
                    if (!path) return ValueEnd::Value;
                    continue;
                }
            }
        }

        // A slash after the at-sign ends an e-mail address.
        if (s.mail && atSeen && !wasPeriod && hasCand(v->recg, f.slash)) {
            RECG *slash = v->recg;
            setKindByte(slash, KIND_DROP);
            setStepByte(slash, s.number);
            slash->outCode = f.slash;
            slash->score = s.labelDist;
            return v->next() == 0 ? ValueEnd::Text : ValueEnd::Value;
        }

        // The gap to the previous character.
        RECG *prev = charBefore(v->recg, v->recgHead);
        if (isHorizontal(v->fld) && prev != nullptr && !wasPeriod) {
            const int gap = v->recg->box[0] - prev->box[2];
            if (w < g) {
                if (gap > 2 * g) return ValueEnd::Value;
                if (gap > g && labelStartsAt(f, list, v->recg)) return ValueEnd::Value;
            } else {
                if (gap > w) return ValueEnd::Value;
                if (gap > 2 * g && dot && w < 4 * g && labelStartsAt(f, list, v->recg)) {
                    return ValueEnd::Value;
                }
            }
        }
    }
}

// Steps the cursor over a picture field's characters; false at the end of the text.
bool skipPictures(Cursor *c) {
    while (c->fld->mode.areaType == 101) {
        if (c->next() == 0) return false;
    }
    return true;
}

}  // namespace

namespace eng {

const uint16_t domainSuffixTable[24][6] = {
    {0x8144, 0x8281, 0x8283, 0x8144, 0x828A, 0x8290},  // ．ａｃ．ｊｐ
    {0x8144, 0x8281, 0x8284, 0x8144, 0x828A, 0x8290},  // ．ａｄ．ｊｐ
    {0x8144, 0x8283, 0x828F, 0x8144, 0x828A, 0x8290},  // ．ｃｏ．ｊｐ
    {0x8144, 0x8287, 0x828F, 0x8144, 0x828A, 0x8290},  // ．ｇｏ．ｊｐ
    {0x8144, 0x8287, 0x8292, 0x8144, 0x828A, 0x8290},  // ．ｇｒ．ｊｐ
    {0x8144, 0x828E, 0x8285, 0x8144, 0x828A, 0x8290},  // ．ｎｅ．ｊｐ
    {0x8144, 0x828F, 0x8292, 0x8144, 0x828A, 0x8290},  // ．ｏｒ．ｊｐ
    {0x8144, 0x8285, 0x8284, 0x8144, 0x828A, 0x8290},  // ．ｅｄ．ｊｐ
    {0x8144, 0x828C, 0x8287, 0x8144, 0x828A, 0x8290},  // ．ｌｇ．ｊｐ
    {0x8144, 0x8281, 0x8283, 0x828A, 0x8290},          // ．ａｃｊｐ
    {0x8144, 0x8281, 0x8284, 0x828A, 0x8290},          // ．ａｄｊｐ
    {0x8144, 0x8283, 0x828F, 0x828A, 0x8290},          // ．ｃｏｊｐ
    {0x8144, 0x8287, 0x828F, 0x828A, 0x8290},          // ．ｇｏｊｐ
    {0x8144, 0x8287, 0x8292, 0x828A, 0x8290},          // ．ｇｒｊｐ
    {0x8144, 0x828E, 0x8285, 0x828A, 0x8290},          // ．ｎｅｊｐ
    {0x8144, 0x828F, 0x8292, 0x828A, 0x8290},          // ．ｏｒｊｐ
    {0x8144, 0x8285, 0x8284, 0x828A, 0x8290},          // ．ｅｄｊｐ
    {0x8144, 0x828C, 0x8287, 0x828A, 0x8290},          // ．ｌｇｊｐ
    {0x8144, 0x8283, 0x828F, 0x828D},                  // ．ｃｏｍ
    {0x8144, 0x828E, 0x8285, 0x8294},                  // ．ｎｅｔ
    {0x8144, 0x828F, 0x8292, 0x8287},                  // ．ｏｒｇ
    {0x8144, 0x8285, 0x8284, 0x8295},                  // ．ｅｄｕ
    {0x8144, 0x8283, 0x8281},                          // ．ｃａ
    {0x8144, 0x828A, 0x8290},                          // ．ｊｐ
};

}  // namespace eng

int promoteAlnumCand(RECG *recg) {
    if (recg == nullptr || recg->candCount < 2) return 0;
    const int count = recg->candCount > 10 ? 10 : recg->candCount;
    for (int i = 1; i < count; ++i) {
        if (recg->code[i] >= 0x824F && recg->code[i] <= 0x829D) {
            const uint16_t code = recg->code[i];
            const int16_t dist = recg->dist[i];
            for (int j = i; j > 0; --j) {
                recg->code[j] = recg->code[j - 1];
                recg->dist[j] = recg->dist[j - 1];
            }
            recg->code[0] = code;
            recg->dist[0] = dist;
            return 1;
        }
    }
    return 0;
}

int hasAlnumFirstCand(RECG *recg) {
    if (recg != nullptr && recg->candCount > 0 && recg->code[0] >= 0x824F &&
        recg->code[0] <= 0x829D) {
        return 1;
    }
    return promoteAlnumCand(recg);
}

namespace eng {

const MailUrlForm &baseMailUrlForm() {
    static const MailUrlForm form = {
        .labels = &mailUrlLabelTable[0][0],
        .labelRows = 30,
        .labelWidth = 15,
        .lastMailLabel = 10,
        .firstBbsLabel = 23,
        .lastBbsLabel = 26,
        .internationalLabel = 29,
        .httpWwwLabel = 15,
        .httpLabel = 16,
        .isUrlPart = isBaseUrlPart,
        .labelGluedToWord = nullptr,
        .endings = &domainSuffixTable[0][0],
        .endingRows = 24,
        .endingWidth = 6,
        .at = sj::kAt,
        .period = sj::kPeriod,
        .slash = sj::kSlash,
        .lparen = sj::kLParen,
        .rparen = sj::kRParen,
        .space = sj::kSpace,
        .hyphen = sj::kHyphen,
        .minus = sj::kMinus,
        .smallS = sj::small('s'),
        .capS = sj::cap('S'),
        .colon = sj::kColon,
        .colon2 = 0,
        .isPunctuation = isBasePunctuation,
        .isDotLike = isBaseDotLike,
        .isAddressRange = isBaseAddressRange,
        .isRereadable = isBaseKanaOrKanji,
        .isFullLatin = isFullLatin,
        .mergedIsAlnum = baseMergedIsAlnum,
        .stopWithoutPunctuation = true,
        .rereadInUnlabelled = true,
        .dropDuplicateAfterReread = false,
        .internetWordAlone = false,
        .readUnionBox = nullptr,
        .isLabelLetter = isFullCapital,
    };
    return form;
}

int markLabelledMailUrlsAs(const MailUrlForm &f, FLD *list, ImageInfo *image, int16_t *mailNumber,
                           int language) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    int16_t counters[4] = {1, 1, 1, 1};
    bool atMet = false;
    bool firstSinceAddress = true;
    auto finish = [&](int result) {
        *mailNumber = counters[kMail];
        return result;
    };
    if (!skipPictures(&c)) return finish(1);
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED) {
            if (c.next() == 0 || !skipPictures(&c)) return finish(1);
            continue;
        }
        if (firstCode(c.recg) == f.at && !startsLine(c.recg, c.recgHead) && !firstSinceAddress) {
            atMet = true;
        }
        firstSinceAddress = false;

        int label = 0, covered = 0;
        int16_t dist = 0x7FFF;
        const bool found = findBestTableWord(list, c.recg, f.labels, f.labelRows, f.labelWidth,
                                             &label, &dist, &covered, 0) != 0 &&
                           covered > 0;
        bool next =
            !found || (language == 2 && label >= f.firstBbsLabel && label <= f.lastBbsLabel);
        if (!next && label == f.internationalLabel) {
            // Passed over whole: it never starts an address.
            for (int i = 0; i < 13; ++i) {
                if (c.next() == 0 || !skipPictures(&c)) return finish(1);
            }
            continue;
        }
        // The label's characters and what follows them.
        Cursor after = c;
        int reached = 1;
        for (int i = 0; !next && i < covered; ++i) {
            const int step = after.next();
            if (step == 0) {
                reached = 0;
                break;
            }
            if (step > reached) reached = step;
        }
        const int32_t lineH = c.line->box[3] - c.line->box[1] + 1;
        if (!next && reached >= 2 && isHorizontal(c.fld) &&
            after.recg->box[2] < c.recg->box[0] - 2 * lineH) {
            next = true;
        }
        bool glued = false;
        if (!next && reached == 1 && f.labelGluedToWord != nullptr) {
            RECG *s = after.recg;
            glued = f.labelGluedToWord(label, s, charBefore(s, after.recgHead),
                                       charAfter(s, after.recgHead));
            next = glued;
        }
        const uint16_t *labelRow = f.labels + label * f.labelWidth;
        const uint16_t *labelWord = labelRow;
        uint16_t joined[32] = {};
        int joinedLength = 0;
        if (!next && label <= f.lastMailLabel) {
            bool needAt = atMet;
            Cursor t = c;
            for (int i = 0; i < covered; ++i, t.next()) {
                if (firstCode(t.recg) == f.at) needAt = true;
            }
            const bool followsOnLine = reached == 1;
            if (needAt) {
                bool atFollows = false;
                for (RECG *r = followsOnLine ? after.recg : nullptr; r != nullptr;
                     r = charAfter(r, after.recgHead)) {
                    if (firstCode(r) == f.at) atFollows = true;
                }
                if (!atFollows) next = true;
            }
            if (!next && (label == kLabelInternet ||
                          (!f.internetWordAlone && label == kLabelInternetKana))) {
                if (!followsOnLine) {
                    next = true;
                } else {
                    int second = 0, secondCovered = 0;
                    int16_t secondDist = 0x7FFF;
                    if (findBestTableWord(list, after.recg, f.labels, f.labelRows, f.labelWidth,
                                          &second, &secondDist, &secondCovered, 0) != 0 &&
                        secondCovered > 0 && second != f.internationalLabel) {
                        // インターネット and the second word written as one.
                        const uint16_t *kana =
                            f.labels + (f.internetWordAlone ? kLabelInternet : kLabelInternetKana) *
                                           f.labelWidth;
                        const uint16_t *word = f.labels + second * f.labelWidth;
                        for (int i = 0; i < f.labelWidth && kana[i] != 0 && joinedLength < 32;
                             ++i) {
                            joined[joinedLength++] = kana[i];
                        }
                        for (int i = 0; i < f.labelWidth && word[i] != 0 && joinedLength < 32;
                             ++i) {
                            joined[joinedLength++] = word[i];
                        }
                        labelWord = joined;
                        label = second;
                        for (int i = 0; i < secondCovered; ++i) after.next();
                    }
                }
            }
        }
        if (!next && (label == f.httpWwwLabel || label == f.httpLabel) && readsSecureScheme(f, c)) {
            // ｈｔｔｐｓ, then the rest of the word (：／／ｗｗｗ).
            for (int i = 0; i < f.labelWidth && labelRow[i] != 0 && joinedLength < 31; ++i) {
                joined[joinedLength++] = labelRow[i];
                if (i + 1 == kHttpLength) joined[joinedLength++] = f.smallS;
            }
            labelWord = joined;
        }
        if (glued) {
            // The match ran into a longer word: the walk goes on behind the matched
            // characters, so that no label is found inside the rest of that word.
            c = after;
            if (!skipPictures(&c)) return finish(1);
            continue;
        }
        if (next) {
            if (c.next() == 0 || !skipPictures(&c)) return finish(1);
            continue;
        }

        Category category = categoryOf(f, label);
        const bool urlPart = f.isUrlPart(label);
        uint8_t labelKind = urlPart ? KIND_URL : category == kBbs ? KIND_BBS_ID : KIND_MAIL_LABEL;
        Cursor valueStart = urlPart ? c : after;
        if (!urlPart && reached == 0) return finish(1);
        const int8_t number = static_cast<int8_t>(counters[category]);

        const ValueCounts n = countValue(f, valueStart);
        if (n.address == 0 && !(label >= f.firstBbsLabel && n.kana <= n.all / 3)) next = true;
        if (n.address > 0 && n.kana > n.all / 3) next = true;
        if (next) {
            if (c.next() == 0 || !skipPictures(&c)) return finish(1);
            continue;
        }
        if (f.stopWithoutPunctuation && n.address > 0 && n.punctuation == 0 &&
            labelKind == KIND_MAIL_LABEL) {
            return finish(1);
        }
        Category counted = category;
        if (category == kBbs && n.address > 1) {
            labelKind = KIND_MAIL_LABEL;
            counted = kMail;
        }
        const uint8_t valueKind = counted == kMail ? valueKindOf(kMail) : valueKindOf(category);

        Cursor w = c;
        const int wordLength = joinedLength > 0 ? joinedLength : f.labelWidth;
        if (applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg, labelWord, wordLength,
                                labelKind, dist, number, 1) == 0) {
            return finish(1);
        }
        c = w;
        if (!skipPictures(&c)) return finish(1);
        if (kindByte(c.recg) != KIND_UNDETERMINED) {
            ++counters[counted];
            firstSinceAddress = true;
            atMet = false;
            continue;
        }
        if (!urlPart && reached == 1 && readsLabelColon(f, c.recg)) {
            // The label's colon, left behind where the word match stopped at the label's
            // letters (its dots read as ‥): no address starts with a colon.
            setKindByte(c.recg, labelKind);
            setStepByte(c.recg, number);
            c.recg->outCode = f.colon;
            if (c.next() == 0 || !skipPictures(&c)) return finish(1);
            if (kindByte(c.recg) != KIND_UNDETERMINED) {
                ++counters[counted];
                firstSinceAddress = true;
                atMet = false;
                continue;
            }
        }
        const LabelState state{valueKind, number, dist, valueKind == KIND_MAIL};
        int status = 1;
        const ValueEnd end = markValue(f, list, &c, image, state, &status);
        ++counters[counted];
        firstSinceAddress = true;
        atMet = false;
        if (status <= 0) return finish(status);
        if (end == ValueEnd::Text || !skipPictures(&c)) return finish(1);
    }
}

int markUnlabelledMailsAs(const MailUrlForm &f, FLD *list, ImageInfo *image, int16_t *mailNumber) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED || firstCode(c.recg) != f.at) {
            if (c.next() == 0) return 1;
            continue;
        }
        RECG *at = c.recg;
        if (c.next() == 0) return 1;
        // A domain ending among the unassigned characters after the at-sign on its line.
        int index = -1, covered = 0;
        int16_t dist = 0x7FFF;
        while (kindByte(c.recg) == KIND_UNDETERMINED) {
            index = matchSuffix(f, list, c.recg, &covered, &dist);
            if (index >= 0) break;
            const int step = c.next();
            if (step == 0) return 1;
            if (step >= 2) break;
        }
        if (index < 0) continue;
        const int8_t number = static_cast<int8_t>(*mailNumber);
        Cursor w = c;
        RECG *suffixStart = c.recg;
        const int written = applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg,
                                                f.endings + index * f.endingWidth, f.endingWidth,
                                                KIND_MAIL, dist, number, 1);

        // The start of the address: back from the at-sign over unassigned characters, into the
        // line before at most (an address wrapped once, as the marking below allows). Every
        // earlier line of the card is still unassigned when this pass runs: a walk without the
        // bound would start the address lines away and leave its own characters unmarked.
        Cursor s;
        if (!cursorAt(list, at, &s)) return 1;
        Cursor start = s;
        for (bool wrapped = false;;) {
            Cursor back = start;
            const int step = back.prev();
            if (step == 0 || step == 3 || (step == 2 && wrapped)) break;
            if (kindByte(back.recg) != KIND_UNDETERMINED) break;
            if (step == 2) wrapped = true;
            start = back;
        }
        if (start.recg != at && start.line == s.line) {
            // A label before a colon ("Ｍａｉｌ："), else before the last space or a word gap:
            // an address holds no space, so a word parted from it by one is its label
            // ("Ｅ　ｎａｍｅ＠").
            RECG *colon = nullptr, *space = nullptr;
            for (RECG *r = start.recg; r != nullptr && r != at; r = charAfter(r, start.recgHead)) {
                const uint16_t code = firstCode(r);
                if (code == f.colon || (f.colon2 != 0 && code == f.colon2)) {
                    colon = r;
                    break;
                }
                if (code == f.space) space = r;
            }
            if (colon == nullptr && space == nullptr)
                space = labelEndBeforeGap(f, start.recg, at, start.recgHead);
            if (colon == nullptr && space != nullptr) {
                for (RECG *r = start.recg;; r = r->Np) {
                    markChar(r, KIND_MAIL_LABEL, number);
                    if (r == space) break;
                }
                Cursor afterSpace;
                if (cursorAt(list, space->Np, &afterSpace)) start = afterSpace;
            }
            if (colon != nullptr) {
                for (RECG *r = start.recg;; r = r->Np) {
                    markChar(r, KIND_MAIL_LABEL, number);
                    if (r == colon) break;
                }
                colon->outCode = firstCode(colon);
                Cursor afterColon;
                if (cursorAt(list, colon->Np, &afterColon)) start = afterColon;
            }
        }

        // The address from its start.
        Cursor v = start;
        bool passedAt = false, crossed = false;
        int status = 1;
        for (;;) {
            if (kindByte(v.recg) != KIND_UNDETERMINED) break;
            if (f.rereadInUnlabelled) rereadKana(f, list, &v, image, kMailKindSet);
            status = mergeBrackets(f, &v, image);
            if (status <= 0) return status;
            if (v.recg == at) passedAt = true;
            markChar(v.recg, KIND_MAIL, number);
            const int step = v.next();
            if (step == 0) {
                ++*mailNumber;
                return 1;
            }
            if (step >= 2) {
                if (passedAt || crossed) break;
                crossed = true;
            }
        }
        ++*mailNumber;
        if (written != 1) return 1;
        Cursor from;
        if (!cursorAt(list, suffixStart, &from)) return 1;
        c = from;
        while (kindByte(c.recg) == KIND_MAIL && stepByte(c.recg) == number) {
            if (c.next() == 0) return 1;
        }
    }
}

}  // namespace eng

/*
 * syllable_pieces_ksc.cpp: Hangul syllables that the best path took apart, joined again.
 *
 *   joinSyllablePieces_KSC
 *
 * A Hangul syllable can fall into several components: a vowel's stroke standing apart (테 as
 * 터 and a bar), a final consonant below (홍 as 호 and ㅇ), a consonant drawn in pieces (특 as
 * ㅌ, a bar and a corner). Each piece alone can read closely as a syllable, a jamo or a
 * symbol, and the best path, which weighs a step by its distance times the boxes it covers,
 * then prefers the pieces to their union (the union counts twice). On the chosen path a
 * syllable or a piece next to a jamo or symbol piece is read together with it when the two
 * stand within one character's pitch; the union is taken when it reads reliably as a Hangul
 * syllable and closer than every syllable among its pieces. A joined record is tried again
 * with the piece after it, so a syllable in three pieces comes out whole.
 */
#include <algorithm>

#include "enomen.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "profile/ksc_code_classes.h"
#include "segmentation/segmentation_stage.h"

namespace {

/* A union may reach 1.25 times the line's character size along the line; the pieces stand
 * at most a quarter of it apart. */
constexpr int32_t kPitchPct = 125;
constexpr int32_t kGapPct = 25;

bool isHangulSyllable(uint16_t c) {
    return c >= 0xB0A1 && c <= 0xC8FE && (c & 0xFF) >= 0xA1;
}

/* A piece a syllable may have lost: a jamo (row 4), a symbol of rows 1 to 3 or a
 * box-drawing piece (row 6). The blank is no piece. */
bool isFragment(uint16_t c) {
    if (c == eng::ks::kBlank) return false;
    if (c >= 0xA4A1 && c <= 0xA4FE) return true;
    if (c >= 0xA2A1 && c <= 0xA2FE) return true;
    if (c >= 0xA6A1 && c <= 0xA6E4) return true;
    return eng::isKsSymbol(c);
}

uint16_t first(const RECG *r) {
    return r->candCount > 0 ? r->code[0] : 0;
}

/* Two neighbours that may be one syllable's pieces: each a syllable or a fragment, one at
 * least a fragment. */
bool maySharePieces(const RECG *a, const RECG *b) {
    const uint16_t ca = first(a), cb = first(b);
    if (!(isFragment(ca) || isHangulSyllable(ca)) || !(isFragment(cb) || isHangulSyllable(cb))) {
        return false;
    }
    return isFragment(ca) || isFragment(cb);
}

/* The union's box of a and b. */
void unionBox(const RECG *a, const RECG *b, int32_t *box) {
    box[0] = std::min(a->box[0], b->box[0]);
    box[1] = std::min(a->box[1], b->box[1]);
    box[2] = std::max(a->box[2], b->box[2]);
    box[3] = std::max(a->box[3], b->box[3]);
}

/* Whether a and b stand within one pitch along the line (axis 0 horizontal, 1 vertical). */
bool withinPitch(const RECG *a, const RECG *b, int axis, int32_t pitch) {
    int32_t box[4];
    unionBox(a, b, box);
    const int32_t extent = box[axis + 2] - box[axis] + 1;
    const int32_t gap = b->box[axis] - a->box[axis + 2] - 1;
    return extent * 100 <= pitch * kPitchPct && gap * 100 <= pitch * kGapPct;
}

/* A vowel letter that stands right of its consonant in a syllable (ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ, ㅣ).
 * Hangul text writes no such letter alone: one read behind a syllable is a part of it that
 * stands apart (화 read as 호 and ㅏ, 학 as 힉 and the branch of ㅏ). */
bool isRightVowel(uint16_t c) {
    return (c >= 0xA4BF && c <= 0xA4C6) || c == 0xA4D3;
}

/* Whether the union's reading u takes the place of a and b. A syllable followed by a right
 * vowel along a horizontal line (vowel true) is read together up to 1.5 times the reliable
 * distance, a face far from the learnt ones reading whole syllables that far; when the vowel
 * reaches back into the syllable's box the two are one character whatever the syllable piece
 * read, so the union need not read closer than it. */
bool unionWins(const RECG &u, const RECG *a, const RECG *b, int32_t reliable, bool vowel) {
    const int32_t limit = vowel ? reliable * 3 / 2 : reliable;
    if (u.candCount < 1 || !isHangulSyllable(u.code[0]) || u.dist[0] >= limit) return false;
    const bool overlapping = vowel && b->box[0] <= a->box[2];
    for (const RECG *piece : {a, b}) {
        if (overlapping) break;
        if (isHangulSyllable(first(piece)) && u.dist[0] >= piece->dist[0]) return false;
    }
    return true;
}

/* A vowel reaching back into the syllable's box makes the two one character: of the union's
 * Hangul readings the closest is put first (the classifier lists its candidates by its coarse
 * and fine stages, and a face far from the learnt ones often reads closest further down). */
void closestSyllableFirst(RECG &u) {
    int best = -1;
    for (int i = 0; i < u.candCount && i < 10; ++i) {
        if (isHangulSyllable(u.code[i]) && (best < 0 || u.dist[i] < u.dist[best])) best = i;
    }
    if (best <= 0) return;
    const uint16_t code = u.code[best];
    const int16_t dist = u.dist[best];
    const auto flag = u.candFlag[best];
    for (int i = best; i > 0; --i) {
        u.code[i] = u.code[i - 1];
        u.dist[i] = u.dist[i - 1];
        u.candFlag[i] = u.candFlag[i - 1];
    }
    u.code[0] = code;
    u.dist[0] = dist;
    u.candFlag[0] = flag;
}

}  // namespace

/*
 * joinSyllablePieces_KSC
 *   The line's result chain walked once; a pair that wins becomes one record (the first, with
 *   the union's box and candidates; the second freed), which is then paired with its next.
 *   Return: 1, or the classifier's status (-110).
 */
int joinSyllablePieces_KSC(CPict *page, const FLD *fld, LINE_FLD *line) {
    if (page == nullptr || fld == nullptr || line == nullptr || line->Rrp == nullptr) {
        return ENG_OK;
    }
    const int axis = fld->mode.letterDir == 0 ? 0 : 1;
    const int32_t pitch =
        std::max<int32_t>(line->lineWord[LINE_CHAR_W], line->lineWord[LINE_CHAR_H]);
    const int32_t reliable = line->lineWord[LINE_RELIABLE_DIST];
    if (pitch <= 0) return ENG_OK;
    RECG *head = line->Rrp;
    for (RECG *a = head->Np; a != head && a->Np != head;) {
        RECG *b = a->Np;
        if (!maySharePieces(a, b) || !withinPitch(a, b, axis, pitch)) {
            a = b;
            continue;
        }
        RECG u{};
        unionBox(a, b, u.box);
        const int status = recognizeBoxByClassifier_KSC(page, &u);
        if (status != ENG_OK) return status;
        const bool vowel = axis == 0 && isHangulSyllable(first(a)) && isRightVowel(first(b));
        if (vowel && b->box[0] <= a->box[2]) closestSyllableFirst(u);
        if (!unionWins(u, a, b, reliable, vowel)) {
            a = b;
            continue;
        }
        std::copy(u.box, u.box + 4, a->box);
        std::copy(u.code, u.code + 10, a->code);
        std::copy(u.dist, u.dist + 10, a->dist);
        std::copy(u.candFlag, u.candFlag + 10, a->candFlag);
        a->candCount = u.candCount;
        a->Dp = nullptr;
        a->Np = b->Np;
        b->Np->Bp = a;
        b->Dp = nullptr;
        freeRecg(b);
    }
    return ENG_OK;
}

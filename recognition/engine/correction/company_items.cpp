/*
 * company_items.cpp: company and name items of the field-item classification.
 *
 *   checkCompanyFormItems      a lone company-form word is no company; text before the
 *                              card owner's full company name, or up to the at-sign before a
 *                              group's name, is not part of it
 *   markLogoBesideCompanyForm  a flat box read as pieces before a line's text, a mark read
 *                              as brackets before the name, and text beside a company-form
 *                              word that is a logo, become 'G'
 *   rerecogItemsAsUserFields   text much taller than the company-form word beside it read
 *                              again as a field of its own
 *   demoteSmallCompanyItems    company items printed small and apart become '8'
 *   pickNameLineItem           the name line marked with character-kind set 21, its other
 *                              half on the row joined to it
 *   markSmallIsolatedSegments  small unassigned segments far from any assigned text become '8'
 *   groupItemsDEBySuffix       a "グループ" department standing apart from the titles and
 *                              departments is unassigned
 *   measureRecgRunStats, findCodeRunInRecgs
 */
#include <algorithm>
#include <iterator>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "enomen.h"
#include "correction/items_stage.h"
#include "correction/word_code_set.h"
#include "enomen_kinds.h"
#include "enomen_layout.h"
#include "enomen_lists.h"
#include "field_reading.h"
#include "item_forms.h"
#include "item_segments.h"
#include "org_words.h"

namespace eng {
namespace {

using eng::sj::kHi;

const uint16_t kKabushikiGaisha[4] = {0x8A94, 0x8EAE, 0x89EF, 0x8ED0};  // 株式会社
const uint16_t kYugenGaisha[4] = {0x974C, 0x8CC0, 0x89EF, 0x8ED0};      // 有限会社
const uint16_t kAtSign = 0x8197;                                        // ＠
const uint16_t kTatsu = 0x97A7;                                         // 立
constexpr int32_t kNameLineKindSet = 21;

int32_t height(const ITEM_SEG *s) {
    return s->bottom - s->top + 1;
}

bool spells(const RECG *r, const uint16_t *word, int length) {
    for (int i = 0; i < length; ++i, r = r->Np) {
        if (firstCode(r) != word[i]) return false;
    }
    return true;
}

void setRunKind(ITEM_SEG *s, uint8_t kind) {
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) setKindByte(r, kind);
    s->kind = kind;
}

/* Another horizontal company item close enough to a lone company-form word to keep it. */
bool hasCompanyNeighbour(FLD_ITEM *items, const FLD_ITEM *m) {
    for (FLD_ITEM *o = items->next; o != items; o = o->next) {
        if (o == m || o->kind != 'C' || o->vertical != 0) continue;
        const int32_t b = std::max(m->bottom - m->top + 1, o->bottom - o->top + 1);
        if (o->right < m->left - 2 * b || o->left > m->right + 2 * b) continue;
        if (o->bottom < m->top - b || o->top > m->bottom + b) continue;
        if ((o->bottom >= m->top || m->right >= o->left) &&
            (m->bottom >= o->top || o->right >= m->left)) {
            return true;
        }
    }
    return false;
}

/* The segment's and the item's rectangles from the segment's characters. */
void remeasure(FLD_ITEM *item, ITEM_SEG *s) {
    s->left = s->top = INT32_MAX;
    s->right = s->bottom = INT32_MIN;
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
        s->left = std::min(s->left, r->box[0]);
        s->top = std::min(s->top, r->box[1]);
        s->right = std::max(s->right, r->box[2]);
        s->bottom = std::max(s->bottom, r->box[3]);
    }
    item->left = s->left;
    item->top = s->top;
    item->right = s->right;
    item->bottom = s->bottom;
    for (ITEM_SEG *o = s->next; o != item->segments; o = o->next) {
        item->left = std::min(item->left, o->left);
        item->top = std::min(item->top, o->top);
        item->right = std::max(item->right, o->right);
        item->bottom = std::max(item->bottom, o->bottom);
    }
}

/* The characters before at (pos of them) get kind (logo text 'g' unless said) and leave the
 * segment. */
void cutHead(FLD_ITEM *item, ITEM_SEG *s, RECG *at, int32_t pos, uint8_t kind = 'g') {
    for (RECG *g = s->first; g != at; g = g->Np) setKindByte(g, kind);
    s->first = at;
    s->count -= pos;
    remeasure(item, s);
}

/* "…＠日立" before the name's second part "光陽" with "株式会社" soon after "立" on the line:
 * the text up to the at-sign is not part of the company. */
void cutHeadBeforeGroupName(FLD_ITEM *item, ITEM_SEG *s) {
    int32_t namePos = 0;
    if (findCodeRunInRecgs(s->first, s->count, kFixedCompanyName + 4, 2, &namePos) == nullptr ||
        namePos == 0) {
        return;
    }
    int32_t atPos = 0;
    RECG *at = findCodeRunInRecgs(s->first, namePos, &kAtSign, 1, &atPos);
    if (at == nullptr) return;
    RECG *sun = at->Np;
    RECG *stand = sun->Np;
    const RECG *head = s->line->Rrp;
    if (sun == head || stand == head || firstCode(sun) != kHi || firstCode(stand) != kTatsu) return;
    if (sun->box[0] - at->box[2] > s->bottom - s->top || s->count < 4) return;
    bool formFollows = false;
    RECG *r = stand->Np;
    for (int32_t i = 0; i < s->count - 3 && r != head && !formFollows; ++i, r = r->Np) {
        int32_t n = 0;
        const RECG *q = r;
        while (n < 4 && q != head && firstCode(q) == kKabushikiGaisha[n]) {
            ++n;
            q = q->Np;
        }
        formFollows = n == 4;
    }
    if (formFollows) cutHead(item, s, sun, atPos + 1);
}

bool isTitleOrDept(const FLD_ITEM *i) {
    return i->vertical == 0 && (i->kind == 'D' || i->kind == 'E') && i->segments != nullptr;
}

/* An 'E' item of more than four characters (not 'G') ending in "グループ". */
bool endsInGroup(const FLD_ITEM *i) {
    if (i->kind != 'E') return false;
    int32_t count = 0;
    RECG *tail[4] = {};
    for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
        RECG *r = s->first;
        for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
            if (kindByte(r) == 'G') continue;
            ++count;
            tail[0] = tail[1];
            tail[1] = tail[2];
            tail[2] = tail[3];
            tail[3] = r;
        }
    }
    if (count <= 4) return false;
    for (int n = 0; n < 4; ++n) {
        if (firstCode(tail[n]) != wordCodeSet().groupSuffix[n]) return false;
    }
    return true;
}

int32_t overlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    return std::max(0, std::min(a1, b1) - std::max(a0, b0) + 1);
}

/* Character classes by first candidate. */
bool isKanaCode(uint16_t c) {
    return (c >= 0x8152 && c <= 0x815B) || (c >= 0x829F && c <= 0x82F1) ||
           (c >= 0x8340 && c <= 0x8394);
}
bool isLatinCode(uint16_t c) {
    return c >= 0x8260 && c <= 0x829A;
}
bool isSymbolCode(uint16_t c) {
    return c >= 0x8140 && c <= 0x81FF;
}
bool isDigitCode(uint16_t c) {
    return c >= 0x824F && c <= 0x8258;
}
void setItemKind(FLD_ITEM *item, uint8_t kind) {
    item->kind = kind;
    if (item->segments == nullptr) return;
    for (ITEM_SEG *s = item->segments->next; s != item->segments; s = s->next) {
        RECG *r = s->first;
        for (int32_t k = 0; k < s->count; ++k, r = r->Np) setKindByte(r, kind);
    }
}

/* ---- Company-form words ---- */

/* Searched in this order. */
const CompanyFormWord kCompanyForms[] = {
    {{0x8ED0, 0x89EF, 0x959F, 0x8E83, 0x9640, 0x906C}, 6},  // 社会福祉法人
    {{0x93C6, 0x97A7, 0x8D73, 0x90AD, 0x9640, 0x906C}, 6},  // 独立行政法人
    {{0x8DE0, 0x9263, 0x9640, 0x906C}, 4},                  // 財団法人
    {{0x88E3, 0x97C3, 0x9640, 0x906C}, 4},                  // 医療法人
    {{0x8ED0, 0x9263, 0x9640, 0x906C}, 4},                  // 社団法人
    {{0x8A77, 0x8D5A, 0x9640, 0x906C}, 4},                  // 学校法人
    {{0x8F40, 0x8BB3, 0x9640, 0x906C}, 4},                  // 宗教法人
    {{0x8AC4, 0x8DB8, 0x9640, 0x906C}, 4},                  // 監査法人
    {{0x8A94, 0x8EAE, 0x89EF, 0x8ED0}, 4},                  // 株式会社
    {{0x974C, 0x8CC0, 0x89EF, 0x8ED0}, 4},                  // 有限会社
    {{0x8D87, 0x8E91, 0x89EF, 0x8ED0}, 4},                  // 合資会社
    {{0x8D87, 0x96BC, 0x89EF, 0x8ED0}, 4},                  // 合名会社
    {{0x8D87, 0x93AF, 0x89EF, 0x8ED0}, 4},                  // 合同会社
    {{0x8A94, 0x8EAE, 0x98F0, 0x8ED0}, 4},                  // 株式會社
    {{0}, 0},
};

/* The first company-form word (table order) among chars[from, to), at its first position:
 * true with *position and *length. */
bool findFormWord(const CompanyFormWord *forms, const std::vector<RECG *> &chars, size_t from,
                  size_t to, size_t *position, int32_t *length) {
    for (const CompanyFormWord *f = forms; f->length > 0; ++f) {
        const CompanyFormWord &w = *f;
        const size_t n = static_cast<size_t>(w.length);
        for (size_t p = from; p + n <= to; ++p) {
            if (spells(chars[p], w.codes, w.length)) {
                *position = p;
                *length = w.length;
                return true;
            }
        }
    }
    return false;
}

/* ---- Logos beside a company-form word ---- */

int32_t charHeight(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}

bool boxesOverlap(const int32_t *a, const FLD_ITEM *b) {
    return a[0] <= b->right && b->left <= a[2] && a[1] <= b->bottom && b->top <= a[3];
}

struct LogoScene {
    std::vector<RECG *> chars;
    size_t k = 0; /* characters before the word */
    size_t A = 0; /* characters after it */
    size_t word = 0, wordEnd = 0;
    int32_t d = 0; /* widest character of the word */
    double Sb = 0, Db = 0, Sa = 0, Da = 0;
    int32_t F = 0, E = 0;

    void before(uint8_t kind) {
        for (size_t i = 0; i < k; ++i) setKindByte(chars[i], kind);
    }
    void after(uint8_t kind) {
        for (size_t i = wordEnd; i < chars.size(); ++i) setKindByte(chars[i], kind);
    }
};

/* Text after the word as the logo, or the first character when it towers over the rest. */
void logoAfterOrFirst(LogoScene &z) {
    if (charHeight(z.chars[0]) > 1.8 * z.Sb) {
        setKindByte(z.chars[0], 'G');
        return;
    }
    if (!(2 * z.F < z.E)) return;
    if (z.Sb < z.E && z.Sa < z.E) {
        if (z.Sa > 1.2 * z.Sb || 5 * z.Sa < z.E) z.after('G');
    } else if (z.d < z.E) {
        z.after('G');
    }
}

void logoBeforeAndAfter(LogoScene &z) {
    double gap = 0;
    measureRecgRunStats(z.chars[0], z.chars[z.k - 1], &z.Sb, &gap, &z.Db);
    measureRecgRunStats(z.chars[z.wordEnd], z.chars.back(), &z.Sa, &gap, &z.Da);
    z.F = std::max(0, z.chars[z.word]->box[0] - z.chars[z.k - 1]->box[2]);
    z.E = std::max(0, z.chars[z.wordEnd]->box[0] - z.chars[z.wordEnd - 1]->box[2]);
    const double F = z.F, E = z.E;
    if (2 * E < F) {
        if (2 * z.d < F) z.before('G');
        if (z.k < z.A) {
            if (z.Sb < F && z.Sa < F) {
                if (z.Sb > 1.2 * z.Sa) z.before('G');
            } else if (z.d < F) {
                z.before('G');
            }
        } else {
            logoAfterOrFirst(z);
        }
        return;
    }
    if (z.A <= z.k) {
        logoAfterOrFirst(z);
        return;
    }
    const int32_t k = static_cast<int32_t>(z.k), A = static_cast<int32_t>(z.A);
    if (E < F) {
        if (z.Sb > 1.4 * z.Sa) {
            if ((k == 1 && A > 3) || 2 * k < A || (z.Db > 1.5 * z.Da && z.Db > 1200)) {
                z.before('G');
            }
        } else if (k == 1) {
            setKindByte(z.chars[0], 'G');
        }
        return;
    }
    int32_t tallest = 0;
    for (size_t i = 0; i < z.k; ++i) tallest = std::max(tallest, charHeight(z.chars[i]));
    if (tallest > 2 * z.Sa) z.before('G');
}

/* ---- A picture box at the head of a line ---- */

/* A flat box printed before a line's text is read as pieces: the box whole (a square or a
 * disc), or, where the binarisation keeps only its edges, its corners or arcs, the upper ones
 * joined to the line and the lower ones a line of their own below (or the other way round).
 * The head of a line is such a box when it stands apart from the text after it, clearly
 * taller than that text and near square: one piece alone, or pieces that, with the whole
 * unassigned lines lying in their columns above or below, cover at most half of the box they
 * make. */
struct Box {
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    int64_t covered = 0; /* the area of the pieces added */
    void add(const int32_t *b) {
        left = std::min(left, b[0]);
        top = std::min(top, b[1]);
        right = std::max(right, b[2]);
        bottom = std::max(bottom, b[3]);
        covered += static_cast<int64_t>(b[2] - b[0] + 1) * (b[3] - b[1] + 1);
    }
    int32_t width() const { return right - left + 1; }
    int32_t height() const { return bottom - top + 1; }
    int64_t area() const { return static_cast<int64_t>(width()) * height(); }
};

constexpr size_t kMostLogoPieces = 6; /* pieces of the box read on the text's line */
constexpr double kLogoTaller = 1.3;   /* the box's height over the text's */
constexpr double kLogoGap = 0.4;      /* the gap after the box, of the text's height */
constexpr double kSquareMost = 1.4;   /* the box's longer side over its shorter */
constexpr double kLogoStands = 0.12;  /* how far it reaches above or below the text */
constexpr double kPieceShorter = 0.8; /* a lone edge's corners over the text's letters */

bool nearSquare(const Box &b) {
    const int32_t w = b.width(), h = b.height();
    return std::max(w, h) <= kSquareMost * std::min(w, h);
}

bool wholeLine(const ITEM_SEG *q) {
    int32_t n = 0;
    for (const RECG *r = q->line->Rrp->Np; r != q->line->Rrp && r != nullptr; r = r->Np) ++n;
    return n == q->count;
}

/* The lines that lie within the head's columns (an eighth of its width spare) and above or
 * below it within its width, each taken while the union stays near square; the union in *box. */
std::vector<std::pair<FLD_ITEM *, ITEM_SEG *>> logoPartners(FLD_ITEM *items, const ITEM_SEG *own,
                                                            Box *box) {
    std::vector<std::pair<FLD_ITEM *, ITEM_SEG *>> out;
    const Box head = *box;
    const int32_t spare = head.width() / 8;
    for (FLD_ITEM *o = items->next; o != items; o = o->next) {
        /* A line the correction gave an item kind (a department, a label, an address) is
         * text: only unassigned pieces and pictures can be the box's. */
        if (o->segments == nullptr || o->vertical != 0 || (o->kind != '7' && o->kind != 'G')) {
            continue;
        }
        for (ITEM_SEG *q = o->segments->next; q != o->segments; q = q->next) {
            if (q->line == own->line || q->line == nullptr || q->line->Rrp == nullptr) continue;
            if (q->left < head.left - spare || q->right > head.right + spare) continue;
            if (q->bottom < head.top - head.width() || q->top > head.bottom + head.width()) {
                continue;
            }
            if (!wholeLine(q)) continue;
            Box joined = *box;
            const RECG *r = q->first;
            for (int32_t k = 0; k < q->count; ++k, r = r->Np) joined.add(r->box);
            if (joined.height() > kSquareMost * joined.width()) continue;
            *box = joined;
            out.emplace_back(o, q);
        }
    }
    return out;
}

/* Whether each of the first n pieces is shorter than the tallest character after them by
 * a fifth at least. */
bool piecesShorter(const std::vector<RECG *> &chars, const std::vector<size_t> &at, size_t n) {
    int32_t tallest = 0;
    for (size_t i = n; i < at.size(); ++i) tallest = std::max(tallest, charHeight(chars[at[i]]));
    for (size_t i = 0; i < n; ++i) {
        if (charHeight(chars[at[i]]) > kPieceShorter * tallest) return false;
    }
    return true;
}

/* Whether the first n pieces stand apart as a box's corners do: two or more, the widest gap
 * between neighbours at least as wide as the widest of them. A word of small print (a title
 * before a bigger name) sets its characters close together and is no box's edge. */
bool piecesApart(const std::vector<RECG *> &chars, const std::vector<size_t> &at, size_t n) {
    if (n < 2) return false;
    int32_t widest = 0, gap = 0;
    for (size_t i = 0; i < n; ++i) {
        const RECG *r = chars[at[i]];
        widest = std::max(widest, r->box[2] - r->box[0] + 1);
        if (i > 0) gap = std::max(gap, r->box[0] - chars[at[i - 1]]->box[2] - 1);
    }
    return gap >= widest;
}

/* Whether the first n pieces are all Latin letters, as a word is. */
bool latinWordHead(const std::vector<RECG *> &chars, const std::vector<size_t> &at, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint16_t c = firstCode(chars[at[i]]);
        if (!isFullCapital(c) && !isFullSmall(c)) return false;
    }
    return true;
}

/* An item whose segments are all picture pieces becomes a picture. */
void pictureWhenAllPieces(FLD_ITEM *item) {
    for (ITEM_SEG *q = item->segments->next; q != item->segments; q = q->next) {
        if (q->kind != 'G') return;
    }
    item->kind = 'G';
}

/* The segments' characters before the line's position end become 'G': a segment wholly
 * before it takes the kind, one that runs on past it loses its head; an item left with
 * pictures only becomes one. */
void markLineHead(FLD_ITEM *items, const LINE_FLD *line, const std::vector<RECG *> &chars,
                  size_t end) {
    for (FLD_ITEM *o = items->next; o != items; o = o->next) {
        if (o->segments == nullptr) continue;
        bool touched = false;
        for (ITEM_SEG *q = o->segments->next; q != o->segments; q = q->next) {
            if (q->line != line) continue;
            const size_t index = static_cast<size_t>(
                std::find(chars.begin(), chars.end(), q->first) - chars.begin());
            if (index >= end) continue;
            touched = true;
            const size_t k = end - index;
            if (k >= static_cast<size_t>(q->count)) {
                setRunKind(q, 'G');
            } else {
                cutHead(o, q, chars[end], static_cast<int32_t>(k), 'G');
            }
        }
        if (touched) pictureWhenAllPieces(o);
    }
}

/* Marks the picture pieces at the head of the segment's line 'G' (whichever items hold
 * them): true when it did. Spaces (a Latin line holds them) are no pieces. */
bool markLogoBoxAtHead(FLD_ITEM *items, ITEM_SEG *s) {
    std::vector<RECG *> chars;
    for (RECG *r = s->line->Rrp->Np; r != s->line->Rrp && r != nullptr; r = r->Np) {
        chars.push_back(r);
    }
    std::vector<size_t> at;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (!isSpaceCode(firstCode(chars[i]))) at.push_back(i);
    }
    const size_t most = std::min(kMostLogoPieces, at.size() >= 2 ? at.size() - 2 : 0);
    for (size_t n = 1; n <= most; ++n) {
        Box head, text;
        for (size_t i = 0; i < n; ++i) head.add(chars[at[i]]->box);
        for (size_t i = n; i < at.size(); ++i) text.add(chars[at[i]]->box);
        const RECG *first = chars[at[n]];
        const double tall = kLogoTaller * text.height(), stands = kLogoStands * text.height();
        /* Measured against the taller of the text and the head's pieces of a letter's size,
         * so that the gap after a word of capitals before lower-case letters is no logo's
         * gap; a piece taller than that is the box itself. */
        int32_t measure = text.height();
        for (size_t i = 0; i < n; ++i) {
            const int32_t h = charHeight(chars[at[i]]);
            if (h < tall) measure = std::max(measure, h);
        }
        if (first->box[0] - head.right < kLogoGap * measure) continue;
        /* A box is taller than the text it stands beside: its pieces on the line reach above
         * or below that text. */
        if (head.top > text.top - stands && head.bottom < text.bottom + stands) continue;
        std::vector<std::pair<FLD_ITEM *, ITEM_SEG *>> partners;
        const auto boxed = [&](const Box &b) {
            return nearSquare(b) && b.height() >= tall && 2 * b.covered <= b.area();
        };
        bool logo = n == 1 && nearSquare(head) && head.height() >= tall;
        /* Latin letters joined with the lines above or below stand apart as a box's corners
         * do: a word of letters set close (a name's first word under the box, Ｋｏｊｉ) is
         * text. Pieces read as kana or symbols (く ハ ）, a disc's arcs) may stand close. */
        if (!logo && (n == 1 || !latinWordHead(chars, at, n) || piecesApart(chars, at, n))) {
            Box box = head;
            partners = logoPartners(items, s, &box);
            logo = boxed(box);
        }
        /* Corners along one edge only (the others lost), each shorter than the text's
         * letters and apart from each other: the box is the square on them, grown away from
         * the edge they reach beyond the text by. */
        if (!logo && head.width() > head.height() && piecesShorter(chars, at, n) &&
            piecesApart(chars, at, n)) {
            partners.clear();
            Box box = head;
            if (head.top <= text.top - stands) {
                box.bottom = box.top + box.width() - 1;
            } else {
                box.top = box.bottom - box.width() + 1;
            }
            logo = boxed(box);
        }
        if (!logo) continue;
        markLineHead(items, s->line, chars, at[n]);
        for (const auto &[item, segment] : partners) {
            setRunKind(segment, 'G');
            pictureWhenAllPieces(item);
        }
        return true;
    }
    return false;
}

/* Lines of the card starting inside the gap (right of the character before it, left of the
 * right edge of the character after it), the item's own line excepted; a line spanning the gap
 * sets the count to -1 and ends the count within its field. */
int32_t linesStartingInGap(FLD *list, const LINE_FLD *own, const RECG *before, const RECG *after) {
    int32_t count = 0;
    if (list == nullptr) return count;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l == own) continue;
            if (l->box[0] > before->box[2] && l->box[0] < after->box[2]) {
                ++count;
            } else if (l->box[0] < before->box[2] && l->box[2] > after->box[0]) {
                count = -1;
                break;
            }
        }
    }
    return count;
}

/* Text only before the word: a towering head, or a wide gap that sets it apart. */
void logoBeforeOnly(LogoScene &z, FLD *list, const LINE_FLD *own) {
    const int32_t k = static_cast<int32_t>(z.k);
    double gapUnused = 0;
    measureRecgRunStats(z.chars[1], z.chars[z.k - 1], &z.Sb, &gapUnused, &z.Db);
    if (charHeight(z.chars[0]) > 1.5 * z.Sb) {
        setKindByte(z.chars[0], 'G');
        for (int32_t i = 1; i <= k - 2; ++i) {
            RECG *r = z.chars[i];
            if (r->box[0] > z.chars[i - 1]->box[2] + 1 && !(charHeight(r) > 1.5 * z.Sb)) break;
            setKindByte(r, 'G');
        }
        return;
    }
    /* The gaps in front of the word, from the word backwards. */
    int32_t largest = INT32_MIN, p = 0, q = 0;
    for (int32_t g = 0; g < k; ++g) {
        const RECG *right = g == 0 ? z.chars[z.word] : z.chars[k - g];
        const int32_t gap = right->box[0] - z.chars[k - 1 - g]->box[2];
        if (gap > largest) {
            p = g == 0 ? 0 : largest;
            largest = gap;
            q = g;
        }
    }
    if (p <= 0) return;
    const double gap = largest;
    bool logo = false;
    if (10.0 * p < gap && gap > z.Sb / 5 && 2 * q > k) {
        logo = true;
    } else if (gap > 2.0 * p && gap > z.Sb / 5 && 2 * q > k) {
        const RECG *after = q == 0 ? z.chars[z.word] : z.chars[k - q];
        logo = linesStartingInGap(list, own, z.chars[k - 1 - q], after) > 3;
    }
    if (5.0 * p < gap && gap > z.Sb / 2 && k < 2 * q) logo = true;
    if (!logo) return;
    for (int32_t i = 0; i <= k - 1 - q; ++i) setKindByte(z.chars[i], 'G');
}

/* Whether a character of a line's head may be a piece of a drawn mark: a symbol (a bracket, a
 * stroke) or a letter read from a single stroke. */
bool isMarkPiece(uint16_t c) {
    constexpr uint16_t kOneLike[] = {0x828C /* ｌ */, 0x8268 /* Ｉ */, 0x8289 /* ｉ */};
    if (isSymbolCode(c) && !isKanaCode(c) && c != 0x8140) return true;
    return std::find(std::begin(kOneLike), std::end(kOneLike), c) != std::end(kOneLike);
}

/* A mark drawn before the name and read as bracket-like pieces, marked 'G' when
 * bracketMarkHead finds one within the k characters before the word. Returns whether it did. */
bool markBracketHead(LogoScene &z) {
    const std::vector<const RECG *> chars(z.chars.begin(), z.chars.end());
    const size_t h = bracketMarkHead(chars, z.k);
    for (size_t i = 0; i < h; ++i) setKindByte(z.chars[i], 'G');
    return h > 0;
}

/* ---- The name line ---- */

/* Whether the first segment of an unassigned item may be the name in this language. */
bool suitsName(const NameLineForm &form, const ITEM_SEG *s, int language) {
    int32_t kanjiKana = 0, latin = 0;
    bool readable = false;
    const RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
        const uint16_t c = firstCode(r);
        if (form.isKanjiOrKana(c)) ++kanjiKana;
        if (form.isLatin(c)) ++latin;
        readable = readable || r->dist[0] <= 1500;
    }
    if (!readable) return false;
    if (language == 1) return kanjiKana > s->count - kanjiKana;
    if (language == 2) return 10 * latin > 8 * s->count;
    return true;
}

FLD_ITEM *findNameItem(const NameLineForm &form, FLD_ITEM *items, int language) {
    FLD_ITEM *best = nullptr;
    int64_t bestArea = -1;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        ITEM_SEG *s = firstSegment(i);
        if (i->kind != '7' || s == nullptr || !suitsName(form, s, language)) continue;
        const int64_t area = static_cast<int64_t>(i->right - i->left + 1) * itemHeight(i);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best != nullptr) {
        firstSegment(best)->fld->mode.charKind = kNameLineKindSet;
        return best;
    }
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        ITEM_SEG *s = firstSegment(i);
        if (i->kind != 'G' && s != nullptr && s->fld->mode.charKind == kNameLineKindSet) return i;
    }
    return nullptr;
}

/* The item nearest along the name's row, as high as the name and overlapping it by 0.7 of
 * its height. */
FLD_ITEM *findRowPartner(FLD_ITEM *items, const FLD_ITEM *name) {
    const int32_t h = itemHeight(name);
    FLD_ITEM *best = nullptr;
    int32_t bestGap = INT32_MAX;
    for (FLD_ITEM *o = items->next; o != items; o = o->next) {
        if (o == name || o->vertical != 0 || o->kind == 'G' || firstSegment(o) == nullptr) continue;
        const int32_t common = std::min(o->bottom, name->bottom) - std::max(o->top, name->top) + 1;
        const int32_t ho = itemHeight(o);
        if (10 * common < 7 * h || 10 * ho <= 8 * h || 10 * ho >= 12 * h) continue;
        const int32_t gap =
            std::max(0, std::max(o->left, name->left) - std::min(o->right, name->right) - 1);
        if (gap < bestGap) {
            best = o;
            bestGap = gap;
        }
    }
    return best;
}

bool plainNameText(const NameLineForm &form, const FLD_ITEM *item) {
    if (item->kind != '7') return false;
    const ITEM_SEG *s = firstSegment(item);
    const RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
        if (form.breaksNameText(firstCode(r))) return false;
    }
    return true;
}

bool isBaseKanjiOrKana(uint16_t c) {
    return isJisLevelKanji(c) || isKanaCode(c);
}
bool isBaseNameBreaker(uint16_t c) {
    return isSymbolCode(c) || isDigitCode(c) || isLatinCode(c);
}

void widenBox(int32_t *box, const int32_t *by) {
    box[0] = std::min(box[0], by[0]);
    box[1] = std::min(box[1], by[1]);
    box[2] = std::max(box[2], by[2]);
    box[3] = std::max(box[3], by[3]);
}

/* Appends the right-hand item's line to the left-hand item's line; the right-hand item's
 * segments join the left-hand item. */
void joinNameLines(FLD_ITEM *items, FLD_ITEM *left, FLD_ITEM *right) {
    ITEM_SEG *into = firstSegment(left);
    ITEM_SEG *from = firstSegment(right);
    LINE_FLD *target = into->line;
    LINE_FLD *moved = from->line;
    FLD *targetFld = into->fld;
    FLD *movedFld = from->fld;
    RECG *head = target->Rrp;
    RECG *first = moved->Rrp->Np;
    RECG *last = moved->Rrp->Bp;
    moved->Rrp->Np = moved->Rrp;
    moved->Rrp->Bp = moved->Rrp;
    first->Bp = head->Bp;
    head->Bp->Np = first;
    last->Np = head;
    head->Bp = last;
    widenBox(target->box, moved->box);
    widenBox(targetFld->Fbox, moved->box);
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->segments == nullptr) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->line != moved) continue;
            s->line = target;
            s->fld = targetFld;
        }
    }
    /* The right-hand item's segments follow the left-hand item's own. */
    ITEM_SEG *sh = right->segments;
    if (sh->next != sh) {
        ITEM_SEG *a = sh->next, *b = sh->prev;
        ITEM_SEG *lh = left->segments;
        a->prev = lh->prev;
        lh->prev->next = a;
        b->next = lh;
        lh->prev = b;
        sh->next = sh->prev = sh;
    }
    int32_t rect[4] = {left->left, left->top, left->right, left->bottom};
    const int32_t by[4] = {right->left, right->top, right->right, right->bottom};
    widenBox(rect, by);
    left->left = rect[0];
    left->top = rect[1];
    left->right = rect[2];
    left->bottom = rect[3];
    freeSegmentList(&right->segments);
    deleteItemNode(right);
    /* The name line keeps its character-kind set when its field goes. */
    if (movedFld->mode.charKind == kNameLineKindSet) targetFld->mode.charKind = kNameLineKindSet;
    deleteLineFld(moved);
    if (movedFld->Lp == nullptr || movedFld->Lp->Np == movedFld->Lp) {
        deleteFld(movedFld);
    } else {
        bool any = false;
        for (LINE_FLD *l = movedFld->Lp->Np; l != movedFld->Lp; l = l->Np) {
            if (!any) {
                for (int k = 0; k < 4; ++k) movedFld->Fbox[k] = l->box[k];
                any = true;
            } else {
                widenBox(movedFld->Fbox, l->box);
            }
        }
    }
}

/* ---- Tall text beside a company-form word read again ---- */

bool isPictureMark(const RECG *r) {
    return kindByte(r) == 'G' || kindByte(r) == 'g';
}

/* Smallest distance among each character's candidates: their mean and maximum over the run
 * first .. last (inclusive). */
void candDistanceStats(RECG *first, RECG *last, double *mean, int32_t *maximum) {
    int64_t sum = 0;
    int32_t n = 0;
    *maximum = INT32_MIN;
    for (RECG *r = first;; r = r->Np) {
        int32_t best = INT16_MAX;
        for (int16_t c = 0; c < r->candCount && c < 10; ++c) {
            best = std::min<int32_t>(best, r->dist[c]);
        }
        sum += best;
        *maximum = std::max(*maximum, best);
        ++n;
        if (r == last) break;
    }
    *mean = static_cast<double>(sum) / n;
}

/* The one line of the first field of a reading, when it holds more than one character. */
LINE_FLD *singleReadLine(FLD *fields) {
    if (fields == nullptr || fields->Np == fields) return nullptr;
    FLD *f = fields->Np;
    if (f->Lp == nullptr || f->Lp->Np == f->Lp || f->Lp->Np->Np != f->Lp) return nullptr;
    LINE_FLD *l = f->Lp->Np;
    if (l->Rrp == nullptr || l->Rrp->Np == l->Rrp || l->Rrp->Np->Np == l->Rrp) return nullptr;
    return l;
}

/* Lays the box out as one field, reads it and, when the new reading is more certain than the
 * old characters first .. last of the segment, puts it in their place. */
void rereadCompanyText(FLD_ITEM *item, ITEM_SEG *s, RECG *first, RECG *last, const int32_t *box,
                       int8_t step, ImageInfo *page) {
    UserFieldReading r;
    if (VICopyCPictToCPict(&page->pict[0], &r.info.pict[0]) != VI_OK) return;
    fmode mode;
    CLInitFMode(&mode);
    mode.letterDir = 0;
    if (setOneField(&r.cells.userFld, box[0], box[1], box[2], box[3], &mode, &r.info.pict[0]) !=
            1 ||
        !r.makeTextImage()) {
        return;
    }
    CorrectionServices &services = correctionServices();
    if (services.CLGetLayoutfldFromUserfld(&r.cells, &r.info, &r.text, nullptr, nullptr) != 1 ||
        r.cells.layoutFld == nullptr || r.cells.layoutFld->Np == r.cells.layoutFld) {
        return;
    }
    services.recogFldListDefault(r.cells.layoutFld, &r.info, &r.cells);
    LINE_FLD *fresh = singleReadLine(r.cells.layoutFld);
    if (fresh == nullptr) return;
    RECG *newFirst = fresh->Rrp->Np;
    RECG *newLast = fresh->Rrp->Bp;
    double oldMean = 0, newMean = 0;
    int32_t oldMax = 0, newMax = 0;
    candDistanceStats(first, last, &oldMean, &oldMax);
    candDistanceStats(newFirst, newLast, &newMean, &newMax);
    if (!(oldMean > newMean && newMax < oldMax)) return;

    int32_t oldCount = 0, newCount = 0;
    for (RECG *o = first;; o = o->Np) {
        ++oldCount;
        if (o == last) break;
    }
    for (RECG *n = newFirst; n != fresh->Rrp; n = n->Np) {
        ++newCount;
        setKindByte(n, 'C');
        setStepByte(n, step);
        n->outCode = n->code[0];
        n->score = n->dist[0];
    }
    const bool wasFirst = first == s->first;
    const bool wasLast = last == s->last;
    RECG *before = first->Bp;
    RECG *after = last->Np;
    fresh->Rrp->Np = fresh->Rrp;
    fresh->Rrp->Bp = fresh->Rrp;
    freeRecgRun(first, after);
    before->Np = newFirst;
    newFirst->Bp = before;
    newLast->Np = after;
    after->Bp = newLast;
    if (wasFirst) s->first = newFirst;
    if (wasLast) s->last = newLast;
    s->count += newCount - oldCount;
    remeasure(item, s);
}

/* The first company-form word of the item's first segment (picture marks at its ends left
 * out) and the text on its longer side, read again when it is much taller than the word. */
void rereadTallCompanyText(FLD_ITEM *item, ITEM_SEG *s, ImageInfo *page,
                           const CompanyFormWord *forms) {
    const std::vector<RECG *> chars = segmentChars(s);
    size_t from = 0, to = chars.size();
    while (from < to && isPictureMark(chars[from])) ++from;
    while (to > from && isPictureMark(chars[to - 1])) --to;
    size_t pos = 0;
    int32_t length = 0;
    if (!findFormWord(forms, chars, from, to, &pos, &length)) return;
    const size_t end = pos + static_cast<size_t>(length);
    const size_t i = pos - from, n = to - end;
    int32_t wordTop = INT32_MAX, wordBottom = INT32_MIN;
    for (size_t k = pos; k < end; ++k) {
        wordTop = std::min(wordTop, chars[k]->box[1]);
        wordBottom = std::max(wordBottom, chars[k]->box[3]);
    }
    const double f = wordBottom - wordTop + 1;
    size_t a0 = 0, a1 = 0;
    if (i < n) {
        if (chars[end]->box[0] <= chars[end - 1]->box[2] + 1) return;
        a0 = end;
        a1 = to;
    } else {
        if (i == 0 || chars[pos]->box[0] <= chars[pos - 1]->box[2] + 1) return;
        a0 = from;
        a1 = pos;
    }
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t k = a0; k < a1; ++k) widenBox(box, chars[k]->box);
    const double v = box[3] - box[1] + 1;
    const double segmentHeight = s->bottom - s->top + 1;
    const bool tall = v >= 0.8 * segmentHeight ? v > 2 * f : v > 1.2 * f;
    if (!tall) return;
    rereadCompanyText(item, s, chars[a0], chars[a1 - 1], box, stepByte(chars[a0]), page);
}

/* ---- Small company items ---- */

struct CompanyMeasure {
    FLD_ITEM *item;
    int32_t latin;
    int32_t other;
    int32_t meanSize;
};

bool isCardTextKind(uint8_t k) {
    return (k >= '1' && k <= '4') || k == 'D' || k == 'E' || k == 'I' || (k >= 'Q' && k <= 'V');
}

/* The card's mean character size over its text items (not pictures, not symbols); false when
 * it has none. */
bool cardMeanSize(FLD_ITEM *items, double *mean) {
    int64_t sum = 0, n = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!isCardTextKind(i->kind) || i->segments == nullptr) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            RECG *r = s->first;
            for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
                if (kindByte(r) == 'G' || isSymbolCode(firstCode(r))) continue;
                sum += charSize(r);
                ++n;
            }
        }
    }
    if (n == 0) return false;
    *mean = static_cast<double>(sum) / static_cast<double>(n);
    return true;
}

CompanyMeasure measureCompany(FLD_ITEM *item) {
    CompanyMeasure m{item, 0, 0, 0};
    ITEM_SEG *s = firstSegment(item);
    if (s == nullptr) return m;
    int64_t sum = 0;
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
        const uint16_t c = firstCode(r);
        if (kindByte(r) == 'G' || isSymbolCode(c) || isDigitCode(c)) continue;
        if (isLatinCode(c)) {
            ++m.latin;
        } else {
            ++m.other;
        }
        sum += charSize(r);
    }
    if (m.latin + m.other > 0) m.meanSize = static_cast<int32_t>(sum / (m.latin + m.other));
    return m;
}

bool overlapsV(const FLD_ITEM *a, const FLD_ITEM *b) {
    return a->top <= b->bottom && b->top <= a->bottom;
}
bool overlapsH(const FLD_ITEM *a, const FLD_ITEM *b) {
    return a->left <= b->right && b->left <= a->right;
}

/* Whether a smaller company item stands beside the larger one L closely enough to stay. */
bool besideLarger(const CompanyMeasure *all, int32_t n, const FLD_ITEM *i, const FLD_ITEM *L,
                  int32_t m) {
    if (i->vertical == 0) {
        if (std::abs(i->left - L->left) > m) return overlapsV(i, L) && L->left - i->right < 2 * m;
        return i->bottom < L->top && L->top - i->bottom < m;
    }
    const bool above = i->bottom < L->top && L->top - i->bottom < 2 * m;
    if (i->top <= L->top + m && i->bottom >= L->top - m) {
        if (L->right < i->right) return i->left - L->right < m;
        bool overlapped = false;
        for (int32_t k = 0; k < n && !overlapped; ++k) {
            const FLD_ITEM *o = all[k].item;
            if (o == i) continue;
            double ra = 0, rb = 0;
            int32_t gap = 0;
            intervalOverlapRatios(i->top, i->bottom, o->top, o->bottom, &ra, &rb, &gap);
            overlapped = ra > 0;
        }
        return overlapped && overlapsH(i, L) && above;
    }
    return overlapsH(i, L) && above;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int checkCompanyFormItems(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    for (FLD_ITEM *m = items->next; m != items; m = m->next) {
        if (m->kind != 'C' || m->vertical != 0) continue;
        ITEM_SEG *s = firstSegment(m);
        if (s == nullptr || s->first == nullptr) continue;
        RECG *r = s->first;
        if (s->count == 4 && (spells(r, kKabushikiGaisha, 4) || spells(r, kYugenGaisha, 4)) &&
            r->Np->box[0] == r->box[2] && r->Np->Np->Np->box[0] == r->Np->Np->box[2] &&
            !hasCompanyNeighbour(items, m)) {
            setRunKind(s, '7');
            m->kind = '7';
            continue;
        }
        /* Text before the full company name is not part of it. */
        if (s->count > 5) {
            int32_t pos = 0;
            RECG *at = findCodeRunInRecgs(s->first, s->count, kFixedCompanyName, 6, &pos);
            if (at != nullptr) {
                if (pos > 0) cutHead(m, s, at, pos);
                continue;
            }
        }
        if (s->count >= 2) cutHeadBeforeGroupName(m, s);
    }
    return 0;
}

int markSmallIsolatedSegments(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    auto counted = [](const FLD_ITEM *i) {
        return i->vertical == 0 && i->kind != 'G' && i->kind != 'g' && i->segments != nullptr;
    };
    int32_t h = INT32_MAX;
    int assigned = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!counted(i)) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->kind == '7') continue;
            h = std::min(h, height(s));
            ++assigned;
        }
    }
    if (assigned <= 3) return 0;
    const int32_t t = h * 7 / 10;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!counted(i)) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->kind != '7' || s->fld->mode.charKind == kNameLineKindSet || height(s) >= t) {
                continue;
            }
            const int32_t sh = height(s);
            bool near = false;
            for (FLD_ITEM *o = items->next; o != items && !near; o = o->next) {
                if (o == i || o->kind == 'G' || o->kind == 'g' || o->segments == nullptr) continue;
                for (ITEM_SEG *q = o->segments->next; q != o->segments && !near; q = q->next) {
                    if (q->kind == '7' || q->kind == '8' ||
                        q->fld->mode.charKind == kNameLineKindSet) {
                        continue;
                    }
                    near = q->right >= s->left - 2 * sh && q->left <= s->right + 2 * sh &&
                           q->bottom >= s->top - 4 * sh && q->top <= s->bottom + 4 * sh;
                }
            }
            if (!near) setRunKind(s, '8');
        }
    }
    return 0;
}

int groupItemsDEBySuffix(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    int measured = 0;
    int kinds = 0;
    bool marked = false;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind == 'D' || i->kind == 'E') ++kinds;
        if (!isTitleOrDept(i)) continue;
        ++measured;
        marked = marked || endsInGroup(i);
    }
    if (kinds < 2 || !marked || measured <= 2) return 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!isTitleOrDept(i) || !endsInGroup(i)) continue;
        int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (FLD_ITEM *o = items->next; o != items; o = o->next) {
            if (o == i || !isTitleOrDept(o)) continue;
            box[0] = std::min(box[0], o->left);
            box[1] = std::min(box[1], o->top);
            box[2] = std::max(box[2], o->right);
            box[3] = std::max(box[3], o->bottom);
        }
        const bool inside =
            i->left >= box[0] && i->top >= box[1] && i->right <= box[2] && i->bottom <= box[3];
        const int32_t w = box[2] - box[0] + 1, h = box[3] - box[1] + 1;
        if (inside || 4 * overlap(i->left, i->right, box[0], box[2]) > w ||
            4 * overlap(i->top, i->bottom, box[1], box[3]) > h) {
            continue;
        }
        i->kind = '7';
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            RECG *r = s->first;
            for (int32_t k = 0; k < s->count; ++k, r = r->Np) setKindByte(r, '7');
        }
    }
    return 0;
}

int measureRecgRunStats(RECG *first, RECG *last, double *size, double *gap, double *dist) {
    int64_t sizes = 0, gaps = 0, dists = 0;
    int32_t count = 0;
    for (RECG *r = first;; r = r->Np) {
        sizes += std::max(recgWidth(r), recgHeight(r));
        dists += r->dist[0];
        if (r != first) gaps += std::max(0, r->box[0] - r->Bp->box[2]);
        ++count;
        if (r == last) break;
    }
    *size = static_cast<double>(sizes) / count;
    *gap = count > 1 ? static_cast<double>(gaps) / (count - 1) : 0.0;
    *dist = static_cast<double>(dists) / count;
    return 0;
}

RECG *findCodeRunInRecgs(RECG *first, int32_t count, const uint16_t *word, int32_t length,
                         int32_t *position) {
    RECG *r = first;
    for (int32_t pos = 0; pos + length <= count; ++pos, r = r->Np) {
        if (spells(r, word, length)) {
            *position = pos;
            return r;
        }
    }
    return nullptr;
}

int markLogoBesideCompanyForm(FLD_ITEM *items, ImageInfo *page, FLD *list) {
    return markLogoBesideCompanyFormAs(items, page, list, kCompanyForms);
}

int rerecogItemsAsUserFields(FLD_ITEM *items, ImageInfo *page) {
    return rerecogItemsAsUserFieldsAs(items, page, kCompanyForms);
}

}  // extern "C"

namespace eng {

size_t bracketMarkHead(const std::vector<const RECG *> &chars, size_t limit) {
    const auto isSpace = [](const RECG *r) { return firstCode(r) == 0x8140; };
    const auto isText = [&](const RECG *r) {
        const uint16_t c = firstCode(r);
        return !isMarkPiece(c) && !isSpace(r) &&
               (isLatinCode(c) || isDigitCode(c) || isKanaCode(c) || !isSymbolCode(c));
    };
    /* A one-like letter after a letter of the text is the word's own (Ｈｉｔａｃｈｉ). */
    const auto isOneLike = [](const RECG *r) {
        const uint16_t c = firstCode(r);
        return c == 0x828C /* ｌ */ || c == 0x8268 /* Ｉ */ || c == 0x8289 /* ｉ */;
    };
    size_t h = 0;
    while (h + 1 < chars.size() &&
           !(isText(chars[h]) && (isText(chars[h + 1]) ||
                                  (isLatinCode(firstCode(chars[h])) && isOneLike(chars[h + 1]))))) {
        ++h;
    }
    if (h < 2 || h > limit || h + 1 >= chars.size()) return 0;
    int symbols = 0;
    const RECG *lastPiece = nullptr;
    for (size_t i = 0; i < h; ++i) {
        if (isSpace(chars[i])) continue;
        const uint16_t c = firstCode(chars[i]);
        if (!isMarkPiece(c)) return 0;
        symbols += isSymbolCode(c) ? 1 : 0;
        lastPiece = chars[i];
    }
    if (symbols < 2 || !isSymbolCode(firstCode(chars[0]))) return 0;
    if (chars[h]->box[0] - lastPiece->box[2] <= 1) return 0;
    return h;
}

const CompanyFormWord *baseCompanyForms() {
    return kCompanyForms;
}

int markLogoBesideCompanyFormAs(FLD_ITEM *items, ImageInfo *, FLD *list,
                                const CompanyFormWord *forms) {
    if (items == nullptr) return 0;
    /* Each horizontal line once, from the segment that starts it. */
    for (FLD_ITEM *m = items->next; m != items; m = m->next) {
        if (m->vertical != 0 || m->kind == 'G' || m->segments == nullptr) continue;
        for (ITEM_SEG *s = m->segments->next; s != m->segments; s = s->next) {
            if (s->line != nullptr && s->line->Rrp != nullptr && s->first == s->line->Rrp->Np &&
                s->kind != 'G') {
                markLogoBoxAtHead(items, s);
                break;
            }
        }
    }
    for (FLD_ITEM *m = items->next; m != items; m = m->next) {
        if (m->kind != 'C' || m->vertical != 0) continue;
        ITEM_SEG *s = firstSegment(m);
        if (s == nullptr || s->first == nullptr) continue;
        LogoScene z;
        z.chars = segmentChars(s);
        int32_t length = 0;
        if (!findFormWord(forms, z.chars, 0, z.chars.size(), &z.word, &length)) continue;
        z.k = z.word;
        z.wordEnd = z.word + static_cast<size_t>(length);
        z.A = z.chars.size() - z.wordEnd;
        for (size_t i = z.word; i < z.wordEnd; ++i) z.d = std::max(z.d, recgWidth(z.chars[i]));
        /* Characters over a picture belong to it. */
        for (size_t i = 0; i < z.k; ++i) {
            for (FLD_ITEM *g = items->next; g != items; g = g->next) {
                if (g->kind == 'G' && boxesOverlap(z.chars[i]->box, g)) {
                    setKindByte(z.chars[i], 'G');
                    break;
                }
            }
        }
        if (markBracketHead(z)) continue;
        if (z.k > 0 && z.A > 0) {
            logoBeforeAndAfter(z);
        } else if (z.A == 0 && z.k > 2) {
            logoBeforeOnly(z, list, s->line);
        }
    }
    return 0;
}

int rerecogItemsAsUserFieldsAs(FLD_ITEM *items, ImageInfo *page, const CompanyFormWord *forms) {
    if (items == nullptr || page == nullptr) return 0;
    for (FLD_ITEM *m = items->next; m != items; m = m->next) {
        if (m->kind != 'C' || m->vertical != 0) continue;
        ITEM_SEG *s = firstSegment(m);
        if (s != nullptr && s->first != nullptr) rereadTallCompanyText(m, s, page, forms);
    }
    return 0;
}

}  // namespace eng

extern "C" {

int demoteSmallCompanyItems(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    int32_t companies = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) companies += i->kind == 'C';
    if (companies < 2) return 0;
    double M = 0;
    if (!cardMeanSize(items, &M)) return 0;
    auto *measured = static_cast<CompanyMeasure *>(engineCalloc(companies, sizeof(CompanyMeasure)));
    if (measured == nullptr) return -1;
    auto *marked = static_cast<uint8_t *>(engineCalloc(companies, 1));
    if (marked == nullptr) {
        engineFree(measured);
        return -1;
    }
    int32_t n = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind != 'C') continue;
        const CompanyMeasure m = measureCompany(i);
        if (m.other > 0) measured[n++] = m;
    }
    /* Largest mean first; equal means keep their list order. */
    std::stable_sort(measured, measured + n, [](const CompanyMeasure &a, const CompanyMeasure &b) {
        return a.meanSize > b.meanSize;
    });
    int32_t c = -1;
    for (int32_t k = 0; k + 1 < n; ++k) {
        if (measured[k].meanSize > M) c = k;
    }
    if (n >= 2 && measured[0].meanSize > M) {
        for (int32_t k = c + 1; k < n; ++k) {
            if (!(measured[k].meanSize < M)) continue;
            bool stays = false;
            for (int32_t l = 0; l <= c && !stays; ++l) {
                const FLD_ITEM *L = measured[l].item;
                if (L->vertical != measured[k].item->vertical) continue;
                stays = besideLarger(measured, n, measured[k].item, L, measured[l].meanSize);
            }
            marked[k] = !stays;
        }
        /* The largest item (position 0) is never demoted. */
        for (int32_t k = 1; k < n; ++k) {
            if (marked[k]) setItemKind(measured[k].item, '8');
        }
    }
    engineFree(marked);
    engineFree(measured);
    return 0;
}

int pickNameLineItem(FLD_ITEM *items, ImageInfo *, int language) {
    static const NameLineForm form = {isBaseKanjiOrKana, isLatinCode, isBaseNameBreaker};
    return pickNameLineItemAs(items, language, form);
}

}  // extern "C"

int eng::pickNameLineItemAs(FLD_ITEM *items, int language, const NameLineForm &form) {
    if (items == nullptr) return 0;
    FLD_ITEM *name = findNameItem(form, items, language);
    if (name == nullptr || name->vertical != 0) return 0;
    FLD_ITEM *partner = findRowPartner(items, name);
    if (partner == nullptr || !plainNameText(form, partner)) return 0;
    if (firstSegment(partner)->line == firstSegment(name)->line) return 0;
    if (partner->left < name->left) {
        joinNameLines(items, partner, name);
    } else {
        joinNameLines(items, name, partner);
    }
    return 0;
}

/*
 * kind_geometry.cpp: the per-kind geometry table and the rules built on it.
 *
 *   Table       kindStatTable, collectKindGeometry
 *   Instances   assignKindInstance
 *   Readings    guessReadingByPosition, spreadReadingKind
 *   Names       isSmallNameChar, extendNameByGeometry, joinTitleTailToName
 *   Write-back  writeCharToRecg
 */
#include "kind_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "char_tests.h"
#include "enomen_kinds.h"
#include "kind_tables.h"
#include "select_context.h"

namespace wqs {

namespace {

int width(const int32_t b[4]) {
    return b[kRight] - b[kLeft] + 1;
}
int height(const int32_t b[4]) {
    return b[kBottom] - b[kTop] + 1;
}

KIND_STAT &stat(KIND_STAT *table, int kind) {
    return table[kindIndex(kind)];
}
const KIND_STAT &stat(const KIND_STAT *table, int kind) {
    return table[kindIndex(kind)];
}

bool hasInstance(const KIND_STAT &s, int j) {
    return s.count[j] > 0;
}

bool hasNameSlot(int k) {
    return k == 'A' || k == 'B' || k == 'd' || k == 'e';
}
int nameSlot(int k) {
    return k == 'A' ? 0 : k == 'B' ? 1 : k == 'd' ? 2 : 3;
}

bool isKana(uint16_t c) {
    return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396);
}

// Calls visit(fld, line, item, j, recg) for every character in walk order.
template <class Visit>
void forEachChar(FLD *head, SEL_ITEM *items, Visit visit) {
    int item = 0;
    forEachItemLine(head, [&](FLD *f, LINE_FLD *l) {
        SEL_LINE *line = items[item].line;
        int j = 0;
        forEachItemRecg(l, [&](RECG *r) {
            if (line != nullptr && j < line->count) visit(f, l, line, j, r);
            ++j;
        });
        ++item;
    });
}

// The work lists of collectKindGeometry: per kind and instance 256 widths, heights and gaps.
struct WorkLists {
    int32_t widths[kKindStats][kKindInstances][kInstanceChars];
    int32_t heights[kKindStats][kKindInstances][kInstanceChars];
    int32_t gaps[kKindStats][kKindInstances][kInstanceChars];
    double sumW[kKindStats][kKindInstances];
    double sumH[kKindStats][kKindInstances];
    int32_t last[kKindStats][kKindInstances][4]; /* the instance's last character */
    int16_t fieldCount[kKindStats];
};

int compareInts(const void *a, const void *b) {
    const int32_t x = *static_cast<const int32_t *>(a), y = *static_cast<const int32_t *>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// The instance j of a kind, as its box, median width and height.
struct Instance {
    const int32_t *box;
    double w, h;
};
Instance instanceOf(const KIND_STAT &s, int j) {
    return {s.box[j], s.medW[j], s.medH[j]};
}

bool containsPoint(const int32_t b[4], double x, double y) {
    return x >= b[kLeft] && x <= b[kRight] && y >= b[kTop] && y <= b[kBottom];
}

// An instance of another kind than k (logos aside) holding the point.
bool otherKindHolds(const KIND_STAT *table, int k, double x, double y) {
    for (int i = 0; i < kKindStats; ++i) {
        const int other = kindChar(i);
        if (other == k || other == 'G' || other == 'g') continue;
        for (int j = 0; j < kKindInstances; ++j) {
            if (hasInstance(table[i], j) && containsPoint(table[i].box[j], x, y)) return true;
        }
    }
    return false;
}

// A building beside one of its block's address parts.
bool besideAddressPart(const KIND_STAT *table, int k, const int32_t r[4]) {
    const char *parts = k == 'T' ? "OPQRS" : "opqrs";
    for (const char *p = parts; *p != '\0'; ++p) {
        const KIND_STAT &s = stat(table, *p);
        for (int j = 0; j < kKindInstances; ++j) {
            if (!hasInstance(s, j)) continue;
            const int32_t *b = s.box[j];
            const double w = s.medW[j], h = s.medH[j];
            if (std::abs(b[kTop] - r[kTop]) < 2 * h && std::abs(b[kBottom] - r[kBottom]) < 2 * h &&
                (2 * w > std::abs(b[kRight] - r[kLeft]) || 2 * w > std::abs(b[kLeft] - r[kRight])))
                return true;
        }
    }
    return false;
}

// A company character beside a logo that stands just left of the company instance.
bool besideLogo(const KIND_STAT *table, const Instance &c, const int32_t r[4]) {
    for (int logo : {'G', 'g'}) {
        const KIND_STAT &s = stat(table, logo);
        for (int j = 0; j < kKindInstances; ++j) {
            if (!hasInstance(s, j)) continue;
            const int32_t *l = s.box[j];
            const double logoCentre = (l[kTop] + l[kBottom]) / 2.0;
            const double companyCentre = (c.box[kTop] + c.box[kBottom]) / 2.0;
            if (std::abs(l[kRight] - c.box[kLeft]) < c.w &&
                std::abs(logoCentre - companyCentre) < c.h &&
                std::abs(r[kLeft] - l[kLeft]) < 2 * c.w &&
                std::abs(r[kTop] - c.box[kTop]) < 1.6 * c.h)
                return true;
        }
    }
    return false;
}

bool joinsHorizontal(const KIND_STAT *table, int k, const Instance &in, const int32_t r[4]) {
    const int32_t *b = in.box;
    const double w = in.w, h = in.h;
    const bool phone = k == 'U' || k == 'u';
    bool adjacent =
        2 * w > std::abs(b[kRight] - r[kLeft]) || 2 * w > std::abs(b[kLeft] - r[kRight]);
    if (phone && std::abs(b[kRight] - r[kLeft]) < 12 * w) adjacent = true;
    const bool aligned =
        (std::abs(b[kTop] - r[kTop]) < h && std::abs(b[kBottom] - r[kBottom]) < h) ||
        (r[kTop] >= b[kTop] - h / 2 && r[kBottom] <= b[kBottom] + h / 2);
    const bool inside = r[kLeft] > b[kLeft] && r[kRight] < b[kRight];
    bool g = inside || adjacent;
    if ((k == 'T' || k == 't') && std::abs(b[kTop] - r[kTop]) < 2 * h &&
        std::abs(b[kBottom] - r[kBottom]) < 2 * h) {
        if (!g) g = besideAddressPart(table, k, r);
        if (g) return true;
    } else if (g) {
        if (aligned) return true;
        if (k == 'X') return false;
    }
    if (std::abs(r[kLeft] - b[kLeft]) < 2 * w && std::abs(r[kTop] - b[kTop]) < 1.5 * h) return true;
    if (k == 'C' && besideLogo(table, in, r)) return true;
    if (std::abs(b[kLeft] - r[kLeft]) < w / 2 && std::abs(b[kTop] - r[kTop]) < 2.5 * h) {
        const double x = (r[kLeft] + r[kRight]) / 2 - w;
        const double y = (r[kTop] + r[kBottom]) / 2;
        if (otherKindHolds(table, k, x, y)) return false;
        if (r[kRight] != r[kLeft]) {
            const double aspect =
                static_cast<double>(r[kBottom] - r[kTop]) / (r[kRight] - r[kLeft]);
            if (aspect > 0.75 && aspect < 1.25 &&
                3 * (r[kBottom] - r[kTop]) < std::abs(b[kTop] - r[kTop]))
                return false;
        }
        return true;
    }
    return false;
}

// The head of a character list: its box is (-1, -1, -1, -1).
bool isListHead(const RECG *r) {
    return r->box[0] == -1 && r->box[1] == -1 && r->box[2] == -1 && r->box[3] == -1;
}

// Walks the RECGs of r's line from r, skipping empty boxes: the neighbour before or after,
// null at the list's head.
RECG *neighbour(RECG *r, bool forward) {
    RECG *n = forward ? r->Np : r->Bp;
    while (n != nullptr && n != r && isZeroBox(n->box)) n = forward ? n->Np : n->Bp;
    return n == r || n == nullptr || isListHead(n) ? nullptr : n;
}

// The reading kinds guessed again for the unassigned characters of the card; those that
// became readings take the reading kind and the name instance's step in their RECG.
void guessReadingsAgain(FLD *head, SEL_ITEM *items, KIND_STAT *table) {
    forEachChar(head, items, [&](FLD *f, LINE_FLD *, SEL_LINE *line, int j, RECG *r) {
        SEL_CHAR &e = line->chars[j];
        if (kindByte(r) != '7' || e.kind != '7') return;
        guessReadingByPosition(&e, table, r->box, &e.kind, f->mode.letterDir);
        spreadReadingKind(r, e.kind, line, j);
    });
    forEachChar(head, items, [&](FLD *, LINE_FLD *, SEL_LINE *line, int j, RECG *r) {
        const uint8_t k = line->chars[j].kind;
        if (kindByte(r) != '7' || !(k == 'a' || k == 'b' || k == 'd' || k == 'e')) return;
        const KIND_STAT &name = stat(table, k == 'a' || k == 'd' ? 'A' : 'B');
        setKindByte(r, k);
        setStepByte(r, static_cast<int8_t>(name.step[0]));
    });
}

}  // namespace

KIND_STAT *kindStatTable() {
    return context().kindStats;
}

void writeCharToRecg(RECG *r, const SEL_CHAR *e) {
    const int c = r->candCount < kMaxCands ? r->candCount : kMaxCands;
    if (c < 1) {
        setKindByte(r, e->kind);
        r->outCode = r->code[0];
        return;
    }
    uint16_t repl = 0;
    for (int t = 0; t < c; ++t) {
        r->code[t] = e->cand[t].code;
        r->dist[t] = static_cast<int16_t>(e->cand[t].dist);
        if (repl == 0) repl = e->cand[t].repl;
    }
    setKindByte(r, e->kind);
    r->outCode = repl != 0 ? repl : r->code[0];
}

/*
 * collectKindGeometry
 * Notes:
 *   1. A character's instance is its RECG's step byte less one; the name kinds count their
 *      blocks themselves (a new block when a character lies wholly beyond the current one
 *      across the writing direction). An instance is at least the number of fields of its
 *      kind met before.
 *   2. Instances beyond the fifth are not recorded; an instance stops at 256 characters.
 *   3. Medians: the element at count / 2 of the sorted sizes; the gap median is 0 for one
 *      character and the element at (count - 1) / 2 of the sorted gaps otherwise.
 */
int collectKindGeometry(FLD *head, SEL_ITEM *items, KIND_STAT *table) {
    if (head == nullptr || head->Np == nullptr || head->Np == head) return 0;
    auto *work = static_cast<WorkLists *>(std::calloc(1, sizeof(WorkLists)));
    if (work == nullptr) return -111;
    for (int i = 0; i < kKindStats; ++i) {
        KIND_STAT &s = table[i];
        std::memset(&s, 0, sizeof s);
        s.kind = static_cast<char>(kindChar(i));
        for (int j = 0; j < kKindInstances; ++j) {
            s.box[j][kLeft] = s.box[j][kTop] = kEmptyEdge;
            s.box[j][kRight] = s.box[j][kBottom] = 0;
        }
    }
    int blocks[4] = {};
    FLD *currentField = nullptr;
    int remembered = 0;
    const auto endField = [&]() {
        if (remembered != 0 && remembered != '0') ++work->fieldCount[kindIndex(remembered)];
        remembered = 0;
    };
    LINE_FLD *stoppedLine = nullptr;
    forEachChar(head, items, [&](FLD *f, LINE_FLD *l, SEL_LINE *line, int j, RECG *r) {
        if (f != currentField) {
            if (currentField != nullptr) endField();
            currentField = f;
        }
        if (l == stoppedLine) return;
        SEL_CHAR &c = line->chars[j];
        const int k = kindByte(r);
        if (k == 'A' || k == 'B') {
            c.kind = static_cast<uint8_t>(k);
            setKindByte(r, '7');
        }
        const int s = c.kind;
        const int sk = hasNameSlot(s) && kindByte(r) == '7' ? s : kindByte(r);
        const int idx = kindIndex(sk);
        if (idx < 0) {
            stoppedLine = l;
            remembered = 0;
            return;
        }
        KIND_STAT &st = table[idx];
        const bool vertical = f->mode.letterDir == 1;
        int instance;
        if (hasNameSlot(s)) {
            int &block = blocks[nameSlot(s)];
            if (block < kKindInstances && st.box[block][kRight] != 0) {
                const int32_t *b = st.box[block];
                const bool beyond = vertical
                                        ? (r->box[kLeft] > b[kRight] || r->box[kRight] < b[kLeft])
                                        : (r->box[kTop] > b[kBottom] || r->box[kBottom] < b[kTop]);
                if (beyond) ++block;
            }
            instance = block;
        } else {
            instance = stepByte(r) - 1;
        }
        instance = std::max(instance, static_cast<int>(work->fieldCount[idx]));
        remembered = sk;
        if (instance >= kKindInstances || instance < 0) return;
        if (st.count[instance] >= kInstanceChars) {
            stoppedLine = l;
            return;
        }
        st.step[instance] =
            static_cast<int16_t>(sk == 'A' || sk == 'B' ? blocks[nameSlot(sk)] + 1 : stepByte(r));
        const int n = ++st.count[instance];
        growBox(st.box[instance], r->box);
        work->sumW[idx][instance] += width(r->box);
        work->sumH[idx][instance] += height(r->box);
        if (n < kInstanceChars) {
            work->widths[idx][instance][n - 1] = width(r->box);
            work->heights[idx][instance][n - 1] = height(r->box);
            if (n >= 2) {
                const int32_t *p = work->last[idx][instance];
                work->gaps[idx][instance][n - 2] =
                    vertical ? r->box[kTop] - p[kBottom] - 1 : r->box[kLeft] - p[kRight] - 1;
            }
        }
        std::memcpy(work->last[idx][instance], r->box, sizeof r->box);
    });
    if (currentField != nullptr) endField();
    for (int i = 0; i < kKindStats; ++i) {
        KIND_STAT &s = table[i];
        for (int j = 0; j < kKindInstances; ++j) {
            const int n = s.count[j];
            if (n == 0) continue;
            s.meanW[j] = work->sumW[i][j] / n;
            s.meanH[j] = work->sumH[i][j] / n;
            std::qsort(work->widths[i][j], static_cast<size_t>(n), sizeof(int32_t), compareInts);
            std::qsort(work->heights[i][j], static_cast<size_t>(n), sizeof(int32_t), compareInts);
            s.medW[j] = work->widths[i][j][n / 2];
            s.medH[j] = work->heights[i][j][n / 2];
            if (n == 1) {
                s.medGap[j] = 0;
            } else if (n == 2) {
                s.medGap[j] = work->gaps[i][j][0];
            } else {
                std::qsort(work->gaps[i][j], static_cast<size_t>(n - 1), sizeof(int32_t),
                           compareInts);
                s.medGap[j] = work->gaps[i][j][(n - 1) / 2];
            }
        }
    }
    std::free(work);
    return 1;
}

/*
 * assignKindInstance
 * Notes:
 *   1. Vertical fields: a character joins an instance whose column it shares and whose end
 *      it continues; horizontal fields: one beside or inside the instance on its row, one
 *      starting the block's next line under it, a building beside its block's address, a
 *      company name beside its logo.
 *   2. A postcode instance of more than 7 characters takes no more.
 */
int assignKindInstance(KIND_STAT *table, const int32_t r[4], int k, int dir) {
    const int idx = kindIndex(k);
    if (idx < 0) return -1;
    KIND_STAT &s = table[idx];
    bool any = false;
    for (int j = 0; j < kKindInstances; ++j) any = any || hasInstance(s, j);
    if (!any || k == 'A' || k == 'B' || k == 'D') return 1;
    const bool postcode = k == 'O' || k == 'o';
    const bool building = k == 'T' || k == 't';
    const bool phone = k == 'U' || k == 'u';
    int g = -1, h = -1;
    for (int j = 0; j < kKindInstances; ++j) {
        if (!hasInstance(s, j)) continue;
        if (postcode && s.count[j] > 7) continue;
        const Instance in = instanceOf(s, j);
        const int32_t *b = in.box;
        bool joins;
        if (dir == 1) {
            const bool near =
                in.h > std::abs(b[kBottom] - r[kTop]) || in.h > std::abs(b[kTop] - r[kBottom]);
            if (building) {
                g = 1;
            } else if (k == 'X') {
                g = 1;
            } else if (phone) {
                if (near || std::abs(b[kBottom] - r[kTop]) < 2 * in.h) g = 1;
            } else if (near) {
                g = 1;
            }
            if (in.w > std::abs(b[kLeft] - r[kLeft]) && in.w > std::abs(b[kRight] - r[kRight]))
                h = 1;
            if (std::abs(b[kTop] - r[kTop]) < in.h && std::abs(b[kLeft] - r[kLeft]) < 2 * in.w)
                g = 1;
            if (building && std::abs(b[kLeft] - r[kLeft]) < 2 * in.w &&
                std::abs(b[kRight] - r[kRight]) < 2 * in.w)
                h = 1;
            joins = g == 1 && h == 1;
        } else {
            joins = joinsHorizontal(table, k, in, r);
        }
        if (joins) {
            growBox(s.box[j], r);
            ++s.count[j];
            return s.step[j];
        }
    }
    return -1;
}

/*
 * guessReadingByPosition
 * Notes:
 *   1. Horizontal names: a character within the name's width just above or below it (closer
 *      than 0.6 of its median height); vertical names: just right of the column.
 */
int guessReadingByPosition(const SEL_CHAR *c, const KIND_STAT *table, const int32_t r[4],
                           uint8_t *out, int dir) {
    const uint16_t first = c->cand[0].code;
    const KIND_STAT &firstName = stat(table, 'B');
    for (int name : {'A', 'B'}) {
        const KIND_STAT &s = stat(table, name);
        if (!hasInstance(s, 0)) continue;
        const uint8_t reading = name == 'A' ? 'a' : 'b';
        for (int j = 0; j < kKindInstances; ++j) {
            const int32_t *b = s.box[j];
            const double w = s.medW[j], h = s.medH[j];
            if (dir == 1) {
                const double right = r[kLeft] - b[kRight];
                const bool aligned =
                    std::abs(b[kTop] - r[kTop]) < 0.6 * h && std::abs(b[kLeft] - r[kLeft]) < 2 * w;
                const bool within = r[kBottom] < b[kBottom] + h / 2 && r[kTop] > b[kTop] - h / 2;
                if (right > 0 && right < 0.6 * w && (aligned || within) && isKana(first)) {
                    *out = reading;
                    return 1;
                }
            } else if (dir == 0) {
                if (!hasInstance(s, j)) break;
                const bool across = r[kRight] < b[kRight] + w / 2 && r[kLeft] > b[kLeft] - w / 2;
                const int32_t firstLeft = firstName.box[j][kLeft];
                const bool order = name != 'A' || r[kLeft] <= firstLeft;
                const double above = b[kTop] - r[kBottom], below = r[kTop] - b[kBottom];
                const bool close = (above > 0 && above < 0.6 * h) || (below > 0 && below < 0.6 * h);
                if (!across || !order || !close) continue;
                if (isKana(first)) {
                    *out = reading;
                    return 1;
                }
                if (isLatinLetterOrAnd(c->cand[0].str)) {
                    const int latin = name == 'A' ? 'd' : 'e';
                    if (!hasInstance(stat(table, latin), 0)) {
                        *out = static_cast<uint8_t>(latin);
                        return 1;
                    }
                }
            }
        }
    }
    return 1;
}

/*
 * spreadReadingKind
 * Notes:
 *   1. A kana reading needs a line of kana only: any other character withdraws it.
 *   2. The kind spreads to at most 25 unassigned neighbours on each side that stand on the
 *      same row within half the character's height.
 */
int spreadReadingKind(RECG *r, int k, SEL_LINE *line, int j) {
    if (r == nullptr || line == nullptr || !(k == 'a' || k == 'b' || k == 'd' || k == 'e'))
        return 0;
    if (k == 'a' || k == 'b') {
        for (RECG *n = r;;) {
            if (!isZeroBox(n->box) && !isListHead(n) && !isKana(n->code[0])) {
                line->chars[j].kind = '7';
                return -1;
            }
            n = n->Np;
            if (n == nullptr || n == r) break;
        }
    }
    const int a = (r->box[kBottom] - r->box[kTop] + 1) / 2;
    for (int dirStep : {-1, 1}) {
        RECG *cur = r;
        int index = j;
        for (int steps = 0; steps < 25; ++steps) {
            RECG *n = neighbour(cur, dirStep > 0);
            const int ni = index + dirStep;
            if (n == nullptr || ni < 0 || ni >= line->count) break;
            if (kindByte(n) != '7' || line->chars[ni].kind != '7') break;
            if (std::abs(n->box[kTop] - cur->box[kTop]) > a ||
                std::abs(n->box[kBottom] - cur->box[kBottom]) > a)
                break;
            const int edge = dirStep < 0 ? std::abs(n->box[kRight] - cur->box[kLeft])
                                         : std::abs(n->box[kLeft] - cur->box[kRight]);
            if (edge > a) break;
            line->chars[ni].kind = static_cast<uint8_t>(k);
            cur = n;
            index = ni;
        }
    }
    return 0;
}

int isSmallNameChar(const RECG *r) {
    const KIND_STAT &s = stat(kindStatTable(), 'A');
    int wMax = 0, hMax = 0;
    for (int j = 0; j < kKindInstances; ++j) {
        wMax = std::max(wMax, static_cast<int>(s.medW[j]));
        hMax = std::max(hMax, static_cast<int>(s.medH[j]));
    }
    return wMax > 0 && hMax > 0 && 3 * width(r->box) < 2 * wMax && 3 * height(r->box) < 2 * hMax
               ? 1
               : 0;
}

/*
 * extendNameByGeometry
 * Notes:
 *   1. A level-1 kanji in the name's row (column) left of (above) it joins the last name,
 *      right of (below) it the first name, while it stays within the gap K of the running
 *      edge and inside the bounds the other blocks set.
 *   2. After a join the unassigned characters are tested again as readings; a reading written
 *      into a RECG carries its reading kind in the kind byte and the name instance's step in
 *      the step byte, as the write-back does.
 */
int extendNameByGeometry(FLD *head, SEL_ITEM *items, int count, KIND_STAT *table) {
    (void)count;
    KIND_STAT &last = stat(table, 'A');
    KIND_STAT &firstName = stat(table, 'B');
    const bool hasLast = hasInstance(last, 0), hasFirst = hasInstance(firstName, 0);
    if (!hasLast && !hasFirst) return 0;
    int32_t name[4] = {kEmptyEdge, kEmptyEdge, 0, 0};
    if (hasLast) growBox(name, last.box[0]);
    if (hasFirst) growBox(name, firstName.box[0]);
    const KIND_STAT &sizes = hasLast ? last : firstName;
    const int w = static_cast<int>(sizes.medW[0]), h = static_cast<int>(sizes.medH[0]);
    const int c = std::max(w, h) / 2;

    // The bounds the other blocks set.
    int32_t topMost = kEmptyEdge, bottomMost = 0;
    for (int i = 0; i < kKindStats; ++i) {
        for (int j = 0; j < kKindInstances; ++j) {
            if (!hasInstance(table[i], j)) continue;
            topMost = std::min(topMost, table[i].box[j][kTop]);
            bottomMost = std::max(bottomMost, table[i].box[j][kBottom]);
        }
    }
    int32_t rightBound = -1, leftBound = -1, topBound = -1, bottomBound = -1;
    const auto over = [&](const char *kinds, auto take) {
        for (const char *k = kinds; *k != '\0'; ++k) {
            const KIND_STAT &s = stat(table, *k);
            for (int j = 0; j < kKindInstances; ++j) {
                if (hasInstance(s, j)) take(s.box[j]);
            }
        }
    };
    const auto department = [&](auto take) {
        const KIND_STAT &s = stat(table, 'E');
        for (int j = 0; j < kKindInstances; ++j) {
            if (hasInstance(s, j) && s.box[j][kTop] >= 1.1 * topMost &&
                s.box[j][kBottom] <= 0.9 * bottomMost)
                take(s.box[j]);
        }
    };
    const auto right = [&](const int32_t *b) { rightBound = std::max(rightBound, b[kRight]); };
    const auto left = [&](const int32_t *b) {
        leftBound = leftBound < 0 ? b[kLeft] : std::min(leftBound, b[kLeft]);
    };
    over("CDOPRSTUVXZ", right);
    over("D", left);
    department(right);
    department(left);
    over("CDEOP", [&](const int32_t *b) {
        topBound = topBound < 0 ? b[kTop] : std::min(topBound, b[kTop]);
    });
    over("CDEOPRSTUVXZ",
         [&](const int32_t *b) { bottomBound = std::max(bottomBound, b[kBottom]); });
    if (rightBound < 0) rightBound = kEmptyEdge;
    if (leftBound < 0) leftBound = 0;
    topBound = topBound < 0 ? 0 : topBound - c;
    bottomBound = bottomBound < 0 ? kEmptyEdge : bottomBound + c;

    double gapSum = 0;
    int gapCount = 0;
    if (hasLast && last.count[0] >= 2) {
        gapSum += last.medGap[0];
        ++gapCount;
    }
    if (hasFirst && firstName.count[0] >= 2) {
        gapSum += firstName.medGap[0];
        ++gapCount;
    }
    if (hasLast && hasFirst && firstName.box[0][kLeft] > last.box[0][kRight]) {
        gapSum += firstName.box[0][kLeft] - last.box[0][kRight];
        ++gapCount;
    }
    const double m = gapCount > 0 ? gapSum / gapCount : 0;
    const int k = static_cast<int>(m + 3 * std::max(w, h));
    const double maxSize = 1.2 * std::max(w, h);
    const bool vertical = name[kBottom] - name[kTop] > name[kRight] - name[kLeft];
    int32_t runTop = name[kTop], runBottom = name[kBottom];
    int32_t runLeft = name[kLeft], runRight = name[kRight];
    bool joined = false;

    forEachChar(head, items, [&](FLD *, LINE_FLD *, SEL_LINE *line, int j, RECG *r) {
        SEL_CHAR &e = line->chars[j];
        if (kindByte(r) != '7' || e.kind != '7') return;
        if (r->code[0] < 0x889F || r->code[0] > 0x9872) return;
        if (width(r->box) < c && height(r->box) < c) return;
        if (r->candCount < 1 || r->dist[0] > 999) return;
        const int32_t *b = r->box;
        int joinKind = 0;
        if (vertical) {
            if (b[kLeft] < name[kLeft] - c || b[kLeft] > name[kRight] ||
                b[kRight] > name[kRight] + c)
                return;
            if (height(b) > maxSize || b[kTop] < topBound || b[kBottom] > bottomBound) return;
            if (b[kBottom] < name[kTop] && runTop - b[kBottom] < k) {
                joinKind = 'A';
                runTop = b[kTop];
            } else if (b[kTop] > name[kBottom] && b[kTop] - runBottom < k) {
                joinKind = 'B';
                runBottom = b[kBottom];
            }
        } else {
            if (b[kTop] < name[kTop] - c || b[kBottom] < name[kTop] ||
                b[kBottom] > name[kBottom] + c)
                return;
            if (width(b) > maxSize) return;
            if (b[kRight] < name[kLeft] && runLeft - b[kRight] < k && b[kLeft] >= leftBound - c) {
                joinKind = 'A';
                runLeft = b[kLeft];
            } else if (b[kLeft] > name[kRight] && b[kLeft] - runRight < k &&
                       b[kRight] <= rightBound + c) {
                joinKind = 'B';
                runRight = b[kRight];
            }
        }
        if (joinKind == 0) return;
        KIND_STAT &s = stat(table, joinKind);
        growBox(s.box[0], b);
        const int n = ++s.count[0];
        s.meanW[0] += (width(b) - s.meanW[0]) / n;
        s.meanH[0] += (height(b) - s.meanH[0]) / n;
        e.kind = static_cast<uint8_t>(joinKind);
        writeCharToRecg(r, &e);
        setStepByte(r, static_cast<int8_t>(s.step[0]));
        joined = true;
    });
    if (joined) guessReadingsAgain(head, items, table);
    return 1;
}

/*
 * joinTitleTailToName
 * Notes:
 *   1. Only for one title block standing just left of a single last-name block; the title's
 *      last character, when the last name follows it and it is as large as the name's
 *      characters rather than the title's, becomes the name's first character.
 */
int joinTitleTailToName(FLD *head, SEL_ITEM *items, int count, KIND_STAT *table) {
    (void)count;
    const KIND_STAT &last = stat(table, 'A');
    const KIND_STAT &firstName = stat(table, 'B');
    const KIND_STAT &title = stat(table, 'D');
    if (!hasInstance(last, 0) && !hasInstance(firstName, 0)) return 0;
    if (hasInstance(last, 1)) return 0;
    int titles = 0;
    for (int j = 0; j < kKindInstances; ++j) titles += hasInstance(title, j) ? 1 : 0;
    if (titles != 1 || !hasInstance(title, 0)) return 0;
    const double h = last.medH[0];
    const int32_t *a = last.box[0], *d = title.box[0];
    if (a[kTop] - d[kTop] > h || a[kBottom] - d[kBottom] > h) return 0;
    const int gap = a[kLeft] - d[kRight];
    if (!(gap > 0 && gap < 5 * h)) return 0;
    int seen = 0;
    forEachChar(head, items, [&](FLD *f, LINE_FLD *l, SEL_LINE *line, int j, RECG *r) {
        SEL_CHAR &e = line->chars[j];
        if (e.kind != 'D') return;
        ++seen;
        if (seen != title.count[0] || f->mode.letterDir != 0) return;
        bool nameFollows = false;
        if (j + 1 < line->count) {
            nameFollows = line->chars[j + 1].kind == 'A' ||
                          (j + 2 < line->count && line->chars[j + 2].kind == 'A');
        } else {
            nameFollows = line->count > 0 && line->chars[0].kind == 'A';
        }
        (void)l;
        if (!nameFollows) return;
        const double wd = width(r->box), hd = height(r->box);
        const bool wide =
            wd > 1.5 * title.medW[0] && wd > 0.8 * last.medW[0] && wd < 1.2 * last.medW[0];
        const bool tall = hd > 1.5 * title.medH[0] && hd < 1.2 * h && hd > 0.8 * h;
        if (!wide && !tall) return;
        e.kind = 'A';
        writeCharToRecg(r, &e);
    });
    return 1;
}

}  // namespace wqs

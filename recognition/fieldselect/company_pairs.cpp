/*
 * company_pairs.cpp: the character-pair stage of company names.
 *
 *   loadPairModel, freePairModel, checkCompanyNames, checkCompanyNamesOnly,
 *   correctCompanyChars, setCandidateTypes, applyCharChange, measureSegment, judgeSegment,
 *   isSmallKatakana, isLargeKatakana
 *
 * "bigram.data" comes from outside: its count and code index are checked against the file's
 * size before anything is allocated, so a lying count or index is refused rather than read;
 * the file must be exactly as long as its count declares and its index must leave the code 0
 * out, so one cut short or zeroed is refused with its reason (vkt_data_errors.h).
 */
#include "char_codes.h"
#include "company_pairs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "enomen_kinds.h"
#include "relabel_graph.h"
#include "select_alloc.h"
#include "vkt_data_errors.h"
#include "select_context.h"

namespace wqs {

namespace {

constexpr int kCompanyBlocks = 5;
constexpr int kPositions = 256; /* positions 1 to 255 keep a mark */
// One entry for each 16-bit code, so a code can index the table directly without a range check.
constexpr long kIndexEntries = 65536;

constexpr uint16_t kShiki = 0x8EAE; /* 式 */

// These codes are exempt from the distance and type limits that chooseChanges sets on candidates.
bool isSpecial(uint16_t c) {
    return c == kUnderscore || c == kLongVowel || c == kHyphen || c == kKanjiOne;
}

// The first byte is the high one: 0x83 0x41 gives 0x8341. The casts to uint8_t matter because a
// plain char may be signed and a lead byte from 0x81 up would turn negative.
uint16_t codeOfText(const char *text) {
    return static_cast<uint16_t>(static_cast<uint8_t>(text[0]) * 256 +
                                 static_cast<uint8_t>(text[1]));
}

bool smallKatakanaCode(uint16_t c) {
    switch (c) {
        case 0x8340:
        case 0x8342:
        case 0x8344:
        case 0x8346:
        case 0x8348: /* ァィゥェォ */
        case 0x8383:
        case 0x8385:
        case 0x8387: /* ャュョ */
        case 0x838E:
        case 0x8395:
        case 0x8396:
            return true;
        default:
            return false;
    }
}

bool largeKatakanaCode(uint16_t c) {
    return c >= 0x8340 && c <= 0x8396 && !smallKatakanaCode(c);
}

// Types by code range: 1 hiragana, 2 katakana, 3 capital letters, 4 small letters, 5 digits, 6 the
// rest. A kanji also lands in 6 here; setCandidateTypes gives it type 0 when the first candidate
// is a kanji.
int typeOfOwnCode(uint16_t c) {
    if (c == 0x8156) return 0;
    if (c >= 0x82A0 && c <= 0x82F1) return 1;
    if (c >= 0x8341 && c <= 0x8394) return 2;
    if (c >= 0x8260 && c <= 0x8279) return 3;
    if (c >= 0x8281 && c <= 0x829A) return 4;
    if (c >= 0x824F && c <= 0x8258) return 5;
    return 6;
}

bool hasIndex(const PairModel &m, uint16_t code) {
    return m.index[code] != kNotInModel;
}

// The table is (N+1) by (N+1), with the row taken from the first character and the column from the
// second. With N = 3, indexes 2 and 1 read element 2 * 4 + 1 = 9. A code outside the model counts
// 0, the same as a known pair that was not seen.
int32_t pairCount(const PairModel &m, uint16_t a, uint16_t b) {
    if (!hasIndex(m, a) || !hasIndex(m, b)) return 0;
    const long n = static_cast<long>(m.n) + 1;
    return m.pairs[m.index[a] * n + m.index[b]];
}

/* A character's count; the index N (a row of the pair table only) has none. */
bool isRare(const PairModel &m, uint16_t code) {
    // A code the model does not know is not rare, so unknown characters do not speak against a
    // segment.
    if (!hasIndex(m, code) || m.index[code] >= m.n) return false;
    return m.counts[m.index[code]] < 100;
}

// A request for zero bytes succeeds without touching the stream; a short read fails.
bool readAll(std::FILE *f, void *to, size_t bytes) {
    return bytes == 0 || std::fread(to, 1, bytes, f) == bytes;
}

/* Counts C characters of the card (boxes not all zero). */
int countCompanyChars(FLD *head) {
    int n = 0;
    forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        forEachItemRecg(l, [&](RECG *r) {
            if (kindByte(r) == 'C') ++n;
        });
    });
    return n;
}

/* The entry's guards: 1 when the stage takes the card. */
bool takesCard(FLD *head, int mode) {
    // The fields form a ring closed by head, so a head that points to itself means an empty card.
    if (head == nullptr || head->Np == nullptr || head->Np == head) return false;
    int fields = 0, vertical = 0;
    for (FLD *f = head->Np; f != nullptr && f != head; f = f->Np) {
        ++fields;
        if (f->mode.letterDir == 1) ++vertical;
    }
    // Exactly half the fields may be vertical: 2 of 4 passes, 3 of 5 does not.
    return vertical * 2 <= fields && mode == 1;
}

// Owns the layout records for one run and frees them on the failed read as well as after the
// correction. A negative status from the read is handed on unchanged.
int runPairs(FLD *head, int width, int height, SEL_ITEM *items) {
    std::vector<LAYOUT_REC> records;
    try {
        records.resize(kPairRecords);
    } catch (...) {
        return -111;
    }
    const int read = readLayoutTextPairs(head, records.data(), 1);
    if (read < 0) {
        freeLayoutRecords(records.data(), kPairRecords);
        return read;
    }
    const int result = correctCompanyChars(head, records.data(), width, height, items);
    freeLayoutRecords(records.data(), kPairRecords);
    return result;
}

/* Per company block. */
struct Block {
    int first = 0;
    int count = 0;
    bool changed = false;
    bool rejected = false;
    // Indexed from 1. The units digit 1 says that applyCharChange accepted the position, and 10 is
    // added when its segment is rejected, so 11 means both.
    uint8_t mark[kPositions] = {};
    // The candidate that was exchanged with the first one; 0 means that the first stayed.
    uint8_t chosen[kPositions] = {};
};

/* The changes F of one block; false when no pass made one. */
bool chooseChanges(const LAYOUT_CHAR10 *chars, const Block &b, const PairModel &m,
                   std::vector<int> &F) {
    // For each adjacent pair t: A is the best pair count over the candidates of both characters, D
    // and E the candidates that gave it, C the sum of their ranks, and B the count of the two
    // first candidates. Two passes then turn these into F, the candidate to use at each position,
    // where 0 keeps the first.
    const int n = b.count;
    F.assign(static_cast<size_t>(n), 0);
    if (n < 2) return false;
    std::vector<int32_t> A(static_cast<size_t>(n - 1)), B(static_cast<size_t>(n - 1));
    std::vector<int> C(static_cast<size_t>(n - 1)), D(static_cast<size_t>(n - 1)),
        E(static_cast<size_t>(n - 1));
    for (int t = 0; t < n - 1; ++t) {
        const LAYOUT_CHAR10 &p = chars[b.first + t];
        const LAYOUT_CHAR10 &q = chars[b.first + t + 1];
        int32_t best = 0;
        int d = -1, e = -1;
        const int pc = std::clamp(p.candCount, 0, 10);
        const int qc = std::clamp(q.candCount, 0, 10);
        for (int a = 0; a < pc; ++a) {
            const uint16_t ca = p.code[a];
            const bool specialA = isSpecial(ca);
            if (!specialA) {
                // The break takes the candidates as ordered by distance: the first one more than
                // twice as far as the best ends the search. A type above 3 is merely skipped.
                if (p.dist[a] > 2 * p.dist[0]) break;
                if (p.type[a] > 3) continue;
            }
            if (!hasIndex(m, ca)) continue;
            // Once a special code is met, in the first character or among the candidates of the
            // second, the limits stay off for the remaining candidates of the second character.
            bool lifted = specialA;
            for (int bb = 0; bb < qc; ++bb) {
                const uint16_t cb = q.code[bb];
                if (isSpecial(cb)) lifted = true;
                if (!lifted) {
                    if (q.dist[bb] > 2 * q.dist[0]) break;
                    if (q.type[bb] > 3) continue;
                }
                if (p.type[a] != q.type[bb] || !hasIndex(m, cb)) continue;
                const int32_t count = pairCount(m, ca, cb);
                // The strict comparison keeps the earlier candidates on a tie, and leaves d and e
                // at -1 when no combination has a count above 0.
                if (count > best) {
                    best = count;
                    d = a;
                    e = bb;
                }
            }
        }
        A[static_cast<size_t>(t)] = best;
        D[static_cast<size_t>(t)] = d;
        E[static_cast<size_t>(t)] = e;
        C[static_cast<size_t>(t)] = d + e;
        B[static_cast<size_t>(t)] = pairCount(m, p.code[0], q.code[0]);
    }
    bool made = false;
    auto ratioOf = [&](int t) {
        // A first-candidate pair with count 0 is taken as 1 to avoid dividing by zero. The
        // division is whole-numbered: 5001 against 50 gives 100, which does not pass the test for
        // more than 100, while 5001 against 49 gives 102 and does.
        const int32_t bt = B[static_cast<size_t>(t)] == 0 ? 1 : B[static_cast<size_t>(t)];
        return A[static_cast<size_t>(t)] / bt;
    };
    for (int t = 0; t < n - 1; ++t) {
        const size_t u = static_cast<size_t>(t);
        const LAYOUT_CHAR10 &p = chars[b.first + t];
        // A single pair must be strong to change both its characters: type 0, low ranks and a high
        // count. Candidates 1 and 2 sum to 3 and pass, 2 and 2 do not. Neighbouring pairs share a
        // character, so a later pair that passes overwrites the choice of the one before it.
        if (D[u] >= 0 && p.type[D[u]] == 0 && C[u] < 4 && A[u] > 5000 && ratioOf(t) > 100) {
            F[u] = D[u];
            F[u + 1] = E[u];
            made = true;
        }
    }
    for (int v = 0; v + 1 < n - 1; ++v) {
        const size_t u = static_cast<size_t>(v);
        const LAYOUT_CHAR10 &mch = chars[b.first + v];
        const int dv = D[u];
        const int ev1 = E[u + 1];
        if (dv < 0 || ev1 < 0 || mch.type[dv] != 0 || mch.type[ev1] != 0) continue;
        // The character between two pairs is changed when both pairs pick the same candidate for
        // it and that candidate is not the first one.
        if (E[u] != D[u + 1] || E[u] <= 0) continue;
        // Two agreeing pairs support the change, so a ratio of 11 each is enough and no minimum
        // count is asked. The outer characters keep what the first pass gave them.
        if (ratioOf(v) > 10 && ratioOf(v + 1) > 10) {
            F[u + 1] = E[u];
            made = true;
        }
    }
    return made;
}

/* The first-candidate types of a block as the segments see them. */
void segmentBlock(const LAYOUT_CHAR10 *chars, Block &b, const PairModel &m) {
    if (b.count < 2) return;
    // A working copy, so that the folding of small letters below leaves the candidates' own types
    // alone. It is indexed like chars, from the start of the table, because measureSegment uses
    // one index for both.
    std::vector<int> types(static_cast<size_t>(b.first + b.count));
    for (int i = b.first; i < b.first + b.count; ++i)
        types[static_cast<size_t>(i)] = chars[i].type[0];
    const int last = b.first + b.count - 1;
    int start = b.first;
    for (int i = b.first; i <= last; ++i) {
        bool cut = i == last;
        // A segment ends where the next box has no vertical overlap with this one, that is, at a
        // new line. The step to the block's last character is not tested, so the closing segment
        // has at least two characters.
        if (!cut && i + 1 < last) {
            const LAYOUT_CHAR10 &x = chars[i];
            const LAYOUT_CHAR10 &y = chars[i + 1];
            cut = x.bottom < y.top || x.top > y.bottom;
        }
        if (!cut) continue;
        for (int k = start + 1; k <= std::min(i + 1, last); ++k) {
            // Small letters after the segment's first character count as capitals, so a word like
            // Abc is one run of type 3 and not a change of type.
            if (types[static_cast<size_t>(k)] == 4) types[static_cast<size_t>(k)] = 3;
        }
        const SegmentCounts s = measureSegment(chars, types.data(), start, i, m);
        const int test = judgeSegment(s);
        if (test == 0) {
            for (int k = start; k <= i; ++k) {
                const int pos = k - b.first + 1;
                // Adding 10 keeps the units digit that records a change. No position is marked
                // twice, because a rejected segment moves start past it.
                if (pos < kPositions) b.mark[pos] = static_cast<uint8_t>(b.mark[pos] + 10);
            }
            b.rejected = true;
        }
        // A segment without anything rare stays open and is judged again together with the next
        // line. If that longer segment fails, the earlier characters are rejected with it.
        if (test != 1) start = i + 1;
    }
}

/* The changes and rejections onto the card. A line whose company a legal form decided (its
 * line kind 'c') is not rejected: the form says company more surely than the pairs of a name
 * the model has not seen (a company name of words outside its training). */
void writeBack(FLD *head, SEL_ITEM *items, const Block *blocks) {
    // Finds the blocks again by walking the card, so the walk has to meet the company characters
    // in the same order as the records that correctCompanyChars made its blocks from. The items
    // must likewise run in step with the card's lines.
    int item = 0;
    int block = -1;
    int lastGroup = -1;
    int position = 0;
    forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        SEL_LINE *line = items != nullptr ? items[item].line : nullptr;
        const bool legalForm =
            items != nullptr && items[item].lineKind != nullptr && *items[item].lineKind == 'c';
        ++item;
        int k = 0;
        forEachItemRecg(l, [&](RECG *r) {
            SEL_CHAR *sc = line != nullptr && k < line->count ? &line->chars[k] : nullptr;
            // Counts every character box of the line, not just the C ones, to stay in step with
            // line->chars.
            ++k;
            if (kindByte(r) != 'C') return;
            const int group = static_cast<uint8_t>(stepByte(r));
            // A change of the step byte between C characters starts the next block, and positions
            // start again from 1.
            if (block < 0 || group != lastGroup) {
                ++block;
                position = 0;
            }
            lastGroup = group;
            if (block >= kCompanyBlocks) return;
            const Block &b = blocks[block];
            const int pos = ++position;
            if (pos >= kPositions) return;
            const int chosen = b.chosen[pos];
            // A position can be marked with candidate 0 chosen, which needs no exchange. Code and
            // distance are swapped together so that each candidate keeps its own distance.
            if (b.changed && b.mark[pos] % 10 == 1 && chosen != 0 && chosen < 10) {
                std::swap(r->code[0], r->code[chosen]);
                std::swap(r->dist[0], r->dist[chosen]);
            }
            if (b.rejected && b.mark[pos] > 9 && !legalForm) {
                // The kind is changed on the card and in the selection line alike, so the two do
                // not disagree.
                setKindByte(r, '7');
                if (sc != nullptr) sc->kind = '7';
            }
        });
    });
}

}  // namespace

// Reads two bytes of text, so the caller must pass at least one whole double-byte character.
int isSmallKatakana(const char *text) {
    return smallKatakanaCode(codeOfText(text)) ? 1 : 0;
}

int isLargeKatakana(const char *text) {
    return largeKatakanaCode(codeOfText(text)) ? 1 : 0;
}

/*
 * readPairModelHead: N and the code index of the open file of size bytes, checked against the
 * file: 1, or -132 with the reason recorded (vkt_data_errors.h) when N is negative, the index
 * is short, names an index above N or maps the code 0, or the file is not exactly as long as
 * N declares.
 */
int readPairModelHead(std::FILE *f, long size, const char *path, int32_t &n,
                      std::vector<uint16_t> &index) {
    // The callers have moved to the end of the file to learn its size. On success the stream is
    // left just behind the index, where loadPairModel goes on reading.
    std::rewind(f);
    // A size of -1 means that seeking or telling failed, and is refused here along with a negative
    // count.
    bool ok = size >= 0 && readAll(f, &n, sizeof n) && n >= 0;
    if (ok) {
        index.resize(kIndexEntries);
        ok = readAll(f, index.data(), index.size() * sizeof(uint16_t));
    }
    for (long i = 0; ok && i < kIndexEntries; ++i) {
        // An index equal to N is accepted, since the pair table has N + 1 rows; anything higher
        // would read outside it.
        if (index[static_cast<size_t>(i)] != kNotInModel && index[static_cast<size_t>(i)] > n) {
            ok = false;
        }
    }
    if (!ok) {
        return vktRefuseDataFile(
            path, std::to_string(size) + " bytes: its count or code index is broken or cut short",
            -132);
    }
    /* The code 0 is no character: a zeroed index maps it (and every code) to index 0. */
    if (index[0] != kNotInModel) {
        return vktRefuseDataFile(
            path, std::to_string(size) + " bytes: its code index maps the code 0, no character",
            -132);
    }
    /* Every part must fit the file before anything is allocated, and fill it exactly. */
    const long long side = static_cast<long long>(n) + 1;
    // This has to come before the squaring below: with a count near 2^31, side * side * 4 would
    // not fit a long long.
    if (side > size) { /* the pair table alone would pass the file */
        return vktRefuseDataFile(path,
                                 std::to_string(size) + " bytes, its count declares " +
                                     std::to_string(n) + " characters",
                                 -132);
    }
    // The parts are the count, the index, the pair table, the character counts, and 2N + 3(N+1)
    // further bytes that loadPairModel does not read. For N = 2 that is 4 + 131072 + 36 + 8 + 4 +
    // 9 = 131133.
    const long long need = 4 + kIndexEntries * 2 + side * side * 4 + 4LL * n + 2LL * n + 3 * side;
    if (need != size) {
        return vktRefuseDataFile(
            path, std::to_string(size) + " bytes, its count declares " + std::to_string(need),
            -132);
    }
    return 1;
}

// Runs the same checks as loadPairModel without allocating or reading the tables, and gives 1 or
// -132.
int checkPairModelFile(const char *path) {
    if (path == nullptr || path[0] == 0) return -132;
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return -132;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    int32_t n = 0;
    std::vector<uint16_t> index;
    const int status = readPairModelHead(f, size, path, n, index);
    std::fclose(f);
    return status;
}

// The model is overwritten without being freed, so one that is already loaded must go through
// freePairModel first. A file that cannot be opened or is refused gives -132, failed memory or a
// failed table read -111; in each case the model is left empty.
int loadPairModel(const char *path, PairModel *model) {
    *model = PairModel{};
    if (path == nullptr || path[0] == 0) return -132;
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return -132;
    int32_t n = 0;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::vector<uint16_t> index;
    if (readPairModelHead(f, size, path, n, index) != 1) {
        std::fclose(f);
        return -132;
    }
    const long long side = static_cast<long long>(n) + 1;
    const long long pairBytes = side * side * 4;
    model->n = n;
    model->index = static_cast<uint16_t *>(selCalloc(static_cast<unsigned long>(kIndexEntries), 2));
    model->pairs = static_cast<int32_t *>(selCalloc(static_cast<unsigned long>(side * side), 4));
    // One entry more than N, so that N = 0 does not ask for zero bytes, for which an allocator may
    // return null and look like a failure.
    model->counts = static_cast<int32_t *>(selCalloc(static_cast<unsigned long>(n) + 1, 4));
    if (model->index == nullptr || model->pairs == nullptr || model->counts == nullptr) {
        std::fclose(f);
        freePairModel(model);
        return -111;
    }
    std::memcpy(model->index, index.data(), static_cast<size_t>(kIndexEntries) * 2);
    // The order follows the file: the pair table comes straight after the index, then the counts.
    const bool ok = readAll(f, model->pairs, static_cast<size_t>(pairBytes)) &&
                    readAll(f, model->counts, static_cast<size_t>(n) * 4);
    std::fclose(f);
    if (!ok) {
        freePairModel(model);
        return -111;
    }
    return 1;
}

void freePairModel(PairModel *model) {
    selFree(model->index);
    selFree(model->pairs);
    selFree(model->counts);
    *model = PairModel{};
}

void setCandidateTypes(LAYOUT_CHAR10 *c) {
    const int count = std::clamp(c->candCount, 0, 10);
    // The first candidate decides for the whole character: when it is a kanji, the other
    // candidates also get type 0, even a kana among them. When it is not, a kanji candidate gets
    // type 6, which chooseChanges skips.
    const bool kanji = c->code[0] >= 0x889F;
    for (int k = 0; k < count; ++k) {
        c->type[k] = kanji ? 0 : typeOfOwnCode(c->code[k]);
        // 々 and the middle dot go with kanji, and the long vowel mark with katakana, whatever the
        // first candidate is.
        if (c->code[k] == 0x8158 || c->code[k] == kMiddleDot) c->type[k] = 0;
        if (c->code[k] == kLongVowel) c->type[k] = 2;
    }
}

bool applyCharChange(LAYOUT_CHAR10 *c, int r) {
    if (r < 0 || r >= 10) return false;
    // A large katakana is not replaced by a small one: ヤ (0x8384) stays even if the pairs favour ャ
    // (0x8383).
    if (largeKatakanaCode(c->code[0]) && smallKatakanaCode(c->code[r])) return false;
    // Keeping the first candidate counts as accepted, so the caller marks the position although
    // nothing moved.
    if (r == 0) return true;
    std::swap(c->code[0], c->code[r]);
    char t[3];
    std::memcpy(t, c->text[0], 3);
    std::memcpy(c->text[0], c->text[r], 3);
    std::memcpy(c->text[r], t, 3);
    // The types depend on the first candidate, which has just changed, so they are worked out
    // again.
    setCandidateTypes(c);
    return true;
}

SegmentCounts measureSegment(const LAYOUT_CHAR10 *chars, const int *types, int from, int to,
                             const PairModel &model) {
    SegmentCounts s{};
    int cnt[7] = {};
    int run = 0;
    for (int i = from; i <= to; ++i) {
        const int t = std::clamp(types[i], 0, 6);
        const uint16_t code = chars[i].code[0];
        ++cnt[t];
        // The length of the current run of one type; the longest run per type feeds the last rule
        // of judgeSegment.
        run = i > from && types[i - 1] == types[i] ? run + 1 : 1;
        s.longest[t] = std::max(s.longest[t], run);
        if (isRare(model, code)) ++s.rareChars[t];
        if (i < to && types[i + 1] == types[i]) {
            const uint16_t next = chars[i + 1].code[0];
            const int limit = t == 0 ? 50 : 20;
            // Pairs within one type are rare below 50 for type 0 and below 20 for the others. A
            // pair leading into kKabu or out of kSha is exempt, because there a name meets its
            // legal form and almost any character can stand next to it.
            if (hasIndex(model, code) && hasIndex(model, next) &&
                pairCount(model, code, next) < limit && next != kKabu && code != kSha) {
                ++s.rarePairs[t];
            }
        }
        if (i > from && i < to) {
            const int P = types[i - 1];
            const int T = types[i];
            const int N = types[i + 1];
            const bool paren = code == kOpenParen || code == kCloseParen;
            // b0 counts a lone character of another type between two of type 0, b8 the reverse,
            // and e8 a place where three different types meet. One place can add to both b8 and
            // e8, as a kanji between a katakana and a capital does.
            if (T != 0 && P == 0 && N == 0 && !paren) ++s.b0;
            if (T == 0 && P >= 2 && N >= 2 && code != kMiddleDot &&
                chars[i - 1].code[0] != kOpenParen && chars[i + 1].code[0] != kCloseParen) {
                ++s.b8;
            }
            if (P != T && T != N && P != N && !paren) ++s.e8;
        }
    }
    s.total = to - from + 1;
    s.k = cnt[0];
    for (int i = from; i < to; ++i) {
        const uint16_t a = chars[i].code[0];
        const uint16_t b = chars[i + 1].code[0];
        // The kanji of 株式 and 会社 belong to the legal form, so k leaves them out: 山田株式会社 has six
        // kanji and k = 2. The total still includes them.
        if ((a == kKabu && b == kShiki) || (a == kKai && b == kSha)) s.k -= 2;
    }
    for (int t = 0; t < 7; ++t) s.types += cnt[t] > 0 ? 1 : 0;
    return s;
}

// 0 rejects the segment, 1 means nothing rare was found, and 2 to 8 name the rule that excused the
// rare characters or pairs. segmentBlock treats 2 to 8 alike, but the value 1 keeps the segment
// open.
int judgeSegment(const SegmentCounts &s) {
    int RC = 0, RP = 0;
    for (int t = 0; t < 7; ++t) {
        RC += s.rareChars[t];
        RP += s.rarePairs[t];
    }
    const int RC0 = s.rareChars[0];
    const int RP0 = s.rarePairs[0];
    const int sum = s.b0 + s.b8 + s.e8;
    const int K = s.k;
    if (RC == 0 && RP == 0) return 1;
    if (s.types <= 1 && RC <= 2 && RP <= 2) return 2;
    if ((s.types == 2 || s.types == 3) && RP == 1 && s.b8 == 0 && s.b0 + RC0 <= 1) return 3;
    // At least four kanji for each rare kanji pair: 8 to 2 passes, 7 to 2 does not. The test for
    // RP0 >= 1 comes first and guards the division.
    if (s.b0 + s.b8 == 0 && RP0 >= 1 && static_cast<double>(K) / RP0 >= 4.0) return 4;
    if (sum == 0 && RP0 <= 2) return 5;
    // Mostly not kanji. The kanji of the legal form are missing from K and so weigh on the other
    // side: アイ株式会社 has a total of 6 and K = 0.
    if (sum <= 1 && s.total - K > K && RC - RC0 <= 1) return 6;
    if (K >= 10 && RP0 >= 1 && static_cast<double>(K) / RP0 >= 3.0) return 7;
    // One unbroken kanji run and one unbroken katakana run make up the whole segment, as in 山田システム
    // with 2 + 4 = 6.
    if (s.types == 2 && s.total == s.longest[0] + s.longest[2]) return 8;
    return 0;
}

int correctCompanyChars(FLD *head, LAYOUT_REC *records, int width, int height, SEL_ITEM *items) {
    (void)width;
    (void)height;
    PairModel model{};
    // A model that cannot be loaded ends the stage with its status before anything on the card is
    // touched.
    const int loaded = loadPairModel(context().paths.bigram, &model);
    if (loaded != 1) return loaded;
    LAYOUT_CHAR10 *chars = layoutChars10();
    const int charCount = layoutCharCount();
    for (int r = 0; r < kPairRecords; ++r) {
        const LAYOUT_REC &rec = records[r];
        if (rec.kind != kRecHeader || rec.charCount <= 0) continue;
        for (int i = rec.firstChar; i < rec.firstChar + rec.charCount && i < charCount; ++i) {
            setCandidateTypes(&chars[i]);
        }
    }
    std::vector<Block> blocks(kCompanyBlocks);
    int blockCount = 0;
    for (int r = 0; r < kPairRecords && blockCount < kCompanyBlocks; ++r) {
        const LAYOUT_REC &rec = records[r];
        if (rec.kind != kRecHeader || std::strncmp(rec.label + 1, "010", 3) != 0) continue;
        Block &b = blocks[static_cast<size_t>(blockCount++)];
        b.first = rec.charCount > 0 ? rec.firstChar : 0;
        // Cuts the block to the characters that exist, and to 0 when its start lies past the end
        // of the table.
        b.count = std::max(0, std::min(rec.charCount, charCount - b.first));
    }
    bool anything = false;
    std::vector<int> F;
    for (int k = 0; k < blockCount; ++k) {
        Block &b = blocks[static_cast<size_t>(k)];
        if (!chooseChanges(chars, b, model, F)) continue;
        b.changed = true;
        for (int i = 0; i < b.count; ++i) {
            const int r = F[static_cast<size_t>(i)];
            // A refused change leaves the position unmarked, so writeBack keeps the card's own
            // first candidate.
            if (!applyCharChange(&chars[b.first + i], r)) continue;
            const int pos = i + 1;
            if (pos < kPositions) {
                b.mark[pos] = 1;
                b.chosen[pos] = static_cast<uint8_t>(r);
            }
            anything = true;
        }
    }
    // Runs after the changes have been applied, so the segments are judged on the corrected
    // characters and their new types.
    for (int k = 0; k < blockCount; ++k) {
        Block &b = blocks[static_cast<size_t>(k)];
        segmentBlock(chars, b, model);
        anything = anything || b.rejected;
    }
    if (anything) writeBack(head, items, blocks.data());
    freePairModel(&model);
    return 1;
}

int checkCompanyNames(FLD *head, int mode, int width, int height, SEL_ITEM *items) {
    if (!takesCard(head, mode)) return -132;
    // With fewer than three company characters the graph stage first tries to relabel the card; if
    // it finds nothing, the card is left with -132 and the pairs are not run.
    if (countCompanyChars(head) < 3) {
        std::vector<GRAPH_REC> graph;
        try {
            graph.resize(kPairRecords);
        } catch (...) {
            return -111;
        }
        const int read = readLayoutTextGraph(head, graph.data(), mode);
        if (read < 0) {
            freeGraphRecords(graph.data(), kPairRecords);
            return read;
        }
        const int found = relabelByGraph(head, graph.data(), width, height);
        freeGraphRecords(graph.data(), kPairRecords);
        if (found == 0) return -132;
    }
    return runPairs(head, width, height, items);
}

int checkCompanyNamesOnly(FLD *head, int mode, int width, int height, SEL_ITEM *items) {
    if (!takesCard(head, mode)) return -132;
    // Does without the graph stage: one company character is enough to run the pairs, and none
    // gives -132.
    if (countCompanyChars(head) == 0) return -132;
    return runPairs(head, width, height, items);
}

}  // namespace wqs

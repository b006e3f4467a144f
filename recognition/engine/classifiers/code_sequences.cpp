/*
 * code_sequences.cpp: sequence codes, the internal codes below 0x8000 that stand for a run of
 * Shift_JIS codes recognised as one glyph.
 *
 *   Table        sequences, readTransTable, parseTransText, freeSequenceTable, findSequence
 *   Registering  appendTransCode
 *   Lookup       lookupTransCode, sizeSequenceCode
 *   Splitting    splitRecgBySequence, expandSequenceRecgs, keepSequenceHead, linkRecgAfter
 *
 * "transTbl.lin" holds one sequence a line: the internal code, then its codes, separated by
 * commas. A token is a two-byte Shift_JIS character, 0x and hexadecimal digits, or a decimal
 * number; bytes 0x01 to 0x20 are skipped, "#" starts a comment. Lines are taken in pieces of at
 * most 1023 bytes, so a longer line goes on as the next one. The first line of a code wins.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include "code_vocabulary.h"
#include "engine_state.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

SequenceTable sequences;

namespace {

constexpr int32_t kGrowBy = 1024;
constexpr size_t kPieceBytes = 1023;

/* Makes room for one more record: false when no memory. */
bool reserveOne() {
    SequenceTable &t = sequences;
    if (t.count < t.capacity && t.records != nullptr) return true;
    const int32_t capacity = t.capacity + kGrowBy;
    void *grown = REALLOC(t.records, static_cast<unsigned long>(capacity) * sizeof(SeqRecord));
    if (grown == nullptr) return false;
    t.records = static_cast<SeqRecord *>(grown);
    t.capacity = capacity;
    return true;
}

/* Clears the table and its flags for a new reading: false when no memory. */
bool startTable() {
    SequenceTable &t = sequences;
    if (t.used == nullptr) {
        t.used = static_cast<uint8_t *>(CALLOC(kCodeCount, 1));
        if (t.used == nullptr) return false;
    } else {
        std::memset(t.used, 0, kCodeCount);
    }
    t.count = 0;
    if (t.records == nullptr || t.capacity < kGrowBy) {
        FREE(t.records, 0);
        t.records = static_cast<SeqRecord *>(MALLOC(kGrowBy * sizeof(SeqRecord)));
        t.capacity = t.records != nullptr ? kGrowBy : 0;
        if (t.records == nullptr) return false;
    }
    return true;
}

/* The value of one token's bytes (whitespace already dropped). */
uint16_t tokenValue(const std::vector<uint8_t> &tok) {
    if (tok[0] >= 0x81) {
        return static_cast<uint16_t>(tok[0] << 8 | (tok.size() > 1 ? tok[1] : 0));
    }
    uint32_t value = 0;
    if (tok.size() > 1 && tok[0] == '0' && (tok[1] == 'x' || tok[1] == 'X')) {
        for (size_t i = 2; i < tok.size(); ++i) {
            const uint8_t b = tok[i];
            int digit = -1;
            if (b >= '0' && b <= '9') digit = b - '0';
            if (b >= 'a' && b <= 'f') digit = b - 'a' + 10;
            if (b >= 'A' && b <= 'F') digit = b - 'A' + 10;
            if (digit >= 0) value = ((value << 4) | static_cast<uint32_t>(digit)) & 0xFFFF;
        }
        return static_cast<uint16_t>(value);
    }
    for (size_t i = 0; i < tok.size() && tok[i] >= '0' && tok[i] <= '9'; ++i) {
        value = (value * 10 + (tok[i] - '0')) & 0xFFFF;
    }
    return static_cast<uint16_t>(value);
}

/* The tokens of one piece of a line: the first is the internal code; parsing stops at an
 * empty token, a comment or the line's end. */
void piecesTokens(const uint8_t *p, size_t n, std::vector<uint16_t> &values) {
    values.clear();
    std::vector<uint8_t> tok;
    size_t i = 0;
    for (;;) {
        tok.clear();
        bool comment = false, lineEnd = false;
        for (; i < n; ++i) {
            const uint8_t b = p[i];
            if (b == '\n' || b == '\r' || b == 0) {
                lineEnd = true;
                break;
            }
            if (b == '#') {
                comment = true;
                break;
            }
            if (b == ',') {
                ++i;
                break;
            }
            if (b <= 0x20) continue;
            tok.push_back(b);
        }
        if (i >= n) lineEnd = true;
        if (tok.empty()) return;
        values.push_back(tokenValue(tok));
        if (comment || lineEnd) return;
    }
}

/* Stores one line's record unless its code is taken: false when no memory. */
bool storeLine(const std::vector<uint16_t> &values) {
    SequenceTable &t = sequences;
    const uint16_t code = values[0];
    if (t.used[code] != 0) return true;
    if (!reserveOne()) return false;
    SeqRecord &r = t.records[t.count];
    std::memset(&r, 0, sizeof r);
    r.code = code;
    /* A line with more than ten codes keeps the first ten. */
    const size_t n = std::min<size_t>(values.size() - 1, kSeqMaxCodes);
    r.length = static_cast<int16_t>(n);
    for (size_t k = 0; k < n; ++k) r.codes[k] = values[k + 1];
    t.used[code] = 1;
    ++t.count;
    return true;
}

/* The first record of a code range that is free, or -1. */
int32_t lowestFreeCode(int32_t first, int32_t last) {
    for (int32_t c = first; c <= last; ++c) {
        if (sequences.used[c] == 0) return c;
    }
    return -1;
}

/* Inserts a record at its sorted place and returns its index. */
int32_t insertSorted(const SeqRecord &record) {
    SequenceTable &t = sequences;
    int32_t at = t.count;
    while (at > 0 && t.records[at - 1].code > record.code) --at;
    std::memmove(t.records + at + 1, t.records + at,
                 static_cast<size_t>(t.count - at) * sizeof(SeqRecord));
    t.records[at] = record;
    ++t.count;
    t.used[record.code] = 1;
    return at;
}

void removeAt(int32_t at) {
    SequenceTable &t = sequences;
    t.used[t.records[at].code] = 0;
    std::memmove(t.records + at, t.records + at + 1,
                 static_cast<size_t>(t.count - at - 1) * sizeof(SeqRecord));
    --t.count;
}

/* The line appendTransCode writes: "0x%04x", then ", " and each code's two bytes. */
std::string transLine(const SeqRecord &r) {
    char head[8];
    std::snprintf(head, sizeof head, "0x%04x", r.code);
    std::string line = head;
    for (int32_t k = 0; k < r.length; ++k) {
        line += ", ";
        line += static_cast<char>(r.codes[k] >> 8);
        line += static_cast<char>(r.codes[k] & 0xFF);
    }
    line += '\n';
    return line;
}

const SeqRecord *searchTable(const SeqRecord *table, int32_t count, uint16_t code) {
    SeqRecord key{};
    key.code = code;
    int32_t index = -1;
    bsearchRecordTable(table, count, sizeof(SeqRecord), &key, &index, compareCode16);
    return index >= 0 ? table + index : nullptr;
}

}  // namespace

int parseTransText(const char *text, size_t size) {
    if (!startTable()) return ENG_ERR_MEMORY;
    const auto *p = reinterpret_cast<const uint8_t *>(text);
    std::vector<uint16_t> values;
    size_t i = 0;
    while (i < size) {
        /* One piece: up to a line feed (kept with the piece) or 1023 bytes. */
        size_t n = 0;
        while (i + n < size && n < kPieceBytes) {
            if (p[i + n++] == '\n') break;
        }
        piecesTokens(p + i, n, values);
        i += n;
        if (values.empty()) continue;
        if (!storeLine(values)) return ENG_ERR_MEMORY;
    }
    sortRecords(sequences.records, sequences.count, sizeof(SeqRecord), compareSeqRecordCode);
    return ENG_OK;
}

/*
 * readTransTable
 *   in:  path, the sequence file (kept for appendTransCode)
 *   Return: 1; -121 not opened (an empty table is left); -111 no memory
 */
int readTransTable(const char *path) {
    sequences.path = path != nullptr ? path : "";
    if (!startTable()) return ENG_ERR_MEMORY;
    FILE *file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) return ENG_ERR_OPEN;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return parseTransText(text.data(), text.size());
}

int startEmptySequenceTable(const char *path) {
    sequences.path = path != nullptr ? path : "";
    if (sequences.capacity != kGrowBy) {
        /* A grown table of an earlier reading starts again at one step. */
        FREE(sequences.records, 0);
        sequences.records = nullptr;
        sequences.capacity = 0;
    }
    if (!startTable()) return ENG_ERR_MEMORY;
    std::memset(sequences.records, 0, static_cast<size_t>(sequences.capacity) * sizeof(SeqRecord));
    return ENG_OK;
}

void freeSequenceTable() {
    FREE(sequences.records, 0);
    FREE(sequences.used, 0);
    sequences.records = nullptr;
    sequences.used = nullptr;
    sequences.count = 0;
    sequences.capacity = 0;
}

void keepSequenceHead(RECG *recg, uint16_t code) {
    recg->code[0] = code;
    recg->candCount = 1;
    recg->candFlag[0] = 2;
    for (int32_t k = 1; k < CAND_MAX; ++k) {
        recg->code[k] = 0;
        recg->dist[k] = 0;
        recg->candFlag[k] = 0;
    }
}

void linkRecgAfter(RECG *previous, RECG *piece) {
    piece->Bp = previous;
    piece->Np = previous->Np;
    if (previous->Np != nullptr) previous->Np->Bp = piece;
    previous->Np = piece;
}

const SeqRecord *findSequence(uint16_t code) {
    return searchTable(sequences.records, sequences.count, code);
}

}  // namespace eng

using eng::SeqRecord;
using eng::sequences;

/*
 * appendTransCode
 * Notes:
 *   1. The new record goes to its sorted place, so lookups find it at once.
 *   2. When the file cannot be appended to, the record is withdrawn again: a code kept only
 *      in memory would be lost at the next start while templates learned with it remain.
 */
int32_t appendTransCode(const uint16_t *codes, int16_t type) {
    int32_t first, last;
    switch (type) {
        case SEQ_TYPE_GENERAL:
            first = 0x0001, last = 0x3FFF;
            break;
        case SEQ_TYPE_4:
            first = 0x4000, last = 0x4FFF;
            break;
        case SEQ_TYPE_5:
            first = 0x5000, last = 0x5FFF;
            break;
        case SEQ_TYPE_6:
            first = 0x6000, last = 0x7FFF;
            break;
        default:
            return -1;
    }
    SeqRecord record{};
    while (codes != nullptr && record.length < eng::kSeqMaxCodes && codes[record.length] != 0) {
        record.codes[record.length] = codes[record.length];
        ++record.length;
    }
    for (int32_t i = 0; i < sequences.count; ++i) {
        const SeqRecord &r = sequences.records[i];
        if (r.length == record.length &&
            std::memcmp(r.codes, record.codes, sizeof(uint16_t) * record.length) == 0) {
            return r.code;
        }
    }
    if (sequences.used == nullptr) {
        sequences.used = static_cast<uint8_t *>(CALLOC(eng::kCodeCount, 1));
        if (sequences.used == nullptr) return ENG_ERR_MEMORY;
    }
    const int32_t code = eng::lowestFreeCode(first, last);
    if (code < 0) return -1;
    if (!eng::reserveOne()) return ENG_ERR_MEMORY;
    record.code = static_cast<uint16_t>(code);
    const int32_t at = eng::insertSorted(record);

    const std::string line = eng::transLine(record);
    FILE *file = sequences.path.empty() ? nullptr : std::fopen(sequences.path.c_str(), "ab");
    bool written = file != nullptr && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) {
        eng::removeAt(at);
        return ENG_ERR_OPEN;
    }
    return code;
}

int lookupTransCode(uint16_t code, uint16_t *out, const void *table, int32_t count) {
    const auto *records = static_cast<const SeqRecord *>(table);
    if (records == nullptr) {
        records = sequences.records;
        count = sequences.count;
    }
    const SeqRecord *r = eng::searchTable(records, count, code);
    if (r == nullptr || out == nullptr) return 0;
    for (int32_t k = 0; k < r->length; ++k) out[k] = r->codes[k];
    out[r->length] = 0;
    return 1;
}

int sizeSequenceCode(uint16_t code, uint8_t *buffer) {
    const SeqRecord *r = eng::findSequence(code);
    if (r == nullptr) return 0;
    if (buffer != nullptr) buffer[2 * r->length] = 0;
    return 1;
}

/*
 * splitRecgBySequence
 * Notes:
 *   1. Piece i spans from the previous piece's far edge + 1 to near + (i + 1) x step - 1,
 *      step = extent / length; the last piece keeps the old far edge.
 *   2. The pieces do not share the record's chain of alternatives (Dp): only the first piece
 *      keeps it.
 *   3. An alternative sequence's code added to a piece carries the distance that sequence had
 *      as a candidate of the record.
 */
int splitRecgBySequence(RECG *recg, uint8_t direction) {
    if (recg == nullptr) return ENG_OK;
    uint16_t savedCodes[CAND_MAX];
    int16_t savedDists[CAND_MAX];
    std::memcpy(savedCodes, recg->code, sizeof savedCodes);
    std::memcpy(savedDists, recg->dist, sizeof savedDists);
    const int16_t savedCount = recg->candCount;
    const SeqRecord *seq = eng::findSequence(recg->code[0]);
    if (seq == nullptr) return ENG_OK;

    const int32_t m = seq->length;
    const int nearSide = direction == 0 ? 0 : 1;
    const int farSide = nearSide + 2;
    const int32_t nearEdge = recg->box[nearSide];
    const int32_t farEdge = recg->box[farSide];
    if (m <= 0) return ENG_OK;
    const auto extent = static_cast<int16_t>(farEdge - nearEdge + 1);
    const float step = static_cast<float>(extent) / static_cast<float>(m);

    recg->box[farSide] = static_cast<int32_t>(static_cast<float>(nearEdge) + step - 1.0f);
    eng::keepSequenceHead(recg, seq->codes[0]);
    std::vector<RECG *> pieces{recg};
    for (int32_t i = 1; i < m; ++i) {
        RECG *prev = pieces.back();
        RECG *piece = allocRecg();
        if (piece == nullptr) {
            prev->box[farSide] = farEdge;
            return ENG_ERR_MEMORY;
        }
        *piece = *recg;
        piece->Dp = nullptr;
        piece->box[nearSide] = prev->box[farSide] + 1;
        piece->box[farSide] = static_cast<int32_t>(static_cast<float>(nearEdge) +
                                                   static_cast<float>(i + 1) * step - 1.0f);
        piece->code[0] = seq->codes[i];
        eng::linkRecgAfter(prev, piece);
        pieces.push_back(piece);
    }
    pieces.back()->box[farSide] = farEdge;

    if (savedCount > 1 && japaneseAddressFlag == 1) {
        for (int32_t j = 1; j < savedCount && j < CAND_MAX; ++j) {
            const SeqRecord *alt = eng::findSequence(savedCodes[j]);
            if (alt == nullptr || alt->length != m) continue;
            for (int32_t k = 0; k < m; ++k) {
                RECG *piece = pieces[static_cast<size_t>(k)];
                const int32_t n = piece->candCount;
                if (n >= CAND_MAX || findCodeInList(piece->code, n, alt->codes[k]) != nullptr) {
                    continue;
                }
                piece->code[n] = alt->codes[k];
                piece->dist[n] = savedDists[j];
                piece->candCount = static_cast<int16_t>(n + 1);
            }
        }
    }
    return ENG_OK;
}

int expandSequenceRecgs(const FLD *fld, const RECG *end, RECG *first) {
    const uint8_t direction = fld != nullptr ? fld->mode.letterDir : 0;
    for (RECG *r = first; r != nullptr && r != end; r = r->Np) {
        if ((r->candFlag[0] & 1) == 0) continue;
        const int status = splitRecgBySequence(r, direction);
        if (status <= 0) return status;
    }
    return ENG_OK;
}

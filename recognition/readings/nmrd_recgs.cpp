/*
 * nmrd_recgs.cpp: the name-reading library's analyses on the engine's recognition results:
 * addresses, names, word runs and postcodes read from an FLD list, replacement codes
 * committed and keyword runs tagged.
 *
 *   nmrd::collectRecgPositions, nmrd::analyseAddressOfFlds, nmrd::analyseNameOfFlds,
 *   nmrd::collectWordRunsOnRecgs, nmrd::freeWordRunList, nmrd::readPostcodeCodesOnRecgs,
 *   nmrd::readPostcodeOnRecgs, nmrd::readPostcodeOnRecgsChecked, nmrd::commitReplacementCodes,
 *   nmrd::tagKeywordRuns, nmrd::mergeKeywordRun, nmrd::findCodeInTable, nmrd::findExactWord
 *   Private: readPostcode, kindOf, unlinkAndFree
 */
#include "nmrd_recgs.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "postal_dic_reader.h"
#include "enomen_correct.h"
#include "engine_walkers.h"
#include "enomen_lists.h"
#include "enomen_pools.h"

namespace nmrd {

namespace {

// Must equal the step of 10 that RecgPositions::view() hands to the matchers: collectRecgPositions
// pushes this many code pairs and scores per position, so position p starts at byte 20 * p and at
// score 10 * p.
constexpr int kCands = 10;
// The largest int16_t. It fills the score of an empty candidate place, caps the score stored by
// mergeKeywordRun, and is the starting bound in findCodeInTable.
constexpr int kNoScore = 0x7FFF;
constexpr int kErrEmptyList = -132;

// The kind is the low byte of attr and setKind keeps the high byte, so an attr of 0x1237 has kind
// 0x37, the character '7'.
uint8_t kindOf(const RECG *r) {
    return static_cast<uint8_t>(r->attr & 0xFF);
}

void setKind(RECG *r, uint8_t kind) {
    r->attr = static_cast<int16_t>((r->attr & 0xFF00) | kind);
}

// Takes r out of its circular list and releases it with its alternatives.
void unlinkAndFree(RECG *r) {
    // The neighbours are joined before r's own links are cleared, since both joins read them. r
    // must be linked on both sides.
    r->Bp->Np = r->Np;
    r->Np->Bp = r->Bp;
    r->Np = r->Bp = nullptr;
    if (r->Dp != nullptr) {
        // PASS tells how the alternatives are linked, a ring at 60 and a chain otherwise, and each
        // form has its own release call with the arguments in a different order.
        if (r->PASS == 60) {
            freeRecgAltRing(r->Dp, r);
        } else {
            freeRecgAltChain(r, r->Dp);
        }
    }
    freeRecg(r);
}

bool isNumeral(int value) {
    return value >= 0 && value <= 9;
}

// The first postcode along the characters; with checked, only one whose last four digits
// have records of their own.
int readPostcode(FLD *list, PostcodeAddress *records, int capacity, bool checked) {
    // Tries each position as the start of a postcode and stops at the first one that yields
    // records. The buffers are local, so records is written just once a postcode has been
    // accepted.
    const NmrdState &s = state();
    if (s.open != 1 || s.postal == nullptr) return NMRD_ERR_NOT_OPEN;
    if (records == nullptr || capacity < 1) return 0;
    try {
        RecgPositions positions;
        const int status = collectRecgPositions(list, &positions);
        if (status <= 0) return status == 0 ? 0 : status;
        std::vector<PostcodeRecord> found;
        for (int p = 0; p < static_cast<int>(positions.recgs.size()); ++p) {
            char digits[8];
            if (readPostcodeCodesOnRecgs(list, positions, p, digits) == 0) continue;
            const int read = readPostcodeRecords(s.postal, digits, &found);
            // A negative status ends the search. Other failures leave found empty, because
            // readPostcodeRecords clears it first and fills it last, and the search moves on to
            // the next position.
            if (read < 0) return read;
            if (found.empty()) continue;
            // Looking at the first record is enough: readPostcodeRecords returns the exact matches
            // alone, or else a fallback in which no record has these last four digits. For 1234567
            // the comparison is with "4567".
            if (checked && std::memcmp(found.front().last4, digits + 3, 4) != 0) continue;
            const int n = std::min(capacity, static_cast<int>(found.size()));
            for (int i = 0; i < n; ++i) {
                buildAddressRecord(digits, found[i], s.cityNames, &records[i]);
            }
            return n;
        }
        return 0;
    } catch (const std::bad_alloc &) {
        return NMRD_ERR_MEMORY;
    }
}

}  // namespace

// Flattens the list into parallel arrays, one entry per character in recgs and heads and ten in
// scores, with two bytes per code. The RECG pointers are borrowed, so they hold only while the
// list is left unedited.
int collectRecgPositions(FLD *list, RecgPositions *out) {
    out->recgs.clear();
    out->heads.clear();
    out->bytes.clear();
    out->scores.clear();
    if (list == nullptr) return 0;
    FLD *fld = list;
    // fld, lineHead and line form one cursor that the walkers move together; lineHead and line
    // must come from the field found here.
    if (stepToNextFldWithLines(list, &fld) == 0) return 0;
    LINE_FLD *lineHead = fld->Lp;
    LINE_FLD *line = lineHead->Np;
    // A line without a character list holds nothing to read: the walk starts at the next one.
    while (line->Rrp == nullptr) {
        if (stepToNextTextLine(list, &fld, &lineHead, &line) == 0) return 0;
    }
    RECG *recgHead = line->Rrp;
    RECG *recg = recgHead->Np;
    try {
        int step = 1;
        while (step != 0) {
            // An empty character ring makes recg equal to its head, which holds no character.
            // Characters without candidates are left out too, so position numbers count readable
            // characters only.
            if (recg != recgHead && recg->candCount > 0) {
                out->recgs.push_back(recg);
                out->heads.push_back(recgHead);
                for (int k = 0; k < kCands; ++k) {
                    // A place past candCount, or a code below the space code, becomes the filler
                    // with score 0x7FFF. Keeping such places is what holds every position at ten
                    // entries.
                    const bool held = k < recg->candCount && recg->code[k] >= kSpace;
                    const uint16_t c = held ? recg->code[k] : kFiller;
                    out->bytes.push_back(static_cast<uint8_t>(c >> 8));
                    out->bytes.push_back(static_cast<uint8_t>(c & 0xFF));
                    // A distance of 0 is raised to 1, so a held candidate has a score of at least
                    // 1.
                    out->scores.push_back(
                        held ? static_cast<int16_t>(std::max<int>(recg->dist[k], 1))
                             : static_cast<int16_t>(kNoScore));
                }
            }
            step = stepToNextChar(list, &fld, &lineHead, &line, &recgHead, &recg);
        }
    } catch (const std::bad_alloc &) {
        return NMRD_ERR_MEMORY;
    }
    return out->recgs.empty() ? 0 : 1;
}

int analyseAddressOfFlds(FLD *list, int mode, AddressResult *result, int blockMode) {
    try {
        RecgPositions positions;
        const int status = collectRecgPositions(list, &positions);
        if (status < 0) return status;
        // The list is examined before the library state, so an empty list gives -132 even when the
        // library is not open.
        if (status == 0) return kErrEmptyList;
        const NmrdState &s = state();
        if (s.open != 1 || s.cityTree == nullptr) return NMRD_ERR_NOT_OPEN;
        if (result == nullptr) return NMRD_ERR_NO_CITY;
        return processAddress(positions.view(), mode, blockMode, result);
    } catch (const std::bad_alloc &) {
        return NMRD_ERR_MEMORY;
    }
}

int analyseNameOfFlds(FLD *list, NameRubyResult *result) {
    const NmrdState &s = state();
    if (s.open != 1 || s.rubyDic == nullptr) return NMRD_ERR_NOT_OPEN;
    if (result == nullptr) return 0;
    try {
        RecgPositions positions;
        const int status = collectRecgPositions(list, &positions);
        if (status <= 0) return status;
        // The view points into the vectors of positions, which must therefore outlive this call.
        return processName(positions.view(), result);
    } catch (const std::bad_alloc &) {
        return NMRD_ERR_MEMORY;
    }
}

void freeWordRunList(WordRun **runs) {
    if (runs == nullptr) return;
    for (WordRun *at = *runs; at != nullptr;) {
        // The link is read before the node is released. The caller's pointer is cleared at the
        // end, so a second call on it does nothing.
        WordRun *next = at->next;
        nmrdFree(at->reading);
        nmrdFree(at);
        at = next;
    }
    *runs = nullptr;
}

int collectWordRunsOnRecgs(FLD *list, WordRun **runs) {
    const NmrdState &s = state();
    if (s.open != 1 || s.rubyDic == nullptr) return NMRD_ERR_NOT_OPEN;
    *runs = nullptr;
    try {
        RecgPositions positions;
        const int status = collectRecgPositions(list, &positions);
        if (status <= 0) return status;
        const Positions in = positions.view();
        // tail addresses the link to fill next, first the caller's pointer and then the last run's
        // next, so runs are appended in order without a search.
        WordRun **tail = runs;
        int count = 0;
        for (int p = 0; p < in.count; ++p) {
            RubyCand *cands = nullptr;
            const int walked = walkRubyTrie(in, p, s.rubyDic, &cands);
            // The walk pushes its deepest match first: reverse into position order.
            RubyCand *ordered = nullptr;
            while (cands != nullptr) {
                RubyCand *next = cands->next;
                cands->next = ordered;
                ordered = cands;
                cands = next;
            }
            // After a failed walk no runs are made from its partial candidates; they are still
            // released below, before the error is returned.
            for (RubyCand *c = ordered; c != nullptr && walked == NMRD_OK; c = c->next) {
                // next is not set when a run is appended, so the end of the list relies on the
                // block being zeroed.
                auto *run = static_cast<WordRun *>(nmrdCalloc(1, sizeof(WordRun)));
                if (run == nullptr) {
                    freeRubyCands(&ordered);
                    freeWordRunList(runs);
                    return NMRD_ERR_MEMORY;
                }
                run->first = positions.recgs[p];
                run->length = c->matched;
                run->meanScore = c->meanScore;
                // The reading is handed over, not copied. Clearing the candidate's pointer leaves
                // the run as sole owner, so that freeRubyCands cannot release the text that
                // freeWordRunList frees later.
                run->reading = c->reading;
                c->reading = nullptr;
                *tail = run;
                tail = &run->next;
                ++count;
            }
            freeRubyCands(&ordered);
            if (walked != NMRD_OK) {
                freeWordRunList(runs);
                return walked;
            }
        }
        return count;
    } catch (const std::bad_alloc &) {
        freeWordRunList(runs);
        return NMRD_ERR_MEMORY;
    }
}

int readPostcodeCodesOnRecgs(FLD *list, const RecgPositions &positions, int p, char digits[8]) {
    const NmrdState &s = state();
    const int count = static_cast<int>(positions.recgs.size());
    int q = p;
    int n = 0;
    // Gives -2 past the end or for a kind other than '7'; isNumeral rejects it like any other
    // value outside 0 to 9.
    auto numeralAt = [&](int at) -> int {
        if (at >= count || kindOf(positions.recgs[at]) != '7') return -2;
        return CheckNumericCodeAndConcertToNumericChar(positions.recgs[at]);
    };
    // Each digit is checked against the postal tree as soon as it is read, so for 123 the prefixes
    // 1, 12 and 123 must all exist. A start that leads nowhere is dropped early.
    for (; n < 3; ++n, ++q) {
        const int value = numeralAt(q);
        if (!isNumeral(value)) return 0;
        digits[n] = static_cast<char>('0' + value);
        uint32_t node = 0;
        if (seekPostalNode(s.postal, digits, n + 1, &node) != PDIC_OK) return 0;
    }
    // At most one position is passed over between the two digit groups: 123-4567 covers 8
    // positions and 1234567 covers 7.
    if (q >= count || kindOf(positions.recgs[q]) != '7') return 0;
    // A hyphen may also read as 一: the hyphen test comes first.
    if (CheckMiddleCode(list, positions.recgs[q]) == 1 || !isNumeral(numeralAt(q))) ++q;
    // The last four digits are not looked up here; readPostcode does that with the full code. On a
    // 0 return digits may be partly filled and has no terminator.
    for (; n < 7; ++n, ++q) {
        const int value = numeralAt(q);
        if (!isNumeral(value)) return 0;
        digits[n] = static_cast<char>('0' + value);
    }
    digits[7] = 0;
    return q - p;
}

int readPostcodeOnRecgs(FLD *list, PostcodeAddress *records, int capacity) {
    return readPostcode(list, records, capacity, false);
}

int readPostcodeOnRecgsChecked(FLD *list, PostcodeAddress *records, int capacity) {
    return readPostcode(list, records, capacity, true);
}

int commitReplacementCodes(FLD *list) {
    if (list == nullptr) return 0;
    int changed = 0;
    // list is the head of the field ring and is not visited itself. Lines and characters are rings
    // with heads as well, so each walk starts at Np and ends back at the head.
    for (FLD *f = list->Np; f != nullptr && f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                // A character whose first candidate already is the replacement code is skipped, so
                // the count covers real changes only.
                if (r->outCode > kSpace && (r->outCode >> 8) != 0 && r->candCount > 0 &&
                    r->code[0] != r->outCode) {
                    SetCand(r, r->outCode);
                    ++changed;
                }
            }
        }
    }
    return changed;
}

// Afterwards the entries p + 1 to p + n - 1 of positions.recgs point to released RECGs and must
// not be used. With n of 1 only the kind and score change.
void mergeKeywordRun(const RecgPositions &positions, int p, int n, uint8_t kind, int score) {
    RECG *first = positions.recgs[p];
    for (int i = 1; i < n; ++i) {
        RECG *r = positions.recgs[p + i];
        // Elements 0 and 1 take the minimum, 2 and 3 the maximum: {10, 5, 20, 30} and {22, 4, 35,
        // 28} give {10, 4, 35, 30}.
        first->box[0] = std::min(first->box[0], r->box[0]);
        first->box[1] = std::min(first->box[1], r->box[1]);
        first->box[2] = std::max(first->box[2], r->box[2]);
        first->box[3] = std::max(first->box[3], r->box[3]);
        unlinkAndFree(r);
    }
    setKind(first, kind);
    // The score is capped before narrowing, as a larger int would not fit the 16-bit field.
    first->score = static_cast<int16_t>(std::min(score, kNoScore));
}

int tagKeywordRuns(FLD *list, const WordTable &table, uint8_t kind, int mode) {
    try {
        RecgPositions positions;
        const int status = collectRecgPositions(list, &positions);
        if (status <= 0) return status;
        const Positions in = positions.view();
        int tagged = 0;
        for (int p = 0; p < in.count;) {
            const WordMatch m = fuzzyMatchBestWord(in, p, table, mode);
            if (m.consumed <= 0 || m.index < 0) {
                ++p;
                continue;
            }
            // Clamped so that the head comparison and the merge stay inside the position arrays.
            const int n = std::min(m.consumed, in.count - p);
            bool oneLine = true;
            for (int i = 1; i < n; ++i)
                oneLine = oneLine && positions.heads[p + i] == positions.heads[p];
            // Moving on by one position, not by the whole match, lets a word that starts later in
            // the run still be found.
            if (!oneLine) {
                ++p;
                continue;
            }
            mergeKeywordRun(positions, p, n, kind, m.score);
            ++tagged;
            // Skipping the whole run keeps the loop off the RECGs just released. Matching can go
            // on with the same view, since its codes and scores are copies that the merge does not
            // touch.
            p += n;
        }
        return tagged;
    } catch (const std::bad_alloc &) {
        return NMRD_ERR_MEMORY;
    }
}

int findCodeInTable(const Positions &in, int p, const uint16_t *table, int count, int16_t *score) {
    int best = -1;
    int16_t bestScore = kNoScore;
    for (int i = 0; i < count; ++i) {
        int16_t s = 0;
        // The strict comparison keeps the earliest index on a tie, and a match scoring 0x7FFF is
        // not taken.
        if (matchFirstCandidates(in, p, table[i], &s) != 0 && s < bestScore) {
            best = i;
            bestScore = s;
        }
    }
    *score = bestScore;
    return best;
}

WordMatch findExactWord(const Positions &in, int p, const WordTable &table, int mode) {
    for (int i = 0; i < table.rows; ++i) {
        WordMatch m = fuzzyMatchWord(in, p, table.row(i), table.length(i), mode);
        // The first row with a full ratio wins, even if a later row would match more positions, so
        // the order of the table matters.
        if (m.consumed > 0 && m.ratio >= 1.0) {
            m.index = i;
            return m;
        }
    }
    return WordMatch{};
}

}  // namespace nmrd

/*
 * address_chn.cpp: Chinese addresses among the unassigned characters of a card.
 *
 *   Addresses   correctPrefectureAddresses_CHN, correctCityAddresses_CHN, parseAddressAt_CHN,
 *               parseAddressLevels_CHN
 *   Lines       markBranchOfficeLine_CHN, markHeadOfficeLines_CHN,
 *               extendAddressWithBuildingWords_CHN
 *
 * An address is a province word (or a city name of the city tree) followed by at least two
 * level words (区, 路, 号 ...), each behind one to seven other characters. The province is
 * written 'Q', the city and district levels 'R', the street levels 'S', the building words
 * 'T', all with the address's item number in the step byte. No postal code is derived from an
 * address. The city tree is walked by matchRecgRunInWordTrie; an empty tree (no
 * "cityName_CHN.dic" at the start) matches nothing.
 */
#include <cstdlib>
#include <vector>

#include "chn_dictionary_steps.h"
#include "chn_stage.h"
#include "correction/correction.h"
#include "correction/line_steps.h"
#include "enomen_kinds.h"

namespace chnaddr {

using eng::Cursor;

constexpr int kLevelRows = 41;
constexpr int kLevelWidth = 3;
constexpr int kBuildingRows = 33;
constexpr int kBuildingWidth = 5;
constexpr int kOfficeRows = 15;
constexpr int kOfficeWidth = 5;
constexpr int kProvinceRows = 152;
constexpr int kProvinceWidth = 8;
constexpr int kLevelMaxBefore = 7;
constexpr int kBuildingMaxBefore = 11;

int8_t stepOf(int16_t number) {
    return static_cast<int8_t>(number);
}

/* A table word found at a character: its row, distance and the characters it covers. */
struct TableHit {
    int row = -1;
    int16_t dist = 0x7FFF;
    int covered = 0;
};

bool tableWordAt(FLD *list, RECG *r, const uint16_t *table, int count, int width, TableHit *hit) {
    TableHit h;
    if (findBestTableWord(list, r, table, count, width, &h.row, &h.dist, &h.covered, 0) <= 0 ||
        h.covered <= 0 || h.row < 0) {
        return false;
    }
    *hit = h;
    return true;
}

/* Writes a word over the characters from *c with kind, distance and number; *c moves behind
 * it. 1 on the same text; 0 when the text ended behind the word (written all the same) or the
 * write failed. */
int writeWordAt(FLD *list, Cursor *c, const uint16_t *word, int width, uint8_t kind,
                int16_t dist, int16_t number) {
    const int ok = applyWordAtPosition(list, &c->fld, &c->lineHead, &c->line, &c->recg, word,
                                            width, kind, dist, stepOf(number), 1);
    if (ok == 1 && c->line != nullptr) c->recgHead = c->line->Rrp;
    return ok;
}

/* Steps the cursor count characters on: false when the text ended first. */
bool advance(Cursor *c, int count) {
    for (int i = 0; i < count; ++i) {
        if (c->next() == 0) return false;
    }
    return true;
}

/* The character-list head of the line before the cursor's line (the last line with characters
 * of an earlier text field when it is its field's first line), null when none. */
RECG *lineAbove(const Cursor &at) {
    auto hasChars = [](const LINE_FLD *l) {
        return l->Rrp != nullptr && l->Rrp->Np != l->Rrp && l->Rrp->Np->candCount > 0;
    };
    if (at.line->Bp != nullptr && at.line->Bp != at.lineHead) {
        LINE_FLD *prev = at.line->Bp;
        return hasChars(prev) ? prev->Rrp : nullptr;
    }
    for (FLD *f = at.fld->Bp; f != nullptr && f != at.list; f = f->Bp) {
        if (f->mode.areaType == eng::kPictureArea || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Bp; l != nullptr && l != f->Lp; l = l->Bp) {
            if (hasChars(l)) return l->Rrp;
        }
    }
    return nullptr;
}

/* The unassigned characters of the cursor's line before its character. */
std::vector<RECG *> unassignedBefore(const Cursor &at) {
    std::vector<RECG *> out;
    for (RECG *t = at.recgHead->Np; t != nullptr && t != at.recg; t = eng::charAfter(t, at.recgHead)) {
        if (kindByte(t) == KIND_UNDETERMINED) out.push_back(t);
    }
    return out;
}

/* What follows an address: the office line above it and the captions before it on its line. */
void finishAddress(FLD *list, const Cursor &start, const std::vector<RECG *> &captions,
                   int16_t number) {
    if (RECG *above = lineAbove(start)) markBranchOfficeLine_CHN(list, above, number);
    for (RECG *t : captions) {
        if (kindByte(t) == KIND_UNDETERMINED) eng::markChar(t, KIND_DROP, stepOf(number));
    }
}

uint8_t levelKind(int row) {
    return row < eng::chnword::kLevelCityRows ? KIND_CITY : KIND_STREET;
}
uint8_t buildingKind(int) {
    return KIND_BUILDING;
}

/* One walk over unassigned characters for table words standing behind 1..maxBefore other
 * characters; a word with nothing before it, more characters than maxBefore, a second line
 * change between two words or a second 番 or 号 ends it. With write, the characters before a
 * word take its kind and the word is written. */
struct WordWalk {
    int words = 0;
    uint8_t lastKind = 0;
    Cursor end;
    bool textEnded = false;
};
WordWalk walkWords(FLD *list, const Cursor &start, const uint16_t *table, int count, int width,
                   int maxBefore, uint8_t (*kindOfRow)(int), bool onceRule, bool write,
                   int16_t number) {
    WordWalk out;
    out.end = start;
    Cursor c = start;
    std::vector<RECG *> before;
    int lineMoves = 0;
    bool onceSeen = false;
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED) break;
        TableHit hit;
        if (tableWordAt(list, c.recg, table, count, width, &hit)) {
            if (before.empty()) break;
            if (onceRule && (hit.row == eng::chnword::kLevelBanRow || hit.row == eng::chnword::kLevelHaoRow)) {
                if (onceSeen) break;
                onceSeen = true;
            }
            const uint8_t kind = kindOfRow(hit.row);
            ++out.words;
            out.lastKind = kind;
            lineMoves = 0;
            if (write) {
                for (RECG *b : before) eng::markChar(b, kind, stepOf(number));
            }
            before.clear();
            if (write) {
                if (writeWordAt(list, &c, table + hit.row * width, width, kind, hit.dist,
                                number) != 1) {
                    out.textEnded = true;
                    break;
                }
            } else if (!advance(&c, hit.covered)) {
                out.textEnded = true;
                break;
            }
            out.end = c;
            continue;
        }
        before.push_back(c.recg);
        if (static_cast<int>(before.size()) > maxBefore) break;
        const int s = c.next();
        if (s == 0) break;
        if (s >= 2 && ++lineMoves > 1) break;
    }
    return out;
}

}  // namespace chnaddr

using namespace chnaddr;

int parseAddressLevels_CHN(FLD *list, RECG **position, int16_t number, ImageInfo *) {
    Cursor start;
    if (position == nullptr || *position == nullptr || !eng::cursorAt(list, *position, &start)) {
        return 1;
    }
    const uint16_t *levels = &eng::chnword::kAddressLevelWords[0][0];
    const WordWalk counted = walkWords(list, start, levels, kLevelRows, kLevelWidth,
                                       kLevelMaxBefore, levelKind, true, false, number);
    if (counted.words < 2) return 1;

    WordWalk written = walkWords(list, start, levels, kLevelRows, kLevelWidth, kLevelMaxBefore,
                                 levelKind, true, true, number);
    int count = written.words;
    if (count > 0 && !written.textEnded) {
        const WordWalk building =
            walkWords(list, written.end, &eng::chnword::kBuildingWords[0][0], kBuildingRows,
                      kBuildingWidth, kBuildingMaxBefore, buildingKind, false, true, number);
        count += building.words;
        if (building.words > 0) written = building;
    }
    if (written.textEnded) {
        *position = nullptr;
        return count;
    }
    // The rest of the line takes the last kind written when the address ends on it.
    Cursor back = written.end;
    if (count > 0 && back.prev() == 1 && kindByte(back.recg) == written.lastKind) {
        for (RECG *t = written.end.recg; t != nullptr; t = eng::charAfter(t, written.end.recgHead)) {
            if (kindByte(t) == KIND_UNDETERMINED) eng::markChar(t, written.lastKind, stepOf(number));
        }
    }
    *position = written.end.recg;
    return count;
}

int parseAddressAt_CHN(FLD *list, RECG **recg, FILE *, FILE *, int province,
                       int16_t *addressNumber, char *, ImageInfo *image) {
    Cursor c;
    if (recg == nullptr || *recg == nullptr || addressNumber == nullptr ||
        !eng::cursorAt(list, *recg, &c) || kindByte(*recg) != KIND_UNDETERMINED) {
        return 0;
    }
    const int16_t number = *addressNumber;
    uint16_t *city = nullptr;
    int cityLength = 0;
    int16_t cityDist = 0;
    Cursor levels = c;
    if (province < 1 || province > eng::chnword::kDirectProvinceLast) {
        const int s = matchRecgRunInWordTrie(list, c.recg, eng::cityNameTree(), &city,
                                             &cityLength, &cityDist);
        if (s < 0 || city == nullptr || cityLength <= 0) {
            std::free(city);
            city = nullptr;
            cityLength = 0;
            // A province of the mainland needs its city; one of Taiwan may go without.
            if (province <= eng::chnword::kProvinceLast) return 0;
        } else if (!advance(&levels, cityLength)) {
            std::free(city);
            return 0;
        }
    }
    RECG *afterCity = levels.recg;
    RECG *end = afterCity;
    const int count = parseAddressLevels_CHN(list, &end, number, image);
    if (count <= 1) {
        std::free(city);
        return 0;
    }
    if (city != nullptr) {
        // A city name of one or two characters takes the kind of what follows it.
        const uint8_t kind = cityLength <= 2 ? kindByte(afterCity) : static_cast<uint8_t>(KIND_CITY);
        Cursor w = c;
        const int codes = eng::codeCount(city, cityLength);
        const int ok = writeWordAt(list, &w, city, codes, kind, cityDist, number);
        std::free(city);
        if (ok != 1) return 0;
    }
    *addressNumber = static_cast<int16_t>(number + 1);
    *recg = end;
    return count;
}

int correctPrefectureAddresses_CHN(FLD *list, FILE *, FILE *, ImageInfo *image) {
    Cursor c;
    if (!eng::firstTextChar(list, &c)) return 0;
    int16_t number = 1;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED) {
            TableHit hit;
            Cursor behind = c;
            if (tableWordAt(list, c.recg, &eng::chnword::kProvinceWords[0][0], kProvinceRows,
                            kProvinceWidth, &hit) &&
                advance(&behind, hit.covered)) {
                const int16_t got = number;
                const std::vector<RECG *> captions = unassignedBefore(c);
                RECG *at = behind.recg;
                if (parseAddressAt_CHN(list, &at, nullptr, nullptr, hit.row + 1, &number, nullptr,
                                       image) > 0) {
                    Cursor q = c;
                    const int ok = writeWordAt(list, &q, eng::chnword::kProvinceWords[hit.row],
                                               kProvinceWidth, KIND_PREFECTURE, hit.dist, got);
                    if (ok != 1) break;
                    finishAddress(list, c, captions, got);
                    if (at == nullptr || !eng::cursorAt(list, at, &c)) break;
                    continue;
                }
            }
        }
        if (c.next() == 0) break;
    }
    return number;
}

int correctCityAddresses_CHN(FLD *list, FILE *, FILE *, int16_t *addressNumber, ImageInfo *image) {
    Cursor c;
    if (addressNumber == nullptr || !eng::firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED) {
            const int16_t got = *addressNumber;
            const std::vector<RECG *> captions = unassignedBefore(c);
            const Cursor start = c;
            RECG *at = c.recg;
            if (parseAddressAt_CHN(list, &at, nullptr, nullptr, 0, addressNumber, nullptr, image) >
                0) {
                finishAddress(list, start, captions, got);
                if (at == nullptr || !eng::cursorAt(list, at, &c)) break;
                continue;
            }
        }
        if (c.next() == 0) break;
    }
    return 1;
}

int markBranchOfficeLine_CHN(FLD *list, RECG *lineHead, int16_t number) {
    if (list == nullptr || lineHead == nullptr || lineHead->Np == lineHead) return 0;
    int unassigned = 0;
    for (RECG *r = lineHead->Np; r != nullptr && unassigned < 6; r = eng::charAfter(r, lineHead)) {
        if (kindByte(r) != KIND_UNDETERMINED) continue;
        ++unassigned;
        TableHit hit;
        Cursor c;
        if (!eng::cursorAt(list, r, &c)) return 1;
        if (!tableWordAt(list, r, &eng::chnword::kOfficeWords[0][0], kOfficeRows, kOfficeWidth, &hit)) {
            continue;
        }
        writeWordAt(list, &c, eng::chnword::kOfficeWords[hit.row], kOfficeWidth, KIND_PLACE, hit.dist,
                    number);
        for (RECG *t = lineHead->Np; t != nullptr; t = eng::charAfter(t, lineHead)) {
            if (kindByte(t) == KIND_UNDETERMINED) eng::markChar(t, KIND_PLACE, stepOf(number));
        }
        return 1;
    }
    return 1;
}

int markHeadOfficeLines_CHN(FLD *list) {
    Cursor c;
    if (!eng::firstTextChar(list, &c)) return 0;
    do {
        RECG *first = c.recg;
        if (!eng::startsLine(first, c.recgHead) || kindByte(first) != KIND_UNDETERMINED) continue;
        TableHit hit;
        if (!tableWordAt(list, first, &eng::chnword::kOfficeWords[0][0], eng::chnword::kHeadOfficeWords,
                         kOfficeWidth, &hit)) {
            continue;
        }
        int onLine = 0;
        for (RECG *t = first; t != nullptr; t = eng::charAfter(t, c.recgHead)) ++onLine;
        if (hit.covered != onLine) continue;
        // The number of the address that follows, across lines.
        Cursor f = c;
        eng::cursorToLineEnd(&f, c.fld, c.line);
        int8_t step = 0;
        while (f.next() != 0) {
            const uint8_t k = kindByte(f.recg);
            if (k == KIND_PLACE) break;
            if (k == KIND_PREFECTURE || k == KIND_CITY) {
                step = stepByte(f.recg);
                break;
            }
        }
        if (step == 0) continue;
        Cursor w = c;
        writeWordAt(list, &w, eng::chnword::kOfficeWords[hit.row], kOfficeWidth, KIND_PLACE, hit.dist,
                    step);
        eng::cursorToLineEnd(&c, c.fld, c.line);
    } while (c.next() != 0);
    return 1;
}

int extendAddressWithBuildingWords_CHN(FLD *list) {
    Cursor c;
    if (!eng::firstTextChar(list, &c)) return 0;
    auto isOpen = [](const RECG *r) {
        for (uint16_t m : eng::chnword::kOpenMarks) {
            if (eng::firstCode(r) == m) return true;
        }
        return false;
    };
    auto isClose = [](const RECG *r) {
        for (uint16_t m : eng::chnword::kCloseMarks) {
            if (eng::firstCode(r) == m) return true;
        }
        return false;
    };
    int16_t current = 0;
    for (;;) {
        RECG *r = c.recg;
        const uint8_t k = kindByte(r);
        if (k == KIND_CITY) current = stepByte(r);
        if (k == KIND_BUILDING) current = static_cast<int16_t>(stepByte(r) + 1);
        if (k == KIND_UNDETERMINED && current != 0) {
            const Cursor at = c;
            TableHit hit;
            if (tableWordAt(list, r, &eng::chnword::kBuildingWords[0][0], eng::chnword::kBuildingLineWords,
                            kBuildingWidth, &hit)) {
                Cursor w = c;
                writeWordAt(list, &w, eng::chnword::kBuildingWords[hit.row], kBuildingWidth,
                            KIND_BUILDING, hit.dist, current);
                RECG *head = at.recgHead;
                RECG *from = eng::charAfter(head->Np, head);
                while (from != nullptr && kindByte(from) != KIND_UNDETERMINED) {
                    from = eng::charAfter(from, head);
                }
                const bool bracket = from != nullptr && isOpen(from);
                if (bracket) eng::markChar(from, KIND_DROP, stepOf(current));
                // The whole line is the building, the brackets around it aside.
                for (RECG *t = head->Np; t != nullptr; t = eng::charAfter(t, head)) {
                    const uint8_t kt = kindByte(t);
                    if (kt != KIND_UNDETERMINED && kt != KIND_BUILDING) continue;
                    const RECG *before = eng::charBefore(t, head);
                    if (bracket && isClose(t) && before != nullptr &&
                        kindByte(before) == KIND_BUILDING) {
                        eng::markChar(t, KIND_DROP, stepOf(current));
                    } else if (kt == KIND_UNDETERMINED) {
                        eng::markChar(t, KIND_BUILDING, stepOf(current));
                    }
                }
                c = at;
                eng::cursorToLineEnd(&c, at.fld, at.line);
            }
        }
        if (c.next() == 0) break;
    }
    return 1;
}

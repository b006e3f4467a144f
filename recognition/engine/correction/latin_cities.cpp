/*
 * latin_cities.cpp: Western addresses found by their city, state or province and postal
 * code.
 *
 *   correctLatinCityFields, matchLatinCityAt, findLatinCityEnd, markSmallLowMarkAsComma
 *
 * A city of "tesq_cities.dic" is followed by the name or key of a US state or Canadian
 * province that has a city of that name (the word's region set) and a ZIP or postal code.
 * The address is written with the kinds 'R' (city), 'Q' (region, country), 'O' (postal code)
 * and 'S' (the street line before), numbered in the step bytes, its codes made single-byte.
 */
#include <stdlib.h>

#include <memory>

#include "correction.h"
#include "correction_services.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "enomen_kinds.h"
#include "enomen_layout.h"
#include "correction/line_correction_stage.h"
#include "enomen_lists.h"
#include "correction/postal_stage.h"
#include "line_steps.h"
#include "region_tables.h"
#include "layout/layout_stage.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

const uint16_t countryWordTable[3][6] = {
    {0x8274, 0x8272, 0x8260},                          // ＵＳＡ
    {0x8262, 0x8281, 0x828E, 0x8281, 0x8284, 0x8281},  // Ｃａｎａｄａ
    {0x8269, 0x8281, 0x8290, 0x8281, 0x828E},          // Ｊａｐａｎ
};

const uint16_t kAddressLabelWord[1][7] = {
    {0x8260, 0x8284, 0x8284, 0x8292, 0x8285, 0x8293, 0x8293},  // Ａｄｄｒｅｓｓ
};

// Codes handed out by the dictionary matcher (free) and by the region tables (engineFree).
struct FreeCodes {
    void operator()(uint16_t *p) const { free(p); }
};
using Codes = std::unique_ptr<uint16_t, FreeCodes>;
struct EngineFreeCodes {
    void operator()(uint16_t *p) const { engineFree(p); }
};
using EngineCodes = std::unique_ptr<uint16_t, EngineFreeCodes>;

// The number of codes of a word that stand for characters (full-width spaces do not).
int charCodes(const uint16_t *word) {
    int n = 0;
    for (int i = 0; word != nullptr && word[i] != 0; ++i) {
        if (word[i] != sj::kSpace) ++n;
    }
    return n;
}

int wordLength(const uint16_t *word) {
    int n = 0;
    while (word != nullptr && word[n] != 0) ++n;
    return n;
}

// A city word of the file at recg on recg's line: its codes and average distance, or a
// status (0 none, negative a failure).
struct CityWord {
    Codes codes;
    uint8_t payload[8] = {};
    int16_t avgDist = 0;
    int length = 0;
};

int matchCity(FLD *list, RECG *recg, FILE *file, CityWord *city) {
    uint16_t *codes = nullptr;
    const int status =
        matchWordInDicFile(list, recg, file, &codes, city->payload, &city->avgDist, &city->length);
    city->codes.reset(codes);
    if (status < 0) return status;
    if (status != 1 || city->length == 0 || codes == nullptr) return 0;
    return 1;
}

// Passes over separators and small low marks (made commas) on the line: the first other
// character, or null at the line's end.
RECG *skipSeparators(LINE_FLD *line, RECG *r) {
    while (r != nullptr &&
           (indexOfSeparatorCode(firstCode(r)) != 0 || markSmallLowMarkAsComma(line, r) == 1)) {
        r = charAfter(r, line->Rrp);
    }
    return r;
}

struct Region {
    RECG *start = nullptr;
    const uint16_t *word = nullptr;
    int wordLength = 0;
    int16_t dist = 0;
    int covered = 0;
    int keyIndex = -1;
};

// The region's name or key at r on the line.
bool matchRegion(FLD *list, LINE_FLD *line, RECG *r, const uint16_t *names, const uint16_t *keys,
                 int count, bool byName, Region *region) {
    int index = 0, covered = 0;
    int16_t dist = 0x7FFF;
    if (byName) {
        if (findBestTableWord(list, r, names, count, kRegionNameWidth, &index, &dist, &covered,
                              0) != 1 ||
            covered <= 0 || charOnLine(r, line->Rrp, covered - 1) == nullptr) {
            return false;
        }
        *region = {r, names + index * kRegionNameWidth, kRegionNameWidth, dist, covered, index};
        return true;
    }
    if (findBestTableWord(list, r, keys, count, 2, &index, &dist, &covered, 0) != 1 ||
        covered != 2) {
        return false;
    }
    RECG *second = charAfter(r, line->Rrp);
    if (second == nullptr) return false;
    // A key in small letters is a word, not a region.
    const uint16_t *key = keys + index * 2;
    if (firstCode(r) == key[0] + 0x21 || firstCode(second) == key[1] + 0x21) return false;
    *region = {r, key, 2, dist, 2, index};
    return true;
}

void resetChar(RECG *r) {
    setKindByte(r, KIND_UNDETERMINED);
    setStepByte(r, 0);
    r->outCode = 0;
    r->score = 0;
}

// The single-byte form of a full-width code, the code itself when it has none.
uint16_t singleByte(uint16_t code) {
    const uint16_t ascii = zenkakuToHankakuCode(code) & 0xFF;
    return ascii != 0 ? static_cast<uint16_t>(ascii << 8) : code;
}

// Writes a word from at: 1 when its first character took the kind. A word that ends the text
// is written although the writer reports that its walk ran out.
int writeAt(FLD *list, RECG *at, const uint16_t *word, int length, uint8_t kind, int16_t dist,
            int8_t step) {
    Cursor w;
    if (!cursorAt(list, at, &w)) return 0;
    applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg, word, length, kind, dist, step,
                        1);
    return kindByte(at) == kind && stepByte(at) == step ? 1 : 0;
}

// The first character of a postal code behind the region: full-width spaces passed over.
RECG *codeStart(LINE_FLD *line, RECG *r) {
    while (r != nullptr && firstCode(r) == sj::kSpace) r = charAfter(r, line->Rrp);
    return r;
}

double patternScore(RECG *r, int p) {
    const bool letter = p % 2 == 0;
    for (int i = 0; i < r->candCount && i < 10; ++i) {
        const uint16_t code = r->code[i];
        if (letter ? isFullLatin(code) : isFullDigit(code)) {
            const double score = 1.0 - 0.1 * i;
            return score < 0.5 ? 0.0 : score;
        }
        if (r->dist[i] > 1800) return 0.0;
    }
    return 0.0;
}

}  // namespace

int markSmallLowMarkAsComma(LINE_FLD *line, RECG *recg) {
    if (line == nullptr || recg == nullptr || recg->candCount <= 0) return 0;
    const int32_t lineH = line->box[3] - line->box[1] + 1;
    if (recgWidth(recg) < lineH / 10 && recgHeight(recg) < lineH / 5 &&
        recg->box[1] > (line->box[1] + line->box[3]) / 2) {
        recg->PASS = 5;
        SetCand(recg, sj::kFwComma);
        return 1;
    }
    return 0;
}

int findLatinCityEnd(FLD *list, RECG *end, RECG *start) {
    (void)list;
    for (RECG *s = start; s != nullptr && s != end && s->candCount > 0; s = s->Np) {
        double total = 0.0;
        int p = 0;
        RECG *r = s;
        double score = patternScore(r, 0);
        if (score <= 0.0) continue;
        total = score;
        while (p < 5) {
            RECG *next = r->Np;
            while (next != nullptr && next != end && next->candCount > 0 &&
                   firstCode(next) == sj::kSpace) {
                next = next->Np;
            }
            if (next == nullptr || next == end || next->candCount <= 0) break;
            score = patternScore(next, p + 1);
            if (score < 0.1) break;
            total += score;
            r = next;
            ++p;
        }
        if (p == 5 && total > 5.2) return 6;
    }
    return 0;
}

int matchLatinCityAt(FLD *list, RECG **position, FILE *cityFile, int16_t *addressNumber,
                     ImageInfo *image) {
    RECG *c = *position;
    if (c == nullptr || kindByte(c) != KIND_UNDETERMINED) return 0;
    Cursor at;
    if (!cursorAt(list, c, &at)) return 0;
    LINE_FLD *line = at.line;

    CityWord city;
    int status = matchCity(list, c, cityFile, &city);
    if (status <= 0) return status;
    uint16_t *nameArray = nullptr, *keyArray = nullptr;
    int width = 0, count = 0;
    status = expandStateBitSet(city.payload, &nameArray, &width, &keyArray, &count);
    EngineCodes names(nameArray), keys(keyArray);
    if (status != 1) return status;
    if (count == 0) return 0;

    // Behind the city: the region by name, a second city word and the region, or its key.
    RECG *behind = charOnLine(c, line->Rrp, charCodes(city.codes.get()));
    if (behind == nullptr) return 0;
    RECG *r = skipSeparators(line, behind);
    if (r == nullptr) return 0;
    Region region;
    CityWord second;
    RECG *secondStart = nullptr;
    bool found = matchRegion(list, line, r, names.get(), keys.get(), count, true, &region);
    if (!found) {
        status = matchCity(list, r, cityFile, &second);
        if (status < 0) return status;
        if (status == 1) {
            secondStart = r;
            RECG *after = charOnLine(r, line->Rrp, charCodes(second.codes.get()));
            RECG *r2 = after != nullptr ? skipSeparators(line, after) : nullptr;
            found = r2 != nullptr &&
                    (matchRegion(list, line, r2, names.get(), keys.get(), count, true, &region) ||
                     matchRegion(list, line, r2, names.get(), keys.get(), count, false, &region));
        } else {
            found = matchRegion(list, line, r, names.get(), keys.get(), count, false, &region);
        }
    }
    if (!found) return 0;

    // The region's key gives its table; a line that goes on must go on with a postal code.
    const uint16_t *key = keys.get() + region.keyIndex * 2;
    const char ascii[3] = {static_cast<char>(key[0] - 0x821F), static_cast<char>(key[1] - 0x821F),
                           0};
    int table = kRegionUsStates, nameLength = 0;
    uint16_t *lookedUp = nullptr;
    status = lookupRegionName(ascii, &table, &lookedUp, &nameLength);
    engineFree(lookedUp);
    if (status < 0) return status;
    RECG *regionLast = charOnLine(region.start, line->Rrp, region.covered - 1);
    RECG *afterRegion = regionLast != nullptr ? charAfter(regionLast, line->Rrp) : nullptr;
    RECG *code = codeStart(line, afterRegion);
    if (afterRegion != nullptr) {
        const bool codeFollows =
            table == kRegionCanada
                ? findLatinCityEnd(list, line->Rrp, afterRegion) == 6
                : code != nullptr && countDigitRun(list, line->Rrp, code, 1) >= 5;
        if (!codeFollows) return 0;
    }

    // Write the city, the second city word and the region.
    for (RECG *t = c; t != nullptr; t = charAfter(t, line->Rrp)) resetChar(t);
    const int8_t number = static_cast<int8_t>(*addressNumber);
    if (writeAt(list, c, city.codes.get(), wordLength(city.codes.get()), KIND_CITY, city.avgDist,
                number) != 1 ||
        (secondStart != nullptr &&
         writeAt(list, secondStart, second.codes.get(), wordLength(second.codes.get()), KIND_CITY,
                 second.avgDist, number) != 1) ||
        writeAt(list, region.start, region.word, region.wordLength, KIND_PREFECTURE, region.dist,
                number) != 1) {
        *position = charAfter(c, line->Rrp);
        return 4;
    }
    for (RECG *t = c; t != nullptr; t = charAfter(t, line->Rrp)) {
        const uint8_t kind = kindByte(t);
        if ((kind == KIND_CITY || kind == KIND_PREFECTURE) && stepByte(t) == number) {
            t->outCode = singleByte(t->outCode != 0 ? t->outCode : firstCode(t));
        }
    }

    // The street line: the line before a city that starts its line, else the city's own.
    LINE_FLD *street = nullptr;
    FLD *streetFld = at.fld;
    if (startsLine(c, line->Rrp)) {
        FLD *f = at.fld;
        LINE_FLD *head = f->Lp, *l = line;
        if (stepToPrevTextLine(list, &f, &head, &l) != 0 && l != nullptr && l->Rrp != nullptr) {
            street = l;
            streetFld = f;
            if (correctionServices().rerecognizeLineRegion(list, l, &image->pict[0]) == 1 &&
                l->Np != nullptr && l->Np != streetFld->Lp) {
                street = l->Np;
                deleteLineFld(l);
            }
        }
    } else {
        street = line;
        status = correctionServices().insertWordSpaces(line, &image->pict[0]);
        if (status < 0) return status;
    }
    if (street != nullptr && street->Rrp != nullptr) {
        for (RECG *t = street->Rrp->Np; t != street->Rrp && t->candCount > 0; t = t->Np) {
            const uint8_t kind = kindByte(t);
            if (kind != KIND_UNDETERMINED && kind != 0) break;
            setKindByte(t, KIND_STREET);
            setStepByte(t, number);
            t->outCode = singleByte(firstCode(t));
            t->score = t->dist[0];
        }
    }

    // The postal code, the separators after it and the country.
    regionLast = charOnLine(region.start, line->Rrp, region.covered - 1);
    RECG *pos = regionLast != nullptr ? charAfter(regionLast, line->Rrp) : nullptr;
    code = codeStart(line, pos);
    if (code != nullptr) {
        const int digits = table == kRegionCanada ? findLatinCityEnd(list, line->Rrp, code)
                                                  : countDigitRun(list, line->Rrp, code, 0);
        pos = code;
        int marked = 0;
        while (pos != nullptr && marked < digits) {
            const bool space = firstCode(pos) == sj::kSpace;
            if (!(space && table == kRegionCanada)) ++marked;
            setKindByte(pos, KIND_POSTCODE);
            setStepByte(pos, number);
            pos->outCode = singleByte(pos->outCode != 0 ? pos->outCode : firstCode(pos));
            pos->score = pos->dist[0];
            pos = charAfter(pos, line->Rrp);
        }
        while (pos != nullptr && indexOfSeparatorCode(firstCode(pos)) != 0) {
            markChar(pos, KIND_DROP, number);
            pos = charAfter(pos, line->Rrp);
        }
    }
    if (pos != nullptr) {
        int index = 0, covered = 0;
        int16_t dist = 0x7FFF;
        if (findBestTableWord(list, pos, countryWordTable[table], 1, 6, &index, &dist, &covered,
                              0) != 0 &&
            covered > 0) {
            RECG *last = charOnLine(pos, line->Rrp, covered - 1);
            writeAt(list, pos, countryWordTable[table], 6, KIND_PREFECTURE, dist, number);
            pos = last != nullptr ? charAfter(last, line->Rrp) : nullptr;
        }
    }
    ++*addressNumber;
    *position = pos;
    return 1;
}

int correctLatinCityFields(FLD *list, FILE *cityFile, int16_t *addressNumber, ImageInfo *image) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    if (cityFile == nullptr) return 1;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED) {
            RECG *found = nullptr;
            int status = 0;
            int index = 0, covered = 0;
            int16_t dist = 0x7FFF;
            if (startsLine(c.recg, c.recgHead) &&
                findBestTableWord(list, c.recg, &kAddressLabelWord[0][0], 1, 7, &index, &dist,
                                  &covered, 0) != 0 &&
                covered > 0) {
                // "Address" at a line's start: the address on the next line.
                FLD *f = c.fld;
                LINE_FLD *head = f->Lp, *l = c.line;
                if (stepToNextTextLine(list, &f, &head, &l) != 0 && l != nullptr &&
                    lastCharOf(l) != nullptr) {
                    RECG *next = l->Rrp->Np;
                    status = matchLatinCityAt(list, &next, cityFile, addressNumber, image);
                    if (status < 0) return status;
                    // The label's line served as the street line and may have been read
                    // again into a new line: the label starts the line before the address.
                    FLD *labelFld = f;
                    LINE_FLD *labelHead = f->Lp, *labelLine = l;
                    Cursor w;
                    if (status == 1 &&
                        stepToPrevTextLine(list, &labelFld, &labelHead, &labelLine) != 0 &&
                        labelLine != nullptr && lastCharOf(labelLine) != nullptr &&
                        cursorAt(list, labelLine->Rrp->Np, &w)) {
                        int k = 0;
                        for (RECG *t = w.recg; t != nullptr && k < covered;
                             t = charAfter(t, w.recgHead), ++k) {
                            resetChar(t);
                        }
                        applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg,
                                            kAddressLabelWord[0], 7, KIND_DROP, dist,
                                            static_cast<int8_t>(*addressNumber - 1), 1);
                    }
                    if (status == 1) {
                        found = next;
                        if (found == nullptr) cursorToLineEnd(&c, f, l);
                    }
                }
            } else {
                RECG *at = c.recg;
                status = matchLatinCityAt(list, &at, cityFile, addressNumber, image);
                if (status < 0) return status;
                if (status != 0) {
                    found = at;
                    if (found == nullptr) {
                        // The address ran to its line's end: go on after that line.
                        Cursor back;
                        if (cursorAt(list, c.recg, &back)) cursorToLineEnd(&c, back.fld, back.line);
                    }
                }
            }
            if (found != nullptr) {
                if (cursorAt(list, found, &c)) continue;
                return 1;
            }
        }
        if (c.next() == 0) return 1;
    }
}

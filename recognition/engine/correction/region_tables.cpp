/*
 * region_tables.cpp: the US state, Canadian province and prefecture tables of the Western
 * address step, their full-width forms and region sets, and small code tests.
 *
 *   Tables        usStateTable, canadaProvinceTable, prefectureLatinTable
 *   Names         lookupRegionName, makeFullWidthStateName, getRegionAbbrevCodes
 *   Region sets   expandStateBitSet, makeStateBitSet
 *   Code tests    isOneLikeCode, isILikeCode, isOLikeCode, isOpenBracketCode,
 *                 isCloseBracketCode, anyNonZero3, hasLatinLetterInRun, lineHasDigitCand,
 *                 resetRunIfSameKind, lineHasExactDicWord
 *
 * An entry is a two-character key followed by the name. The tables keep the spellings and
 * the duplicate key they were made with (IA carries AKIowa; NB and MN stand in two tables and
 * the first table wins).
 */
#include <stdlib.h>
#include <string.h>

#include "correction.h"
#include "enomen.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "correction/postal_stage.h"
#include "region_tables.h"

namespace eng {

// The row number is the region index used across this file: expandStateBitSet maps bits 0 to 50
// onto these rows, so moving or inserting a row changes the meaning of existing sets. The 19 bytes
// of a row hold the key, the name and the terminator.
const char usStateTable[51][19] = {
    "ALAlabama",         "AKAlasaka",     "AZArizona",        "ARArkansas",      "CACalifornia",
    "COColorado",        "CTConnecticut", "DEDelaware",       "FLFlorida",       "GAGeorgia",
    "HIHawaii",          "IDIdaho",       "ILIllinois",       "INIndiana",       "IAAKIowa",
    "KSKansas",          "KYKentucky",    "LALouisiana",      "MEMaine",         "MDMaryland",
    "MAMassachusetts",   "MIMichigan",    "MNMinnesota",      "MSMississippi",   "MOMissouri",
    "MTMontana",         "NBNebraska",    "NVNevada",         "NHNew Hampshire", "NJNew Jersey",
    "NMNew Mexico",      "NYNew York",    "NCNorth Carolina", "NDNorth Dakota",  "OHOhio",
    "OKOklahoma",        "OROregon",      "PAPennsylvania",   "RIRhode Island",  "SCSouth carolina",
    "SDSouth Dakota",    "TNTennessee",   "TXTexas",          "UTUtah",          "VTVermont",
    "VAVirginia",        "WAWashington",  "WVWest Virginia",  "WIWisconsin",     "WYWyoming",
    "DCWashington,D.C.",
};

// Its 13 rows follow the 51 states as bits 51 to 63 of a region set, which fills the 64 bits
// exactly. A further row in either table would not fit.
const char canadaProvinceTable[13][24] = {
    "ABAlberta",           "BCBritich Colombia",     "MNManitoba",
    "NBNew Brunswick",     "NFNew Foundland",        "NSNova Scotia",
    "ONOntario",           "PEPrince Edward Island", "QCQuebec",
    "SKSaskatchewan",      "NTNorthwest Terriories", "YTYukon Territory",
    "NUNunavut Territory",
};

// The key is the row index plus one in this table's own order, which is not that of the JIS
// prefecture codes: Tokyo is 16 here and 13 in JIS.
const char prefectureLatinTable[47][13] = {
    "01Hokkaido",  "02Aomori",    "03Akita",    "04Iwate",     "05Miyagi",    "06Yamagata",
    "07Fukushima", "08Niigata",   "09Nagano",   "10Gunma",     "11Tochigi",   "12Ibaragi",
    "13Kanagawa",  "14Chiba",     "15Saitama",  "16Tokyo",     "17Yamanashi", "18Shizuoka",
    "19Aichi",     "20Gifu",      "21Mie",      "22Wakayama",  "23Shiga",     "24Nara",
    "25Kyoto",     "26Osaka",     "27Ishikawa", "28Toyama",    "29Fukui",     "30Hyogo",
    "31Hiroshima", "32Yamaguchi", "33Shimane",  "34Tottori",   "35Okayama",   "36Kagawa",
    "37Tokushima", "38Kochi",     "39Ehime",    "40Fukuoka",   "41Saga",      "42Nagasaki",
    "43Kumamoto",  "44Oita",      "45Miyazaki", "46Kagoshima", "47Okinawa",
};

uint16_t fullWidthOf(char c) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b == ' ') return sj::kSpace;
    // The comma and the full stop of "Washington,D.C." as the text shows them.
    if (b == ',') return sj::kFwComma;
    if (b == '.') return sj::kPeriod;
    // Shift-JIS leaves a gap between Ｚ and ａ that ASCII does not match, hence two offsets: 'A'
    // 0x41 gives 0x8260 and 'a' 0x61 gives 0x8281. This holds for letters and digits only, so
    // other punctuation added to a table needs a case of its own above.
    return static_cast<uint16_t>(b <= 0x60 ? b + 0x821F : b + 0x8220);
}

// Null for an index outside the table or an unknown table; lookupRegionName relies on this to find
// the end of each table, so the row counts stand only here.
const char *regionEntry(int table, int index) {
    switch (table) {
        case kRegionUsStates:
            return index >= 0 && index < 51 ? usStateTable[index] : nullptr;
        case kRegionCanada:
            return index >= 0 && index < 13 ? canadaProvinceTable[index] : nullptr;
        case kRegionPrefectures:
            return index >= 0 && index < 47 ? prefectureLatinTable[index] : nullptr;
        default:
            return nullptr;
    }
}

namespace {

// The name of an entry in full width, trailing spaces dropped, into out (room for width
// codes): its length.
int fullWidthName(const char *entry, uint16_t *out, int width) {
    int n = static_cast<int>(strlen(entry));
    while (n > 2 && entry[n - 1] == ' ') --n;
    int length = 0;
    // Starts at 2 to pass over the key. A longer name is cut at width and no terminator is
    // written, so callers hand in zeroed memory.
    for (int i = 2; i < n && length < width; ++i) out[length++] = fullWidthOf(entry[i]);
    return length;
}

}  // namespace

}  // namespace eng

using namespace eng;

// A bad index or table gives ENG_ERR_MEMORY as well, not just a failed allocation. Index 4 of the
// US table gives Ｃａｌｉｆｏｒｎｉａ with length 10. The array passes to the caller.
int makeFullWidthStateName(int index, int table, int width, uint16_t **name, int *length) {
    *name = nullptr;
    *length = 0;
    const char *entry = regionEntry(table, index);
    if (entry == nullptr || width <= 0) return ENG_ERR_MEMORY;
    // The extra zeroed code keeps the name terminated even when it takes up the full width.
    uint16_t *codes = static_cast<uint16_t *>(engineCalloc(width + 1, sizeof(uint16_t)));
    if (codes == nullptr) return ENG_ERR_MEMORY;
    *length = fullWidthName(entry, codes, width);
    *name = codes;
    return 1;
}

int lookupRegionName(const char *key, int *table, uint16_t **name, int *length) {
    *name = nullptr;
    *length = 0;
    if (key == nullptr) return 0;
    // Indexed by table number, each the row size less its terminator. As the row also holds the
    // two key characters, no name is cut.
    static const int widths[3] = {18, 23, 12};
    for (int t = kRegionUsStates; t <= kRegionPrefectures; ++t) {
        for (int i = 0;; ++i) {
            const char *entry = regionEntry(t, i);
            if (entry == nullptr) break;
            // Both characters must match in case. An empty key fails on the first comparison,
            // before its second character is read.
            if (entry[0] == key[0] && entry[1] == key[1]) {
                *table = t;
                // The table number is already set at this point, so it is written even if the
                // allocation then fails.
                return makeFullWidthStateName(i, t, widths[t], name, length);
            }
        }
    }
    return 0;
}

// Writes exactly two codes without a terminator, and nothing when the entry does not exist. One
// offset is enough because keys are capitals or digits: CA gives 0x8262, 0x8260.
int getRegionAbbrevCodes(int index, int table, uint16_t *codes) {
    const char *entry = regionEntry(table, index);
    if (entry == nullptr) return 0;
    codes[0] = static_cast<uint16_t>(static_cast<uint8_t>(entry[0]) + 0x821F);
    codes[1] = static_cast<uint16_t>(static_cast<uint8_t>(entry[1]) + 0x821F);
    return 1;
}

int expandStateBitSet(const uint8_t *set, uint16_t **names, int *width, uint16_t **keys,
                      int *count) {
    *names = nullptr;
    *keys = nullptr;
    *width = kRegionNameWidth;
    *count = 0;
    uint64_t bits = 0;
    // The first byte becomes the highest, so bit 0 is the lowest bit of set[7]. With set[7] = 0x11
    // and the rest zero, bits 0 and 4 are set: Alabama and California.
    for (int b = 0; b < 8; ++b) bits = (bits << 8) | set[b];
    int n = 0;
    for (int i = 0; i < 64; ++i) {
        if ((bits >> i) & 1) ++n;
    }
    // An empty set is a success with null arrays, so callers have to go by the count.
    if (n == 0) return 1;
    uint16_t *nameCodes =
        static_cast<uint16_t *>(engineCalloc(n * kRegionNameWidth, sizeof(uint16_t)));
    uint16_t *keyCodes = static_cast<uint16_t *>(engineCalloc(n * 2, sizeof(uint16_t)));
    if (nameCodes == nullptr || keyCodes == nullptr) {
        engineFree(nameCodes);
        engineFree(keyCodes);
        return ENG_ERR_MEMORY;
    }
    int k = 0;
    for (int i = 0; i < 64; ++i) {
        if (((bits >> i) & 1) == 0) continue;
        const int table = i < 51 ? kRegionUsStates : kRegionCanada;
        const char *entry = regionEntry(table, i < 51 ? i : i - 51);
        // Row k of the names and pair k of the keys belong to the same region. Unused codes of a
        // row stay zero from the allocation.
        fullWidthName(entry, nameCodes + k * kRegionNameWidth, kRegionNameWidth);
        keyCodes[k * 2] = fullWidthOf(entry[0]);
        keyCodes[k * 2 + 1] = fullWidthOf(entry[1]);
        ++k;
    }
    *names = nameCodes;
    *keys = keyCodes;
    *count = n;
    return 1;
}

int makeStateBitSet(int index, uint8_t *set) {
    // Outside 0 to 63 the caller's set is left as it was.
    if (index < 0 || index > 63) return 0;
    memset(set, 0, 8);
    set[0] = 0x80;
    set[7 - index / 8] |= static_cast<uint8_t>(1u << (7 - index % 8));
    return 1;
}

// Differs from isILikeCode in two codes: the digit 1 counts here and the small f does not.
int isOneLikeCode(uint16_t code) {
    return code == sj::kDigit1 || code == sj::cap('I') || code == sj::small('i') ||
           code == sj::small('l');
}

int isILikeCode(uint16_t code) {
    return code == sj::cap('I') || code == sj::small('f') || code == sj::small('i') ||
           code == sj::small('l');
}

int isOLikeCode(uint16_t code) {
    return code == sj::cap('O') || code == sj::small('o');
}

// In this stretch of Shift-JIS the brackets alternate, odd codes opening and the following even
// code closing: 「 is 0x8175 and 」 0x8176.
int isOpenBracketCode(uint16_t code) {
    return code == sj::kLParen || (code >= 0x816B && code <= 0x8179 && (code & 1) == 1);
}

int isCloseBracketCode(uint16_t code) {
    return code == sj::kRParen || (code >= 0x816C && code <= 0x817A && (code & 1) == 0);
}

int anyNonZero3(int a, int b, int c) {
    return a != 0 || b != 0 || c != 0;
}

// Looks at firstCode alone, not at lower candidates. The run ends early at the list head or at a
// character without candidates.
int hasLatinLetterInRun(const RECG *recg, const RECG *head, int count) {
    for (int i = 0; i < count && recg != nullptr && recg != head && recg->candCount > 0; ++i) {
        if (isFullLatin(firstCode(recg))) return 1;
        recg = recg->Np;
    }
    return 0;
}

int lineHasDigitCand(const LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr) return 0;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        // A digit at any of the first ten places counts, even where the character was read as
        // something else.
        for (int i = 0; i < r->candCount && i < 10; ++i) {
            if (isFullDigit(r->code[i])) return 1;
        }
    }
    return 0;
}

// Two passes, so a run of mixed kinds or one that ends too soon is left unchanged. Spaces are
// neither counted nor compared and keep their kind: a count of 3 over "A BC" spans four
// characters.
int resetRunIfSameKind(RECG *recg, const RECG *head, int count) {
    uint8_t kind = 0;
    int seen = 0;
    RECG *r = recg;
    for (; seen < count && r != nullptr && r != head; r = r->Np) {
        if (firstCode(r) == sj::kSpace) continue;
        if (seen > 0 && kindByte(r) != kind) return 0;
        kind = kindByte(r);
        ++seen;
    }
    if (seen < count) return 0;
    seen = 0;
    for (r = recg; seen < count && r != nullptr && r != head; r = r->Np) {
        if (firstCode(r) == sj::kSpace) continue;
        setKindByte(r, KIND_UNDETERMINED);
        ++seen;
    }
    return 1;
}

// Tries a word at each character up to the first without candidates. A negative status of the
// matcher ends the search and is passed on.
int lineHasExactDicWord(FLD *list, LINE_FLD *line, FILE *file) {
    if (line == nullptr || line->Rrp == nullptr) return 0;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        uint16_t *codes = nullptr;
        uint8_t payload[8] = {};
        int16_t avg = 0;
        int length = 0;
        const int status = matchWordInDicFile(list, r, file, &codes, payload, &avg, &length);
        if (status < 0) {
            free(codes);
            return status;
        }
        // Words whose first payload byte has 10 as its top two bits (0x80 to 0xBF) do not count.
        bool exact = length > 0 && codes != nullptr && (payload[0] < 0x80 || payload[0] > 0xBF);
        const RECG *t = r;
        // The matcher keeps a word with only 0.8 of its codes found, so four of five would pass
        // there. Here every code must equal the text's firstCode, and the word must end before the
        // line does.
        for (int i = 0; exact && codes[i] != 0; ++i, t = t->Np) {
            exact = t != line->Rrp && firstCode(t) == codes[i];
        }
        free(codes);
        if (exact) return 1;
    }
    return 0;
}

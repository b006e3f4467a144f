/*
 * code_properties.cpp: what the engine knows of a character code.
 *
 *   Building     buildCodePropertyTable, freeCodeTables
 *   Properties   getCodeProperty, getCodePropertyTable, isCodeUnflaggedForCut,
 *                isCodeFragmentShape, isCodeTableLoaded
 *   Sizes        codeWidthTable, codeHeightTable, getCodeWidthRatio, getCodeHeightRatio,
 *                scaleByCodeWidth, scaleByCodeHeight, isRecgSizeFitForCode,
 *                isRecgWidthFitForCode, isRecgHeightFitForCode
 *   Lists        findCodeInList
 *
 * The property table is built once at the engine's start from the glyph lists of
 * code_glyph_lists.cpp and the code ranges below; the same build makes the default code set
 * (character-kind set 0) and marks the size class of the small punctuation templates. The list
 * of property value 1 is the build profile's (the Chinese build: GB kana codes).
 */
#include <cstdlib>
#include <cstring>

#include "code_vocabulary.h"
#include "enomen_build_profile.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

namespace {

struct CodeTables {
    uint32_t *properties = nullptr;
    int16_t loadState = 0;
};

CodeTables tables;

/* Typical sizes in per cent of the line's character size; 100 until a dictionary loads. */
uint8_t *filledWith100() {
    static uint8_t t[2][kCodeCount];
    std::memset(t, 100, sizeof t);
    return &t[0][0];
}
uint8_t *const typicalSizes = filledWith100();

struct CodeRange {
    uint16_t first, last;
};

void orRange(uint32_t *p, CodeRange r, uint32_t value) {
    for (int32_t c = r.first; c <= r.last; ++c) p[c] |= value;
}

template <size_t N>
void orList(uint32_t *p, const uint16_t (&codes)[N], uint32_t value) {
    for (uint16_t c : codes) p[c] |= value;
}

/* The rows of the property table. */
void fillProperties(uint32_t *p) {
    constexpr CodeRange kBrackets{0x8169, 0x817A}; /* （ to 】 */
    for (uint16_t c : profile::kSmallKanaCodes) p[c] |= CODE_PROP_SMALL_KANA;

    orList(p, kPropSizeExempt, CODE_PROP_SIZE_EXEMPT);
    orRange(p, kBrackets, CODE_PROP_SIZE_EXEMPT);

    orList(p, kTemplateSmallMarks, CODE_PROP_SMALL_MARK);
    p[0x8167] |= CODE_PROP_SMALL_MARK; /* “ */
    p[0x8168] |= CODE_PROP_SMALL_MARK; /* ” */

    for (CodeRange r :
         {CodeRange{0x8141, 0x818D}, CodeRange{0x8191, 0x8196}, CodeRange{0x819B, 0x81A5},
          CodeRange{0x81A8, 0x81B7}, CodeRange{0x81C8, 0x81FC}}) {
        orRange(p, r, CODE_PROP_NO_SIZE_MEASURE);
    }
    orList(p, kPropUncountedShapes, CODE_PROP_NO_SIZE_MEASURE);

    orList(p, kPropNarrow, CODE_PROP_NARROW);
    orRange(p, {0x8169, 0x8170}, CODE_PROP_NARROW); /* （）〔〕［］｛｝ */

    orList(p, kPropLeftHalf, CODE_PROP_LEFT_HALF);
    orList(p, kPropRightHalf, CODE_PROP_RIGHT_HALF);

    orList(p, kPropLookAlike, CODE_PROP_LOOK_ALIKE);
    orRange(p, {0x836E, 0x837C}, CODE_PROP_LOOK_ALIKE); /* ハ to ポ */

    orList(p, kPropHorizontal, CODE_PROP_HORIZONTAL);
    orList(p, kPropThinStroke, CODE_PROP_THIN);

    orRange(p, kBrackets, CODE_PROP_BRACKET);
    orList(p, kPropKanjiOne, CODE_PROP_BRACKET);
}

/* Set 0: the non-kanji and first-level kanji codes, the user-defined area and the listed
 * second-level kanji. */
void fillDefaultSet(uint8_t *set) {
    std::memset(set + 0x8140, 1, 0x9872 - 0x8140 + 1);
    std::memset(set + 0xF040, 1, 0xF9F0 - 0xF040 + 1);
    for (uint16_t c : kSecondLevelKanji) set[c] = 1;
}

/* Size-class marks of the small punctuation templates: 2 small only, 3 ordinary or small. */
void markTemplateSizeClasses(const uint8_t *marks, TemplateRecord *blue, int32_t blueCount,
                             FineTemplate *fine, int32_t fineCount) {
    for (int32_t i = 0; blue != nullptr && i < blueCount; ++i) {
        if (marks[blue[i].code] != 0) blue[i].sizeClass = marks[blue[i].code];
    }
    for (int32_t i = 0; fine != nullptr && i < fineCount; ++i) {
        if (marks[fine[i].code] != 0) fine[i].sizeClass = marks[fine[i].code];
    }
}

/* The deviation of value from standard in per cent; 10000 when the standard is 0. */
int32_t deviationPercent(int32_t value, int32_t standard) {
    if (standard == 0) return 10000;
    return std::abs(value - standard) * 100 / standard;
}

}  // namespace

int recgFitsLineSize(const RECG *recg, const LINE_FLD *line, int32_t percent, SizeAxis axis,
                     CodeScale widthScale, CodeScale heightScale) {
    if (recg == nullptr || line == nullptr) return 1;
    const uint16_t code = recg->code[0];
    if ((getCodeProperty(code) & CODE_PROP_SIZE_EXEMPT) != 0) return 1;
    const int32_t w = widthScale(code, recg->box[2] - recg->box[0] + 1);
    const int32_t h = heightScale(code, recg->box[3] - recg->box[1] + 1);
    const bool widthFits = deviationPercent(w, line->lineWord[0]) <= percent;
    const bool heightFits = deviationPercent(h, line->lineWord[1]) <= percent;
    switch (axis) {
        case SizeAxis::Width:
            return widthFits ? 1 : 0;
        case SizeAxis::Height:
            return heightFits ? 1 : 0;
        default:
            return widthFits && heightFits ? 1 : 0;
    }
}

uint8_t *codeWidthTable() {
    return typicalSizes;
}

uint8_t *codeHeightTable() {
    return typicalSizes + kCodeCount;
}

/*
 * buildCodePropertyTable
 * Notes:
 *   1. Nothing is built when the sequence file cannot be read (the build's reader: the Korean
 *      build starts an empty table and reads no file).
 *   2. Tables allocated before a failure stay until freeCodeTables.
 */
int buildCodePropertyTable(const char *sequenceFile, TemplateRecord *blue, int32_t blueCount,
                           FineTemplate *fine, int32_t fineCount, int16_t loadState) {
    const int read = profile::readCodeSequences(sequenceFile);
    if (read != ENG_OK) return read;

    if (tables.properties == nullptr) {
        tables.properties = static_cast<uint32_t *>(CALLOC(kCodeCount, sizeof(uint32_t)));
        if (tables.properties == nullptr) return ENG_ERR_MEMORY;
    } else {
        std::memset(tables.properties, 0, kCodeCount * sizeof(uint32_t));
    }
    auto *marks = static_cast<uint8_t *>(CALLOC(kCodeCount, 1));
    if (marks == nullptr) return ENG_ERR_MEMORY;
    for (uint16_t c : kTemplateSmallMarks) marks[c] = 2;
    for (uint16_t c : kTemplateSmallOrOrdinaryMarks) marks[c] = 3;
    markTemplateSizeClasses(marks, blue, blueCount, fine, fineCount);
    FREE(marks, 0);

    fillProperties(tables.properties);

    freeCharKindSets();
    auto *set0 = static_cast<uint8_t *>(CALLOC(kCodeCount, 1));
    if (set0 == nullptr) return ENG_ERR_DIC_MEMORY;
    charKinds.sets[0] = set0;
    fillDefaultSet(set0);
    applySequenceRule(set0);

    charKinds.active = set0;
    charKinds.activeNumber = 0;
    tables.loadState = loadState;
    return ENG_OK;
}

void freeCodeTables() {
    FREE(tables.properties, 0);
    tables.properties = nullptr;
    freeCharKindSets();
    freeSequenceTable();
    tables.loadState = 0;
}

}  // namespace eng

using eng::tables;

uint32_t getCodeProperty(uint16_t code) {
    return tables.properties != nullptr ? tables.properties[code] : 0;
}

const uint32_t *getCodePropertyTable(void) {
    return tables.properties;
}

int isCodeUnflaggedForCut(uint16_t code) {
    return (getCodeProperty(code) & CODE_PROP_NO_SIZE_MEASURE) == 0 ? 1 : 0;
}

int isCodeFragmentShape(uint16_t code, int kind) {
    uint32_t wanted = 0;
    if (kind == 'L') wanted = CODE_PROP_LEFT_HALF;
    if (kind == 'R') wanted = CODE_PROP_RIGHT_HALF;
    if (kind == 'A') wanted = CODE_PROP_LEFT_HALF | CODE_PROP_RIGHT_HALF;
    return (getCodeProperty(code) & wanted) != 0 ? 1 : 0;
}

int16_t isCodeTableLoaded(void) {
    return tables.loadState;
}

uint8_t getCodeWidthRatio(uint16_t code) {
    return eng::codeWidthTable()[code];
}

uint8_t getCodeHeightRatio(uint16_t code) {
    return eng::codeHeightTable()[code];
}

int32_t scaleByCodeWidth(uint16_t code, int32_t value) {
    const uint8_t w = getCodeWidthRatio(code);
    return w != 0 ? value * 100 / w : value;
}

int32_t scaleByCodeHeight(uint16_t code, int32_t value) {
    const uint8_t h = getCodeHeightRatio(code);
    return h != 0 ? value * 100 / h : value;
}

int isRecgSizeFitForCode(const RECG *recg, const LINE_FLD *line, int16_t percent) {
    return eng::recgFitsLineSize(recg, line, percent, eng::SizeAxis::Both, scaleByCodeWidth,
                                 scaleByCodeHeight);
}

int isRecgWidthFitForCode(const RECG *recg, const LINE_FLD *line, int16_t percent) {
    return eng::recgFitsLineSize(recg, line, percent, eng::SizeAxis::Width, scaleByCodeWidth,
                                 scaleByCodeHeight);
}

int isRecgHeightFitForCode(const RECG *recg, const LINE_FLD *line, int16_t percent) {
    return eng::recgFitsLineSize(recg, line, percent, eng::SizeAxis::Height, scaleByCodeWidth,
                                 scaleByCodeHeight);
}

const uint16_t *findCodeInList(const uint16_t *codes, int32_t count, uint16_t code) {
    for (int32_t i = 0; codes != nullptr && i < count; ++i) {
        if (codes[i] == code) return codes + i;
    }
    return nullptr;
}

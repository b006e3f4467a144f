/*
 * select_pipeline.cpp: the field-selection pipeline.
 *
 *   Entry   WQselectFldAll
 *
 * The card's lines are copied into items, classified one by one, counted by kind runs; a name
 * is recovered and the company settled; the name, geometry and reading passes run in a fixed
 * order per mode; the kinds are written back into the RECGs; and the statistical stages have
 * the last word.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "company_pairs.h"
#include "kind_geometry.h"
#include "line_rules.h"
#include "name_splits.h"
#include "name_statistics.h"
#include "romaji_readings.h"
#include "sel_records.h"
#include "select_context.h"
#include "select_pipeline.h"
#include "wqselect9.h"

namespace {

using namespace wqs;

// Per character of a line, 1 where a gap of half the character's size or more (along the
// field's direction) parts it from the character before: a space printed and not read.
std::vector<uint8_t> wideGaps(FLD *f, LINE_FLD *l) {
    const bool vertical = f->mode.letterDir == 1 || f->mode.letterDir == 3;
    std::vector<uint8_t> gaps;
    const RECG *before = nullptr;
    forEachItemRecg(l, [&](RECG *r) {
        uint8_t wide = 0;
        if (before != nullptr) {
            const int32_t gap = vertical ? r->box[1] - before->box[3] : r->box[0] - before->box[2];
            const int32_t size = vertical ? r->box[3] - r->box[1] + 1 : r->box[2] - r->box[0] + 1;
            const int32_t across = vertical ? r->box[2] - r->box[0] + 1 : r->box[3] - r->box[1] + 1;
            wide = 2 * gap >= std::max(size, across) ? 1 : 0;
        }
        gaps.push_back(wide);
        before = r;
    });
    return gaps;
}

// Every item's line classified in order, the company state carried from line to line; the
// line's wide gaps are known to the rules while it is classified.
void classifyItems(FLD *head, SEL_ITEM *items, int count, int mode, CardKinds *card) {
    char companyState = '7';
    int i = 0;
    LineState &state = context().line;
    forEachItemLine(head, [&](FLD *f, LINE_FLD *l) {
        if (i >= count) return;
        const std::vector<uint8_t> gaps = wideGaps(f, l);
        const bool measured = items[i].line != nullptr &&
                              static_cast<int>(gaps.size()) == items[i].line->count;
        state.gapBefore = measured ? gaps.data() : nullptr;
        state.gapCount = measured ? static_cast<int>(gaps.size()) : 0;
        classifyItemLine(items[i].line, &items[i].fieldClass, items[i].lineKind, &companyState,
                         mode);
        state.gapBefore = nullptr;
        state.gapCount = 0;
        if (companyState == 'C') card->companySeen = true;
        ++i;
    });
}

// The name, geometry and reading passes, the write-back and the final stage.
void runPasses(FLD *head, SEL_ITEM *items, int count, const CardKinds &card, int mode, int width,
               int height) {
    KIND_STAT *table = kindStatTable();
    std::memset(table, 0, sizeof(KIND_STAT) * kKindStats);
    const bool hasName = card.kindRuns['A'] > 0 || card.kindRuns['B'] > 0;
    if (hasName) keepOneNameBlock(head, items);

    int geometry;
    if (mode == 1) {
        if (hasName) splitNameByGap(head, items, count, 0);
        geometry = collectKindGeometry(head, items, table);
        if (hasName && geometry >= 0) splitNameByGap(head, items, count, 0);
    } else {
        if (mode == 2) splitLatinNameByGap(head, items);
        geometry = collectKindGeometry(head, items, table);
    }
    const bool geometryOk = geometry >= 0;

    promoteMailUrlCandidates(head, items, count, mode);
    writeBackKinds(head, items, count, card, mode, geometryOk, table);

    if (geometryOk) {
        const int latin = splitRomajiName(head, items, count);
        if (latin > 1) {
            if (latin > 2000) splitRomajiName(head, items, count);
            orderRomajiName(head, items, count);
        }
        splitReadingByGap(head, items, count);
    }

    if (mode == 1) {
        addNameReadingField(head, items, count);
        extendNameByGeometry(head, items, count, table);
        findNameByStatistics(head, mode, width, height, items);
        const int verdict = splitNameByGap(head, items, count, 1);
        splitNameByDictionary(head, items, count, verdict);
        joinTitleTailToName(head, items, count, table);
        checkCompanyNames(head, mode, width, height, items);
    } else {
        extendNameByGeometry(head, items, count, table);
        findNameByStatistics(head, mode, width, height, items);
        joinTitleTailToName(head, items, count, table);
        checkCompanyNames(head, mode, width, height, items);
        if (mode == 2) convertCardToAscii(head);
    }
}

}  // namespace

/*
 * WQselectFldAll
 * Notes:
 *   1. The head's right and bottom, plus 1, are the card's width and height for the
 *      statistical stages; both are cleared, also when the list has no field.
 *   2. Only the building of the items and their kind strings can fail (-111, nothing changed
 *      and nothing left allocated); the passes' own failures are not reported.
 *   3. The per-card state of the classification and the kind geometry table stay filled until
 *      the next card.
 */
int WQselectFldAll(FLD **fieldList, int mode) {
    const int16_t m = static_cast<int16_t>(mode);
    FLD *head = fieldList != nullptr ? *fieldList : nullptr;
    if (head == nullptr) return WQS_OK;
    const int width = static_cast<int>(static_cast<int64_t>(head->Fbox[2]) + 1);
    const int height = static_cast<int>(static_cast<int64_t>(head->Fbox[3]) + 1);
    head->Fbox[2] = 0;
    head->Fbox[3] = 0;
    if (head->Np == nullptr || head->Np == head) return WQS_OK;
    resetCardState();

    SEL_ITEM *items = nullptr;
    int count = 0;
    if (buildSelItems(head, &items, &count) != WQS_OK) return WQS_ERR_MEMORY;
    if (count == 0) return WQS_OK;
    CardKinds card;
    if (buildCardKinds(head, items, count, &card) != WQS_OK) {
        freeSelItems(items, count);
        return WQS_ERR_MEMORY;
    }

    classifyItems(head, items, count, m, &card);
    countKindRuns(items, count, &card);
    recoverNameRuns(items, count, &card);
    resolveCompanies(items, count, &card);
    runPasses(head, items, count, card, m, width, height);

    freeCardKinds(&card, count);
    freeSelItems(items, count);
    return WQS_OK;
}

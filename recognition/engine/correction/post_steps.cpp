/*
 * post_steps.cpp: the post steps the recognition stage runs over a recognised card.
 *
 *   Sequence          runPostCorrectionSteps
 *   Step record       eng::postStepTable, eng::resetPostStepTable
 *   Mail and URLs     correctMailUrlFields, rerecogKanaKanjiLines
 *   Certification     substituteKeywordRuns
 *   Vertical postcode resetWideVerticalKindOCodes
 */
#include "correction.h"
#include "correction_services.h"
#include "correction/line_correction_stage.h"
#include "correction/phone_postal_stage.h"
#include "correction/postal_stage.h"
#include "correction/post_steps_stage.h"
#include "post_step_table.h"
#include "classifiers/classifiers_stage.h"
#include "correction/correction_stage.h"
#include "layout/rerecog_stage.h"

namespace eng {

namespace {

constexpr PostStepTable kEngineSteps = {
    .resetRecgKindCodes = ::resetRecgKindCodes,
    .correctMailUrlFields = ::correctMailUrlFields,
    .PostCorrect = ::PostCorrect,
    .resolvePictureFlds = ::resolvePictureFlds,
    .substituteKeywordRuns = ::substituteKeywordRuns,
    .correctAddressFields = ::correctAddressFields,
    .classifyFieldItems = ::classifyFieldItems,
    .classifyFieldItemsBasic = ::classifyFieldItemsBasic,
    .splitLatinName = ::splitLatinName,
    .fillRecgKindCodes = ::fillRecgKindCodes,
    .rerecogKanaKanjiLines = ::rerecogKanaKanjiLines,
    .correctRomanJapaneseAddress = ::correctRomanJapaneseAddress,
    .correctRomanTownNames = ::correctRomanTownNames,
    .resetAddressMarks = ::resetAddressMarks,
    .correctLatinCityFields = ::correctLatinCityFields,
    .markLabelledMailUrls = ::markLabelledMailUrls,
    .markUnlabelledMails = ::markUnlabelledMails,
    .mailDomainsNotJapanese = ::mailDomainsNotJapanese,
    .rerecogPostalMarks = ::rerecogPostalMarks,
    .checkPostalCodeAddress = ::checkPostalCodeAddress,
    .resetWideVerticalKindOCodes = ::resetWideVerticalKindOCodes,
    .markPhoneFaxNumbers = ::markPhoneFaxNumbers,
    .phoneHasJapanCountryCode = ::phoneHasJapanCountryCode,
    .correctJapaneseAddressWithPrefecture = ::correctJapaneseAddressWithPrefecture,
    .correctJapaneseAddressNoPrefecture = ::correctJapaneseAddressNoPrefecture,
    .numberAddressBlocks = ::numberAddressBlocks,
    .markOfficeWordBeforeAddress = ::markOfficeWordBeforeAddress,
    .markCompanyWords = ::markCompanyWords,
    .markLatinCompanyForms = ::markLatinCompanyForms,
    .markLatinOrgWords = ::markLatinOrgWords,
    .markTitleRuns = ::markTitleRuns,
    .markDepartmentRuns = ::markDepartmentRuns,
    .markTallestUnassignedLine = ::markTallestUnassignedLine,
    .hasAddressKindChars = ::hasAddressKindChars,
    .markTitleLinesLatin = ::markTitleLinesLatin,
    .markJapanCountryWord = ::markJapanCountryWord,
    .matchKeywordWordsStep = ::matchKeywordWordsStep,
    .markBuildingAfterAddress = ::markBuildingAfterAddress,
    .applyRecgReplacementCodes = ::applyRecgReplacementCodes,
    .keepAsciiMappableCands = ::keepAsciiMappableCands,
    .convertRecgsToSingleByte = ::convertRecgsToSingleByte,
};
PostStepTable steps = kEngineSteps;

bool hasFields(const FLD *list) {
    return list != nullptr && list->Np != list;
}

bool isPicture(const FLD *fld) {
    return fld->mode.areaType == 101;
}

// The characters of a line, null when it has none.
RECG *firstRecg(const LINE_FLD *line) {
    if (line->Rrp == nullptr || line->Rrp->Np == line->Rrp) return nullptr;
    return line->Rrp->Np;
}

constexpr uint16_t kLastLatin = 0x829D;  // codes up to here: symbols, digits, Latin letters

// Whether a line holds a kana, kanji or later-row character that is not one alone between
// two characters of the symbol, digit and Latin rows.
bool holdsKanaKanji(const LINE_FLD *line) {
    const RECG *head = line->Rrp;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        if (r->code[0] <= kLastLatin + 1) continue;
        const bool starts = r->Bp == head, ends = r->Np == head;
        if (starts || ends) return true;
        if (!(r->Bp->code[0] <= kLastLatin && r->Np->code[0] <= kLastLatin)) return true;
    }
    return false;
}

// Certification words, each row ended by a zero code.
constexpr uint16_t kCertificationWords[30][14] = {
    {0x8268, 0x8272, 0x826E, 0x817C, 0x8258, 0x824F, 0x824F, 0x8250},  // ＩＳＯ－９００１
    {0x828C, 0x8272, 0x826E, 0x817C, 0x8258, 0x824F, 0x824F, 0x8250},  // ｌＳＯ－９００１
    {0x8289, 0x8272, 0x826E, 0x817C, 0x8258, 0x824F, 0x824F, 0x8250},  // ｉＳＯ－９００１
    {0x8268, 0x8293, 0x826E, 0x817C, 0x8258, 0x824F, 0x824F, 0x8250},  // ＩｓＯ－９００１
    {0x8268, 0x8272, 0x828F, 0x817C, 0x8258, 0x824F, 0x824F, 0x8250},  // ＩＳｏ－９００１
    {0x8289, 0x8293, 0x826E, 0x817C, 0x8258, 0x824F, 0x824F, 0x8250},  // ｉｓＯ－９００１
    {0x8289, 0x8293, 0x828F, 0x817C, 0x8258, 0x824F, 0x824F, 0x8250},  // ｉｓｏ－９００１
    {0x8268, 0x8268, 0x826E, 0x817C, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＩＩＯ－１４００１
    {0x828C, 0x8268, 0x826E, 0x817C, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ｌＩＯ－１４００１
    {0x8289, 0x8272, 0x826E, 0x817C, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ｉＳＯ－１４００１
    {0x8268, 0x8293, 0x826E, 0x817C, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＩｓＯ－１４００１
    {0x8268, 0x8272, 0x828F, 0x817C, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＩＳｏ－１４００１
    {0x8289, 0x8293, 0x826E, 0x817C, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ｉｓＯ－１４００１
    {0x8289, 0x8293, 0x828F, 0x817C, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ｉｓｏ－１４００１
    {0x8269, 0x8268, 0x8272, 0x8270, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＪＩＳＱ１４００１
    {0x8268, 0x8272, 0x826E, 0x8258, 0x824F, 0x824F, 0x8250},          // ＩＳＯ９００１
    {0x828C, 0x8272, 0x826E, 0x8258, 0x824F, 0x824F, 0x8250},          // ｌＳＯ９００１
    {0x8289, 0x8272, 0x826E, 0x8258, 0x824F, 0x824F, 0x8250},          // ｉＳＯ９００１
    {0x8268, 0x8293, 0x826E, 0x8258, 0x824F, 0x824F, 0x8250},          // ＩｓＯ９００１
    {0x8268, 0x8272, 0x828F, 0x8258, 0x824F, 0x824F, 0x8250},          // ＩＳｏ９００１
    {0x8289, 0x8293, 0x826E, 0x8258, 0x824F, 0x824F, 0x8250},          // ｉｓＯ９００１
    {0x8289, 0x8293, 0x828F, 0x8258, 0x824F, 0x824F, 0x8250},          // ｉｓｏ９００１
    {0x8268, 0x8272, 0x826E, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＩＳＯ１４００１
    {0x8268, 0x8272, 0x826E, 0x828C, 0x8253, 0x824F, 0x824F, 0x8250},  // ＩＳＯｌ４００１
    {0x828C, 0x8272, 0x826E, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ｌＳＯ１４００１
    {0x8289, 0x8272, 0x826E, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ｉＳＯ１４００１
    {0x8268, 0x8293, 0x826E, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＩｓＯ１４００１
    {0x8268, 0x8272, 0x828F, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＩＳｏ１４００１
    {0x8289, 0x8293, 0x826E, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ｉｓＯ１４００１
    {0x8289, 0x8293, 0x828F, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ｉｓｏ１４００１
};

// Registration-number prefixes: four full-width digits must follow.
constexpr uint16_t kCertificationPrefixes[2][7] = {
    {0x8269, 0x8270, 0x8260, 0x817C, 0x8264, 0x826C},  // ＪＱＡ－ＥＭ
    {0x8269, 0x8270, 0x8260, 0x817C, 0x8270, 0x826C},  // ＪＱＡ－ＱＭ
};

// The character count of a zero-ended word that matches the first candidates from r with at
// least one character of the line after it; 0 when it does not.
int matchWordAt(const RECG *head, const RECG *r, const uint16_t *word, int slots) {
    int n = 0;
    for (; n < slots && word[n] != 0; ++n, r = r->Np) {
        if (r == head || r->code[0] != word[n]) return 0;
    }
    return r != head ? n : 0;
}

// The characters of a certification run starting at r: a word, or a prefix and four digits,
// not ending the line; 0 when none starts there.
int certificationRunAt(const RECG *head, const RECG *r) {
    for (const auto &word : kCertificationWords) {
        if (const int n = matchWordAt(head, r, word, 14); n > 0) return n;
    }
    for (const auto &prefix : kCertificationPrefixes) {
        const int n = matchWordAt(head, r, prefix, 7);
        if (n == 0) continue;
        const RECG *d = r;
        for (int i = 0; i < n; ++i) d = d->Np;
        int digits = 0;
        for (; digits < 4 && d != head && isFullDigit(d->code[0]); ++digits) d = d->Np;
        if (digits == 4 && d != head) return n + 4;
    }
    return 0;
}

int32_t boxHeight(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}

}  // namespace

PostStepTable &postStepTable() {
    return steps;
}

void resetPostStepTable() {
    steps = kEngineSteps;
}

}  // namespace eng

using eng::steps;

/*
 * runPostCorrectionSteps
 *   in/out: cells, whose layout list is corrected (and re-recognised in part)
 *   in:     page, the page pyramid; images, the text image; language; addressMode, handed to
 *           correctAddressFields
 *   Return: 1, or the status of the first of the mail, context, picture, certification and
 *           address steps that does not give 1 (the list then keeps the state reached)
 * Notes:
 *   1. Language -1 only resets the kind codes.
 *   2. On success the list's head gets the rectangle of the whole page, which field selection
 *      reads there.
 */
int runPostCorrectionSteps(CellStruct *cells, ImageInfo *page, ImageInfo *images, int16_t language,
                           int32_t addressMode) {
    if (cells == nullptr || cells->layoutFld == nullptr) return ENG_OK;
    FLD *list = cells->layoutFld;
    steps.resetRecgKindCodes(list);
    if (language != POST_LANG_NONE) {
        int status = steps.correctMailUrlFields(list, images, language);
        if (status != ENG_OK) return status;
        eng::correctionServices().rerecognizeWithCharKinds(cells, images);
        if ((status = steps.PostCorrect(list, language)) != ENG_OK) return status;
        steps.resetRecgKindCodes(list);
        if ((status = steps.resolvePictureFlds(list, page, language)) != ENG_OK) return status;
        if ((status = steps.substituteKeywordRuns(list, page, language)) != ENG_OK) return status;
        status = steps.correctAddressFields(list, images, language, addressMode);
        if (status != ENG_OK) return status;
        steps.classifyFieldItems(list, page, language);
        if (language == POST_LANG_JAPANESE) {
            eng::correctionServices().rerecogFieldsWithCe(
                list, images != nullptr ? &images->pict[0] : nullptr);
            steps.classifyFieldItemsBasic(list, page, language);
        }
        // A Latin card's name goes through no field selection: it is divided here, after the
        // last context post-correction, whose name rule would keep only one of its words.
        if (language == POST_LANG_LATIN) steps.splitLatinName(list);
    }
    if (page != nullptr) {
        list->Fbox[0] = 0;
        list->Fbox[1] = 0;
        list->Fbox[2] = page->pict[0].width - 1;
        list->Fbox[3] = page->pict[0].height - 1;
    }
    return ENG_OK;
}

int correctMailUrlFields(FLD *list, ImageInfo *image, int16_t language) {
    if (!eng::hasFields(list)) return ENG_NOTHING;
    if (language == POST_LANG_NONE) return ENG_OK;
    if (language == POST_LANG_LATIN) steps.rerecogKanaKanjiLines(list, image);
    steps.fillRecgKindCodes(list);
    int16_t mailNumber = 1;
    steps.markLabelledMailUrls(list, image, &mailNumber, language);
    steps.markUnlabelledMails(list, image, &mailNumber);
    return ENG_OK;
}

int rerecogKanaKanjiLines(FLD *list, ImageInfo *image) {
    if (!eng::hasFields(list)) return ENG_OK;
    CPict *text = image != nullptr ? &image->pict[0] : nullptr;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (eng::isPicture(f) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (eng::firstRecg(l) == nullptr || !eng::holdsKanaKanji(l)) continue;
            eng::correctionServices().rerecognizeLineAddCands(list, l, text);
        }
    }
    return ENG_OK;
}

int substituteKeywordRuns(FLD *list, ImageInfo *, int16_t) {
    if (!eng::hasFields(list)) return ENG_OK;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (eng::isPicture(f) || f->Lp == nullptr || f->mode.letterDir != 0) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (eng::firstRecg(l) == nullptr) continue;
            RECG *const head = l->Rrp;
            RECG *cursor = head->Np;
            while (cursor != head) {
                const int run = eng::certificationRunAt(head, cursor);
                if (run == 0) {
                    cursor = cursor->Np;
                    continue;
                }
                int32_t tallest = 0;
                for (int i = 0; i < run; ++i, cursor = cursor->Np) {
                    setKindByte(cursor, KIND_DROP);
                    tallest = std::max(tallest, eng::boxHeight(cursor));
                }
                // What follows in the same size and spacing belongs to the number.
                while (cursor != head && eng::boxHeight(cursor) <= 1.3 * tallest &&
                       cursor->box[0] - cursor->Bp->box[2] <= 2 * tallest) {
                    setKindByte(cursor, KIND_DROP);
                    cursor = cursor->Np;
                }
            }
        }
    }
    return ENG_OK;
}

int resetWideVerticalKindOCodes(FLD *list) {
    if (!eng::hasFields(list)) return ENG_NOTHING;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (eng::isPicture(f) || f->mode.letterDir != 1 || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                if (kindByte(r) != KIND_POSTCODE) continue;
                if (r->box[2] - r->box[0] <= r->box[3] - r->box[1]) continue;
                const uint16_t first = r->code[0];
                if (r->outCode == first) continue;
                if (first == eng::sj::kVBar || first == 0x8250 || first == 0x8268 ||
                    first == 0x828C) {
                    continue;
                }
                r->outCode = first;
            }
        }
    }
    return ENG_OK;
}

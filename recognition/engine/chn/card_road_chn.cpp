/*
 * card_road_chn.cpp: the last steps of a Chinese card's recognition.
 *
 *   Certification      markCertificationText_CHN
 *   Correction         correctAddressFields_CHN, settlePhoneKinds_CHN,
 *                      demoteDepartmentLikeCompanies_CHN
 *   Classification     classifyFieldItems_CHN
 *   Step record        eng::chnRoadSteps, eng::resetChnRoadSteps
 *
 * The correction gives the characters their item kinds word by word (mail, postcode,
 * telephone, address, company, title and department words), the classification turns the
 * lines into items and repairs what the kinds make suspicious. Both go on past a step's
 * status: a step that runs out of memory leaves the lists as they are and the next one runs.
 *
 * Some company forms are department words too (both tables hold them): on a card whose company
 * line ends in a plain company form, a second company line that ends in such a word is read as
 * a department, so the two lines do not make one company item.
 */
#include <algorithm>
#include <vector>

#include "chn_card_road.h"
#include "chn_dictionary_steps.h"
#include "chn_field_driver.h"
#include "chn_items.h"
#include "correction/correction_stage.h"
#include "correction/item_step_table.h"
#include "correction/phone_postal_stage.h"
#include "correction/post_step_table.h"
#include "enomen_chn.h"
#include "enomen_kinds.h"

namespace chnroad {
namespace {

/* Certification marks as the recognition reads them: ISO-9001, ISO-14001, ISO9001 and
 * ISO14001 with their usual letter misreadings, zero-ended. */
constexpr uint16_t kCertificationWords[29][14] = {
    {0xA3C9, 0xA3D3, 0xA3CF, 0xA3AD, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩＳＯ－９００１
    {0xA3EC, 0xA3D3, 0xA3CF, 0xA3AD, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},  // ｌＳＯ－９００１
    {0xA3E9, 0xA3D3, 0xA3CF, 0xA3AD, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉＳＯ－９００１
    {0xA3C9, 0xA3F3, 0xA3CF, 0xA3AD, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩｓＯ－９００１
    {0xA3C9, 0xA3D3, 0xA3EF, 0xA3AD, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩＳｏ－９００１
    {0xA3E9, 0xA3F3, 0xA3CF, 0xA3AD, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉｓＯ－９００１
    {0xA3E9, 0xA3F3, 0xA3EF, 0xA3AD, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉｓｏ－９００１
    {0xA3C9, 0xA3C9, 0xA3CF, 0xA3AD, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩＩＯ－１４００１
    {0xA3EC, 0xA3C9, 0xA3CF, 0xA3AD, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ｌＩＯ－１４００１
    {0xA3E9, 0xA3D3, 0xA3CF, 0xA3AD, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉＳＯ－１４００１
    {0xA3C9, 0xA3F3, 0xA3CF, 0xA3AD, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩｓＯ－１４００１
    {0xA3C9, 0xA3D3, 0xA3EF, 0xA3AD, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩＳｏ－１４００１
    {0xA3E9, 0xA3F3, 0xA3CF, 0xA3AD, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉｓＯ－１４００１
    {0xA3E9, 0xA3F3, 0xA3EF, 0xA3AD, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉｓｏ－１４００１
    {0xA3C9, 0xA3D3, 0xA3CF, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},          // ＩＳＯ９００１
    {0xA3EC, 0xA3D3, 0xA3CF, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},          // ｌＳＯ９００１
    {0xA3E9, 0xA3D3, 0xA3CF, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},          // ｉＳＯ９００１
    {0xA3C9, 0xA3F3, 0xA3CF, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},          // ＩｓＯ９００１
    {0xA3C9, 0xA3D3, 0xA3EF, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},          // ＩＳｏ９００１
    {0xA3E9, 0xA3F3, 0xA3CF, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},          // ｉｓＯ９００１
    {0xA3E9, 0xA3F3, 0xA3EF, 0xA3B9, 0xA3B0, 0xA3B0, 0xA3B1},          // ｉｓｏ９００１
    {0xA3C9, 0xA3D3, 0xA3CF, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩＳＯ１４００１
    {0xA3C9, 0xA3D3, 0xA3CF, 0xA3EC, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩＳＯｌ４００１
    {0xA3EC, 0xA3D3, 0xA3CF, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ｌＳＯ１４００１
    {0xA3E9, 0xA3D3, 0xA3CF, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉＳＯ１４００１
    {0xA3C9, 0xA3F3, 0xA3CF, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩｓＯ１４００１
    {0xA3C9, 0xA3D3, 0xA3EF, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ＩＳｏ１４００１
    {0xA3E9, 0xA3F3, 0xA3CF, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉｓＯ１４００１
    {0xA3E9, 0xA3F3, 0xA3EF, 0xA3B1, 0xA3B4, 0xA3B0, 0xA3B0, 0xA3B1},  // ｉｓｏ１４００１
};

constexpr uint8_t kNoItem = '8';
constexpr uint8_t kCompany = 'C';
constexpr uint8_t kDepartment = KIND_DEPARTMENT;
constexpr uint8_t kPictureArea = 101;
constexpr double kRunHeightFactor = 1.3;

bool hasNodes(const FLD *list) {
    return list != nullptr && list->Np != nullptr && list->Np != list;
}

int32_t height(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}

/* The characters of a certification word starting at r (the line's head is head): 0 when
 * none of the table matches there. */
int certificationAt(const RECG *head, const RECG *r) {
    for (const auto &word : kCertificationWords) {
        const RECG *t = r;
        int n = 0;
        for (; n < 14 && word[n] != 0; ++n, t = t->Np) {
            if (t == head || t->candCount <= 0 || t->code[0] != word[n]) break;
        }
        if (n == 14 || word[n] == 0) return n;
    }
    return 0;
}

/* Whether any character of a text field has the company kind. */
bool hasCompanyChar(const FLD *list) {
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == kPictureArea || f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                if (kindByte(r) == kCompany) return true;
            }
        }
    }
    return false;
}

/* The company lines of a card: the characters of one item number (step byte) of kind 'C',
 * all on one line. */
struct CompanyLine {
    int8_t item = 0;
    LINE_FLD *line = nullptr;
    bool oneLine = true;
};

/* The first codes of a line's characters, blanks left out. */
std::vector<uint16_t> lineCodes(const LINE_FLD *line) {
    std::vector<uint16_t> codes;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        if (r->candCount > 0 && r->code[0] > 0xA1A1) codes.push_back(r->code[0]);
    }
    return codes;
}

/* The length of a zero-ended table row. */
template <size_t Width>
size_t rowLength(const uint16_t (&row)[Width]) {
    size_t n = 0;
    while (n < Width && row[n] != 0) ++n;
    return n;
}

template <size_t Width>
bool endsWith(const std::vector<uint16_t> &codes, const uint16_t (&row)[Width]) {
    const size_t n = rowLength(row);
    return n > 0 && n <= codes.size() && std::equal(row, row + n, codes.end() - n);
}

/* 1 when the longest company form ending the line is also a department word, 0 when it is a
 * plain company form, -1 when no company form ends the line. */
int endsInDepartmentLikeForm(const LINE_FLD *line) {
    const std::vector<uint16_t> codes = lineCodes(line);
    const uint16_t *best = nullptr;
    size_t bestLength = 0;
    for (const auto &row : eng::chnword::kCompanyFormWords) {
        if (endsWith(codes, row) && rowLength(row) > bestLength) {
            best = row;
            bestLength = rowLength(row);
        }
    }
    if (best == nullptr) return -1;
    return eng::chnword::isDepartmentLikeCompanyForm(best) ? 1 : 0;
}

std::vector<CompanyLine> companyLines(FLD *list) {
    std::vector<CompanyLine> found;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == kPictureArea || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                if (kindByte(r) != kCompany) continue;
                const int8_t item = stepByte(r);
                auto at = std::find_if(found.begin(), found.end(),
                                       [item](const CompanyLine &c) { return c.item == item; });
                if (at == found.end()) {
                    found.push_back({item, l, true});
                } else if (at->line != l) {
                    at->oneLine = false;
                }
            }
        }
    }
    return found;
}

/* The highest department item number on the card. */
int8_t lastDepartmentItem(FLD *list) {
    int8_t last = 0;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == kPictureArea || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                if (kindByte(r) == kDepartment) last = std::max(last, stepByte(r));
            }
        }
    }
    return last;
}

const eng::ChnRoadSteps kBuildSteps = {
    .correctMailUrlByLabelWords = eng::correctMailUrlByLabelWords_CHN,
    .correctMailDomainEndings = eng::correctMailDomainEndings_CHN,
    .checkPostcodes = checkPostcodes_CHN,
    .labelPhoneNumbers = labelPhoneNumbers_CHN,
    .correctPrefectureAddresses = correctPrefectureAddresses_CHN,
    .correctCityAddresses = correctCityAddresses_CHN,
    .settlePhoneKinds = settlePhoneKinds_CHN,
    .markHeadOfficeLines = markHeadOfficeLines_CHN,
    .correctCompanyNames = correctCompanyNames_CHN,
    .correctLatinCompanyNames = correctLatinCompanyNames_CHN,
    .correctTitles = correctTitles_CHN,
    .markDepartmentLines = markDepartmentLines_CHN,
    .extendAddressWithBuildingWords = extendAddressWithBuildingWords_CHN,
    .PostCorrect = PostCorrect_CHN,
    .checkPhoneItemLabels = eng::mergePhoneLabelItems_CHN,
    .rereadRotatedMailItems = eng::settleMailUrlItems_CHN,
    .fixMailLetterA = eng::fixMailLetterA_CHN,
    .fixMailCharsByHeight = eng::fixMailCaseByBaseline_CHN,
    .rereadMailUrlChars = eng::rerecogMailUrlChars_CHN,
    .fixUrlWwwAndSlashes = eng::fixUrlSlashesAndWww_CHN,
    .insertMissingDomainDot = eng::splitDotBeforeJp_CHN,
    .demoteBareLimitedCompany = eng::demoteBareLimitedCompany_CHN,
    .markCompanyFormWords = eng::markLogoBesideCompanyForm_CHN,
    .rerecogItemsAsUserFields = eng::rerecogItemsAsUserFields_CHN,
    .demoteSmallCompanyLines = eng::demoteSmallCompanyLines_CHN,
    .markNameCandidateItem = eng::pickNameLineItem_CHN,
    .correctDeptTitleWords = eng::fixLetterWordsInDeptTitle_CHN,
    .findPersonName = eng::findPersonName_CHN,
};

eng::ChnRoadSteps steps = kBuildSteps;

}  // namespace
}  // namespace chnroad

namespace eng {

ChnRoadSteps &chnRoadSteps() {
    return chnroad::steps;
}

void resetChnRoadSteps() {
    chnroad::steps = chnroad::kBuildSteps;
}

}  // namespace eng

int markCertificationText_CHN(FLD *list, ImageInfo *, int) {
    if (!chnroad::hasNodes(list)) return ENG_OK;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == chnroad::kPictureArea || f->Lp == nullptr ||
            f->mode.letterDir != 0) {
            continue;
        }
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            RECG *const head = l->Rrp;
            if (head == nullptr) continue;
            RECG *r = head->Np;
            while (r != head) {
                const int n = chnroad::certificationAt(head, r);
                if (n == 0) {
                    r = r->Np;
                    continue;
                }
                int32_t tallest = 0;
                for (int i = 0; i < n; ++i, r = r->Np) {
                    setKindByte(r, chnroad::kNoItem);
                    tallest = std::max(tallest, chnroad::height(r));
                }
                // The certificate number after the mark, in the mark's size and spacing.
                while (r != head &&
                       static_cast<double>(chnroad::height(r)) <=
                           chnroad::kRunHeightFactor * tallest &&
                       r->box[0] - r->Bp->box[2] <= 2 * tallest) {
                    setKindByte(r, chnroad::kNoItem);
                    r = r->Np;
                }
            }
        }
    }
    return ENG_OK;
}

int demoteDepartmentLikeCompanies_CHN(FLD *list) {
    if (!chnroad::hasNodes(list)) return 0;
    const std::vector<chnroad::CompanyLine> lines = chnroad::companyLines(list);
    bool plainCompany = false;
    for (const chnroad::CompanyLine &c : lines) {
        if (c.oneLine && chnroad::endsInDepartmentLikeForm(c.line) == 0) plainCompany = true;
    }
    if (!plainCompany) return 0;
    int changed = 0;
    int8_t item = chnroad::lastDepartmentItem(list);
    for (const chnroad::CompanyLine &c : lines) {
        if (!c.oneLine || chnroad::endsInDepartmentLikeForm(c.line) != 1) continue;
        ++item;
        for (RECG *r = c.line->Rrp->Np; r != c.line->Rrp; r = r->Np) {
            if (kindByte(r) != chnroad::kCompany || stepByte(r) != c.item) continue;
            setKindByte(r, chnroad::kDepartment);
            setStepByte(r, item);
        }
        ++changed;
    }
    return changed;
}

int settlePhoneKinds_CHN(FLD *list) {
    return numberAddressBlocks(list, 1);
}

int correctAddressFields_CHN(FLD *list, ImageInfo *image, int language) {
    if (!chnroad::hasNodes(list)) return 0;
    if (language == -1) return 1;
    const eng::ChnRoadSteps &chn = eng::chnRoadSteps();
    const eng::PostStepTable &base = eng::postStepTable();

    base.fillRecgKindCodes(list);
    int16_t mailNumber = 1;
    chn.correctMailUrlByLabelWords(list, image, &mailNumber, language);
    chn.correctMailDomainEndings(list, image, &mailNumber);
    chn.checkPostcodes(list, image, 1);
    chn.labelPhoneNumbers(list, image);
    int16_t addressNumber =
        static_cast<int16_t>(chn.correctPrefectureAddresses(list, nullptr, nullptr, image));
    if (addressNumber < 1) addressNumber = 1;
    chn.correctCityAddresses(list, nullptr, nullptr, &addressNumber, image);
    chn.settlePhoneKinds(list);
    chn.markHeadOfficeLines(list);
    chn.correctCompanyNames(list);
    if (!chnroad::hasCompanyChar(list)) chn.correctLatinCompanyNames(list, image);
    chn.correctTitles(list, image, 1);
    chn.markDepartmentLines(list, image);
    demoteDepartmentLikeCompanies_CHN(list);
    base.matchKeywordWordsStep(list);
    chn.extendAddressWithBuildingWords(list);
    base.applyRecgReplacementCodes(list);
    chn.PostCorrect(list);
    return 1;
}

int classifyFieldItems_CHN(FLD *list, ImageInfo *image, int language) {
    if (!chnroad::hasNodes(list)) return -1;
    const eng::ChnRoadSteps &chn = eng::chnRoadSteps();
    const eng::ItemStepTable &base = eng::itemStepTable();
    CPict *page = image != nullptr ? &image->pict[0] : nullptr;

    base.upcaseRecgKindCodes(list);
    FLD_ITEM *items = nullptr;
    base.buildItemList(list, &items);
    if (items != nullptr) {
        // What was built is classified even when the building stopped early.
        base.sortItemListByLeftTop(items);
        chn.checkPhoneItemLabels(items, list);
        chn.rereadRotatedMailItems(items, image, list);
        chn.fixMailLetterA(items, page);
        chn.fixMailCharsByHeight(items, page);
        chn.rereadMailUrlChars(items, page);
        chn.fixUrlWwwAndSlashes(items, page);
        chn.insertMissingDomainDot(items, page);
        chn.demoteBareLimitedCompany(items);
        chn.markCompanyFormWords(items, image, list);
        chn.rerecogItemsAsUserFields(items, image);
        chn.demoteSmallCompanyLines(items);
        chn.markNameCandidateItem(items, image, language);
        base.groupItemsDEBySuffix(items);
        base.markSmallIsolatedSegments(items);
        chn.correctDeptTitleWords(items);
        chn.findPersonName(items);
    }
    base.freeItemList(&items);
    chn.settlePhoneKinds(list);
    base.applyRecgReplacementCodes(list);
    chn.PostCorrect(list);
    return 0;
}

/*
 * chn_items.h: the Chinese build's rules of the item classification that the base engine does
 * not have, and its mail and name tables.
 *
 *   Companies     demoteBareLimitedCompany_CHN, demoteSmallCompanyLines_CHN
 *   Names         findPersonName_CHN, splitNameRun_CHN, rectGapDistance_CHN, recgRunBox_CHN,
 *                 ItemRect
 *   Mail and web  correctMailUrlByLabelWords_CHN, correctMailDomainEndings_CHN, chnMailUrlForm
 *                 (mail_urls_chn.cpp)
 *   Item passes   markLogoBesideCompanyForm_CHN, rerecogItemsAsUserFields_CHN,
 *                 fixLetterWordsInDeptTitle_CHN, splitDotBeforeJp_CHN, mergePhoneLabelItems_CHN,
 *                 pickNameLineItem_CHN, fixMailLetterA_CHN, fixMailCaseByBaseline_CHN,
 *                 rerecogRecgRotated270_CHN, fixUrlSlashesAndWww_CHN, rerecogMailUrlChars_CHN,
 *                 settleMailUrlItems_CHN
 *                 (item_passes_chn.cpp)
 *   Tables        mailUrlLabelWords_CHN, mailDomainEndings_CHN, phoneWords_CHN,
 *                 phoneAnnotations_CHN, qualityMarkWords_CHN, companyForms_CHN,
 *                 deptTitleFixes_CHN (chn_item_tables.cpp)
 *
 * The rules work on the item and segment lists of the classification (correction/items_stage.h)
 * in GB codes; they change the kinds of the characters through them.
 */
#ifndef ENOMEN_CHN_ITEMS_H
#define ENOMEN_CHN_ITEMS_H

#include <stdint.h>

#include "correction/item_forms.h"
#include "correction/items_stage.h"
#include "enomen.h"

namespace eng {

/* ---- Companies (name_rules_chn.cpp) ---- */

/* A horizontal company item that is only the limited-company word 有限公司, printed as four
 * touching characters and with no other company item near it, becomes unassigned ('7'): 0. */
int demoteBareLimitedCompany_CHN(FLD_ITEM *items);
/* Company lines clearly smaller than the card's text and standing apart from every larger
 * company line become '8': 0; -1 when its entries cannot be allocated (nothing changed). */
int demoteSmallCompanyLines_CHN(FLD_ITEM *items);

/* ---- Names (name_rules_chn.cpp) ---- */

struct ItemRect {
    int32_t left, top, right, bottom;
};

/*
 * findPersonName_CHN
 *   in/out: items, the item list
 *   Return: 0 when done or nothing to do; -111 when the title or department list cannot be
 *           allocated (the candidates freed, nothing changed)
 * Notes:
 *   1. Runs of unassigned segments that can be a name (a surname of the surname tree at their
 *      head, or a line the name-line pick marked with charKind 21) become candidates; the one
 *      chosen by its place beside the title and department items, its size and its surname
 *      gets item kind 'A', its characters 'A' and 'B' (splitNameRun_CHN).
 *   2. When the candidate array cannot grow, the pass ends without a choice (0).
 */
int findPersonName_CHN(FLD_ITEM *items);
/* |gx| + |gy|: gx, gy the gaps from a to b (positive when b lies right of or below a, 0 when
 * the spans overlap). */
int32_t rectGapDistance_CHN(const ItemRect &a, const ItemRect &b, int32_t *gx, int32_t *gy);
/* The union of the rectangles of count characters from first. */
void recgRunBox_CHN(const RECG *first, int32_t count, ItemRect *box);
/* The first characters of the run become the last name ('A'), the others the first name ('B'):
 * by the widest step between character centres, the surname length or a default. */
void splitNameRun_CHN(RECG *first, int32_t count, int32_t surnameLength);

/* ---- Mail and web addresses (mail_urls_chn.cpp) ---- */

struct MailUrlForm;
/* The GB form of the mail and web steps (correction/mail_url_form.h). */
const MailUrlForm &chnMailUrlForm();
/* The labelled step over the Chinese and Latin label words: results as markLabelledMailUrls
 * (1; 0 for an empty list; a failed reading of a merged bracket box). */
int correctMailUrlByLabelWords_CHN(FLD *list, ImageInfo *image, int16_t *mailNumber, int language);
/* The at-sign step over the 93 domain endings: results as markUnlabelledMails. */
int correctMailDomainEndings_CHN(FLD *list, ImageInfo *image, int16_t *mailNumber);

/* ---- The base item passes in their Chinese forms (item_passes_chn.cpp) ---- */

/* Telephone labels merged into their numbers, numbers kept by the Chinese telephone words,
 * annotations and quality-mark numbers (phoneWords_CHN, phoneAnnotations_CHN,
 * qualityMarkWords_CHN), the others tested by size and neighbours: 0. */
int mergePhoneLabelItems_CHN(FLD_ITEM *items, FLD *list);
/* The largest unassigned line mostly of hanzi and kana (language 1) is marked as the name line
 * (charKind 21), joined by a line of the same height beside it without narrow symbols, Latin
 * letters or digits: 0. */
int pickNameLineItem_CHN(FLD_ITEM *items, ImageInfo *page, int language);
/* 'ｏ', 'ｑ' and 'Ｑ' of mail and web items that the alphanumeric classifier reads (converted to
 * GB) as 'ａ' become 'ａ': 0. */
int fixMailLetterA_CHN(FLD_ITEM *items, CPict *page);
/* Letter case, dots, dashes and digits of mail and web items by the address's baseline and
 * x-height (the x-height from a, e, g, m, n, q, r and y only; without one, the letters alike in
 * both cases by their top against the baseline; no '９' made 'ｇ'); readings converted: 0. */
int fixMailCaseByBaseline_CHN(FLD_ITEM *items, CPict *page);
/* Characters of mail and web items read again: kana and hanzi (codes outside 0xA1A1-0xA49F)
 * turned in vertical items and directly in horizontal ones, sequence codes split by the code
 * table, 'Ｊ' with a following '１' or 'ｌ' joined into 'ｄ', a missing '＠' found among '０',
 * 'Ｏ' and '９' (the CJK classifier's candidates up to 2,000 asked after the alphanumeric one),
 * the narrow symbols of addresses; readings converted to GB: 0. */
int rerecogMailUrlChars_CHN(FLD_ITEM *items, CPict *page);
/* Labels joined to their mail and web items, unassigned tall or long text read again as mail
 * text (the sub-field converted to GB; the labelled step with language 1 turned, 2 on a long
 * line), an underscore below an address joined as ＿ (0xA3DF); no mail mark split off: 0, or
 * the status of a failed turned reading. */
int settleMailUrlItems_CHN(FLD_ITEM *items, ImageInfo *image, FLD *list);
/* The RECG's rectangle turned by 270 degrees read by the alphanumeric classifier, the reading
 * converted to GB before it is copied: as rerecogRecgRotated270. */
int rerecogRecgRotated270_CHN(CPict *page, RECG *recg);
/* "www" rebuilt from 'ｖ', 'ｙ' and 'ｗ' pieces, broken slashes joined, "/Www" mended in web
 * items, readings converted to GB (kind set 34 with its subset while it runs, kind set 20 and
 * subset 0 after): 0. */
int fixUrlSlashesAndWww_CHN(FLD_ITEM *items, CPict *page);
/* The base passes over the Chinese company-form table (companyForms_CHN). */
int markLogoBesideCompanyForm_CHN(FLD_ITEM *items, ImageInfo *page, FLD *list);
int rerecogItemsAsUserFields_CHN(FLD_ITEM *items, ImageInfo *page);
/* Misread letter words of titles and departments (deptTitleFixes_CHN) rewritten where hanzi,
 * digits or kana border them: 0. */
int fixLetterWordsInDeptTitle_CHN(FLD_ITEM *items);
/* A dot merged into the 'ｃ' of a final "ｃｎ" made a character of its own (kind set 34 with
 * its classifier subset while it runs, kind set 20 and subset 0 after): 0. */
int splitDotBeforeJp_CHN(FLD_ITEM *items, CPict *page);

/* ---- Tables (chn_item_tables.cpp) ---- */

struct DeptTitleFix {
    uint16_t misread[4];
    uint16_t word[4];
    int32_t length;
};

extern const uint16_t mailUrlLabelWords_CHN[46][15];
extern const uint16_t mailDomainEndings_CHN[93][7];
extern const uint16_t phoneWords_CHN[29][10];
extern const uint16_t phoneAnnotations_CHN[60][10];
extern const uint16_t qualityMarkWords_CHN[2][14];
extern const int32_t qualityMarkLengths_CHN[2];
extern const CompanyFormWord companyForms_CHN[17];
extern const DeptTitleFix deptTitleFixes_CHN[13];

}  // namespace eng

#endif

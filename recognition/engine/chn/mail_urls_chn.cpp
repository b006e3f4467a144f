/*
 * mail_urls_chn.cpp: the Chinese build's mail and web address steps.
 *
 *   Steps      correctMailUrlByLabelWords_CHN, correctMailDomainEndings_CHN, chnMailUrlForm
 *   Bindings   markLabelledMailUrls, markUnlabelledMails (the base names in this build)
 *
 * The base bodies (correction/mail_urls.cpp) with the GB form: the 46 Chinese and Latin label
 * words and the 93 domain endings (chn_item_tables.cpp), GB codes, a label glued to the word
 * after it dropped, no stop of the labelled step at a slash-only address, and in the unlabelled
 * step the small colon as a second separator and no reading again of kana and hanzi.
 */
#include <algorithm>
#include <iterator>

#include "chn_correction.h"
#include "chn_items.h"
#include "chn_line_recognition.h"
#include "correction/line_correction_stage.h"
#include "correction/mail_url_form.h"
#include "profile/gb_code_classes.h"

namespace eng {
namespace mail_chn {

constexpr uint16_t kGbDigitOne = 0xA3B1;

// Rows 27 ｈｔｔｐ：／／ｗｗｗ, 28 ｈｔｔｐ, 29 ｈ廿ｐ and 31 ｗｗｗ belong to the address.
bool isUrlPart(int label) {
    return label == 27 || label == 28 || label == 29 || label == 31;
}

bool isWordSeparator(uint16_t code) {
    return std::find(std::begin(gbSeparators), std::end(gbSeparators), code) !=
           std::end(gbSeparators);
}

// ＩＮＴＥＲＮＥＴ (0), ＩＮＥＴ (10) and ＵＲＬ (23) matched at the head of a word: the letter
// after the match sits as close to it as the matched letters sit to each other. The matcher
// takes the separators behind a word with it (ＩＮＴＥＲＮＥＴ：): a match that ends in one
// has ended its word, and the letter after it starts the next.
bool labelGluedToWord(int label, const RECG *s, const RECG *z, const RECG *x) {
    if (label != 0 && label != 10 && label != 23) return false;
    if (s == nullptr || z == nullptr || x == nullptr || s->candCount <= 0) return false;
    const uint16_t code = s->code[0];
    if (!gb::isGbLatin(code) && code != gb::kGbDigitZero && code != kGbDigitOne) return false;
    if (z->candCount > 0 && isWordSeparator(z->code[0])) return false;
    const int64_t before = s->box[0] - z->box[2];
    const int64_t after = x->box[0] - s->box[2];
    if (12 * before >= 10 * after) return true;
    const int64_t stepBefore = (s->box[0] + s->box[2] - z->box[0] - z->box[2]) / 2;
    const int64_t stepAfter = (x->box[0] + x->box[2] - s->box[0] - s->box[2]) / 2;
    return 12 * stepBefore >= 10 * stepAfter;
}

bool isPunctuation(uint16_t c) {
    return c == 0xA1A2 || c == 0xA1A3 || c == 0xA1A4 || c == 0xA3AC || c == 0xA3AE;
}
// 、 。 ， and ． become ． inside an address.
bool isDotLike(uint16_t c) {
    return c == 0xA1A2 || c == 0xA1A3 || c == 0xA3AC || c == 0xA3AE;
}
bool isAddressRange(uint16_t c) {
    return c >= 0xA1A0 && c <= 0xA3FF;
}
bool isRereadable(uint16_t c) {
    return c < 0xA1A0 || c > 0xA4A0;
}
bool isFullLatin(uint16_t c) {
    return gb::isGbLatin(c);
}
bool mergedIsAlnum(RECG *merged) {
    return promoteAlnumCandidate(merged) == 1;
}

}  // namespace mail_chn

const MailUrlForm &chnMailUrlForm() {
    using namespace mail_chn;
    static const MailUrlForm form = {
        .labels = &mailUrlLabelWords_CHN[0][0],
        .labelRows = 46,
        .labelWidth = 15,
        .lastMailLabel = 22,
        .firstBbsLabel = 40,
        .lastBbsLabel = 43,
        .internationalLabel = -1,
        .httpWwwLabel = 27,
        .httpLabel = 28,
        .isUrlPart = mail_chn::isUrlPart,
        .labelGluedToWord = mail_chn::labelGluedToWord,
        .endings = &mailDomainEndings_CHN[0][0],
        .endingRows = 93,
        .endingWidth = 7,
        .at = 0xA3C0,
        .period = 0xA3AE,
        .slash = 0xA3AF,
        .lparen = 0xA3A8,
        .rparen = 0xA3A9,
        .space = gb::kGbSpace,
        .hyphen = 0xA95C,
        .minus = 0xA3AD,
        .smallS = 0xA3F3,
        .capS = 0xA3D3,
        .colon = 0xA3BA,
        .colon2 = 0xA973,
        .isPunctuation = mail_chn::isPunctuation,
        .isDotLike = mail_chn::isDotLike,
        .isAddressRange = mail_chn::isAddressRange,
        .isRereadable = mail_chn::isRereadable,
        .isFullLatin = mail_chn::isFullLatin,
        .mergedIsAlnum = mail_chn::mergedIsAlnum,
        .stopWithoutPunctuation = false,
        .rereadInUnlabelled = false,
        .dropDuplicateAfterReread = true,
        .internetWordAlone = false,
        .readUnionBox = nullptr,
        .isLabelLetter = nullptr,
    };
    return form;
}

int correctMailUrlByLabelWords_CHN(FLD *list, ImageInfo *image, int16_t *mailNumber, int language) {
    return markLabelledMailUrlsAs(chnMailUrlForm(), list, image, mailNumber, language);
}

int correctMailDomainEndings_CHN(FLD *list, ImageInfo *image, int16_t *mailNumber) {
    return markUnlabelledMailsAs(chnMailUrlForm(), list, image, mailNumber);
}

}  // namespace eng

int markLabelledMailUrls(FLD *list, ImageInfo *image, int16_t *mailNumber, int language) {
    return eng::correctMailUrlByLabelWords_CHN(list, image, mailNumber, language);
}

int markUnlabelledMails(FLD *list, ImageInfo *image, int16_t *mailNumber) {
    return eng::correctMailDomainEndings_CHN(list, image, mailNumber);
}

/*
 * mail_web_ksc.cpp: the Korean build's mail and web address steps, on KS X 1001 codes.
 *
 *   Steps      labelMailWebAddresses_KSC, markMailAddresses_KSC, kscMailUrlForm
 *   Tables     kMailWebLabels_KSC (28 label words), kMailDomainSuffixes_KSC (49 suffixes)
 *   Bindings   markLabelledMailUrls, markUnlabelledMails (the base names in this build)
 *
 * The engine's bodies (correction/mail_urls.cpp) with the Korean form: label rows 0-7 e-mail
 * (row 0 ＩＮＴＥＲＮＥＴ alone may join the label behind it), 8-21 web (11-13 and 15 belong to
 * the address), 22-25 providers, 26-27 messenger ids; codes outside 0xA1A0-0xA49F read again
 * with the address kind sets; an unlabelled address takes a label up to a colon, a blank or a
 * word gap (the engine's rule: an address holds no space).
 */
#include "base/char_records_stage.h"
#include "correction/line_correction_stage.h"
#include "correction/mail_url_form.h"
#include "chn_stage.h"
#include "ksc_correction_passes.h"
#include "ksc_stage.h"

namespace eng {

// Generated with vq3-codetable --code-page 949.
const uint16_t kMailWebLabels_KSC[28][15] = {
    {0xA3C9, 0xA3CE, 0xA3D4, 0xA3C5, 0xA3D2, 0xA3CE, 0xA3C5, 0xA3D4},  // ＩＮＴＥＲＮＥＴ
    {0xA3C5, 0xA3AD, 0xA3ED, 0xA3E1, 0xA3E9, 0xA3EC},                  // Ｅ－ｍａｉｌ
    {0xA3C5, 0xA3ED, 0xA3E1, 0xA3E9, 0xA3EC},                          // Ｅｍａｉｌ
    {0xA3C9, 0xA3CE, 0xA3C5, 0xA3D4},                                  // ＩＮＥＴ
    {0xC0CC, 0xB8DE, 0xC0CF},                                          // 이메일
    {0xC0FC, 0xC0DA, 0xBFEC, 0xC6ED},                                  // 전자우편
    {0xC0FC, 0xC0DA, 0xB8DE, 0xC0CF},                                  // 전자메일
    {0xC0CC, 0xB8DE, 0xC0CF, 0xC1D6, 0xBCD2},                          // 이메일주소
    {0xA3D5, 0xA3D2, 0xA3CC},                                          // ＵＲＬ
    {0xA3C8, 0xA3CF, 0xA3CD, 0xA3C5, 0xA3D0, 0xA3C1, 0xA3C7, 0xA3C5},  // ＨＯＭＥＰＡＧＥ
    {0xA3D7, 0xA3E5, 0xA3E2, 0xA3F3, 0xA3E9, 0xA3F4, 0xA3E5},          // Ｗｅｂｓｉｔｅ
    {0xA3E8, 0xA3F4, 0xA3F4, 0xA3F0, 0xA3BA, 0xA3AF, 0xA3AF, 0xA3F7, 0xA3F7,
     0xA3F7},                          // ｈｔｔｐ：／／ｗｗｗ
    {0xA3E8, 0xA3F4, 0xA3F4, 0xA3F0},  // ｈｔｔｐ
    {0xA3E8, 0xECFE, 0xA3F0},          // ｈ卄ｐ
    {0xA3D7, 0xA3E5, 0xA3E2},          // Ｗｅｂ
    {0xA3F7, 0xA3F7, 0xA3F7},          // ｗｗｗ
    {0xC8A8, 0xC6E4, 0xC0CC, 0xC1F6},  // 홈페이지
    {0xC8A8, 0xC7C7},                  // 홈피
    {0xB0C5, 0xB9CC, 0xC1FD},          // 거미집
    {0xBFFB, 0xBBE7, 0xC0CC, 0xC6AE},  // 웝사이트
    {0xC0A5, 0xC6E4, 0xC0CC, 0xC1F6},  // 웹페이지
    {0xC0CE, 0xC5CD, 0xB3DD},          // 인터넷
    {0xA3CE, 0xA3C9, 0xA3C6, 0xA3D4, 0xA3D9, 0xA3AD, 0xA3D3, 0xA3E5, 0xA3F2, 0xA3F6,
     0xA3E5},  // ＮＩＦＴＹ－Ｓｅｒｖｅ
    {0xA3CE, 0xA3C9, 0xA3C6, 0xA3D4, 0xA3D9, 0xA3D3, 0xA3C5, 0xA3D2, 0xA3D6,
     0xA3C5},                                  // ＮＩＦＴＹＳＥＲＶＥ
    {0xA3CE, 0xA3C9, 0xA3C6, 0xA3D4, 0xA3D9},  // ＮＩＦＴＹ
    {0xA3C1, 0xA3D3, 0xA3C1, 0xA3C8, 0xA3C9, 0xA3CE, 0xA3C5, 0xA3D4},  // ＡＳＡＨＩＮＥＴ
    {0xA3D3, 0xA3EB, 0xA3F9, 0xA3F0, 0xA3E5, 0xA3C9, 0xA3C4},          // ＳｋｙｐｅＩＤ
    {0xA3D3, 0xA3EB, 0xA3F9, 0xA3F0, 0xA3E5, 0xA3CD, 0xA3E5},          // ＳｋｙｐｅＭｅ
};
const uint16_t kMailDomainSuffixes_KSC[49][7] = {
    {0xA3AE, 0xA3E1, 0xA3E3, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ａｃ．ｊｐ
    {0xA3AE, 0xA3E1, 0xA3E4, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ａｄ．ｊｐ
    {0xA3AE, 0xA3E3, 0xA3EF, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ｃｏ．ｊｐ
    {0xA3AE, 0xA3E7, 0xA3EF, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ｇｏ．ｊｐ
    {0xA3AE, 0xA3E7, 0xA3F2, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ｇｒ．ｊｐ
    {0xA3AE, 0xA3EE, 0xA3E5, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ｎｅ．ｊｐ
    {0xA3AE, 0xA3EF, 0xA3F2, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ｏｒ．ｊｐ
    {0xA3AE, 0xA3E5, 0xA3E4, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ｅｄ．ｊｐ
    {0xA3AE, 0xA3EC, 0xA3E7, 0xA3AE, 0xA3EA, 0xA3F0},          // ．ｌｇ．ｊｐ
    {0xA3AE, 0xA3E1, 0xA3E3, 0xA3EA, 0xA3F0},                  // ．ａｃｊｐ
    {0xA3AE, 0xA3E1, 0xA3E4, 0xA3EA, 0xA3F0},                  // ．ａｄｊｐ
    {0xA3AE, 0xA3E3, 0xA3EF, 0xA3EA, 0xA3F0},                  // ．ｃｏｊｐ
    {0xA3AE, 0xA3E7, 0xA3EF, 0xA3EA, 0xA3F0},                  // ．ｇｏｊｐ
    {0xA3AE, 0xA3E7, 0xA3F2, 0xA3EA, 0xA3F0},                  // ．ｇｒｊｐ
    {0xA3AE, 0xA3EE, 0xA3E5, 0xA3EA, 0xA3F0},                  // ．ｎｅｊｐ
    {0xA3AE, 0xA3EF, 0xA3F2, 0xA3EA, 0xA3F0},                  // ．ｏｒｊｐ
    {0xA3AE, 0xA3E5, 0xA3E4, 0xA3EA, 0xA3F0},                  // ．ｅｄｊｐ
    {0xA3AE, 0xA3EC, 0xA3E7, 0xA3EA, 0xA3F0},                  // ．ｌｇｊｐ
    {0xA3AE, 0xA3E3, 0xA3EF, 0xA3ED},                          // ．ｃｏｍ
    {0xA3AE, 0xA3EE, 0xA3E5, 0xA3F4},                          // ．ｎｅｔ
    {0xA3AE, 0xA3EF, 0xA3F2, 0xA3E7},                          // ．ｏｒｇ
    {0xA3AE, 0xA3E5, 0xA3E4, 0xA3F5},                          // ．ｅｄｕ
    {0xA3AE, 0xA3E3, 0xA3EF, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｃｏ．ｋｒ
    {0xA3AE, 0xA3EE, 0xA3E5, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｎｅ．ｋｒ
    {0xA3AE, 0xA3EF, 0xA3F2, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｏｒ．ｋｒ
    {0xA3AE, 0xA3F2, 0xA3E5, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｒｅ．ｋｒ
    {0xA3AE, 0xA3F0, 0xA3E5, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｐｅ．ｋｒ
    {0xA3AE, 0xA3E7, 0xA3EF, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｇｏ．ｋｒ
    {0xA3AE, 0xA3ED, 0xA3E9, 0xA3EC, 0xA3AE, 0xA3EB, 0xA3F2},  // ．ｍｉｌ．ｋｒ
    {0xA3AE, 0xA3E1, 0xA3E3, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ａｃ．ｋｒ
    {0xA3AE, 0xA3E8, 0xA3F3, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｈｓ．ｋｒ
    {0xA3AE, 0xA3ED, 0xA3F3, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｍｓ．ｋｒ
    {0xA3AE, 0xA3E5, 0xA3F3, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｅｓ．ｋｒ
    {0xA3AE, 0xA3F3, 0xA3E3, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｓｃ．ｋｒ
    {0xA3AE, 0xA3EB, 0xA3E7, 0xA3AE, 0xA3EB, 0xA3F2},          // ．ｋｇ．ｋｒ
    {0xA3AE, 0xA3E3, 0xA3EF, 0xA3EB, 0xA3F2},                  // ．ｃｏｋｒ
    {0xA3AE, 0xA3EE, 0xA3E5, 0xA3EB, 0xA3F2},                  // ．ｎｅｋｒ
    {0xA3AE, 0xA3EF, 0xA3F2, 0xA3EB, 0xA3F2},                  // ．ｏｒｋｒ
    {0xA3AE, 0xA3F2, 0xA3E5, 0xA3EB, 0xA3F2},                  // ．ｒｅｋｒ
    {0xA3AE, 0xA3F0, 0xA3E5, 0xA3EB, 0xA3F2},                  // ．ｐｅｋｒ
    {0xA3AE, 0xA3E7, 0xA3EF, 0xA3EB, 0xA3F2},                  // ．ｇｏｋｒ
    {0xA3AE, 0xA3ED, 0xA3E9, 0xA3EC, 0xA3EB, 0xA3F2},          // ．ｍｉｌｋｒ
    {0xA3AE, 0xA3E1, 0xA3E3, 0xA3EB, 0xA3F2},                  // ．ａｃｋｒ
    {0xA3AE, 0xA3E8, 0xA3F3, 0xA3EB, 0xA3F2},                  // ．ｈｓｋｒ
    {0xA3AE, 0xA3ED, 0xA3F3, 0xA3EB, 0xA3F2},                  // ．ｍｓｋｒ
    {0xA3AE, 0xA3E5, 0xA3F3, 0xA3EB, 0xA3F2},                  // ．ｅｓｋｒ
    {0xA3AE, 0xA3F3, 0xA3E3, 0xA3EB, 0xA3F2},                  // ．ｓｃｋｒ
    {0xA3AE, 0xA3EB, 0xA3E7, 0xA3EB, 0xA3F2},                  // ．ｋｇｋｒ
    {0xA3AE, 0xA3EB, 0xA3F2},                                  // ．ｋｒ
};

namespace mail_ksc {

bool isUrlPart(int label) {
    return (label >= 11 && label <= 13) || label == 15;
}
// 、 。 · ， ．
bool isPunctuation(uint16_t c) {
    return (c >= 0xA1A2 && c <= 0xA1A4) || c == 0xA3AC || c == 0xA3AE;
}
// 、 。 ， become ．
bool isDotLike(uint16_t c) {
    return c == 0xA1A2 || c == 0xA1A3 || c == 0xA3AC || c == 0xA3AE;
}
bool isAddressRange(uint16_t c) {
    return c >= 0xA1A0 && c <= 0xA3FF;
}
bool isRereadable(uint16_t c) {
    return c < 0xA1A0 || c > 0xA49F;
}
bool isFullLatin(uint16_t c) {
    return (c >= 0xA3C1 && c <= 0xA3DA) || (c >= 0xA3E1 && c <= 0xA3FA);
}
bool isFullAlnum(uint16_t c) {
    return (c >= 0xA3B0 && c <= 0xA3B9) || isFullLatin(c);
}
// The first full-width letter or digit among the candidates moved to the top.
bool mergedIsAlnum(RECG *r) {
    if (r == nullptr || r->candCount <= 0) return false;
    const int32_t count = r->candCount < CAND_MAX ? r->candCount : CAND_MAX;
    int32_t found = 0;
    while (found < count && !isFullAlnum(r->code[found])) ++found;
    if (found == count) return false;
    const uint16_t code = r->code[found];
    const int16_t dist = r->dist[found];
    for (int32_t i = found; i > 0; --i) {
        r->code[i] = r->code[i - 1];
        r->dist[i] = r->dist[i - 1];
    }
    r->code[0] = code;
    r->dist[0] = dist;
    return true;
}

// The union of a bracket and its neighbour read by this build's reader: the dictionary path
// without a classifier mode, else the Korean classifier.
int readUnionBox(CPict *page, RECG *recg) {
    return getClassifierMode() == 0 ? recognizeBoxByDictionary(page, recg, nullptr)
                                    : recognizeBoxByClassifier_KSC(page, recg);
}

}  // namespace mail_ksc

const MailUrlForm &kscMailUrlForm() {
    static const MailUrlForm form = {
        .labels = &kMailWebLabels_KSC[0][0],
        .labelRows = 28,
        .labelWidth = 15,
        .lastMailLabel = 7,
        .firstBbsLabel = 22,
        .lastBbsLabel = 25,
        .internationalLabel = -1,
        .httpWwwLabel = -1,
        .httpLabel = -1,
        .isUrlPart = mail_ksc::isUrlPart,
        .labelGluedToWord = nullptr,
        .endings = &kMailDomainSuffixes_KSC[0][0],
        .endingRows = 49,
        .endingWidth = 7,
        .at = 0xA3C0,
        .period = 0xA3AE,
        .slash = 0xA3AF,
        .lparen = 0xA3A8,
        .rparen = 0xA3A9,
        .space = 0xA1A1,
        .hyphen = 0xA3AD,
        .minus = 0xA3AD,
        .smallS = 0xA3F3,
        .capS = 0xA3D3,
        .colon = 0xA3BA,
        .colon2 = 0,
        .isPunctuation = mail_ksc::isPunctuation,
        .isDotLike = mail_ksc::isDotLike,
        .isAddressRange = mail_ksc::isAddressRange,
        .isRereadable = mail_ksc::isRereadable,
        .isFullLatin = mail_ksc::isFullLatin,
        .mergedIsAlnum = mail_ksc::mergedIsAlnum,
        .stopWithoutPunctuation = false,
        .rereadInUnlabelled = false,
        .dropDuplicateAfterReread = false,
        .internetWordAlone = true,
        .readUnionBox = mail_ksc::readUnionBox,
        .isLabelLetter = nullptr,
    };
    return form;
}

int labelMailWebAddresses_KSC(FLD *list, ImageInfo *image, int16_t *mailNumber, int language) {
    return markLabelledMailUrlsAs(kscMailUrlForm(), list, image, mailNumber, language);
}

int markMailAddresses_KSC(FLD *list, ImageInfo *image, int16_t *mailNumber) {
    return markUnlabelledMailsAs(kscMailUrlForm(), list, image, mailNumber);
}

}  // namespace eng

int markLabelledMailUrls(FLD *list, ImageInfo *image, int16_t *mailNumber, int language) {
    return eng::labelMailWebAddresses_KSC(list, image, mailNumber, language);
}

int markUnlabelledMails(FLD *list, ImageInfo *image, int16_t *mailNumber) {
    return eng::markMailAddresses_KSC(list, image, mailNumber);
}

/*
 * phone_labels.cpp: the label words of telephone, fax, telex and mobile numbers.
 *
 *   Word tables   kTelephoneWords, kFaxWords, kAttributeWords, kTelexWords, kMobileWords
 *   Matching      matchPhoneLabelWord
 *
 * Some rows are misread forms matched like any other (ｆｑｘ, ＦＡ）（, Ｆ：Ｘ, and ＴＥＬ０ and
 * ＦＡＸ０ with a zero read for the letter O); the zero of the last two belongs to the number.
 * Latin labels match in either case, since each full-width letter has its other case among its
 * look-alikes: Ｔｅｌ answers as ＴＥＬ, Ｆａｘ as ＦＡＸ, Ｐｈｏｎｅ as ｐｈｏｎｅ. The tables add
 * only the forms no row spells: ｃｅｌｌ (before ｃｅｌ, so the longer word wins the tie) and
 * the abbreviations of a letter and a full stop (Ｔ．, Ｆ．, Ｍ．, Ｄ．), kept in the last rows.
 */
#include "correction.h"
#include "correction/phone_postal_stage.h"
#include "phone_labels.h"
#include "correction/correction_stage.h"

namespace eng {

/* Telephone words (0x869D the label mark of the extended row). */
const uint16_t kTelephoneWords[kTelephoneRows][10] = {
    {0x8294, 0x8285, 0x828C, 0x8285, 0x8290, 0x8288, 0x828F, 0x828E, 0x8285},  // ｔｅｌｅｐｈｏｎｅ
    {0x8294, 0x8285, 0x828C, 0x8195, 0x8286, 0x8281, 0x8298},  // ｔｅｌ＆ｆａｘ
    {0x8374, 0x838A, 0x815B, 0x835F, 0x8343, 0x8384, 0x838B},  // フリーダイヤル
    {0x837B, 0x8343, 0x8358, 0x8381, 0x815B, 0x838B},          // ボイスメール
    {0x8294, 0x8285, 0x828C, 0x8286, 0x8281, 0x8298},          // ｔｅｌｆａｘ
    {0x826E, 0x8286, 0x8286, 0x8289, 0x8283, 0x8285},          // Ｏｆｆｉｃｅ
    {0x8263, 0x8289, 0x8292, 0x8285, 0x8283, 0x8294},          // Ｄｉｒｅｃｔ
    {0x8290, 0x8288, 0x828F, 0x828E, 0x8285},                  // ｐｈｏｎｅ
    {0x8296, 0x828F, 0x8289, 0x8283, 0x8285},                  // ｖｏｉｃｅ
    {0x8365, 0x838C, 0x837A, 0x8393},                          // テレホン
    {0x8E73, 0x8A4F, 0x8BC7, 0x94D4},                          // 市外局番
    {0x9364, 0x9862, 0x94D4, 0x8D86},                          // 電話番号
    {0x8273, 0x8264, 0x826B, 0x824F},                          // ＴＥＬ０
    {0x8273, 0x8264, 0x826B},                                  // ＴＥＬ
    {0x8294, 0x8285, 0x828C},                                  // ｔｅｌ
    {0x9364, 0x9862},                                          // 電話
    {0x869D},                                                  // 0x869D
    {0x8784},                                                  // ℡
    // The abbreviated label (T.).
    {0x8273, 0x8144},  // Ｔ．
};

const uint16_t kFaxWords[kFaxRows][10] = {
    {0x8286, 0x8281, 0x8283, 0x8293, 0x8289, 0x828D, 0x8289, 0x828C, 0x8285},  // ｆａｃｓｉｍｉｌｅ
    {0x8273, 0x8264, 0x826B, 0x8264, 0x8265, 0x8260, 0x8277},  // ＴＥＬＥＦＡＸ
    {0x8374, 0x8340, 0x8362, 0x834E, 0x8358, 0x90EA, 0x9770},  // ファックス専用
    {0x8169, 0x8266, 0x8252, 0x8143, 0x8266, 0x8253, 0x816A},  // （Ｇ３，Ｇ４）
    {0x8374, 0x8340, 0x834E, 0x8356, 0x837E, 0x838A},          // ファクシミリ
    {0x838A, 0x8374, 0x8340, 0x8362, 0x834E, 0x8358},          // リファックス
    {0x8374, 0x8340, 0x8362, 0x834E, 0x8358},                  // ファックス
    {0x8374, 0x8340, 0x834E, 0x8358},                          // ファクス
    {0x8271, 0x8268, 0x8265, 0x8260, 0x8277},                  // ＲＩＦＡＸ
    {0x826D, 0x8264, 0x8265, 0x8260, 0x8277},                  // ＮＥＦＡＸ
    {0x8265, 0x8260, 0x8277, 0x94D4, 0x8D86},                  // ＦＡＸ番号
    {0x8EA9, 0x93AE, 0x8EF3, 0x904D},                          // 自動受信
    {0x8265, 0x8260, 0x8277, 0x824F},                          // ＦＡＸ０
    {0x8265, 0x8260, 0x8277},                                  // ＦＡＸ
    {0x8265, 0x8146, 0x8277},                                  // Ｆ：Ｘ
    {0x869E},                                                  // 0x869E
    {0x8265, 0x8260, 0x816A, 0x8169},                          // ＦＡ）（
    {0x8286, 0x8281, 0x8298},                                  // ｆａｘ
    {0x8286, 0x8291, 0x8298},                                  // ｆｑｘ
    // The abbreviated label (F.).
    {0x8265, 0x8144},  // Ｆ．
};

const uint16_t kAttributeWords[kAttributeRows][10] = {
    {0x826F, 0x8261, 0x8277, 0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393},  // ＰＢＸダイヤルイン
    {0x8169, 0x8B78, 0x93FA, 0x8143, 0x96E9, 0x8AD4, 0x92BC, 0x92CA, 0x816A},  // （休日，夜間直通）
    {0x8169, 0x8263, 0x8289, 0x8292, 0x8285, 0x8283, 0x8294, 0x8289, 0x828E,
     0x816A},  // （Ｄｉｒｅｃｔｉｎ）
    {0x8169, 0x835F, 0x8343, 0x838C, 0x834E, 0x8367, 0x8343, 0x8393, 0x816A},  // （ダイレクトイン）
    {0x8169, 0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393, 0x816A},  // （ダイヤルイン）
    {0x835F, 0x8343, 0x838C, 0x834E, 0x8367, 0x8343, 0x8393},          // ダイレクトイン
    {0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393},                  // ダイヤルイン
    {0x8169, 0x834F, 0x838B, 0x815B, 0x8376, 0x91E3, 0x955C, 0x816A},  // （グループ代表）
    {0x8169, 0x8266, 0x8252, 0x8143, 0x8266, 0x8253, 0x816A},          // （Ｇ３，Ｇ４）
    {0x8169, 0x96E9, 0x8AD4, 0x92BC, 0x92CA, 0x816A},                  // （夜間直通）
    {0x8169, 0x8C67, 0x91D1, 0x9364, 0x9862, 0x816A},                  // （携帯電話）
    {0x8263, 0x8289, 0x8292, 0x8285, 0x8283, 0x8294},                  // Ｄｉｒｅｃｔ
    {0x8169, 0x91E5, 0x91E3, 0x955C, 0x816A},                          // （大代表）
    {0x94E9, 0x8F91, 0x92BC, 0x92CA},                                  // 秘書直通
    {0x8ED0, 0x92B7, 0x92BC, 0x92CA},                                  // 社長直通
    {0x8169, 0x92BC, 0x92CA, 0x816A},                                  // （直通）
    {0x9594, 0x92BC, 0x92CA},                                          // 部直通
    {0x8169, 0x91E3, 0x955C, 0x816A},                                  // （代表）
    {0x8169, 0x91E5, 0x91E3, 0x816A},                                  // （大代）
    {0x8169, 0x8C67, 0x91D1, 0x816A},                                  // （携帯）
    {0x91E5, 0x91E3, 0x955C},                                          // 大代表
    {0x8169, 0x91E3, 0x816A},                                          // （代）
    {0x8169, 0x92BC, 0x816A},                                          // （直）
    {0x8169, 0x93E0, 0x816A},                                          // （内）
    {0x8264, 0x8298, 0x8294},                                          // Ｅｘｔ
    {0x92BC, 0x92CA},                                                  // 直通
    {0x93E0, 0x90FC},                                                  // 内線
    {0x96E9, 0x8AD4},                                                  // 夜間
    {0x91E3, 0x955C},                                                  // 代表
    {0x8169, 0x878C},                                                  // （㈹
    {0x878C},                                                          // ㈹
    // The abbreviated direct line (D.).
    {0x8263, 0x8144},  // Ｄ．
};

const uint16_t kTelexWords[3][10] = {
    {0x8262, 0x8260, 0x826F, 0x8273, 0x8260, 0x8268, 0x826D},  // ＣＡＰＴＡＩＮ
    {0x8365, 0x838C, 0x8362, 0x834E, 0x8358},                  // テレックス
    {0x8294, 0x8285, 0x828C, 0x8285, 0x8298},                  // ｔｅｌｅｘ
};

const uint16_t kMobileWords[kMobileRows][10] = {
    {0x8283, 0x8285, 0x828C, 0x828C, 0x8295, 0x828C, 0x8281, 0x8292},  // ｃｅｌｌｕｌａｒ
    {0x8C67, 0x91D1, 0x8273, 0x8264, 0x826B},                          // 携帯ＴＥＬ
    {0x8C67, 0x91D1, 0x9364, 0x9862},                                  // 携帯電話
    {0x88DA, 0x93AE, 0x9364, 0x9862},                                  // 移動電話
    {0x8283, 0x8285, 0x828C, 0x828C},                                  // ｃｅｌｌ
    {0x8283, 0x8285, 0x828C},                                          // ｃｅｌ
    {0x826F, 0x8273, 0x8264},                                          // ＰＴＥ
    {0x826F, 0x8267, 0x8272},                                          // ＰＨＳ
    {0x8C67, 0x91D1},                                                  // 携帯
    {0x826C, 0x828F, 0x8282, 0x8289, 0x828C, 0x8285},                  // Ｍｏｂｉｌｅ
    // The abbreviated label (M.).
    {0x826C, 0x8144},  // Ｍ．
};

namespace {

/* The best word of a table at recg that lies on recg's line: the attempt's status, 0 when
 * none fits. */
int fittingWord(FLD *list, RECG *lineHead, RECG *recg, const uint16_t *table, int rows, int *row,
                int16_t *dist, int *covered) {
    int index = -1, n = 0;
    int16_t d = 0x7FFF;
    const int status = findBestTableWord(list, recg, table, rows, 10, &index, &d, &n, 0);
    if (status <= 0 || index < 0 || n <= 0) return 0;
    RECG *r = recg;
    for (int i = 1; i < n && r != nullptr; ++i) r = charAfter(r, lineHead);
    if (r == nullptr) return 0;
    *row = index;
    *dist = d;
    *covered = n;
    return status;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" int matchPhoneLabelWord(FLD *list, RECG *lineHead, RECG *recg, int *row, int16_t *dist,
                                   int *covered, uint8_t *labelKind, uint8_t *numberKind) {
    int r = -1, n = 0;
    int16_t d = 0x7FFF;
    auto answer = [&](int status, int reportedRow, int reportedCovered, uint8_t label,
                      uint8_t number) {
        *row = reportedRow;
        *dist = d;
        *covered = reportedCovered;
        *labelKind = label;
        *numberKind = number;
        return status;
    };
    if (list == nullptr || lineHead == nullptr || recg == nullptr) return 0;
    if (int status =
            fittingWord(list, lineHead, recg, &kTelephoneWords[0][0], kTelephoneRows, &r, &d, &n)) {
        int fr = -1, fn = 0;
        int16_t fd = 0x7FFF;
        const bool faxCloser =
            fittingWord(list, lineHead, recg, &kFaxWords[0][0], kFaxRows, &fr, &fd, &fn) != 0 &&
            fd < d;
        if (!faxCloser) {
            if (r == kTelZeroRow) return answer(status, kTelRow, n - 1, '1', 'U');
            return answer(status, r, n, '1', 'U');
        }
    }
    if (int status =
            fittingWord(list, lineHead, recg, &kAttributeWords[0][0], kAttributeRows, &r, &d, &n)) {
        const bool mobile = r == kMobilePhoneAttributeRow || r == kMobileAttributeRow;
        return answer(status, r, n, 'U', mobile ? 'W' : 'U');
    }
    if (int status = fittingWord(list, lineHead, recg, &kFaxWords[0][0], kFaxRows, &r, &d, &n)) {
        if (r == kFaxZeroRow) return answer(status, kFaxRow, n - 1, '2', 'V');
        if (r == kFaxColonRow) return answer(status, kFaxRow, n, '2', 'V');
        return answer(status, r, n, '2', 'V');
    }
    if (int status = fittingWord(list, lineHead, recg, &kTelexWords[0][0], 3, &r, &d, &n)) {
        return answer(status, r, n, '3', 'V');
    }
    if (int status =
            fittingWord(list, lineHead, recg, &kMobileWords[0][0], kMobileRows, &r, &d, &n)) {
        return answer(status, r, n, '4', 'W');
    }
    return 0;
}

/*
 * provisional_chn.cpp: plain bodies of Chinese operations whose own work arrives later.
 *
 *   Mail fix-ups       correctMailUrlByLabelWords_CHN, correctMailDomainEndings_CHN
 *   Item passes        mergePhoneLabelItems_CHN ... fixLetterWordsInDeptTitle_CHN
 *   Names, companies   demoteBareLimitedCompany_CHN, demoteSmallCompanyLines_CHN,
 *                      findPersonName_CHN
 *   Tables             phoneWords_CHN, phoneAnnotations_CHN
 *
 * PROVISIONAL. Every body returns its "nothing found" status and changes nothing until its own
 * work lands; nothing read through these bodies is a recognition result. The two telephone
 * tables are the rows the item passes' own tables will hold (the telephone label rules read
 * them).
 */
#include "chn_items_provisional.h"

namespace eng {

int correctMailUrlByLabelWords_CHN(FLD *, ImageInfo *, int16_t *, int) {
    return 1;
}
int correctMailDomainEndings_CHN(FLD *, ImageInfo *, int16_t *) {
    return 1;
}
int mergePhoneLabelItems_CHN(FLD_ITEM *, FLD *) {
    return 0;
}
int settleMailUrlItems_CHN(FLD_ITEM *, ImageInfo *, FLD *) {
    return 0;
}
int fixMailLetterA_CHN(FLD_ITEM *, CPict *) {
    return 0;
}
int fixMailCaseByBaseline_CHN(FLD_ITEM *, CPict *) {
    return 0;
}
int rerecogMailUrlChars_CHN(FLD_ITEM *, CPict *) {
    return 0;
}
int fixUrlSlashesAndWww_CHN(FLD_ITEM *, CPict *) {
    return 0;
}
int splitDotBeforeJp_CHN(FLD_ITEM *, CPict *) {
    return 0;
}
int demoteBareLimitedCompany_CHN(FLD_ITEM *) {
    return 0;
}
int markLogoBesideCompanyForm_CHN(FLD_ITEM *, ImageInfo *, FLD *) {
    return 0;
}
int rerecogItemsAsUserFields_CHN(FLD_ITEM *, ImageInfo *) {
    return 0;
}
int demoteSmallCompanyLines_CHN(FLD_ITEM *) {
    return 0;
}
int pickNameLineItem_CHN(FLD_ITEM *, ImageInfo *, int) {
    return 0;
}
int fixLetterWordsInDeptTitle_CHN(FLD_ITEM *) {
    return 0;
}
int findPersonName_CHN(FLD_ITEM *) {
    return 0;
}

/* Telephone words. */
const uint16_t phoneWords_CHN[29][10] = {
    {0xA3F4, 0xA3E5, 0xA3EC, 0xA3E5, 0xA3F0, 0xA3E8, 0xA3EF, 0xA3EE, 0xA3E5},  // ｔｅｌｅｐｈｏｎｅ
    {0xA3F4, 0xA3E5, 0xA3EC, 0xA3A6, 0xA3E6, 0xA3E1, 0xA3F8},  // ｔｅｌ＆ｆａｘ
    {0xA5D5, 0xA5EA, 0xA960, 0xA5C0, 0xA5A4, 0xA5E4, 0xA5EB},  // フリーダイヤル
    {0xA5DC, 0xA5A4, 0xA5B9, 0xA5E1, 0xA960, 0xA5EB},          // ボイスメール
    {0xA3F4, 0xA3E5, 0xA3EC, 0xA3E6, 0xA3E1, 0xA3F8},          // ｔｅｌｆａｘ
    {0xA3CF, 0xA3E6, 0xA3E6, 0xA3E9, 0xA3E3, 0xA3E5},          // Ｏｆｆｉｃｅ
    {0xA3C4, 0xA3E9, 0xA3F2, 0xA3E5, 0xA3E3, 0xA3F4},          // Ｄｉｒｅｃｔ
    {0xA3F0, 0xA3E8, 0xA3EF, 0xA3EE, 0xA3E5},                  // ｐｈｏｎｅ
    {0xA3F6, 0xA3EF, 0xA3E9, 0xA3E3, 0xA3E5},                  // ｖｏｉｃｅ
    {0xA5C6, 0xA5EC, 0xA5DB, 0xA5F3},                          // テレホン
    {0xCAD0, 0xCDE2, 0xBED6, 0xB7AC},                          // 市外局番
    {0xEB8A, 0xD492, 0xB7AC, 0xBAC5},                          // 電話番号
    {0xB5E7, 0xBBB0, 0xBAC5, 0xC2EB},                          // 电话号码
    {0xD6B1, 0xCFDF, 0xB5E7, 0xBBB0},                          // 直线电话
    {0xD6B1, 0xB2A6, 0xB5E7, 0xBBB0},                          // 直拨电话
    {0xEB8A, 0xD492, 0xCC96, 0xB461},                          // 電話號碼
    {0xD6B1, 0xBE80, 0xEB8A, 0xD492},                          // 直線電話
    {0xD6B1, 0x93DC, 0xEB8A, 0xD492},                          // 直撥電話
    {0xA3D4, 0xA3C5, 0xA3CC, 0xA3B0},                          // ＴＥＬ０
    {0xA3D4, 0xA3C5, 0xA3CC},                                  // ＴＥＬ
    {0xA3F4, 0xA3E5, 0xA3EC},                                  // ｔｅｌ
    {0xEB8A, 0xD492},                                          // 電話
    {0xB5E7, 0xBBB0},                                          // 电话
    {0xD7DC, 0xBBFA},                                          // 总机
    {0xD6B1, 0xCFDF},                                          // 直线
    {0xD6B1, 0xB2A6},                                          // 直拨
    {0xBE74, 0x9943},                                          // 総機
    {0xD6B1, 0xBE80},                                          // 直線
    {0xD6B1, 0x93DC},                                          // 直撥
};

/* Telephone annotations; rows 12-17 and 28-34 name a mobile telephone. */
const uint16_t phoneAnnotations_CHN[60][10] = {
    {0xA3D0, 0xA3C2, 0xA3D8, 0xA5C0, 0xA5A4, 0xA5E4, 0xA5EB, 0xA5A4, 0xA5F3},  // ＰＢＸダイヤルイン
    {0xA3A8, 0xD0DD, 0xC8D5, 0xA1A2, 0xD2B9, 0xE967, 0xD6B1, 0xCDA8, 0xA3A9},  // （休日、夜間直通）
    {0xA3A8, 0xD0DD, 0xC8D5, 0xA1A2, 0xD2B9, 0xBCE4, 0xD6B1, 0xCDA8, 0xA3A9},  // （休日、夜间直通）
    {0xA3A8, 0xA3C4, 0xA3E9, 0xA3F2, 0xA3E5, 0xA3E3, 0xA3F4, 0xA3E9, 0xA3EE,
     0xA3A9},  // （Ｄｉｒｅｃｔｉｎ）
    {0xA3A8, 0xA5C0, 0xA5A4, 0xA5EC, 0xA5AF, 0xA5C8, 0xA5A4, 0xA5F3, 0xA3A9},  // （ダイレクトイン）
    {0xA3A8, 0xA5C0, 0xA5A4, 0xA5E4, 0xA5EB, 0xA5A4, 0xA5F3, 0xA3A9},  // （ダイヤルイン）
    {0xA5C0, 0xA5A4, 0xA5EC, 0xA5AF, 0xA5C8, 0xA5A4, 0xA5F3},          // ダイレクトイン
    {0xA5C0, 0xA5A4, 0xA5E4, 0xA5EB, 0xA5A4, 0xA5F3},                  // ダイヤルイン
    {0xA3A8, 0xA5B0, 0xA5EB, 0xA960, 0xA5D7, 0xB4FA, 0xB1ED, 0xA3A9},  // （グループ代表）
    {0xA3A8, 0xA3C7, 0xA3B3, 0xA3AC, 0xA3C7, 0xA3B4, 0xA3A9},          // （Ｇ３，Ｇ４）
    {0xA3A8, 0xD2B9, 0xE967, 0xD6B1, 0xCDA8, 0xA3A9},                  // （夜間直通）
    {0xA3A8, 0xD2B9, 0xBCE4, 0xD6B1, 0xCDA8, 0xA3A9},                  // （夜间直通）
    {0xA3A8, 0xD0AF, 0x8EA1, 0xEB8A, 0xD492, 0xA3A9},                  // （携帯電話）
    {0xA3A8, 0xD0AF, 0xB4F8, 0xB5E7, 0xBBB0, 0xA3A9},                  // （携带电话）
    {0xA3A8, 0xD2C6, 0xB6AF, 0xB5E7, 0xBBB0, 0xA3A9},                  // （移动电话）
    {0xA3A8, 0xD0D0, 0xB6AF, 0xB5E7, 0xBBB0, 0xA3A9},                  // （行动电话）
    {0xA3A8, 0xD2C6, 0x84D3, 0xEB8A, 0xD492, 0xA3A9},                  // （移動電話）
    {0xA3A8, 0xD0D0, 0x84D3, 0xEB8A, 0xD492, 0xA3A9},                  // （行動電話）
    {0xA3C4, 0xA3E9, 0xA3F2, 0xA3E5, 0xA3E3, 0xA3F4},                  // Ｄｉｒｅｃｔ
    {0xA3A8, 0xB4F3, 0xB4FA, 0xB1ED, 0xA3A9},                          // （大代表）
    {0xC3D8, 0x95F8, 0xD6B1, 0xCDA8},                                  // 秘書直通
    {0xC3D8, 0xCAE9, 0xD6B1, 0xCDA8},                                  // 秘书直通
    {0xC9E7, 0xE94C, 0xD6B1, 0xCDA8},                                  // 社長直通
    {0xC9E7, 0xB3A4, 0xD6B1, 0xCDA8},                                  // 社长直通
    {0xA3A8, 0xD6B1, 0xCDA8, 0xA3A9},                                  // （直通）
    {0xB2BF, 0xD6B1, 0xCDA8},                                          // 部直通
    {0xA3A8, 0xB4FA, 0xB1ED, 0xA3A9},                                  // （代表）
    {0xA3A8, 0xB4F3, 0xB4FA, 0xA3A9},                                  // （大代）
    {0xA3A8, 0xD0AF, 0x8EA1, 0xA3A9},                                  // （携帯）
    {0xA3A8, 0xCAD6, 0xBBFA, 0xA3A9},                                  // （手机）
    {0xA3A8, 0xD2C6, 0xB6AF, 0xA3A9},                                  // （移动）
    {0xA3A8, 0xD0D0, 0xB6AF, 0xA3A9},                                  // （行动）
    {0xA3A8, 0xCAD6, 0x9943, 0xA3A9},                                  // （手機）
    {0xA3A8, 0xD2C6, 0x84D3, 0xA3A9},                                  // （移動）
    {0xA3A8, 0xD0D0, 0x84D3, 0xA3A9},                                  // （行動）
    {0xA3A8, 0xD7DC, 0xBBFA, 0xA3A9},                                  // （总机）
    {0xA3A8, 0xB7D6, 0xBBFA, 0xA3A9},                                  // （分机）
    {0xA3A8, 0xC4DA, 0xCFDF, 0xA3A9},                                  // （内线）
    {0xA3A8, 0xD6B1, 0xB2A6, 0xA3A9},                                  // （直拨）
    {0xA3A8, 0xD6B1, 0xCFDF, 0xA3A9},                                  // （直线）
    {0xA3A8, 0xBE74, 0x9943, 0xA3A9},                                  // （総機）
    {0xA3A8, 0xB7D6, 0x9943, 0xA3A9},                                  // （分機）
    {0xA3A8, 0xC4DA, 0xBE80, 0xA3A9},                                  // （内線）
    {0xA3A8, 0xD6B1, 0x93DC, 0xA3A9},                                  // （直撥）
    {0xA3A8, 0xD6B1, 0xBE80, 0xA3A9},                                  // （直線）
    {0xB4F3, 0xB4FA, 0xB1ED},                                          // 大代表
    {0xA3A8, 0xB4FA, 0xA3A9},                                          // （代）
    {0xA3A8, 0xD6B1, 0xA3A9},                                          // （直）
    {0xA3A8, 0xC4DA, 0xA3A9},                                          // （内）
    {0xA3A8, 0xD7AA, 0xA3A9},                                          // （转）
    {0xA3A8, 0xDC9E, 0xA3A9},                                          // （転）
    {0xA3C5, 0xA3F8, 0xA3F4},                                          // Ｅｘｔ
    {0xD6B1, 0xCDA8},                                                  // 直通
    {0xC4DA, 0xBE80},                                                  // 内線
    {0xC4DA, 0xCFDF},                                                  // 内线
    {0xD2B9, 0xE967},                                                  // 夜間
    {0xD2B9, 0xBCE4},                                                  // 夜间
    {0xB4FA, 0xB1ED},                                                  // 代表
    {0xB7D6, 0xBBFA},                                                  // 分机
    {0xB7D6, 0x9943},                                                  // 分機
};

}  // namespace eng

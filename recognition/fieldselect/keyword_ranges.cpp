/*
 * keyword_ranges.cpp: what an undecided range of a line is, by keyword lists, the word
 * dictionary and the characters typical of organisation names, and the range tests that
 * confirm a class by covering the whole range with dictionary words.
 *
 *   Helpers       rangeReading, lineHasCode, lookupQueryWords
 *   Keywords      matchKeywordList, matchKeywordTable, matchBestTableWord, searchCodeTable
 *   Classes       lookupRangeWord, classifyKeywordRange
 *   Lattice       clearWordLattice, classifyByWordLattice, findLatticePath, canFollowWord,
 *                 nextLatticeEnd, sortLatticeRange
 *   Range tests   testCompanyRange, testDepartmentRange, testTitleRange, testAgencyRange,
 *                 splitTitleRange
 *
 * Class of a range: 1 company, 2 department, 3 title, 4 number, 5 company or department,
 * 6 building, 7 agency, 0 nothing. The dictionary categories the rules read: '3' buildings,
 * '6' companies, '9' and 'A' departments, 'B' and 'C' titles, '7' and '8' company words, 'G'
 * agencies, '4' and '5' name parts, 'D', 'E', 'F' words that join them.
 */
#include <vector>

#include "char_codes.h"
#include "char_tests.h"
#include "line_rules.h"

namespace wqs {

namespace {

constexpr int kWordWidth = 6;

const uint16_t kCompanyForms[][6] = {
    {0x826B, 0x8273, 0x8263},                         /* ＬＴＤ */
    {0x826B, 0x8294, 0x8284},                         /* Ｌｔｄ */
    {0x8268, 0x828E, 0x8283},                         /* Ｉｎｃ */
    {0x8268, 0x826D, 0x8262},                         /* ＩＮＣ */
    {0x8262, 0x828F, 0x8292, 0x8290},                 /* Ｃｏｒｐ */
    {0x8262, 0x826E, 0x8271, 0x826F},                 /* ＣＯＲＰ */
    {0x8DE0, 0x9263, 0x9640, 0x906C},                 /* 財団法人 */
    {0x88E3, 0x97C3, 0x9640, 0x906C},                 /* 医療法人 */
    {0x8ED0, 0x9263, 0x9640, 0x906C},                 /* 社団法人 */
    {0x8A77, 0x8D5A, 0x9640, 0x906C},                 /* 学校法人 */
    {0x8ED0, 0x89EF, 0x959F, 0x8E83, 0x9640, 0x906C}, /* 社会福祉法人 */
    {0x93C6, 0x97A7, 0x8D73, 0x90AD, 0x9640, 0x906C}, /* 独立行政法人 */
    {0x8F40, 0x8BB3, 0x9640, 0x906C},                 /* 宗教法人 */
    {0x8AC4, 0x8DB8, 0x9640, 0x906C},                 /* 監査法人 */
    {0x8A94, 0x8EAE, 0x89EF, 0x8ED0},                 /* 株式会社 */
    {0x974C, 0x8CC0, 0x89EF, 0x8ED0},                 /* 有限会社 */
    {0x8D87, 0x8E91, 0x89EF, 0x8ED0},                 /* 合資会社 */
    {0x8D87, 0x96BC, 0x89EF, 0x8ED0},                 /* 合名会社 */
    {0x974C, 0x8CC0, 0x8CF6, 0x8E69},                 /* 有限公司 */
    {0x8BE2, 0x8D73},                                 /* 銀行 */
    {0x8D48, 0x965B},                                 /* 工房 */
    {0x8D48, 0x8BC6, 0x8A94},                         /* 工業株 */
    {0x878A},                                         /* ㈱ */
    {0x878B},                                         /* ㈲ */
};

const uint16_t kTitleWords[][6] = {
    {0x8EE5, 0x9443},         /* 主任 */
    {0x89DB, 0x92B7},         /* 課長 */
    {0x9594, 0x92B7},         /* 部長 */
    {0x8ED0, 0x92B7},         /* 社長 */
    {0x967B, 0x9594, 0x92B7}, /* 本部長 */
    {0x8EE6, 0x92F7, 0x96F0}, /* 取締役 */
};

const uint16_t kCommonWords[][6] = {
    {0x938C, 0x8B9E, 0x9373},                 /* 東京都 */
    {0x91E5, 0x8DE3, 0x957B},                 /* 大阪府 */
    {0x905F, 0x93DE, 0x90EC},                 /* 神奈川 */
    {0x90E7, 0x9774, 0x8CA7},                 /* 千葉県 */
    {0x8DE9, 0x8BCA, 0x8CA7},                 /* 埼玉県 */
    {0x88A4, 0x926D, 0x8CA7},                 /* 愛知県 */
    {0x92B7, 0x96EC, 0x8CA7},                 /* 長野県 */
    {0x93C8, 0x96D8, 0x8CA7},                 /* 栃木県 */
    {0x8C51, 0x946E, 0x8CA7},                 /* 群馬県 */
    {0x88EF, 0x8FE9, 0x8CA7},                 /* 茨城県 */
    {0x8354, 0x815B, 0x8372, 0x8358},         /* サービス */
    {0x8372, 0x838B},                         /* ビル */
    {0x8349, 0x8374, 0x8342, 0x8358},         /* オフィス */
    {0x8356, 0x8358, 0x8365, 0x8380},         /* システム */
    {0x837D, 0x8393, 0x8356, 0x8387, 0x8393}, /* マンション */
    {0x8372, 0x838B},                         /* ビル */
    {0x8963, 0x8BC6},                         /* 営業 */
    {0x8B5A, 0x8F70},                         /* 技術 */
    {0x8A4A, 0x94AD},                         /* 開発 */
    {0x8EA9, 0x93AE, 0x8ED4},                 /* 自動車 */
    {0x93FA, 0x967B},                         /* 日本 */
    {0x918D, 0x8D87},                         /* 総合 */
    {0x8C76, 0x89E6},                         /* 計画 */
    {0x8C9A, 0x927A},                         /* 建築 */
    {0x8360, 0x8346, 0x815B, 0x8393},         /* チェーン */
    {0x9364, 0x8B43},                         /* 電気 */
    {0x9364, 0x8E71},                         /* 電子 */
    {0x835A, 0x8393, 0x8367, 0x8389, 0x838B}, /* セントラル */
    {0x9286, 0x899B, 0x8BE6},                 /* 中央区 */
    {0x8E96, 0x8BC6, 0x9594},                 /* 事業部 */
    {0x8963, 0x8BC6, 0x9594},                 /* 営業部 */
    {0x8963, 0x8BC6, 0x8F8A},                 /* 営業所 */
    {0x835A, 0x8393, 0x835E, 0x815B},         /* センター */
    {0x8963, 0x8BC6, 0x967B, 0x9594},         /* 営業本部 */
    {0x8A4A, 0x94AD, 0x967B, 0x9594},         /* 開発本部 */
    {0x8B5A, 0x8F70, 0x967B, 0x9594},         /* 技術本部 */
    {0x834F, 0x838B, 0x815B, 0x8376},         /* グループ */
    {0x8BC6, 0x96B1, 0x9594},                 /* 業務部 */
    {0x918D, 0x96B1, 0x9594},                 /* 総務部 */
    {0x8EE6, 0x92F7, 0x96F0},                 /* 取締役 */
    {0x9594, 0x92B7, 0x91E3, 0x979D},         /* 部長代理 */
    {0x9594, 0x92B7},                         /* 部長 */
    {0x89DB, 0x92B7},                         /* 課長 */
    {0x8ED0, 0x92B7},                         /* 社長 */
    {0x8C57, 0x92B7},                         /* 係長 */
    {0x96F0, 0x88F5},                         /* 役員 */
    {0x8EE5, 0x9443},                         /* 主任 */
    {0x967B, 0x9594, 0x92B7},                 /* 本部長 */
    {0x8A94, 0x8EAE, 0x89EF, 0x8ED0},         /* 株式会社 */
    {0x974C, 0x8CC0, 0x89EF, 0x8ED0},         /* 有限会社 */
    {0x8D48, 0x965B},                         /* 工房 */
    {0x8372, 0x8366, 0x8349},                 /* ビデオ */
    {0x8BE2, 0x8DC0},                         /* 銀座 */
    {0x838A, 0x815B, 0x8358},                 /* リース */
    {0x9364, 0x8B40},                         /* 電機 */
    {0x91E5, 0x8B7B},                         /* 大宮 */
    {0x90EC, 0x8DE8},                         /* 川崎 */
    {0x89A1, 0x956C},                         /* 横浜 */
    {0x91E5, 0x8DE3},                         /* 大阪 */
    {0x938C, 0x976D},                         /* 東洋 */
    {0x836A, 0x8360, 0x8381, 0x8393},         /* ニチメン */
    {0x8D48, 0x8BC6},                         /* 工業 */
    {0x9056, 0x8F68},                         /* 新宿 */
    {0x8E44, 0x9679},                         /* 札幌 */
    {0x91E5, 0x8EE8, 0x92AC},                 /* 大手町 */
    {0x8FE3, 0x8B89},                         /* 上級 */
    {0x8FA4, 0x9569},                         /* 商品 */
    {0x89EF, 0x92B7},                         /* 会長 */
    {0x929A, 0x96DA},                         /* 丁目 */
    {0x938C, 0x8B9E},                         /* 東京 */
};

/* Lists 2, 4, 5 and 6: one empty word each. */
const uint16_t kEmptyList[1][kWordWidth] = {{0}};

/* Building words, looked for at every position of a range. */
const uint16_t kBuildingWords[][7] = {
    {0x837D, 0x8393, 0x8356, 0x8387, 0x8393},         /* マンション */
    {0x836E, 0x8343, 0x835E, 0x8345, 0x8393},         /* ハイタウン */
    {0x8370, 0x815B, 0x834E, 0x8354, 0x8343, 0x8368}, /* パークサイド */
    {0x8381, 0x835D, 0x8393, 0x8368},                 /* メゾンド */
    {0x8341, 0x8370, 0x815B, 0x8367},                 /* アパート */
    {0x8358, 0x834E, 0x8347, 0x8341},                 /* スクエア */
    {0x8358, 0x835E, 0x8357, 0x8349},                 /* スタジオ */
    {0x837A, 0x815B, 0x8380, 0x8359},                 /* ホームズ */
    {0x838A, 0x836F, 0x815B, 0x8354, 0x8343, 0x8368}, /* リバーサイド */
    {0x8376, 0x8389, 0x8355},                         /* プラザ */
    {0x836E, 0x8343, 0x8363},                         /* ハイツ */
    {0x836E, 0x8345, 0x8358},                         /* ハウス */
    {0x8370, 0x838C, 0x8358},                         /* パレス */
    {0x837A, 0x815B, 0x838B},                         /* ホール */
    {0x838B, 0x815B, 0x8380},                         /* ルーム */
    {0x835E, 0x838F, 0x815B},                         /* タワー */
    {0x8374, 0x838D, 0x8341},                         /* フロア */
    {0x8977, 0x914F, 0x8372, 0x838B},                 /* 駅前ビル */
    {0x8977, 0x914F},                                 /* 駅前 */
    {0x89EF, 0x8AD9},                                 /* 会館 */
    {0x8A77, 0x93E0},                                 /* 学内 */
    {0x8372, 0x838B},                                 /* ビル */
    {0x826D, 0x8AD9},                                 /* Ｎ館 */
    {0x824F, 0x8A4B},                                 /* ０階 */
    {0x8250, 0x8A4B},                                 /* １階 */
    {0x8251, 0x8A4B},                                 /* ２階 */
    {0x8252, 0x8A4B},                                 /* ３階 */
    {0x8253, 0x8A4B},                                 /* ４階 */
    {0x8254, 0x8A4B},                                 /* ５階 */
    {0x8255, 0x8A4B},                                 /* ６階 */
    {0x8256, 0x8A4B},                                 /* ７階 */
    {0x8257, 0x8A4B},                                 /* ８階 */
    {0x8258, 0x8A4B},                                 /* ９階 */
    {0x88EA, 0x8A4B},                                 /* 一階 */
    {0x93F1, 0x8A4B},                                 /* 二階 */
    {0x8E4F, 0x8A4B},                                 /* 三階 */
    {0x8E6C, 0x8A4B},                                 /* 四階 */
    {0x8CDC, 0x8A4B},                                 /* 五階 */
    {0x985A, 0x8A4B},                                 /* 六階 */
    {0x8EB5, 0x8A4B},                                 /* 七階 */
    {0x94AA, 0x8A4B},                                 /* 八階 */
    {0x8BE3, 0x8A4B},                                 /* 九階 */
    {0x824F, 0x8265},                                 /* ０Ｆ */
    {0x8250, 0x8265},                                 /* １Ｆ */
    {0x8251, 0x8265},                                 /* ２Ｆ */
    {0x8252, 0x8265},                                 /* ３Ｆ */
    {0x8253, 0x8265},                                 /* ４Ｆ */
    {0x8254, 0x8265},                                 /* ５Ｆ */
    {0x8255, 0x8265},                                 /* ６Ｆ */
    {0x8256, 0x8265},                                 /* ７Ｆ */
    {0x8257, 0x8265},                                 /* ８Ｆ */
    {0x8258, 0x8265},                                 /* ９Ｆ */
    {0x8AD9},                                         /* 館 */
    {0x93E0},                                         /* 内 */
    {0x95FB},                                         /* 方 */
};

const uint16_t kOrganisationChars[] = {
    0x8145, 0x815B, 0x8169, 0x816A, 0x82B1,
    0x82BD, 0x82CE, 0x834B, 0x8356, 0x8358, /* ・ ー （ ） こ た ば ガ シ ス */
    0x835A, 0x835E, 0x837D, 0x8387, 0x8393,
    0x88B3, 0x88C0, 0x88E3, 0x88E6, 0x88EA, /* セ タ マ ョ ン 圧 安 医 域 一 */
    0x88F5, 0x88F8, 0x895E, 0x8963, 0x8971,
    0x8987, 0x898F, 0x899B, 0x89AB, 0x89AE, /* 員 引 運 営 衛 援 縁 央 沖 屋 */
    0x89B6, 0x89BA, 0x89C1, 0x89C2, 0x89C6,
    0x89CE, 0x89E6, 0x89EF, 0x89FC, 0x8A43, /* 恩 下 加 可 家 火 画 会 改 海 */
    0x8A4A, 0x8A51, 0x8A58, 0x8A77, 0x8A88,
    0x8A94, 0x8AC2, 0x8AC4, 0x8AC7, 0x8AD6, /* 開 害 街 学 活 株 環 監 管 関 */
    0x8AE9, 0x8AEB, 0x8AED, 0x8AEE, 0x8B40,
    0x8B43, 0x8B4B, 0x8B5A, 0x8B63, 0x8B86, /* 企 危 器 基 機 気 規 技 議 究 */
    0x8B8B, 0x8B96, 0x8B99, 0x8B9F, 0x8BA3,
    0x8BA4, 0x8BA6, 0x8BAB, 0x8BB3, 0x8BBB, /* 給 許 漁 供 競 共 協 境 教 興 */
    0x8BC6, 0x8BC7, 0x8BCE, 0x8BE0, 0x8BE2,
    0x8BE6, 0x8C50, 0x8C5E, 0x8C5F, 0x8C6F, /* 業 局 勤 金 銀 区 訓 型 契 経 */
    0x8C76, 0x8C79, 0x8C92, 0x8C9A, 0x8C9F,
    0x8CA4, 0x8CAF, 0x8CB4, 0x8CC0, 0x8CC9, /* 計 軽 健 建 検 研 険 原 限 庫 */
    0x8CDD, 0x8CEC, 0x8CF6, 0x8CFA, 0x8D48,
    0x8D4C, 0x8D4E, 0x8D58, 0x8D5A, 0x8D5C, /* 互 護 公 厚 工 広 康 更 校 構 */
    0x8D60, 0x8D6B, 0x8D73, 0x8D7A, 0x8D82,
    0x8D87, 0x8D91, 0x8DB8, 0x8DC2, 0x8DC4, /* 港 耕 行 鉱 高 合 国 査 債 再 */
    0x8DCF, 0x8DD0, 0x8DE0, 0x8DEC, 0x8E59,
    0x8E5A, 0x8E69, 0x8E6D, 0x8E71, 0x8E73, /* 済 災 財 作 産 算 司 士 子 市 */
    0x8E78, 0x8E7E, 0x8E83, 0x8E84, 0x8E91,
    0x8E96, 0x8E9A, 0x8EA9, 0x8EAE, 0x8ED0, /* 支 止 祉 私 資 事 字 自 式 社 */
    0x8ED2, 0x8ED4, 0x8EE5, 0x8EE6, 0x8EEA,
    0x8EF0, 0x8F40, 0x8F56, 0x8F5A, 0x8F5C, /* 者 車 主 取 殊 酒 宗 酬 住 十 */
    0x8F5D, 0x8F6F, 0x8F70, 0x8F8A, 0x8F91,
    0x8F9E, 0x8FA4, 0x8FAC, 0x8FC1, 0x8FD8, /* 従 出 術 所 書 償 商 小 消 証 */
    0x8FE3, 0x9045, 0x9048, 0x904D, 0x9055,
    0x9058, 0x9066, 0x906C, 0x9085, 0x90A7, /* 上 職 食 信 振 森 診 人 水 制 */
    0x90AD, 0x90AE, 0x90B6, 0x90C5, 0x90CE,
    0x90D3, 0x90D4, 0x90E6, 0x9144, 0x9153, /* 政 整 生 税 石 責 赤 先 船 全 */
    0x9167, 0x918A, 0x9197, 0x91A2, 0x91B1,
    0x91B9, 0x91BA, 0x91CC, 0x91D6, 0x91E5, /* 組 相 送 造 続 損 村 体 替 大 */
    0x91EE, 0x91F5, 0x9259, 0x9263, 0x926E,
    0x9286, 0x9299, 0x92AC, 0x92B2, 0x92E8, /* 宅 託 炭 団 地 中 貯 町 調 定 */
    0x9349, 0x9358, 0x935D, 0x9364, 0x9379,
    0x938A, 0x9399, 0x93AD, 0x93AE, 0x93AF, /* 的 店 転 電 土 投 等 働 動 同 */
    0x93B9, 0x93BE, 0x93C1, 0x93C6, 0x93EA,
    0x93FA, 0x93FC, 0x9443, 0x9446, 0x944E, /* 道 得 特 独 縄 日 入 任 認 年 */
    0x945C, 0x945F, 0x946E, 0x9485, 0x9495,
    0x94AD, 0x94CA, 0x94CC, 0x94EF, 0x94F1, /* 能 農 馬 賠 舶 発 般 販 費 非 */
    0x94F5, 0x9569, 0x9589, 0x9594, 0x959F,
    0x95A5, 0x95A8, 0x95D9, 0x95DB, 0x95E2, /* 備 品 負 部 福 払 物 弁 保 補 */
    0x95F1, 0x95FA, 0x95FB, 0x9640, 0x9668,
    0x967B, 0x96AF, 0x96B1, 0x96BC, 0x96BD, /* 報 放 方 法 防 本 民 務 名 命 */
    0x96DA, 0x96F1, 0x9741, 0x974C, 0x975A,
    0x975C, 0x9761, 0x9770, 0x977B, 0x9798, /* 目 約 輸 有 融 予 預 用 養 利 */
    0x979D, 0x97A6, 0x97A7, 0x97BF, 0x97C3,
    0x97C7, 0x97CD, 0x97D1, 0x97D5, 0x97FB, /* 理 率 立 料 療 良 力 林 臨 練 */
    0x9841, 0x9848, 0x984A, 0x98F0,         /* 連 路 労 會 */
};

constexpr uint16_t kKa = 0x89DB;      // 課
constexpr uint16_t kChou = 0x92B7;    // 長
constexpr uint16_t kKataDo = 0x8368;  // ド
// ㈱ ㈲, and the codes 0x874D and 0x8750 taken for them
constexpr uint16_t kCompanyMarks[] = {0x878A, 0x878B, 0x874D, 0x8750};
// 大代表, a telephone label that reads like a building word
constexpr uint16_t kMainNumber[] = {0x91E5, 0x91E3, 0x955C};

// Whether character i reads as a department's last character (部 課 室 局 係).
bool endsDepartment(const SEL_LINE *line, int i) {
    constexpr uint16_t kDepartmentEnds[] = {kBu, kKa, 0x8EBA, 0x8BC7, 0x8C57};
    for (uint16_t code : kDepartmentEnds) {
        if (lineHasCode(line, i, code)) return true;
    }
    return false;
}

uint16_t readingCode(const char *reading, int i) {
    return static_cast<uint16_t>(static_cast<uint8_t>(reading[2 * i]) << 8 |
                                 static_cast<uint8_t>(reading[2 * i + 1]));
}

// The reading's codes become the first codes of the range's characters.
void setFirstCodes(SEL_LINE *line, int start, int c, const char *reading) {
    for (int i = 0; i < c; ++i) setFirstCode(0, line, start + i, reading + 2 * i);
}

// The category of the first match of exactly length characters, or 0.
char exactCategory(const WORD_MATCH *m, int k, int length) {
    for (int i = 0; i < k; ++i) {
        if (m[i].len == 2 * length) return m[i].category;
    }
    return 0;
}

int classOfCategory(char category) {
    switch (category) {
        case '3':
            return kBuildingClass;
        case '6':
            return kCompanyClass;
        case '9':
            return kDepartmentClass;
        case 'B':
            return kTitleClass;
        default:
            return kNoClass;
    }
}

}  // namespace

bool lineHasCode(const SEL_LINE *line, int i, uint16_t code) {
    char bytes[2];
    putCodeBytes(code, bytes);
    return hasCandidateCode(0, bytes, &line->chars[i]) != 0;
}

int lookupQueryWords(const char *query, WORD_MATCH *matches) {
    const int k = lookupWords(query, matches, 0);
    return k < 0 ? 0 : k;
}

/*
 * rangeReading
 * Notes:
 *   1. The readings of a range come one after another from reading 0; the reading state
 *      remembers the range and number last given, so the next number is one step on and any
 *      other is walked to from reading 0.
 */
int rangeReading(const SEL_LINE *line, int start, int r, int c, char *out, bool *single) {
    if (line == nullptr || c <= 0 || r < 0 || start < 0 || start + c > line->count) return 0;
    const int width = 2 * c + 1;
    std::vector<uint8_t> marks(static_cast<size_t>(c));
    ReadingState &s = context().reading;
    const bool onward =
        s.range == line && s.rangeStart == start && s.rangeLength == c && s.number < r;
    int from = 1;
    if (onward) {
        from = s.number + 1;
    } else if (nextCandidateReading(line, start, 0, c, width, out, marks.data()) == 0) {
        return 0;
    }
    for (int k = from; k <= r; ++k) {
        if (nextCandidateReading(line, start, k, c, width, out, marks.data()) == 0) {
            s.range = nullptr;
            return 0;
        }
    }
    s.range = line;
    s.rangeStart = start;
    s.rangeLength = c;
    s.number = r;
    if (single != nullptr) *single = r == 0 || s.phase == 1;
    return 1;
}

int searchCodeTable(int count, uint16_t code, const uint16_t *table) {
    int low = 0, high = count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (table[mid] == code) return mid;
        if (table[mid] < code) {
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return -1;
}

int matchKeywordTable(SEL_LINE *line, int start, int length, int count, int width,
                      const uint16_t *words, bool atEndOnly) {
    if (line == nullptr || start < 0 || length <= 0 || start + length > line->count) return 0;
    int found = 0;
    for (int k = 0; k < count; ++k) {
        const uint16_t *word = words + k * width;
        const int d = wordLength(word, width);
        if (d == 0 || d > length) continue;
        for (int p = atEndOnly ? length - d : 0; p <= length - d; ++p) {
            bool all = true;
            for (int j = 0; j < d && all; ++j) all = lineHasCode(line, start + p + j, word[j]);
            if (!all) continue;
            for (int j = 0; j < d; ++j) promoteCharCandidate(&line->chars[start + p + j], word[j]);
            found = 1;
        }
    }
    return found;
}

int matchKeywordList(SEL_LINE *line, int start, int list, int length) {
    switch (list) {
        case kCompanyFormList:
            return matchKeywordTable(line, start, length, std::size(kCompanyForms), kWordWidth,
                                     &kCompanyForms[0][0], false);
        case kTitleList:
            return matchKeywordTable(line, start, length, std::size(kTitleWords), kWordWidth,
                                     &kTitleWords[0][0], true);
        case kCommonWordList:
            return matchKeywordTable(line, start, length, std::size(kCommonWords), kWordWidth,
                                     &kCommonWords[0][0], false);
        case 2:
        case 4:
        case 5:
        case 6:
            return matchKeywordTable(line, start, length, 1, kWordWidth, &kEmptyList[0][0], false);
        default:
            return 0;
    }
}

/*
 * matchBestTableWord
 * Notes:
 *   1. A word read completely (brackets aside) is taken at once; otherwise the best of the
 *      words read at 70 % or more (any share with acceptPartial), later words winning ties.
 *   2. The best word is refused when it starts with katakana and reads 3 characters or fewer,
 *      is 大代表, reads fewer than 2, or misses more than one character.
 */
int matchBestTableWord(const SEL_LINE *line, int euc, int pos, int acceptPartial, int avail,
                       int count, int width, const uint16_t *words, int *index) {
    *index = -1;
    if (line == nullptr || pos < 0 || avail <= 0 || pos + avail > line->count) return 0;
    int best = -1, bestScore = -1, bestLetters = 0;
    for (int k = 0; k < count; ++k) {
        const uint16_t *word = words + k * width;
        const int d = wordLength(word, width);
        if (d == 0 || d > avail) continue;
        int score = 0, brackets = 0;
        for (int j = 0; j < d; ++j) {
            if (word[j] == kOpenParen || word[j] == kCloseParen) {
                ++brackets;
                continue;
            }
            char bytes[2];
            putCodeBytes(euc != 0 ? sjisToEucCode(word[j]) : word[j], bytes);
            if (hasCandidateCode(euc, bytes, &line->chars[pos + j])) ++score;
        }
        const int letters = d - brackets;
        if (letters > 0 && score == letters) {
            *index = k;
            return letters;
        }
        if ((acceptPartial != 0 || score * 10 >= letters * 7) && score >= bestScore) {
            best = k;
            bestScore = score;
            bestLetters = letters;
        }
    }
    if (best < 0) return 0;
    const uint16_t *word = words + best * width;
    const bool mainNumber = wordLength(word, width) == 3 && word[0] == kMainNumber[0] &&
                            word[1] == kMainNumber[1] && word[2] == kMainNumber[2];
    if ((isKatakana(word[0]) && bestScore <= 3) || mainNumber || bestScore < 2 ||
        bestLetters - bestScore > 1)
        return 0;
    *index = best;
    return bestLetters;
}

/*
 * lookupRangeWord
 * Notes:
 *   1. The words of exactly the range's length are graded in their order: '7' 1; '8' 1, or 5
 *      after a grade 2; 'A' 2, or 5 after a grade 1; 'B' and 'C' 3; 'G' 7. The last grade
 *      stands, and the reading's codes become the characters' first codes.
 */
int lookupRangeWord(SEL_LINE *line, int start, int r, int length) {
    if (line == nullptr || length <= 0 || length > kMaxLineEntries) return -2;
    std::vector<char> reading(static_cast<size_t>(2 * length + 1));
    if (rangeReading(line, start, r, length, reading.data(), nullptr) == 0) return -2;
    WORD_MATCH matches[kMaxWordMatches];
    const int k = lookupQueryWords(reading.data(), matches);
    if (k == 0) return -1;
    int grade = 0;
    bool had1 = false, had2 = false;
    for (int i = 0; i < k; ++i) {
        if (matches[i].len != 2 * length) continue;
        switch (matches[i].category) {
            case '7':
                grade = 1;
                break;
            case '8':
                grade = had2 ? 5 : 1;
                break;
            case 'A':
                grade = had1 ? 5 : 2;
                break;
            case 'B':
            case 'C':
                grade = 3;
                break;
            case 'G':
                grade = 7;
                break;
            default:
                continue;
        }
        had1 = had1 || grade == 1;
        had2 = had2 || grade == 2;
    }
    if (grade > 0) setFirstCodes(line, start, length, reading.data());
    return grade;
}

/*
 * classifyKeywordRange: the class of the b characters from a; the first step that answers
 * wins.
 * Notes:
 *   1. Keyword lists 1 to 6 (list 1 sets the line's companyForm flag).
 *   2. Dictionary words of the range's length over readings 0 to 50: building, company,
 *      department, title; then buildings alone over all readings.
 *   3. More than 5 digits: a number.
 *   4. A range rich in organisation characters whose first reading starts with a company word.
 *   5. A building word (…ビル, but not …ビルド).
 *   6. Graded dictionary words ending the range: sub-ranges of up to 10 characters, the text
 *      before a closing bracket, the last 4 to 1 characters, then longer sub-ranges reading by
 *      reading.
 *   7. ㈱ or ㈲ on the first or last character; last the whole range's company, department
 *      and title words in its first reading.
 */
int classifyKeywordRange(SEL_LINE *line, int a, int b) {
    LineState &state = context().line;
    state.companyForm = 0;
    if (line == nullptr || a < 0 || b <= 0 || a + b > line->count) return kNoClass;
    for (int list = 1; list <= 6; ++list) {
        if (matchKeywordList(line, a, list, b) != 0) {
            if (list == kCompanyFormList) state.companyForm = 1;
            return list;
        }
    }
    std::vector<char> reading(static_cast<size_t>(2 * b + 1));
    WORD_MATCH matches[kMaxWordMatches];

    setCategoryList("369B");
    for (int r = 0; r <= 50 && rangeReading(line, a, r, b, reading.data(), nullptr); ++r) {
        const int k = lookupQueryWords(reading.data(), matches);
        const char category = exactCategory(matches, k, b);
        if (category != 0) return classOfCategory(category);
    }
    setCategoryList("3");
    for (int r = 0; r <= 498 && rangeReading(line, a, r, b, reading.data(), nullptr); ++r) {
        if (exactCategory(matches, lookupQueryWords(reading.data(), matches), b) != 0)
            return kBuildingClass;
    }

    int digits = 0;
    for (int i = a; i < a + b; ++i) digits += digitClassOfCandidates(&line->chars[i]) != 0;
    if (digits > 5) return kNumberClass;

    setCategoryList("78ABCG");
    int organisation = 0;
    for (int i = a; i < a + (b < 16 ? b : 16); ++i) {
        if (searchCodeTable(std::size(kOrganisationChars), line->chars[i].cand[0].code,
                            kOrganisationChars) >= 0)
            ++organisation;
    }
    if (organisation > 2 && rangeReading(line, a, 0, b, reading.data(), nullptr)) {
        const int k = lookupQueryWords(reading.data(), matches);
        for (int i = 0; i < k; ++i) {
            if (matches[i].category != '7') continue;
            setFirstCodes(line, a, matches[i].len / 2, reading.data());
            return kCompanyClass;
        }
    }

    for (int p = 0; p < b; ++p) {
        int index = 0;
        const int length = matchBestTableWord(line, 0, a + p, 0, b - p, std::size(kBuildingWords),
                                              7, &kBuildingWords[0][0], &index);
        if (length == 0) continue;
        if (p != b - 1 && length == 1 && isKanjiLike(line->chars[a + p].cand[0].str)) continue;
        if (p < b - 2 && lineHasCode(line, a + p, kBi) && lineHasCode(line, a + p + 1, kRu) &&
            lineHasCode(line, a + p + 2, kKataDo))
            continue;  // ビルド: a word of its own, no building
        const uint16_t *word = kBuildingWords[index];
        for (int j = 0; j < 7 && word[j] != 0 && p + j < b; ++j) {
            char bytes[2];
            putCodeBytes(word[j], bytes);
            setFirstCode(0, line, a + p + j, bytes);
        }
        return kBuildingClass;
    }

    for (int s = b - 10 > 0 ? b - 10 : 0; s <= b - 2; ++s) {
        for (int r = 0;; ++r) {
            const int g = lookupRangeWord(line, a + s, r, b - s);
            if (g == -2) break;
            if (g > 0) {
                state.titleSuffixLength = b - s;
                return g;
            }
        }
    }
    if (lineHasCode(line, a + b - 1, kCloseParen)) {
        for (int q = b - 2; q >= 0; --q) {
            if (!lineHasCode(line, a + q, kOpenParen)) continue;
            for (int s = q - 10 > 0 ? q - 10 : 0; s < q - 2; ++s) {
                const int g = lookupRangeWord(line, a + s, 0, q - s);
                if (g > 0) return g;
            }
        }
    }
    for (int t = 4; t >= 1; --t) {
        if (b < t) continue;
        for (int r = 0;; ++r) {
            const int g = lookupRangeWord(line, a + b - t, r, t);
            if (g == -2) break;
            if (g > 0) return g;
        }
    }
    if (b > 4) {
        for (int r = 0;; ++r) {
            bool any = false;
            for (int s = b - 10 > 0 ? b - 10 : 0; s <= b - 5; ++s) {
                const int g = lookupRangeWord(line, a + s, r, b - s);
                if (g == -2) continue;
                any = true;
                if (g > 0) return g;
            }
            if (!any) break;
        }
    }
    for (uint16_t mark : kCompanyMarks) {
        char bytes[2];
        putCodeBytes(mark, bytes);
        if (hasAnyCandidateCode(0, bytes, &line->chars[a]) ||
            hasAnyCandidateCode(0, bytes, &line->chars[a + b - 1]))
            return kCompanyClass;
    }
    if (rangeReading(line, a, 0, b, reading.data(), nullptr)) {
        for (const char *category : {"6", "9", "B"}) {
            setCategoryList(category);
            if (exactCategory(matches, lookupQueryWords(reading.data(), matches), b) != 0)
                return classOfCategory(category[0]);
        }
    }
    return kNoClass;
}

/* ---- The word lattice ---- */

void clearWordLattice() {
    WordLattice &l = context().lattice;
    l.count = 0;
    l.length = 0;
    l.reading[0] = '\0';
}

bool canFollowWord(const LatticeWord *previous, const LatticeWord &next) {
    const auto in = [](char c, const char *list) {
        for (; *list != '\0'; ++list) {
            if (*list == c) return true;
        }
        return false;
    };
    if (previous == nullptr) return !in(next.category, "8ACE");
    const char p = previous->category, n = next.category;
    const auto kana = [](uint8_t s) { return s >= 4 && s <= 6; };
    if (in(p, "69BF") && in(n, "69BF") && (kana(previous->script) || kana(next.script)))
        return false;
    if (p == '4' && n == '4') return false;
    if (p == '5' && in(n, "45")) return false;
    if (in(p, "8AC") && in(n, "4569BF")) return false;
    if (previous->script == 5 && next.script == 5 && previous->length <= 6 && next.length <= 6)
        return false;
    return true;
}

int findLatticePath(int target) {
    const WordLattice &l = context().lattice;
    constexpr int kStack = 99;
    int stack[kStack];
    int top = 0;
    const auto pushFollowers = [&](const LatticeWord *previous, int at) {
        for (int w = 0; w < l.count; ++w) {
            if (l.words[w].start != at || !canFollowWord(previous, l.words[w])) continue;
            if (top == kStack) return false;
            stack[top++] = w;
        }
        return true;
    };
    if (!pushFollowers(nullptr, 0)) return -1;
    while (top > 0) {
        const LatticeWord &w = l.words[stack[--top]];
        const int end = w.start + w.length;
        if (end == target) return 1;
        if (!pushFollowers(&w, end)) return -1;
    }
    return -1;
}

int nextLatticeEnd(int pos) {
    const WordLattice &l = context().lattice;
    if (l.count == 0) return l.count;
    int best = -1;
    for (int w = 0; w < l.count; ++w) {
        const int end = l.words[w].start + l.words[w].length;
        if (end > pos && (best < 0 || end < best)) best = end;
    }
    return best;
}

void sortLatticeRange(int from, int to) {
    LatticeWord *words = context().lattice.words;
    for (int i = from + 1; i < to; ++i) {
        const LatticeWord w = words[i];
        int j = i;
        while (j > from && words[j - 1].length > w.length) {
            words[j] = words[j - 1];
            --j;
        }
        words[j] = w;
    }
}

/*
 * classifyByWordLattice
 * Notes:
 *   1. From position 0 the dictionary words of the reading are gathered, each position's
 *      shortest first, and the next position is the nearest word end; a gap ends the test.
 *   2. A path of words that may follow each other from the start to the end writes the range:
 *      the kind ('7' for a kind that is no item of a range test), fixed, the reading's codes.
 */
int classifyByWordLattice(const SEL_LINE *line, int start, char kind, int length,
                          SEL_ENTRY *entries) {
    clearWordLattice();
    WordLattice &l = context().lattice;
    if (line == nullptr || length <= 0 || length > kMaxLineEntries ||
        rangeReading(line, start, 0, length, l.reading, nullptr) == 0)
        return -1;
    l.length = length;
    WORD_MATCH matches[kMaxWordMatches];
    for (int d = 0; d < length;) {
        const int first = l.count;
        const int k = lookupQueryWords(l.reading + 2 * d, matches);
        for (int i = 0; i < k && l.count < kMaxLatticeWords; ++i) {
            l.words[l.count++] =
                LatticeWord{static_cast<int16_t>(d), static_cast<int16_t>(matches[i].len / 2),
                            matches[i].category, matches[i].script};
        }
        sortLatticeRange(first, l.count);
        const int next = nextLatticeEnd(d);
        if (next <= d) return -1;
        d = next;
    }
    if (findLatticePath(length) != 1) return -1;
    const bool item = kind == '6' || (kind >= 'A' && kind <= 'E') || (kind >= 'O' && kind <= 'S') ||
                      (kind >= 'U' && kind <= 'W');
    for (int i = 0; i < length; ++i) {
        setEntryCode(entries[start + i], item ? kind : '7', readingCode(l.reading, i), 1);
    }
    return 1;
}

/* ---- Range tests ---- */

int testCompanyRange(const SEL_LINE *line, int start, int length, SEL_ENTRY *entries) {
    setCategoryList("4678DEF");
    return classifyByWordLattice(line, start, 'C', length, entries);
}

int testDepartmentRange(const SEL_LINE *line, int start, int flag, int length, SEL_ENTRY *entries) {
    setCategoryList(flag == 1 ? "9A" : "69ADEF");
    const int r = classifyByWordLattice(line, start, 'E', length, entries);
    if (r == 1) context().card.departmentSeen = 1;
    return r;
}

int testTitleRange(const SEL_LINE *line, int start, int flag, int length, SEL_ENTRY *entries) {
    setCategoryList(flag == 1 ? "BC" : "69ABCDEF");
    return classifyByWordLattice(line, start, 'D', length, entries);
}

int testAgencyRange(const SEL_LINE *line, int start, int length, SEL_ENTRY *entries) {
    setCategoryList("0123456789ABCDEFG");
    return classifyByWordLattice(line, start, '6', length, entries);
}

/*
 * splitTitleRange
 * Notes:
 *   1. A range of 6 or more characters covered as a title, on a card without a department yet,
 *      is tried as a department and its title: first at the title suffix that graded the
 *      range, then leaving 2, 3, ... characters to the title.
 *   2. A split that cuts 部長 after 部, or leaves 部 before 部 or 課 with a longer title, is not
 *      taken.
 *   3. At the title suffix, a part the department words do not cover is the department when
 *      it ends in a department's last character (部 課 室 局 係).
 *   4. Without a split the whole range is a title again.
 *   5. First of all, where the line's classification measured a gap printed inside the range,
 *      a part before the gap that the department words cover whole is the department when a
 *      title follows the gap, whatever the range's length.
 */
namespace {

// At the title suffix, a part the department words do not cover (a made-up division before
// 開発部) is still the department when it ends in a department's last character and the suffix
// is a title word on its own. Returns the title test's result, or 0 when there is no split.
int splitAtDepartmentEnd(const SEL_LINE *line, int start, int flag, int length, int d,
                         SEL_ENTRY *entries) {
    const int part = length - d;
    const int last = start + part - 1;
    if (d < 2 || part < 2 || !endsDepartment(line, last) || lineHasCode(line, last + 1, kChou) ||
        lineHasCode(line, last + 1, kBu) || lineHasCode(line, last + 1, kKa))
        return 0;
    const int t = testTitleRange(line, start + part, flag, d, entries);
    if (t != 1 || !allKind(entries, start + part, d, 'D')) return 0;
    for (int i = start; i <= last; ++i) entries[i].kind = 'E';
    context().card.departmentSeen = 1;
    return t;
}

// A gap printed before character i of the line (a space not read), as the line's
// classification measured it.
bool gapBefore(int i) {
    const LineState &ls = context().line;
    return ls.gapBefore != nullptr && i > 0 && i < ls.gapCount && ls.gapBefore[i] != 0;
}

// Past a gap printed inside the range (a space not read), a part before it that the
// department words cover whole is the department when what follows the gap is a title
// (販売　相談役): the gap tells it from a title that begins with a department's name (営業部長,
// 事業部長). Gaps are tried from the right. Returns the title test's result, or 0 when there
// is no split (the range then holds the whole range's title reading again).
int splitAtGap(const SEL_LINE *line, int start, int flag, int length, SEL_ENTRY *entries) {
    const int d = context().line.titleSuffixLength;
    bool tried = false;
    for (int g = start + length - 2; g >= start + 2; --g) {
        if (!gapBefore(g)) continue;
        tried = true;
        const int part = g - start;
        testDepartmentRange(line, start, 1, part, entries);
        if (!allKind(entries, start, part, 'E')) continue;
        const int t = testTitleRange(line, g, flag, length - part, entries);
        if (t == 1 && allKind(entries, g, length - part, 'D')) {
            context().card.departmentSeen = 1;
            return t;
        }
    }
    if (tried) {
        testTitleRange(line, start, flag, length, entries);
        context().line.titleSuffixLength = d;
        context().card.departmentSeen = 0; /* it was 0 when the range came */
    }
    return 0;
}

}  // namespace

int splitTitleRange(const SEL_LINE *line, int start, int flag, int length, SEL_ENTRY *entries) {
    const int first = testTitleRange(line, start, flag, length, entries);
    if (length < 4 || context().card.departmentSeen != 0) return first;
    if (const int t = splitAtGap(line, start, flag, length, entries); t != 0) return t;
    const int d = context().line.titleSuffixLength;
    if (d >= length - 1) return first;
    if (!allKind(entries, start, length, 'D')) {
        // The words do not cover the range as one title: split at the title suffix or not at
        // all.
        const int t = splitAtDepartmentEnd(line, start, flag, length, d, entries);
        return t != 0 ? t : first;
    }
    // A shorter range is split only at its title suffix, where a department's own last
    // character (財務部 参与, 人事課 医師) ends what stands before it.
    if (length < 6 && !(d >= 2 && endsDepartment(line, start + length - d - 1))) return first;
    if (d >= 2) {
        testDepartmentRange(line, start, 1, length - d, entries);
        if (allKind(entries, start, length - d, 'E')) {
            const int t = testTitleRange(line, start + length - d, flag, d, entries);
            if (allKind(entries, start + length - d, d, 'D')) return t;
        }
        if (const int t = splitAtDepartmentEnd(line, start, flag, length, d, entries); t != 0)
            return t;
    }
    for (int title = 2; length >= 6 && length - title >= 3; ++title) {
        const int part = length - title;
        testDepartmentRange(line, start, 1, part, entries);
        if (!allKind(entries, start, part, 'E')) continue;
        const int last = start + part - 1;
        const bool doubled = title > 2 && lineHasCode(line, last, kBu) &&
                             (lineHasCode(line, last + 1, kBu) || lineHasCode(line, last + 1, kKa));
        const bool cutsChief = lineHasCode(line, last, kBu) && lineHasCode(line, last + 1, kChou);
        if (doubled || cutsChief) continue;
        const int t = testTitleRange(line, start + part, flag, title, entries);
        if (allKind(entries, start + part, title, 'D')) return t;
    }
    for (int i = start; i < start + length; ++i) entries[i].kind = 'D';
    return first;
}

}  // namespace wqs

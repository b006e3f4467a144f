/*
 * similar_chars.cpp: look-alike codes added behind a recognised character.
 *
 *   Table        kSimilarRows (key and up to three look-alikes; generated from
 *                similar_chars.txt by vq3-codetable), eng::sortSimilarCharTable,
 *                eng::similarCharRows, eng::similarCharCodes
 *   Candidates   eng::addSimilarCandidates
 *
 * A build's profile may add rows after a given row of the generated ones (the Chinese build:
 * ＋ and 十). The table is sorted by key once; the lookup finds the first row of a key (the key 。
 * has two rows: its punctuation look-alikes are found, its round look-alikes never).
 */
#include <array>
#include <cstring>
#include <vector>

#include "enomen_build_profile.h"
#include "engine_state.h"
#include "enomen_classify.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* A row as it is kept: the key and three look-alikes, each lead byte first, and a zero. */
struct SimilarRecord {
    uint8_t bytes[9];
};
static_assert(sizeof(SimilarRecord) == 9);

struct SimilarRow {
    uint16_t key;
    uint16_t alike[3];
};

/* The rows in the order of similar_chars.txt. */
constexpr SimilarRow kSimilarRows[] = {
    {0x8141, {0x8143, 0x8144, 0x8142}}, /* 、:，．。 */
    {0x8142, {0x8144, 0x8143, 0x8141}}, /* 。:．，、 */
    {0x8143, {0x8141, 0x8144, 0x8142}}, /* ，:、．。 */
    {0x8144, {0x8143, 0x8141, 0x8142}}, /* ．:，、。 */
    {0x824F, {0x819B, 0x826E, 0x8142}}, /* ０:○Ｏ。 */
    {0x819B, {0x826E, 0x8142, 0x824F}}, /* ○:Ｏ。０ */
    {0x826E, {0x8142, 0x824F, 0x819B}}, /* Ｏ:。０○ */
    {0x8142, {0x824F, 0x819B, 0x826E}}, /* 。:０○Ｏ */
    {0x815B, {0x88EA, 0x817C, 0}},      /* ー:一－ */
    {0x88EA, {0x817C, 0x815B, 0}},      /* 一:－ー */
    {0x817C, {0x815B, 0x88EA, 0}},      /* －:ー一 */
    {0x82AD, {0x8171, 0x8183, 0}},      /* く:〈＜ */
    {0x8183, {0x8171, 0x82AD, 0}},      /* ＜:〈く */
    {0x8171, {0x8183, 0x82AD, 0}},      /* 〈:＜く */
    {0x8172, {0x8184, 0, 0}},           /* 〉:＞ */
    {0x8184, {0x8172, 0, 0}},           /* ＞:〉 */
    {0x8178, {0x8176, 0, 0}},           /* 』:」 */
    {0x8181, {0x836A, 0x93F1, 0}},      /* ＝:ニ二 */
    {0x836A, {0x93F1, 0x8181, 0}},      /* ニ:二＝ */
    {0x93F1, {0x8181, 0x836A, 0}},      /* 二:＝ニ */
    {0x8194, {0x88E4, 0, 0}},           /* ＃:井 */
    {0x88E4, {0x8194, 0, 0}},           /* 井:＃ */
    {0x8250, {0x828C, 0x8268, 0}},      /* １:ｌＩ */
    {0x828C, {0x8268, 0x8250, 0}},      /* ｌ:Ｉ１ */
    {0x8268, {0x8250, 0x828C, 0}},      /* Ｉ:１ｌ */
    {0x8284, {0x8281, 0, 0}},           /* ｄ:ａ */
    {0x8286, {0x8294, 0, 0}},           /* ｆ:ｔ */
    {0x8294, {0x8286, 0, 0}},           /* ｔ:ｆ */
    {0x8287, {0x8258, 0, 0}},           /* ｇ:９ */
    {0x8258, {0x8287, 0, 0}},           /* ９:ｇ */
    {0x826F, {0x8290, 0, 0}},           /* Ｐ:ｐ */
    {0x8290, {0x826F, 0, 0}},           /* ｐ:Ｐ */
    {0x8270, {0x8281, 0, 0}},           /* Ｑ:ａ */
    {0x8291, {0x8281, 0, 0}},           /* ｑ:ａ */
    {0x829F, {0x82A0, 0, 0}},           /* ぁ:あ */
    {0x82A0, {0x829F, 0, 0}},           /* あ:ぁ */
    {0x82A1, {0x82A2, 0, 0}},           /* ぃ:い */
    {0x82A2, {0x82A1, 0, 0}},           /* い:ぃ */
    {0x82A3, {0x82A4, 0, 0}},           /* ぅ:う */
    {0x82A4, {0x82A3, 0, 0}},           /* う:ぅ */
    {0x82A5, {0x82A6, 0, 0}},           /* ぇ:え */
    {0x82A6, {0x82A5, 0, 0}},           /* え:ぇ */
    {0x82A7, {0x82A8, 0, 0}},           /* ぉ:お */
    {0x82A8, {0x82A7, 0, 0}},           /* お:ぉ */
    {0x82A9, {0x82AA, 0, 0}},           /* か:が */
    {0x82AA, {0x82A9, 0, 0}},           /* が:か */
    {0x82AB, {0x82AC, 0x82B3, 0x82B4}}, /* き:ぎさざ */
    {0x82AC, {0x82AB, 0x82B4, 0x82B3}}, /* ぎ:きざさ */
    {0x82AE, {0x82AD, 0, 0}},           /* ぐ:く */
    {0x82AF, {0x82B0, 0, 0}},           /* け:げ */
    {0x82B0, {0x82AF, 0, 0}},           /* げ:け */
    {0x82B1, {0x82B2, 0, 0}},           /* こ:ご */
    {0x82B2, {0x82B1, 0, 0}},           /* ご:こ */
    {0x82B3, {0x82B4, 0x82AB, 0x82AC}}, /* さ:ざきぎ */
    {0x82B4, {0x82B3, 0x82AC, 0x82AB}}, /* ざ:さぎき */
    {0x82B5, {0x82B6, 0, 0}},           /* し:じ */
    {0x82B6, {0x82B5, 0, 0}},           /* じ:し */
    {0x82B7, {0x82B8, 0, 0}},           /* す:ず */
    {0x82B8, {0x82B7, 0, 0}},           /* ず:す */
    {0x82B9, {0x82BA, 0, 0}},           /* せ:ぜ */
    {0x82BA, {0x82B9, 0, 0}},           /* ぜ:せ */
    {0x82BB, {0x82BC, 0, 0}},           /* そ:ぞ */
    {0x82BC, {0x82BB, 0, 0}},           /* ぞ:そ */
    {0x82BD, {0x82BE, 0, 0}},           /* た:だ */
    {0x82BE, {0x82BD, 0, 0}},           /* だ:た */
    {0x82BF, {0x82C0, 0, 0}},           /* ち:ぢ */
    {0x82C0, {0x82BF, 0, 0}},           /* ぢ:ち */
    {0x82C1, {0x82C2, 0x82C3, 0}},      /* っ:つづ */
    {0x82C2, {0x82C1, 0x82C3, 0}},      /* つ:っづ */
    {0x82C3, {0x82C2, 0x82C1, 0}},      /* づ:つっ */
    {0x82C4, {0x82C5, 0, 0}},           /* て:で */
    {0x82C5, {0x82C4, 0, 0}},           /* で:て */
    {0x82C6, {0x82C7, 0, 0}},           /* と:ど */
    {0x82C7, {0x82C6, 0, 0}},           /* ど:と */
    {0x82CD, {0x82CE, 0x82CF, 0}},      /* は:ばぱ */
    {0x82CE, {0x82CF, 0x82CD, 0}},      /* ば:ぱは */
    {0x82CF, {0x82CE, 0x82CD, 0}},      /* ぱ:ばは */
    {0x82D0, {0x82D1, 0x82D2, 0}},      /* ひ:びぴ */
    {0x82D1, {0x82D2, 0x82D0, 0}},      /* び:ぴひ */
    {0x82D2, {0x82D1, 0x82D0, 0}},      /* ぴ:びひ */
    {0x82D3, {0x82D4, 0x82D5, 0}},      /* ふ:ぶぷ */
    {0x82D4, {0x82D5, 0x82D3, 0}},      /* ぶ:ぷふ */
    {0x82D5, {0x82D4, 0x82D3, 0}},      /* ぷ:ぶふ */
    {0x82D6, {0x8377, 0x82D7, 0x82D8}}, /* へ:ヘべぺ */
    {0x82D7, {0x82D8, 0x8378, 0x8379}}, /* べ:ぺベペ */
    {0x82D8, {0x82D7, 0x8378, 0x8379}}, /* ぺ:べベペ */
    {0x82D9, {0x82DA, 0x82DB, 0}},      /* ほ:ぼぽ */
    {0x82DA, {0x82DB, 0x82D9, 0}},      /* ぼ:ぽほ */
    {0x82DB, {0x82DA, 0x82D9, 0}},      /* ぽ:ぼほ */
    {0x82E1, {0x82E2, 0, 0}},           /* ゃ:や */
    {0x82E2, {0x82E1, 0, 0}},           /* や:ゃ */
    {0x82E3, {0x82E4, 0, 0}},           /* ゅ:ゆ */
    {0x82E4, {0x82E3, 0, 0}},           /* ゆ:ゅ */
    {0x82E5, {0x82E6, 0, 0}},           /* ょ:よ */
    {0x82E6, {0x82E5, 0, 0}},           /* よ:ょ */
    {0x82EB, {0x82A4, 0, 0}},           /* ろ:う */
    {0x8340, {0x8341, 0, 0}},           /* ァ:ア */
    {0x8341, {0x8340, 0, 0}},           /* ア:ァ */
    {0x8342, {0x8343, 0, 0}},           /* ィ:イ */
    {0x8343, {0x8342, 0, 0}},           /* イ:ィ */
    {0x8344, {0x8345, 0, 0}},           /* ゥ:ウ */
    {0x8345, {0x8344, 0, 0}},           /* ウ:ゥ */
    {0x8346, {0x8347, 0x8D48, 0}},      /* ェ:エ工 */
    {0x8347, {0x8346, 0x8D48, 0}},      /* エ:ェ工 */
    {0x8D48, {0x8347, 0x8346, 0}},      /* 工:エェ */
    {0x8348, {0x8349, 0, 0}},           /* ォ:オ */
    {0x8349, {0x8348, 0, 0}},           /* オ:ォ */
    {0x834A, {0x97CD, 0, 0}},           /* カ:力 */
    {0x97CD, {0x834A, 0, 0}},           /* 力:カ */
    {0x834B, {0x834A, 0, 0}},           /* ガ:カ */
    {0x834C, {0x834D, 0, 0}},           /* キ:ギ */
    {0x834D, {0x834C, 0, 0}},           /* ギ:キ */
    {0x834E, {0x834F, 0x835E, 0}},      /* ク:グタ */
    {0x834F, {0x834E, 0x835F, 0}},      /* グ:クダ */
    {0x8350, {0x8351, 0, 0}},           /* ケ:ゲ */
    {0x8351, {0x8350, 0, 0}},           /* ゲ:ケ */
    {0x8352, {0x8353, 0x816E, 0}},      /* コ:ゴ］ */
    {0x8353, {0x8352, 0, 0}},           /* ゴ:コ */
    {0x8354, {0x8355, 0, 0}},           /* サ:ザ */
    {0x8355, {0x8354, 0, 0}},           /* ザ:サ */
    {0x8356, {0x8357, 0, 0}},           /* シ:ジ */
    {0x8357, {0x8356, 0, 0}},           /* ジ:シ */
    {0x8358, {0x8359, 0, 0}},           /* ス:ズ */
    {0x8359, {0x8358, 0, 0}},           /* ズ:ス */
    {0x835A, {0x835B, 0, 0}},           /* セ:ゼ */
    {0x835B, {0x835A, 0, 0}},           /* ゼ:セ */
    {0x835C, {0x835D, 0, 0}},           /* ソ:ゾ */
    {0x835D, {0x835C, 0, 0}},           /* ゾ:ソ */
    {0x835E, {0x835F, 0x975B, 0}},      /* タ:ダ夕 */
    {0x835F, {0x835E, 0x975B, 0}},      /* ダ:タ夕 */
    {0x975B, {0x835E, 0x835F, 0}},      /* 夕:タダ */
    {0x8360, {0x8361, 0, 0}},           /* チ:ヂ */
    {0x8361, {0x8360, 0, 0}},           /* ヂ:チ */
    {0x8362, {0x8363, 0, 0}},           /* ッ:ツ */
    {0x8363, {0x8362, 0x8364, 0}},      /* ツ:ッヅ */
    {0x8364, {0x8363, 0, 0}},           /* ヅ:ツ */
    {0x8365, {0x8366, 0, 0}},           /* テ:デ */
    {0x8366, {0x8365, 0, 0}},           /* デ:テ */
    {0x8367, {0x8368, 0x966D, 0}},      /* ト:ド卜 */
    {0x8368, {0x8367, 0, 0}},           /* ド:ト */
    {0x836D, {0x815E, 0x8393, 0}},      /* ノ:／ン */
    {0x836E, {0x836F, 0x8370, 0x94AA}}, /* ハ:バパ八 */
    {0x836F, {0x8370, 0, 0}},           /* バ:パ */
    {0x8370, {0x836F, 0, 0}},           /* パ:バ */
    {0x94AA, {0x836E, 0, 0}},           /* 八:ハ */
    {0x8371, {0x8372, 0x8373, 0}},      /* ヒ:ビピ */
    {0x8372, {0x8373, 0, 0}},           /* ビ:ピ */
    {0x8373, {0x8372, 0, 0}},           /* ピ:ビ */
    {0x8374, {0x8375, 0x8376, 0}},      /* フ:ブプ */
    {0x8375, {0x8376, 0, 0}},           /* ブ:プ */
    {0x8376, {0x8375, 0, 0}},           /* プ:ブ */
    {0x8377, {0x82D6, 0x8378, 0x8379}}, /* ヘ:へベペ */
    {0x8378, {0x82D7, 0x82D8, 0x8379}}, /* ベ:べぺペ */
    {0x8379, {0x82D7, 0x82D8, 0x8378}}, /* ペ:べぺベ */
    {0x837A, {0x837B, 0x837C, 0}},      /* ホ:ボポ */
    {0x837B, {0x837C, 0, 0}},           /* ボ:ポ */
    {0x837C, {0x837B, 0, 0}},           /* ポ:ボ */
    {0x8383, {0x8384, 0, 0}},           /* ャ:ヤ */
    {0x8384, {0x8383, 0, 0}},           /* ヤ:ャ */
    {0x8385, {0x8386, 0, 0}},           /* ュ:ユ */
    {0x8386, {0x8385, 0, 0}},           /* ユ:ュ */
    {0x8387, {0x8388, 0, 0}},           /* ョ:ヨ */
    {0x8388, {0x8387, 0, 0}},           /* ヨ:ョ */
    {0x838D, {0x8CFB, 0, 0}},           /* ロ:口 */
    {0x8CFB, {0x838D, 0, 0}},           /* 口:ロ */
    {0x8393, {0x8356, 0, 0}},           /* ン:シ */
    {0x88C5, {0x8AD4, 0x95B7, 0}},      /* 闇:間聞 */
    {0x8AD4, {0x96E2, 0x95B7, 0}},      /* 間:問聞 */
    {0x96E2, {0x8AD4, 0x95B7, 0}},      /* 問:間聞 */
    {0x8946, {0x8E9A, 0, 0}},           /* 宇:字 */
    {0x8E9A, {0x8946, 0, 0}},           /* 字:宇 */
    {0x8953, {0x96BE, 0, 0}},           /* 唄:明 */
    {0x8A9C, {0x918A, 0, 0}},           /* 栢:相 */
    {0x8AB3, {0x8E76, 0, 0}},           /* 患:思 */
    {0x8AB9, {0x918A, 0, 0}},           /* 柑:相 */
    {0x8ABB, {0x918A, 0, 0}},           /* 棺:相 */
    {0x8ACB, {0x9741, 0x97D6, 0}},      /* 翰:輸輪 */
    {0x8B90, {0x9263, 0, 0}},           /* 巨:団 */
    {0x8BA7, {0x8D91, 0, 0}},           /* 匡:国 */
    {0x8C83, {0x9FF9, 0, 0}},           /* 激:漱 */
    {0x8D65, {0x95D2, 0, 0}},           /* 稿:編 */
    {0x8DC8, {0x9776, 0, 0}},           /* 妻:要 */
    {0x8E7A, {0x8AFA, 0, 0}},           /* 斯:期 */
    {0x8FBB, {0x9569, 0, 0}},           /* 晶:品 */
    {0x8FBD, {0x918A, 0, 0}},           /* 梢:相 */
    {0x906C, {0x93FC, 0, 0}},           /* 人:入 */
    {0x93FC, {0x906C, 0, 0}},           /* 入:人 */
    {0x90EC, {0x8F42, 0, 0}},           /* 川:州 */
    {0x9163, {0x9861, 0, 0}},           /* 祖:和 */
    {0x9164, {0x918A, 0, 0}},           /* 租:相 */
    {0x92B9, {0x9387, 0, 0}},           /* 鳥:島 */
    {0x938C, {0x91A9, 0, 0}},           /* 東:束 */
    {0x91A9, {0x938C, 0, 0}},           /* 束:東 */
    {0x93AF, {0x89F1, 0, 0}},           /* 同:回 */
    {0x89F1, {0x93AF, 0, 0}},           /* 回:同 */
    {0x93FA, {0x96DA, 0, 0}},           /* 日:目 */
    {0x96DA, {0x93FA, 0, 0}},           /* 目:日 */
    {0x9492, {0x8EA9, 0, 0}},           /* 白:自 */
    {0x8EA9, {0x9492, 0, 0}},           /* 自:白 */
    {0x95DF, {0x95E2, 0, 0}},           /* 捕:補 */
    {0x95E2, {0x95DF, 0, 0}},           /* 補:捕 */
    {0x95E1, {0x9288, 0, 0}},           /* 甫:宙 */
    {0x9288, {0x95E1, 0, 0}},           /* 宙:甫 */
    {0x966D, {0x8367, 0, 0}},           /* 卜:ト */
    {0x9684, {0x979D, 0, 0}},           /* 埋:理 */
    {0x979D, {0x9684, 0, 0}},           /* 理:埋 */
    {0x9696, {0x96A2, 0, 0}},           /* 末:未 */
    {0x96A2, {0x9696, 0, 0}},           /* 未:末 */
    {0x96C5, {0x8CB8, 0, 0}},           /* 滅:減 */
    {0x8CB8, {0x96C5, 0, 0}},           /* 減:滅 */
    {0x96D4, {0x8D6A, 0, 0}},           /* 網:綱 */
    {0x8D6A, {0x96D4, 0, 0}},           /* 綱:網 */
    {0x96EE, {0x8EB8, 0, 0}},           /* 矢:失 */
    {0x8EB8, {0x96EE, 0, 0}},           /* 失:矢 */
};
constexpr int32_t kSimilarCount =
    static_cast<int32_t>(sizeof kSimilarRows / sizeof kSimilarRows[0]);
static_assert(kSimilarCount == 214);
/* The rows of the table: the generated ones and the profile's. */
constexpr int32_t kExtraCount = static_cast<int32_t>(profile::kExtraSimilarRows.size());
constexpr int32_t kRowCount = kSimilarCount + kExtraCount;
static_assert(profile::kExtraSimilarRowsAfter >= 0 &&
              profile::kExtraSimilarRowsAfter <= kSimilarCount);

SimilarRecord table[kRowCount];
bool sorted = false;

uint16_t codeAt(const uint8_t *b) {
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

/* Orders by key, then (for the repeated key) by the rest of the row. */
int compareRows(const void *a, const void *b) {
    return std::memcmp(a, b, sizeof(SimilarRecord)) > 0 ? 1 : -1;
}

int compareRowKey(const void *record, const void *key) {
    const uint16_t r = codeAt(static_cast<const uint8_t *>(record));
    const uint16_t k = *static_cast<const uint16_t *>(key);
    return r > k ? 1 : (r < k ? -1 : 0);
}

void putCode(uint8_t *b, uint16_t code) {
    b[0] = static_cast<uint8_t>(code >> 8);
    b[1] = static_cast<uint8_t>(code & 0xFF);
}

}  // namespace

std::vector<std::array<uint16_t, 4>> similarCharRows() {
    std::vector<std::array<uint16_t, 4>> rows;
    for (const SimilarRow &r : kSimilarRows)
        rows.push_back({r.key, r.alike[0], r.alike[1], r.alike[2]});
    rows.insert(rows.begin() + profile::kExtraSimilarRowsAfter, profile::kExtraSimilarRows.begin(),
                profile::kExtraSimilarRows.end());
    return rows;
}

std::vector<uint16_t> similarCharCodes() {
    std::vector<uint16_t> codes;
    for (const std::array<uint16_t, 4> &r : similarCharRows()) {
        for (uint16_t c : r) {
            if (c != 0) codes.push_back(c);
        }
    }
    return codes;
}

/* Fills and sorts the table (once): 1. */
int sortSimilarCharTable() {
    if (sorted) return ENG_OK;
    const std::vector<std::array<uint16_t, 4>> rows = similarCharRows();
    for (int32_t i = 0; i < kRowCount; ++i) {
        std::memset(table[i].bytes, 0, sizeof table[i].bytes);
        for (int32_t j = 0; j < 4; ++j) putCode(table[i].bytes + 2 * j, rows[i][j]);
    }
    sortRecords(table, kRowCount, sizeof(SimilarRecord), compareRows);
    sorted = true;
    return ENG_OK;
}

/*
 * addSimilarCandidates: appends the look-alikes of the first code that the RECG lacks (up to
 * 10 candidates), with candidate 1's distance when candidate 1 is one of them, else
 * ⌊(distance 0 + 1) x 1.1⌋; the appended codes move in front of the first earlier candidate
 * with a larger distance. Their candidate flags are 0. Return 1 when codes were appended.
 */
int addSimilarCandidates(RECG *recg) {
    sortSimilarCharTable();
    const uint16_t key = recg->code[0];
    int32_t index = -1;
    bsearchRecordTable(table, kRowCount, sizeof(SimilarRecord), &key, &index, compareRowKey);
    if (index < 0) return 0;
    while (index > 0 && codeAt(table[index - 1].bytes) == key) --index;
    const uint8_t *row = table[index].bytes;
    auto alike = [&](int32_t j) { return codeAt(row + 2 + 2 * j); };

    const int32_t before = recg->candCount;
    double dist = (recg->dist[0] + 1) * 1.1;
    if (before > 1) {
        for (int32_t j = 0; j < 3 && alike(j) != 0; ++j) {
            if (alike(j) == recg->code[1]) dist = recg->dist[1];
        }
    }
    const int16_t given = dist >= 32767 ? 32767 : static_cast<int16_t>(dist);
    const int32_t activeSet = getActiveCharKindSet();
    const uint8_t *kinds = getCharKindTable();
    int32_t count = before < 0 ? 0 : before;
    for (int32_t j = 0; j < 3 && alike(j) != 0; ++j) {
        const uint16_t c = alike(j);
        if (activeSet != 0 && kinds != nullptr && kinds[c] == 0) continue;
        if (findCodeInList(recg->code, count, c) != nullptr) continue;
        if (count >= CAND_MAX) break;
        recg->code[count] = c;
        recg->dist[count] = given;
        recg->candFlag[count] = 0;
        ++count;
    }
    const int32_t added = count - (before < 0 ? 0 : before);
    if (added == 0) return 0;
    recg->candCount = static_cast<int16_t>(count);
    if (before > 0) {
        int32_t at = 0;
        while (at < before && recg->dist[at] <= given) ++at;
        if (at < before) {
            /* Rotate the appended codes and distances in front of place at. */
            for (int32_t r = 0; r < added; ++r) {
                const uint16_t c = recg->code[count - 1];
                const int16_t d = recg->dist[count - 1];
                for (int32_t i = count - 1; i > at; --i) {
                    recg->code[i] = recg->code[i - 1];
                    recg->dist[i] = recg->dist[i - 1];
                }
                recg->code[at] = c;
                recg->dist[at] = d;
            }
        }
    }
    return 1;
}

}  // namespace eng

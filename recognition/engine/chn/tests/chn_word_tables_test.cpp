// The word-matching tables of the Chinese build against the code page: the characters of each
// row as GB codes (vq3-codetable --code-page 936) are the table's codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chn_correction.h"

namespace {

// The rows of the look-alike table, each the code followed by its look-alikes.
const char *const kLookAlikeText =
    "、。，．;。、，．;，、。．;．、。，·;ー－一·＿;－ー一·＿;一－ー·＿;·一－ー＿;：；ニ二３;"
    "；：ニ二;／ノ;＋十ｆ;０ｏＯＱＵ;１ｌＩｉｔ;２Ｚｚ;５Ｓ;６ｂ;７ア;８＆;９ｇ;Ａａへ;Ｂｂ;Ｃｃ;"
    "Ｄｄ;Ｅｅ;ＦｆＲＥト;Ｇｇ;Ｈｈ;Ｉｉｌ１;Ｊｊ;Ｋｋ;Ｌｌし;Ｍｍ;Ｎｎ;Ｏｏ０;Ｐｐ;Ｑｑ;Ｒｒ;"
    "Ｓｓ５;Ｔｔ丁;Ｕｕ;Ｖｖ;Ｗｗ;Ｘｘメ;Ｙｙ;Ｚｚ;ａＡｑ＆;ｂＢ６;ｃＣ;ｄＤ;ｅＥ;ｆＦ;ｇＧ９８;"
    "ｈＨｎ;"
    "ｉＩｌ１;ｊＪ;ｋＫ;ｌＬＩｉ１;ｍＭ;ｎＮ;ｏＯ０;ｐＰ;ｑＱａ;ｒＲ;ｓＳ;ｔＴｒ;ｕＵ;ｖＶ;ｗＷ;"
    "ｘＸメ;ｙＹ;ｚＺ;あぁ;いぃ;うぅ;えぇ;おぉ;ぁあ;ぃい;ぅう;ぇえ;ぉお;かが;きぎ;くぐ;けげ;こご;"
    "がか;ぎき;ぐく;げけ;ごこ;さざ;しじ;すず;せぜ;そぞ;ざさ;じし;ずす;ぜせ;ぞそ;ただ;ちぢ;つづっ;"
    "てで;とど;だた;ぢち;づつ;でて;どと;っつ;はばぱ;ひびぴ;ふぶぷ;へべぺヘ;ほぼぽ;ばぱは;びぴひ;"
    "ぶぷふ;べぺへべペ;ぼぽほ;ぱばは;ぴびひ;ぷぶふ;ぺべへペベ;ぽぼほ;やゃ;ゆゅ;よょ;ゃや;ゅゆ;"
    "ょよ;わゎ;ゎわ;アァ;イィ;ウゥ;エェ工;オォ;ァア;ィイ;ゥウ;ェエ工;ォオ;カガヵ力;キギ;クグ;"
    "ケゲヶ;コゴ;ガカ力ヵ;ギキ;グク;ゲケヶ;ゴコ;ヵカ力;ヶケ;サザ;シジ三;スズ;セゼ;ソゾン;ザサ;"
    "ジシ;ズス;ゼセ;ゾソン;タダ;チヂ;ツヅ;テデ;トド卜;ダタ;ヂチ;ヅツ;デテ;ドト卜;ッツヅ;ノ）;"
    "ハバパ;ヒビピ;フブプ;ヘベペへ;ホボポ;バパハ;ビピヒ;ブプフ;ベペヘべぺ;ボポホ;パバハ;ピビヒ;"
    "プブフ;ペベヘぺべ;ポボホ;ヤア;ャヤ;ュユ;ョヨ;リりソ;ロ口;ヮワ;ンソゾ;営宮;九丸;二ニ;三ミ;"
    "千干;川州;大犬太夫;中申;丁ＴＪ;調詞;都邨郁;土士;東束;番蕃;部郁";

// The GB codes of a UTF-8 text, through the code-page tool.
std::vector<uint16_t> gbCodes(const std::string &utf8) {
    const std::string file = testing::TempDir() + "chn_word_tables.txt";
    std::ofstream(file, std::ios::binary) << utf8 << "\n";
    std::vector<uint16_t> codes;
    const std::string command = std::string(VQ3_CODETABLE) + " --code-page 936 " + file;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return codes;
    char text[256];
    while (std::fgets(text, sizeof text, pipe.get()) != nullptr) {
        unsigned code = 0;
        if (std::sscanf(text, "0x%4X,", &code) == 1) codes.push_back(static_cast<uint16_t>(code));
    }
    return codes;
}

// The rows of a table as one list of their nonzero codes, rows ended by 0.
template <size_t Width>
std::vector<uint16_t> rowsOf(const uint16_t (*rows)[Width], size_t count) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < Width && rows[i][j] != 0; ++j) out.push_back(rows[i][j]);
        out.push_back(0);
    }
    return out;
}

// The codes of ";"-separated rows of a text, rows ended by 0 (one run of the tool: the rows
// are cut by their character counts).
std::vector<uint16_t> rowsOfText(const std::string &text) {
    std::string glyphs;
    std::vector<size_t> lengths(1, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (text[i] == ';') {
            lengths.push_back(0);
            continue;
        }
        glyphs += text[i];
        if ((byte & 0xC0) != 0x80) ++lengths.back();
    }
    const std::vector<uint16_t> codes = gbCodes(glyphs);
    std::vector<uint16_t> out;
    size_t at = 0;
    for (size_t n : lengths) {
        for (size_t k = 0; k < n && at < codes.size(); ++k) out.push_back(codes[at++]);
        out.push_back(0);
    }
    return out;
}

TEST(ChnWordTables, LookAlikeRowsAreTheGlyphsInCodePage936) {
    EXPECT_EQ(rowsOf(eng::gbLookAlikeRows, 218), rowsOfText(kLookAlikeText));
    // The colon's row and the shape pair as the searches name them.
    EXPECT_EQ(std::vector<uint16_t>(eng::gbLookAlikeRows[8], eng::gbLookAlikeRows[8] + 5),
              (std::vector<uint16_t>{0xA3BA, 0xA3BB, 0xA5CB, 0xB6FE, 0xA3B3}));
}

TEST(ChnWordTables, SeparatorSplitAndThreePartTables) {
    std::vector<uint16_t> separators = gbCodes("、。，．·：；／ー－一");
    separators.push_back(0xA1A1);
    for (uint16_t c : gbCodes("﹐﹑﹒﹔﹕")) separators.push_back(c);
    EXPECT_EQ(std::vector<uint16_t>(eng::gbSeparators, eng::gbSeparators + 17), separators);
    EXPECT_EQ(rowsOf(eng::gbSplitRows, 15),
              rowsOfText("ｐｒ）;ｒ１·;グク。;バノマ;パノマ;バノ電;メフ電;ルノレ;丁ｊ·;和禾口;"
                         "話言舌;崎山奇;町田丁;札木し;課言果"));
    EXPECT_EQ(rowsOf(eng::gbThreePartRows, 2), rowsOfText("川ｌｌｌ;日１－１"));
}

}  // namespace

/*
 * romaji_readings.cpp: romaji tables, conversions between romaji and kana, the matching of a
 * reading against romaji and the reading field of the name.
 *
 *   Tables      kKanaRoma, kOneLetter, kTwoLetters, kThreeLetters
 *   Conversion  romajiToHiragana, kanaToRomajiRecords, lettersToAscii, kanaToRomaji
 *   Matching    alignRomaji, matchReadingToRomaji
 *   Readings    nameReadingsFromNmrd, addNameReadingField
 *   Offered     findRomajiInCard, findRomajiName
 *
 * The tables are this library's own over Shift_JIS: field selection links nothing of the
 * framework's text layer.
 */
#include "char_codes.h"
#include "romaji_readings.h"

#include <cstdlib>
#include <cstring>

#include "char_tests.h"
#include "enomen_kinds.h"
#include "kind_geometry.h"
#include "nmrd_ruby.h"
#include "select_context.h"

namespace wqs {

namespace {

// One kana (one or two hiragana) and its romaji.
struct KanaRoma {
    const char *kana;
    const char *romaji;
};

// Full-width capital letters (and marks) and the hiragana they read as.
struct LetterKana {
    const char *letters;
    const char *kana;
};

// kanaroma: 121 rows
constexpr KanaRoma kKanaRoma[121] = {
    {"\x82\xC1", ""},             // っ
    {"\x82\xAB\x82\xE1", "kya"},  // きゃ
    {"\x82\xAB\x82\xE3", "kyu"},  // きゅ
    {"\x82\xAB\x82\xE5", "kyo"},  // きょ
    {"\x82\xB5\x82\xE1", "sha"},  // しゃ
    {"\x82\xB5\x82\xE3", "shu"},  // しゅ
    {"\x82\xB5\x82\xA5", "she"},  // しぇ
    {"\x82\xB5\x82\xE5", "sho"},  // しょ
    {"\x82\xBF\x82\xE1", "cha"},  // ちゃ
    {"\x82\xBF\x82\xE3", "chu"},  // ちゅ
    {"\x82\xBF\x82\xA5", "che"},  // ちぇ
    {"\x82\xBF\x82\xE5", "cho"},  // ちょ
    {"\x82\xC9\x82\xE1", "nya"},  // にゃ
    {"\x82\xC9\x82\xE3", "nyu"},  // にゅ
    {"\x82\xC9\x82\xE5", "nyo"},  // にょ
    {"\x82\xD0\x82\xE1", "hya"},  // ひゃ
    {"\x82\xD0\x82\xE3", "hyu"},  // ひゅ
    {"\x82\xD0\x82\xE5", "hyo"},  // ひょ
    {"\x82\xDD\x82\xE1", "mya"},  // みゃ
    {"\x82\xDD\x82\xE3", "myu"},  // みゅ
    {"\x82\xDD\x82\xE5", "myo"},  // みょ
    {"\x82\xE8\x82\xE1", "rya"},  // りゃ
    {"\x82\xE8\x82\xE3", "ryu"},  // りゅ
    {"\x82\xE8\x82\xE5", "ryo"},  // りょ
    {"\x82\xAC\x82\xE1", "gya"},  // ぎゃ
    {"\x82\xAC\x82\xE3", "gyu"},  // ぎゅ
    {"\x82\xAC\x82\xE5", "gyo"},  // ぎょ
    {"\x82\xB6\x82\xE1", "ja"},   // じゃ
    {"\x82\xB6\x82\xE3", "ju"},   // じゅ
    {"\x82\xB6\x82\xE5", "jo"},   // じょ
    {"\x82\xB6\x82\xE1", "jya"},  // じゃ
    {"\x82\xB6\x82\xE3", "jyu"},  // じゅ
    {"\x82\xB6\x82\xE5", "jyo"},  // じょ
    {"\x82\xC0\x82\xE1", "ja"},   // ぢゃ
    {"\x82\xC0\x82\xE3", "ju"},   // ぢゅ
    {"\x82\xC0\x82\xE5", "jo"},   // ぢょ
    {"\x82\xD1\x82\xE1", "bya"},  // びゃ
    {"\x82\xD1\x82\xE3", "byu"},  // びゅ
    {"\x82\xD1\x82\xE5", "byo"},  // びょ
    {"\x82\xD2\x82\xE1", "pya"},  // ぴゃ
    {"\x82\xD2\x82\xE3", "pyu"},  // ぴゅ
    {"\x82\xD2\x82\xE5", "pyo"},  // ぴょ
    {"\x82\xA4\x82\xA5", "we"},   // うぇ
    {"\x82\xC5\x82\xA1", "di"},   // でぃ
    {"\x82\xD3\x82\xA1", "fi"},   // ふぃ
    {"\x82\xC4\x82\xA1", "ti"},   // てぃ
    {"\x82\xB6\x82\xA5", "je"},   // じぇ
    {"\x82\xA0", "a"},            // あ
    {"\x82\xA2", "i"},            // い
    {"\x82\xA4", "u"},            // う
    {"\x82\xA6", "e"},            // え
    {"\x82\xA8", "o"},            // お
    {"\x82\xA9", "ka"},           // か
    {"\x82\xAB", "ki"},           // き
    {"\x82\xAD", "ku"},           // く
    {"\x82\xAF", "ke"},           // け
    {"\x82\xB1", "ko"},           // こ
    {"\x82\xB3", "sa"},           // さ
    {"\x82\xB5", "shi"},          // し
    {"\x82\xB7", "su"},           // す
    {"\x82\xB9", "se"},           // せ
    {"\x82\xBB", "so"},           // そ
    {"\x82\xB5", "si"},           // し
    {"\x82\xBD", "ta"},           // た
    {"\x82\xBF", "chi"},          // ち
    {"\x82\xC2", "tsu"},          // つ
    {"\x82\xC4", "te"},           // て
    {"\x82\xC6", "to"},           // と
    {"\x82\xC8", "na"},           // な
    {"\x82\xC9", "ni"},           // に
    {"\x82\xCA", "nu"},           // ぬ
    {"\x82\xCB", "ne"},           // ね
    {"\x82\xCC", "no"},           // の
    {"\x82\xC2", "tu"},           // つ
    {"\x82\xCD", "ha"},           // は
    {"\x82\xD0", "hi"},           // ひ
    {"\x82\xD3", "fu"},           // ふ
    {"\x82\xD6", "he"},           // へ
    {"\x82\xD9", "ho"},           // ほ
    {"\x82\xDC", "ma"},           // ま
    {"\x82\xDD", "mi"},           // み
    {"\x82\xDE", "mu"},           // む
    {"\x82\xDF", "me"},           // め
    {"\x82\xE0", "mo"},           // も
    {"\x82\xE2", "ya"},           // や
    {"\x82\xE4", "yu"},           // ゆ
    {"\x82\xE6", "yo"},           // よ
    {"\x82\xE7", "ra"},           // ら
    {"\x82\xE8", "ri"},           // り
    {"\x82\xE9", "ru"},           // る
    {"\x82\xEA", "re"},           // れ
    {"\x82\xEB", "ro"},           // ろ
    {"\x82\xED", "wa"},           // わ
    {"\x82\xF0", "o"},            // を
    {"\x82\xF1", "n"},            // ん
    {"\x82\xAA", "ga"},           // が
    {"\x82\xAC", "gi"},           // ぎ
    {"\x82\xAE", "gu"},           // ぐ
    {"\x82\xB0", "ge"},           // げ
    {"\x82\xB2", "go"},           // ご
    {"\x82\xB4", "za"},           // ざ
    {"\x82\xB6", "ji"},           // じ
    {"\x82\xB8", "zu"},           // ず
    {"\x82\xBA", "ze"},           // ぜ
    {"\x82\xBC", "zo"},           // ぞ
    {"\x82\xBE", "da"},           // だ
    {"\x82\xC0", "ji"},           // ぢ
    {"\x82\xC3", "zu"},           // づ
    {"\x82\xC5", "de"},           // で
    {"\x82\xC7", "do"},           // ど
    {"\x82\xCE", "ba"},           // ば
    {"\x82\xD1", "bi"},           // び
    {"\x82\xD4", "bu"},           // ぶ
    {"\x82\xD7", "be"},           // べ
    {"\x82\xDA", "bo"},           // ぼ
    {"\x82\xCF", "pa"},           // ぱ
    {"\x82\xD2", "pi"},           // ぴ
    {"\x82\xD5", "pu"},           // ぷ
    {"\x82\xD8", "pe"},           // ぺ
    {"\x82\xDB", "po"},           // ぽ
    {"\x82\xB6", "zi"},           // じ
};
constexpr LetterKana kOneLetter[9] = {
    {"\x82\x60", "\x82\xA0"},  // Ａ あ
    {"\x82\x64", "\x82\xA6"},  // Ｅ え
    {"\x82\x68", "\x82\xA2"},  // Ｉ い
    {"\x82\x6E", "\x82\xA8"},  // Ｏ お
    {"\x82\x74", "\x82\xA4"},  // Ｕ う
    {"\x82\x6C", "\x82\xF1"},  // Ｍ ん
    {"\x82\x6D", "\x82\xF1"},  // Ｎ ん
    {"\x81\x44", "\x81\x42"},  // ． 。
    {"\x81\x43", "\x81\x41"},  // ， 、
};
constexpr LetterKana kTwoLetters[105] = {
    {"\x82\x61\x82\x60", "\x82\xCE"},          // ＢＡ ば
    {"\x82\x61\x82\x64", "\x82\xD7"},          // ＢＥ べ
    {"\x82\x61\x82\x68", "\x82\xD1"},          // ＢＩ び
    {"\x82\x61\x82\x6E", "\x82\xDA"},          // ＢＯ ぼ
    {"\x82\x61\x82\x74", "\x82\xD4"},          // ＢＵ ぶ
    {"\x82\x62\x82\x60", "\x82\xA9"},          // ＣＡ か
    {"\x82\x62\x82\x64", "\x82\xB9"},          // ＣＥ せ
    {"\x82\x62\x82\x68", "\x82\xB5"},          // ＣＩ し
    {"\x82\x62\x82\x6E", "\x82\xB1"},          // ＣＯ こ
    {"\x82\x62\x82\x74", "\x82\xAD"},          // ＣＵ く
    {"\x82\x63\x82\x60", "\x82\xBE"},          // ＤＡ だ
    {"\x82\x63\x82\x64", "\x82\xC5"},          // ＤＥ で
    {"\x82\x63\x82\x68", "\x82\xC0"},          // ＤＩ ぢ
    {"\x82\x63\x82\x6E", "\x82\xC7"},          // ＤＯ ど
    {"\x82\x63\x82\x74", "\x82\xC3"},          // ＤＵ づ
    {"\x82\x65\x82\x60", "\x82\xD3\x82\x9F"},  // ＦＡ ふぁ
    {"\x82\x65\x82\x64", "\x82\xD3\x82\xA5"},  // ＦＥ ふぇ
    {"\x82\x65\x82\x68", "\x82\xD3\x82\xA1"},  // ＦＩ ふぃ
    {"\x82\x65\x82\x6E", "\x82\xD3\x82\xA7"},  // ＦＯ ふぉ
    {"\x82\x65\x82\x74", "\x82\xD3"},          // ＦＵ ふ
    {"\x82\x66\x82\x60", "\x82\xAA"},          // ＧＡ が
    {"\x82\x66\x82\x64", "\x82\xB0"},          // ＧＥ げ
    {"\x82\x66\x82\x68", "\x82\xAC"},          // ＧＩ ぎ
    {"\x82\x66\x82\x6E", "\x82\xB2"},          // ＧＯ ご
    {"\x82\x66\x82\x74", "\x82\xAE"},          // ＧＵ ぐ
    {"\x82\x67\x82\x60", "\x82\xCD"},          // ＨＡ は
    {"\x82\x67\x82\x64", "\x82\xD6"},          // ＨＥ へ
    {"\x82\x67\x82\x68", "\x82\xD0"},          // ＨＩ ひ
    {"\x82\x67\x82\x6E", "\x82\xD9"},          // ＨＯ ほ
    {"\x82\x67\x82\x74", "\x82\xD3"},          // ＨＵ ふ
    {"\x82\x69\x82\x60", "\x82\xB6\x82\xE1"},  // ＪＡ じゃ
    {"\x82\x69\x82\x64", "\x82\xB6\x82\xA5"},  // ＪＥ じぇ
    {"\x82\x69\x82\x68", "\x82\xB6"},          // ＪＩ じ
    {"\x82\x69\x82\x6E", "\x82\xB6\x82\xE5"},  // ＪＯ じょ
    {"\x82\x69\x82\x74", "\x82\xB6\x82\xE3"},  // ＪＵ じゅ
    {"\x82\x6A\x82\x60", "\x82\xA9"},          // ＫＡ か
    {"\x82\x6A\x82\x64", "\x82\xAF"},          // ＫＥ け
    {"\x82\x6A\x82\x68", "\x82\xAB"},          // ＫＩ き
    {"\x82\x6A\x82\x6E", "\x82\xB1"},          // ＫＯ こ
    {"\x82\x6A\x82\x74", "\x82\xAD"},          // ＫＵ く
    {"\x82\x6B\x82\x60", "\x82\xE7"},          // ＬＡ ら
    {"\x82\x6B\x82\x64", "\x82\xEA"},          // ＬＥ れ
    {"\x82\x6B\x82\x68", "\x82\xE8"},          // ＬＩ り
    {"\x82\x6B\x82\x6E", "\x82\xEB"},          // ＬＯ ろ
    {"\x82\x6B\x82\x74", "\x82\xE9"},          // ＬＵ る
    {"\x82\x6C\x82\x60", "\x82\xDC"},          // ＭＡ ま
    {"\x82\x6C\x82\x64", "\x82\xDF"},          // ＭＥ め
    {"\x82\x6C\x82\x68", "\x82\xDD"},          // ＭＩ み
    {"\x82\x6C\x82\x6E", "\x82\xE0"},          // ＭＯ も
    {"\x82\x6C\x82\x74", "\x82\xDE"},          // ＭＵ む
    {"\x82\x6D\x81\x66", "\x82\xF1"},          // Ｎ’ ん
    {"\x82\x6D\x81\x5D", "\x82\xF1"},          // Ｎ‐ ん
    {"\x82\x6D\x81\x7C", "\x82\xF1"},          // Ｎ－ ん
    {"\x82\x6D\x81\x5C", "\x82\xF1"},          // Ｎ― ん
    {"\x82\x6D\x81\x5B", "\x82\xF1"},          // Ｎー ん
    {"\x82\x6D\x82\x60", "\x82\xC8"},          // ＮＡ な
    {"\x82\x6D\x82\x64", "\x82\xCB"},          // ＮＥ ね
    {"\x82\x6D\x82\x68", "\x82\xC9"},          // ＮＩ に
    {"\x82\x6D\x82\x6E", "\x82\xCC"},          // ＮＯ の
    {"\x82\x6D\x82\x74", "\x82\xCA"},          // ＮＵ ぬ
    {"\x82\x6F\x82\x60", "\x82\xCF"},          // ＰＡ ぱ
    {"\x82\x6F\x82\x64", "\x82\xD8"},          // ＰＥ ぺ
    {"\x82\x6F\x82\x68", "\x82\xD2"},          // ＰＩ ぴ
    {"\x82\x6F\x82\x6E", "\x82\xDB"},          // ＰＯ ぽ
    {"\x82\x6F\x82\x74", "\x82\xD5"},          // ＰＵ ぷ
    {"\x82\x70\x82\x60", "\x82\xAD\x82\x9F"},  // ＱＡ くぁ
    {"\x82\x70\x82\x64", "\x82\xAD\x82\xA5"},  // ＱＥ くぇ
    {"\x82\x70\x82\x68", "\x82\xAD\x82\xA1"},  // ＱＩ くぃ
    {"\x82\x70\x82\x6E", "\x82\xAD\x82\xA7"},  // ＱＯ くぉ
    {"\x82\x70\x82\x74", "\x82\xAD"},          // ＱＵ く
    {"\x82\x71\x82\x60", "\x82\xE7"},          // ＲＡ ら
    {"\x82\x71\x82\x64", "\x82\xEA"},          // ＲＥ れ
    {"\x82\x71\x82\x68", "\x82\xE8"},          // ＲＩ り
    {"\x82\x71\x82\x6E", "\x82\xEB"},          // ＲＯ ろ
    {"\x82\x71\x82\x74", "\x82\xE9"},          // ＲＵ る
    {"\x82\x72\x82\x60", "\x82\xB3"},          // ＳＡ さ
    {"\x82\x72\x82\x64", "\x82\xB9"},          // ＳＥ せ
    {"\x82\x72\x82\x68", "\x82\xB5"},          // ＳＩ し
    {"\x82\x72\x82\x6E", "\x82\xBB"},          // ＳＯ そ
    {"\x82\x72\x82\x74", "\x82\xB7"},          // ＳＵ す
    {"\x82\x73\x82\x60", "\x82\xBD"},          // ＴＡ た
    {"\x82\x73\x82\x64", "\x82\xC4"},          // ＴＥ て
    {"\x82\x73\x82\x68", "\x82\xBF"},          // ＴＩ ち
    {"\x82\x73\x82\x6E", "\x82\xC6"},          // ＴＯ と
    {"\x82\x73\x82\x74", "\x82\xC2"},          // ＴＵ つ
    {"\x82\x75\x82\x60", "\x83\x94\x82\x9F"},  // ＶＡ ヴぁ
    {"\x82\x75\x82\x64", "\x83\x94\x82\xA5"},  // ＶＥ ヴぇ
    {"\x82\x75\x82\x68", "\x83\x94\x82\xA1"},  // ＶＩ ヴぃ
    {"\x82\x75\x82\x6E", "\x83\x94\x82\xA7"},  // ＶＯ ヴぉ
    {"\x82\x75\x82\x74", "\x83\x94"},          // ＶＵ ヴ
    {"\x82\x76\x82\x60", "\x82\xED"},          // ＷＡ わ
    {"\x82\x76\x82\x64", "\x82\xA4\x82\xA5"},  // ＷＥ うぇ
    {"\x82\x76\x82\x68", "\x82\xA4\x82\xA1"},  // ＷＩ うぃ
    {"\x82\x76\x82\x6E", "\x82\xF0"},          // ＷＯ を
    {"\x82\x76\x82\x74", "\x82\xA4"},          // ＷＵ う
    {"\x82\x78\x82\x60", "\x82\xE2"},          // ＹＡ や
    {"\x82\x78\x82\x64", "\x82\xA2\x82\xA5"},  // ＹＥ いぇ
    {"\x82\x78\x82\x68", "\x82\xA2"},          // ＹＩ い
    {"\x82\x78\x82\x6E", "\x82\xE6"},          // ＹＯ よ
    {"\x82\x78\x82\x74", "\x82\xE4"},          // ＹＵ ゆ
    {"\x82\x79\x82\x60", "\x82\xB4"},          // ＺＡ ざ
    {"\x82\x79\x82\x64", "\x82\xBA"},          // ＺＥ ぜ
    {"\x82\x79\x82\x68", "\x82\xB6"},          // ＺＩ じ
    {"\x82\x79\x82\x6E", "\x82\xBC"},          // ＺＯ ぞ
    {"\x82\x79\x82\x74", "\x82\xB8"},          // ＺＵ ず
};
constexpr LetterKana kThreeLetters[115] = {
    {"\x82\x61\x82\x78\x82\x60", "\x82\xD1\x82\xE1"},  // ＢＹＡ びゃ
    {"\x82\x61\x82\x78\x82\x64", "\x82\xD1\x82\xA5"},  // ＢＹＥ びぇ
    {"\x82\x61\x82\x78\x82\x68", "\x82\xD1\x82\xA1"},  // ＢＹＩ びぃ
    {"\x82\x61\x82\x78\x82\x6E", "\x82\xD1\x82\xE5"},  // ＢＹＯ びょ
    {"\x82\x61\x82\x78\x82\x74", "\x82\xD1\x82\xE3"},  // ＢＹＵ びゅ
    {"\x82\x62\x82\x67\x82\x60", "\x82\xBF\x82\xE1"},  // ＣＨＡ ちゃ
    {"\x82\x62\x82\x67\x82\x64", "\x82\xBF\x82\xA5"},  // ＣＨＥ ちぇ
    {"\x82\x62\x82\x67\x82\x68", "\x82\xBF"},          // ＣＨＩ ち
    {"\x82\x62\x82\x67\x82\x6E", "\x82\xBF\x82\xE5"},  // ＣＨＯ ちょ
    {"\x82\x62\x82\x67\x82\x74", "\x82\xBF\x82\xE3"},  // ＣＨＵ ちゅ
    {"\x82\x62\x82\x78\x82\x60", "\x82\xBF\x82\xE1"},  // ＣＹＡ ちゃ
    {"\x82\x62\x82\x78\x82\x64", "\x82\xBF\x82\xA5"},  // ＣＹＥ ちぇ
    {"\x82\x62\x82\x78\x82\x68", "\x82\xBF\x82\xA1"},  // ＣＹＩ ちぃ
    {"\x82\x62\x82\x78\x82\x6E", "\x82\xBF\x82\xE5"},  // ＣＹＯ ちょ
    {"\x82\x62\x82\x78\x82\x74", "\x82\xBF\x82\xE3"},  // ＣＹＵ ちゅ
    {"\x82\x63\x82\x67\x82\x60", "\x82\xC5\x82\xE1"},  // ＤＨＡ でゃ
    {"\x82\x63\x82\x67\x82\x64", "\x82\xC5\x82\xA5"},  // ＤＨＥ でぇ
    {"\x82\x63\x82\x67\x82\x68", "\x82\xC5\x82\xA1"},  // ＤＨＩ でぃ
    {"\x82\x63\x82\x67\x82\x6E", "\x82\xC5\x82\xE5"},  // ＤＨＯ でょ
    {"\x82\x63\x82\x67\x82\x74", "\x82\xC5\x82\xE3"},  // ＤＨＵ でゅ
    {"\x82\x63\x82\x78\x82\x60", "\x82\xC0\x82\xE1"},  // ＤＹＡ ぢゃ
    {"\x82\x63\x82\x78\x82\x64", "\x82\xC0\x82\xA5"},  // ＤＹＥ ぢぇ
    {"\x82\x63\x82\x78\x82\x68", "\x82\xC0\x82\xA1"},  // ＤＹＩ ぢぃ
    {"\x82\x63\x82\x78\x82\x6E", "\x82\xC0\x82\xE5"},  // ＤＹＯ ぢょ
    {"\x82\x63\x82\x78\x82\x74", "\x82\xC5\x82\xE3"},  // ＤＹＵ でゅ
    {"\x82\x66\x82\x76\x82\x60", "\x82\xAE\x82\x9F"},  // ＧＷＡ ぐぁ
    {"\x82\x66\x82\x76\x82\x64", "\x82\xAE\x82\xA5"},  // ＧＷＥ ぐぇ
    {"\x82\x66\x82\x76\x82\x68", "\x82\xAE\x82\xA1"},  // ＧＷＩ ぐぃ
    {"\x82\x66\x82\x76\x82\x6E", "\x82\xAE\x82\xA7"},  // ＧＷＯ ぐぉ
    {"\x82\x66\x82\x76\x82\x74", "\x82\xAE"},          // ＧＷＵ ぐ
    {"\x82\x66\x82\x78\x82\x60", "\x82\xAC\x82\xE1"},  // ＧＹＡ ぎゃ
    {"\x82\x66\x82\x78\x82\x64", "\x82\xAC\x82\xA5"},  // ＧＹＥ ぎぇ
    {"\x82\x66\x82\x78\x82\x68", "\x82\xAC\x82\xA1"},  // ＧＹＩ ぎぃ
    {"\x82\x66\x82\x78\x82\x6E", "\x82\xAC\x82\xE5"},  // ＧＹＯ ぎょ
    {"\x82\x66\x82\x78\x82\x74", "\x82\xAC\x82\xE3"},  // ＧＹＵ ぎゅ
    {"\x82\x67\x82\x78\x82\x60", "\x82\xD0\x82\xE1"},  // ＨＹＡ ひゃ
    {"\x82\x67\x82\x78\x82\x64", "\x82\xD0\x82\xA5"},  // ＨＹＥ ひぇ
    {"\x82\x67\x82\x78\x82\x68", "\x82\xD0\x82\xA1"},  // ＨＹＩ ひぃ
    {"\x82\x67\x82\x78\x82\x6E", "\x82\xD0\x82\xE5"},  // ＨＹＯ ひょ
    {"\x82\x67\x82\x78\x82\x74", "\x82\xD0\x82\xE3"},  // ＨＹＵ ひゅ
    {"\x82\x69\x82\x78\x82\x60", "\x82\xB6\x82\xE1"},  // ＪＹＡ じゃ
    {"\x82\x69\x82\x78\x82\x64", "\x82\xB6\x82\xA5"},  // ＪＹＥ じぇ
    {"\x82\x69\x82\x78\x82\x68", "\x82\xB6\x82\xA1"},  // ＪＹＩ じぃ
    {"\x82\x69\x82\x78\x82\x6E", "\x82\xB6\x82\xE5"},  // ＪＹＯ じょ
    {"\x82\x69\x82\x78\x82\x74", "\x82\xB6\x82\xE3"},  // ＪＹＵ じゅ
    {"\x82\x6A\x82\x76\x82\x60", "\x82\xAD\x82\xEC"},  // ＫＷＡ くゎ
    {"\x82\x6A\x82\x76\x82\x64", "\x82\xAD\x82\xA5"},  // ＫＷＥ くぇ
    {"\x82\x6A\x82\x76\x82\x68", "\x82\xAD\x82\xA1"},  // ＫＷＩ くぃ
    {"\x82\x6A\x82\x76\x82\x6E", "\x82\xAD\x82\xA7"},  // ＫＷＯ くぉ
    {"\x82\x6A\x82\x76\x82\x74", "\x82\xAD"},          // ＫＷＵ く
    {"\x82\x6A\x82\x78\x82\x60", "\x82\xAB\x82\xE1"},  // ＫＹＡ きゃ
    {"\x82\x6A\x82\x78\x82\x64", "\x82\xAB\x82\xA5"},  // ＫＹＥ きぇ
    {"\x82\x6A\x82\x78\x82\x68", "\x82\xAB\x82\xA1"},  // ＫＹＩ きぃ
    {"\x82\x6A\x82\x78\x82\x6E", "\x82\xAB\x82\xE5"},  // ＫＹＯ きょ
    {"\x82\x6A\x82\x78\x82\x74", "\x82\xAB\x82\xE3"},  // ＫＹＵ きゅ
    {"\x82\x6C\x82\x78\x82\x60", "\x82\xDD\x82\xE1"},  // ＭＹＡ みゃ
    {"\x82\x6C\x82\x78\x82\x64", "\x82\xDD\x82\xA5"},  // ＭＹＥ みぇ
    {"\x82\x6C\x82\x78\x82\x68", "\x82\xDD\x82\xA1"},  // ＭＹＩ みぃ
    {"\x82\x6C\x82\x78\x82\x6E", "\x82\xDD\x82\xE5"},  // ＭＹＯ みょ
    {"\x82\x6C\x82\x78\x82\x74", "\x82\xDD\x82\xE3"},  // ＭＹＵ みゅ
    {"\x82\x6B\x82\x78\x82\x60", "\x82\xE8\x82\xE1"},  // ＬＹＡ りゃ
    {"\x82\x6B\x82\x78\x82\x64", "\x82\xE8\x82\xA5"},  // ＬＹＥ りぇ
    {"\x82\x6B\x82\x78\x82\x68", "\x82\xE8\x82\xA1"},  // ＬＹＩ りぃ
    {"\x82\x6B\x82\x78\x82\x6E", "\x82\xE8\x82\xE5"},  // ＬＹＯ りょ
    {"\x82\x6B\x82\x78\x82\x74", "\x82\xE8\x82\xE3"},  // ＬＹＵ りゅ
    {"\x82\x6D\x82\x78\x82\x60", "\x82\xC9\x82\xE1"},  // ＮＹＡ にゃ
    {"\x82\x6D\x82\x78\x82\x64", "\x82\xC9\x82\xA5"},  // ＮＹＥ にぇ
    {"\x82\x6D\x82\x78\x82\x68", "\x82\xC9\x82\xA1"},  // ＮＹＩ にぃ
    {"\x82\x6D\x82\x78\x82\x6E", "\x82\xC9\x82\xE5"},  // ＮＹＯ にょ
    {"\x82\x6D\x82\x78\x82\x74", "\x82\xC9\x82\xE3"},  // ＮＹＵ にゅ
    {"\x82\x6F\x82\x78\x82\x60", "\x82\xD2\x82\xE1"},  // ＰＹＡ ぴゃ
    {"\x82\x6F\x82\x78\x82\x64", "\x82\xD2\x82\xA5"},  // ＰＹＥ ぴぇ
    {"\x82\x6F\x82\x78\x82\x68", "\x82\xD2\x82\xA1"},  // ＰＹＩ ぴぃ
    {"\x82\x6F\x82\x78\x82\x6E", "\x82\xD2\x82\xE5"},  // ＰＹＯ ぴょ
    {"\x82\x6F\x82\x78\x82\x74", "\x82\xD2\x82\xE3"},  // ＰＹＵ ぴゅ
    {"\x82\x70\x82\x78\x82\x60", "\x82\xAD\x82\xE1"},  // ＱＹＡ くゃ
    {"\x82\x70\x82\x78\x82\x64", "\x82\xAD\x82\xA5"},  // ＱＹＥ くぇ
    {"\x82\x70\x82\x78\x82\x68", "\x82\xAD\x82\xA1"},  // ＱＹＩ くぃ
    {"\x82\x70\x82\x78\x82\x6E", "\x82\xAD\x82\xE5"},  // ＱＹＯ くょ
    {"\x82\x70\x82\x78\x82\x74", "\x82\xAD\x82\xE3"},  // ＱＹＵ くゅ
    {"\x82\x71\x82\x78\x82\x60", "\x82\xE8\x82\xE1"},  // ＲＹＡ りゃ
    {"\x82\x71\x82\x78\x82\x64", "\x82\xE8\x82\xA5"},  // ＲＹＥ りぇ
    {"\x82\x71\x82\x78\x82\x68", "\x82\xE8\x82\xA1"},  // ＲＹＩ りぃ
    {"\x82\x71\x82\x78\x82\x6E", "\x82\xE8\x82\xE5"},  // ＲＹＯ りょ
    {"\x82\x71\x82\x78\x82\x74", "\x82\xE8\x82\xE3"},  // ＲＹＵ りゅ
    {"\x82\x72\x82\x67\x82\x60", "\x82\xB5\x82\xE1"},  // ＳＨＡ しゃ
    {"\x82\x72\x82\x67\x82\x64", "\x82\xB5\x82\xA5"},  // ＳＨＥ しぇ
    {"\x82\x72\x82\x67\x82\x68", "\x82\xB5"},          // ＳＨＩ し
    {"\x82\x72\x82\x67\x82\x6E", "\x82\xB5\x82\xE5"},  // ＳＨＯ しょ
    {"\x82\x72\x82\x67\x82\x74", "\x82\xB5\x82\xE3"},  // ＳＨＵ しゅ
    {"\x82\x72\x82\x78\x82\x60", "\x82\xB5\x82\xE1"},  // ＳＹＡ しゃ
    {"\x82\x72\x82\x78\x82\x64", "\x82\xB5\x82\xA5"},  // ＳＹＥ しぇ
    {"\x82\x72\x82\x78\x82\x68", "\x82\xB5\x82\xA1"},  // ＳＹＩ しぃ
    {"\x82\x72\x82\x78\x82\x6E", "\x82\xB5\x82\xE5"},  // ＳＹＯ しょ
    {"\x82\x72\x82\x78\x82\x74", "\x82\xB5\x82\xE3"},  // ＳＹＵ しゅ
    {"\x82\x73\x82\x67\x82\x60", "\x82\xC4\x82\xE1"},  // ＴＨＡ てゃ
    {"\x82\x73\x82\x67\x82\x64", "\x82\xC4\x82\xA5"},  // ＴＨＥ てぇ
    {"\x82\x73\x82\x67\x82\x68", "\x82\xC4\x82\xA1"},  // ＴＨＩ てぃ
    {"\x82\x73\x82\x67\x82\x6E", "\x82\xC4\x82\xE5"},  // ＴＨＯ てょ
    {"\x82\x73\x82\x67\x82\x74", "\x82\xC4\x82\xE3"},  // ＴＨＵ てゅ
    {"\x82\x73\x82\x72\x82\x60", "\x82\xC2\x82\x9F"},  // ＴＳＡ つぁ
    {"\x82\x73\x82\x72\x82\x64", "\x82\xC2\x82\xA5"},  // ＴＳＥ つぇ
    {"\x82\x73\x82\x72\x82\x68", "\x82\xC2\x82\xA1"},  // ＴＳＩ つぃ
    {"\x82\x73\x82\x72\x82\x74", "\x82\xC2"},          // ＴＳＵ つ
    {"\x82\x73\x82\x72\x82\x6E", "\x82\xC2\x82\xA7"},  // ＴＳＯ つぉ
    {"\x82\x73\x82\x78\x82\x60", "\x82\xBF\x82\xE1"},  // ＴＹＡ ちゃ
    {"\x82\x73\x82\x78\x82\x64", "\x82\xBF\x82\xA5"},  // ＴＹＥ ちぇ
    {"\x82\x73\x82\x78\x82\x68", "\x82\xBF\x82\xA1"},  // ＴＹＩ ちぃ
    {"\x82\x73\x82\x78\x82\x6E", "\x82\xBF\x82\xE5"},  // ＴＹＯ ちょ
    {"\x82\x73\x82\x78\x82\x74", "\x82\xBF\x82\xE3"},  // ＴＹＵ ちゅ
    {"\x82\x79\x82\x78\x82\x60", "\x82\xB6\x82\xE1"},  // ＺＹＡ じゃ
    {"\x82\x79\x82\x78\x82\x64", "\x82\xB6\x82\xA5"},  // ＺＹＥ じぇ
    {"\x82\x79\x82\x78\x82\x68", "\x82\xB6\x82\xA1"},  // ＺＹＩ じぃ
    {"\x82\x79\x82\x78\x82\x6E", "\x82\xB6\x82\xE5"},  // ＺＹＯ じょ
    {"\x82\x79\x82\x78\x82\x74", "\x82\xB6\x82\xE3"},  // ＺＹＵ じゅ
};

constexpr uint16_t kSmallTsu = 0x82C1;  // っ
constexpr uint16_t kLetterI = 0x8268;   // Ｉ
constexpr uint16_t kDigitOne = 0x8250;  // １
constexpr char kJi[] = "\x82\xB6";      // じ
constexpr char kDji[] = "\x82\xC0";     // ぢ
constexpr char kZu[] = "\x82\xB8";      // ず
constexpr char kDzu[] = "\x82\xC3";     // づ

void append(std::string &out, uint16_t code) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

bool isKanaCode(uint16_t c) {
    return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396) || c == kLongVowel;
}
bool isFullLetter(uint16_t c) {
    return (c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A);
}
bool isUpperLetter(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}

// The first row of a letter table whose letters begin the text.
template <size_t N>
const LetterKana *findLetters(const LetterKana (&rows)[N], const char *text, size_t bytes) {
    for (const LetterKana &row : rows) {
        if (std::strlen(row.letters) == bytes && std::memcmp(row.letters, text, bytes) == 0)
            return &row;
    }
    return nullptr;
}

// The first kanaroma row whose kana begins the text.
const KanaRoma *rowAt(const char *text) {
    for (const KanaRoma &row : kKanaRoma) {
        const size_t n = std::strlen(row.kana);
        if (std::strncmp(text, row.kana, n) == 0) return &row;
    }
    return nullptr;
}

// The first kanaroma row of the romaji.
const KanaRoma *rowOfRomaji(const std::string &romaji) {
    for (const KanaRoma &row : kKanaRoma) {
        if (romaji == row.romaji) return &row;
    }
    return nullptr;
}

// Hiragana of a Shift_JIS text: katakana turned, the rest copied.
std::string toHiragana(const std::string &text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        char h[2];
        if (katakanaToHiragana(text.c_str() + i, h) == 1) {
            out.append(h, 2);
        } else {
            out.append(text, i, 2);
        }
    }
    return out;
}

// Only the full-width letters of a text.
std::string keepLetters(const char *text) {
    std::string out;
    for (size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2) {
        if (isFullLetter(codeAt(text + i))) out.append(text + i, 2);
    }
    return out;
}

void copyOut(const std::string &text, char *out) {
    const size_t n =
        text.size() < static_cast<size_t>(kReadingBytes - 1) ? text.size() : kReadingBytes - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The readings the name-reading library proposes for the last and the first name, read from
// "NMRDruby_b.dic" in the folder of "ruby.dic", open for this one lookup. Return: the
// library's result, negative when it could not be asked.
int askNameReadings(const std::string &lastKanji, const std::string &firstKanji,
                    NameRubyResult *result) {
    std::string folder = context().paths.ruby;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    const int opened = NMRDruby_init(folder.c_str());
    if (opened < 0) return opened;
    const std::string text = lastKanji + "\x81\x40" + firstKanji;
    const int status = NMRDProcessNameForString(reinterpret_cast<const uint8_t *>(text.data()),
                                                static_cast<int>(text.size() / 2), 1, 0, result);
    NMRDruby_close();
    return status;
}

// Calls visit(line, j, recg, item) for every character in walk order.
template <class Visit>
void forEachChar(FLD *head, SEL_ITEM *items, int count, Visit visit) {
    int item = 0;
    forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        if (item >= count) return;
        SEL_LINE *line = items[item].line;
        int j = 0;
        forEachItemRecg(l, [&](RECG *r) {
            if (line != nullptr && j < line->count) visit(line, j, r);
            ++j;
        });
        ++item;
    });
}

}  // namespace

/*
 * romajiToHiragana
 * Notes:
 *   1. Three letters are tried before two and two before one; an Ｈ after an Ｏ is the long
 *      vowel ー and a doubled consonant the small っ.
 */
int romajiToHiragana(const char *letters, char *out, int n, int *outLen) {
    std::string kana;
    int pos = 0;
    while (pos + 1 < n) {
        const int remaining = (n - pos) / 2;
        const LetterKana *row = nullptr;
        int used = 0;
        if (remaining >= 3 && (row = findLetters(kThreeLetters, letters + pos, 6)) != nullptr) {
            used = 3;
        } else if (remaining >= 2 &&
                   (row = findLetters(kTwoLetters, letters + pos, 4)) != nullptr) {
            used = 2;
        } else if ((row = findLetters(kOneLetter, letters + pos, 2)) != nullptr) {
            used = 1;
        }
        if (row != nullptr) {
            kana += row->kana;
            pos += 2 * used;
            continue;
        }
        const uint16_t c = codeAt(letters + pos);
        if (c == kLetterH && pos >= 2 && codeAt(letters + pos - 2) == kLetterO) {
            append(kana, kLongVowel);
        } else if (remaining >= 2 && isConsonantLetter(letters + pos) &&
                   codeAt(letters + pos + 2) == c) {
            append(kana, kSmallTsu);
        } else {
            return -1;
        }
        pos += 2;
    }
    std::memcpy(out, kana.data(), kana.size());
    out[kana.size()] = '\0';
    if (outLen != nullptr) *outLen = static_cast<int>(kana.size());
    return 1;
}

bool kanaToRomajiRecords(const char *reading, std::vector<RomajiRecord> *records, int *capacity) {
    records->clear();
    const size_t bytes = std::strlen(reading);
    if (capacity != nullptr) *capacity = static_cast<int>(3 * (bytes / 2) + 1);
    bool doubleNext = false;
    int16_t tsuPos = 0;
    for (size_t p = 0; p < bytes;) {
        const KanaRoma *row = rowAt(reading + p);
        if (row == nullptr) return false;
        const size_t n = std::strlen(row->kana);
        if (row->romaji[0] == '\0') {
            doubleNext = true;
            tsuPos = static_cast<int16_t>(p);
        } else {
            if (doubleNext) records->push_back({row->romaji[0], 0, tsuPos, 2});
            doubleNext = false;
            for (const char *r = row->romaji; *r != '\0'; ++r)
                records->push_back({*r, 0, static_cast<int16_t>(p), static_cast<int8_t>(n)});
        }
        p += n;
    }
    std::vector<RomajiRecord> &v = *records;
    for (size_t i = 1; i < v.size();) {
        const char before = v[i - 1].letter, c = v[i].letter;
        if ((before == 'o' && (c == 'o' || c == 'u')) || (before == 'u' && c == 'u')) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            ++i;  // the letter that moved up is not compared with its new predecessor
        } else {
            if (before == 'c' && c == 'c') v[i - 1].letter = 't';
            ++i;
        }
    }
    return true;
}

bool lettersToAscii(const char *text, std::string *ascii) {
    ascii->clear();
    for (size_t i = 0; text[i] != '\0'; i += 2) {
        if (text[i + 1] == '\0') return false;
        const uint16_t c = codeAt(text + i);
        if (c >= 0x8260 && c <= 0x8279) {
            *ascii += static_cast<char>('a' + (c - 0x8260));
        } else if (c >= 0x8281 && c <= 0x829A) {
            *ascii += static_cast<char>('a' + (c - 0x8281));
        } else {
            return false;
        }
    }
    return true;
}

/*
 * alignRomaji
 * Notes:
 *   1. Equal letters match; voiced and unvoiced pairs (b/h, d/t, g/k), j/z/s and t read as d,
 *      j or z before the right vowel match as variants (negative flags); an n written m before
 *      b, m or p is equal; the s of "tsu" read otherwise is passed over; an h after a matched
 *      o is a long vowel.
 */
void alignRomaji(std::vector<RomajiRecord> &records, const std::string &ascii) {
    size_t i = 0, j = 0;
    const size_t n = ascii.size();
    while (i < n && j < records.size()) {
        const char t = ascii[i], r = records[j].letter;
        const char nextText = i + 1 < n ? ascii[i + 1] : '\0';
        if (t == r) {
            records[j++].match = static_cast<int8_t>(i + 1);
            ++i;
            continue;
        }
        int consumed = 0;
        if ((r == 'b' && t == 'h') || (r == 'd' && t == 't') || (r == 'g' && t == 'k') ||
            (r == 'h' && t == 'b') || (r == 'k' && t == 'g') ||
            (r == 's' && (t == 'z' || t == 'j')) || (r == 'z' && (t == 's' || t == 'j'))) {
            consumed = 1;
        } else if (r == 'j' && (t == 'z' || t == 's')) {
            consumed = t == 's' && nextText == 'h' ? 2 : 1;
        } else if (r == 't' &&
                   ((t == 'd' && (nextText == 'a' || nextText == 'e' || nextText == 'o')) ||
                    (t == 'j' && nextText == 'i') || (t == 'z' && nextText == 'u'))) {
            size_t k = j + 1;
            if (k < records.size() && records[k].letter == 's') ++k;
            if (k < records.size() && records[k].letter == nextText) consumed = 1;
        }
        if (consumed > 0) {
            records[j++].match = static_cast<int8_t>(-static_cast<int>(i + 1));
            i += static_cast<size_t>(consumed);
            continue;
        }
        if (r == 'n' && t == 'm' && j + 1 < records.size() &&
            (records[j + 1].letter == 'b' || records[j + 1].letter == 'm' ||
             records[j + 1].letter == 'p')) {
            records[j++].match = static_cast<int8_t>(i + 1);
            ++i;
            continue;
        }
        if (r == 's' && j > 0 && records[j - 1].letter == 't') {
            records[j++].match = static_cast<int8_t>(i);
            continue;
        }
        if (t == 'h' && i > 0 && ascii[i - 1] == 'o' && j > 0 &&
            std::abs(records[j - 1].match) == static_cast<int>(i)) {
            records[j].match = static_cast<int8_t>(i + 1);
            ++i;
            continue;
        }
        break;
    }
}

/*
 * matchReadingToRomaji
 * Notes:
 *   1. The score is the number of leading matched records less 2 for each matched record
 *      followed by a variant; a match needs every record matched up to the text's end.
 *   2. A syllable the letters read as a variant is rewritten from the letters (ji after d is
 *      ぢ, zu after t is づ); the rest of the reading is kept after it.
 */
int matchReadingToRomaji(const char *reading, const char *letters, char *out) {
    if (out != nullptr) out[0] = '\0';
    std::vector<RomajiRecord> records;
    std::string ascii;
    if (!kanaToRomajiRecords(reading, &records, nullptr) || !lettersToAscii(letters, &ascii))
        return 0;
    if (records.empty() || ascii.size() > 120) return 0;
    alignRomaji(records, ascii);
    int m = 0;
    while (m < static_cast<int>(records.size()) && records[static_cast<size_t>(m)].match != 0) ++m;
    int score = m;
    for (int k = 0; k + 1 < m; ++k) {
        if (records[static_cast<size_t>(k + 1)].match < 0) score -= 2;
    }
    const int len = static_cast<int>(ascii.size());
    const int last = std::abs(records.back().match);
    const bool oh = len >= 2 && ascii[static_cast<size_t>(len - 2)] == 'o' && ascii.back() == 'h';
    if (m != static_cast<int>(records.size()) || !(last == len || (oh && last == len - 1)))
        return 0;

    std::string result;
    const size_t bytes = std::strlen(reading);
    size_t r = 0;
    for (size_t p = 0; p < bytes;) {
        while (r < records.size() && static_cast<size_t>(records[r].pos) < p) ++r;
        if (r >= records.size() || static_cast<size_t>(records[r].pos) != p) {
            result.append(reading + p, 2);
            p += 2;
            continue;
        }
        size_t e = r;
        bool variant = false;
        while (e < records.size() && static_cast<size_t>(records[e].pos) == p) {
            variant = variant || records[e].match < 0;
            ++e;
        }
        const size_t kanaLen = static_cast<size_t>(records[r].kanaLen);
        if (!variant) {
            result.append(reading + p, kanaLen);
        } else {
            const size_t from = static_cast<size_t>(std::abs(records[r].match) - 1);
            const size_t to = e < records.size()
                                  ? static_cast<size_t>(std::abs(records[e].match) - 1)
                                  : ascii.size();
            const std::string syllable = to > from ? ascii.substr(from, to - from) : std::string();
            if (syllable == "ji") {
                result += records[r].letter == 'd' ? kDji : kJi;
            } else if (syllable == "zu") {
                result += records[r].letter == 't' ? kDzu : kZu;
            } else {
                const KanaRoma *row = rowOfRomaji(syllable);
                if (row == nullptr) return 0;
                result += row->kana;
            }
        }
        p += kanaLen;
        r = e;
    }
    if (out != nullptr) copyOut(result, out);
    return score;
}

/*
 * nameReadingsFromNmrd
 * Notes:
 *   1. The name-reading dictionary is "NMRDruby_b.dic" in the folder of "ruby.dic"; it is open
 *      for this one lookup.
 *   2. A part the library reads nothing for and that is all kana is its own reading.
 *   3. Of the proposed readings the one whose checked form against the romaji is longest (then
 *      the best scored) is kept.
 */
int nameReadingsFromNmrd(const char *lastKanji, const char *firstKanji, const char *lastRomaji,
                         const char *firstRomaji, char *lastOut, char *firstOut) {
    lastOut[0] = firstOut[0] = '\0';
    auto *result = static_cast<NameRubyResult *>(std::calloc(1, sizeof(NameRubyResult)));
    if (result == nullptr) return -111;
    const int status = askNameReadings(lastKanji, firstKanji, result);
    if (status < 0) {
        std::free(result);
        return status;
    }
    const auto choose = [](const char *part, const char *romaji, int32_t count,
                           const char(*readings)[NMRD_NAME_BYTES], char *out) {
        std::vector<std::string> proposed;
        for (int k = 0; k < count && k < NMRD_MAX_RUBY; ++k) proposed.emplace_back(readings[k]);
        const std::string name = part;
        bool allKana = !name.empty() && name.size() % 2 == 0;
        for (size_t i = 0; i + 1 < name.size() && allKana; i += 2)
            allKana = isKanaCode(codeAt(name.c_str() + i));
        if (proposed.empty() && allKana) proposed.push_back(toHiragana(name));
        const std::string letters = keepLetters(romaji);
        std::string best;
        int bestScore = 0;
        for (const std::string &reading : proposed) {
            char checked[kReadingBytes];
            const int score = matchReadingToRomaji(reading.c_str(), letters.c_str(), checked);
            const size_t len = std::strlen(checked);
            if (score > 0 && (len > best.size() || (len == best.size() && score > bestScore))) {
                best = checked;
                bestScore = score;
            }
        }
        copyOut(best, out);
    };
    choose(lastKanji, lastRomaji, result->last_ruby_num, result->last_ruby, lastOut);
    choose(firstKanji, firstRomaji, result->first_ruby_num, result->first_ruby, firstOut);
    std::free(result);
    return status;
}

/*
 * addNameReadingField
 * Notes:
 *   1. The reading of each part is the library's checked reading, or the romaji read as
 *      hiragana when that is longer; the Latin letters keep their kinds ('d', 'e') when a
 *      reading was found and become '7' otherwise, and so do the readings already on the card.
 *   2. The field is appended only when every Latin letter was relabelled: a FLD and one
 *      LINE_FLD with all-zero rectangles, one RECG per reading character ('a' for the last
 *      name, 'b' for the first), so the later passes pass over it.
 */
int addNameReadingField(FLD *head, SEL_ITEM *items, int count) {
    if (head == nullptr || items == nullptr) return -1;
    std::string lastKanji, firstKanji, lastRomaji, firstRomaji;
    int aCount = 0, bCount = 0;
    forEachChar(head, items, count, [&](SEL_LINE *line, int j, RECG *) {
        const SEL_CHAR &c = line->chars[j];
        uint16_t code = c.cand[0].code;
        switch (c.kind) {
            case 'A':
                append(lastKanji, code);
                break;
            case 'B':
                append(firstKanji, code);
                break;
            case 'a':
                ++aCount;
                break;
            case 'b':
                ++bCount;
                break;
            case 'd':
            case 'e':
                if (code >= 0x8281 && code <= 0x829A) code = static_cast<uint16_t>(code - 0x21);
                append(c.kind == 'd' ? lastRomaji : firstRomaji, code);
                break;
            default:
                break;
        }
    });
    if ((aCount >= 2 && bCount > 0) || (lastRomaji.empty() && firstRomaji.empty())) return -1;
    for (std::string *romaji : {&lastRomaji, &firstRomaji}) {
        for (size_t i = 0; i + 1 < romaji->size(); i += 2) {
            const uint16_t c = codeAt(romaji->c_str() + i);
            if (c != kSmallL && c != kDigitOne) continue;
            if (i == 0 || isUpperLetter(codeAt(romaji->c_str() + i - 2)) ||
                isConsonantLetter(romaji->c_str() + i - 2)) {
                (*romaji)[i] = static_cast<char>(kLetterI >> 8);
                (*romaji)[i + 1] = static_cast<char>(kLetterI & 0xFF);
            }
        }
    }
    char lastLibrary[kReadingBytes], firstLibrary[kReadingBytes];
    nameReadingsFromNmrd(lastKanji.c_str(), firstKanji.c_str(), lastRomaji.c_str(),
                         firstRomaji.c_str(), lastLibrary, firstLibrary);
    const auto decide = [](const std::string &romaji, const char *library) {
        std::vector<char> converted(romaji.size() + 1, '\0');
        int length = 0;
        if (romaji.empty() || romajiToHiragana(romaji.c_str(), converted.data(),
                                               static_cast<int>(romaji.size()), &length) != 1)
            length = 0;
        if (static_cast<int>(std::strlen(library)) >= length) return std::string(library);
        return std::string(converted.data(), static_cast<size_t>(length));
    };
    const std::string lastReading = decide(lastRomaji, lastLibrary);
    const std::string firstReading = decide(firstRomaji, firstLibrary);
    const char lastKind = lastReading.empty() ? '7' : 'd';
    const char firstKind = firstReading.empty() ? '7' : 'e';
    int dCount = 0, eCount = 0;
    forEachChar(head, items, count, [&](SEL_LINE *line, int j, RECG *r) {
        SEL_CHAR &c = line->chars[j];
        const uint8_t rk = kindByte(r);
        if ((c.kind == 'd' || c.kind == 'e') && (rk == 'd' || rk == 'e' || rk == '7')) {
            const char kind = c.kind == 'd' ? lastKind : firstKind;
            (c.kind == 'd' ? dCount : eCount)++;
            c.kind = static_cast<uint8_t>(kind);
            setKindByte(r, static_cast<uint8_t>(kind));
        } else if ((c.kind == 'a' && lastKind == '7') || (c.kind == 'b' && firstKind == '7')) {
            if (rk == c.kind) setKindByte(r, '7');
            c.kind = '7';
        }
    });
    if (dCount < static_cast<int>(lastRomaji.size() / 2) ||
        eCount < static_cast<int>(firstRomaji.size() / 2) || (lastKind == '7' && firstKind == '7'))
        return 1;

    FLD *field = appendFld(&head);
    if (field == nullptr) return -111;
    LINE_FLD *line = appendLineFld(&field->Lp);
    if (line == nullptr) return -111;
    std::memset(field->Fbox, 0, sizeof field->Fbox);
    std::memset(line->box, 0, sizeof line->box);
    const auto add = [&](const std::string &reading, char kind) {
        for (size_t i = 0; i + 1 < reading.size(); i += 2) {
            RECG *r = appendRecg(&line->Rrp);
            if (r == nullptr) return false;
            const uint16_t code = codeAt(reading.c_str() + i);
            std::memset(r->box, 0, sizeof r->box);
            r->code[0] = code;
            r->dist[0] = 0;
            r->candCount = 1;
            r->score = 0;
            r->outCode = code;
            setKindByte(r, static_cast<uint8_t>(kind));
            setStepByte(r, 0);
        }
        return true;
    };
    if (lastKind != '7' && !add(lastReading, 'a')) return -111;
    if (firstKind != '7' && !add(firstReading, 'b')) return -111;
    return 1;
}

std::string kanaToRomaji(const char *kana, int size) {
    if (kana == nullptr || size <= 0) return {};
    const std::string hiragana = toHiragana(std::string(kana, static_cast<size_t>(size)));
    std::vector<RomajiRecord> records;
    if (!kanaToRomajiRecords(hiragana.c_str(), &records, nullptr)) return {};
    std::string out;
    for (const RomajiRecord &r : records) out += r.letter;
    return out;
}

/*
 * findRomajiInCard
 * Notes:
 *   1. A letter matches when one of the character's first three candidates is that letter,
 *      either case; at most one letter in four may differ, and the first must match.
 */
int findRomajiInCard(SEL_ITEM *items, int count, const char *romaji, int *item, int *start,
                     int *end) {
    if (items == nullptr || romaji == nullptr) return 0;
    const int len = static_cast<int>(std::strlen(romaji));
    if (len == 0) return 0;
    const auto letterAt = [](const SEL_CHAR &c, char letter) {
        for (int k = 0; k < 3 && k < c.candCount; ++k) {
            const uint16_t code = c.cand[k].code;
            if (code == 0x8260 + (letter - 'a') || code == 0x8281 + (letter - 'a')) return true;
        }
        return false;
    };
    for (int i = 0; i < count; ++i) {
        const SEL_LINE *line = items[i].line;
        if (line == nullptr) continue;
        for (int s = 0; s + len <= line->count; ++s) {
            if (!letterAt(line->chars[s], romaji[0])) continue;
            int misses = 0;
            for (int k = 1; k < len && misses <= len / 4; ++k)
                misses += letterAt(line->chars[s + k], romaji[k]) ? 0 : 1;
            if (misses > len / 4) continue;
            *item = i;
            *start = s;
            *end = s + len - 1;
            return 1;
        }
    }
    return 0;
}

/*
 * findRomajiName
 * Notes:
 *   1. Only characters of kinds '6', '7' and 'D' are searched; a romaji not found in the card
 *      is replaced by the romaji of the readings the name-reading library proposes for the
 *      card's 'A' and 'B' characters.
 */
int findRomajiName(SEL_ITEM *items, int count, const char *lastRomaji, const char *firstRomaji) {
    if (items == nullptr) return 0;
    const auto searchable = [&](int i, int s, int e) {
        for (int k = s; k <= e; ++k) {
            const uint8_t kind = items[i].line->chars[k].kind;
            if (kind != '6' && kind != '7' && kind != 'D') return false;
        }
        return true;
    };
    const auto mark = [&](const std::string &romaji, uint8_t kind) {
        int i = 0, s = 0, e = 0;
        if (romaji.empty() || findRomajiInCard(items, count, romaji.c_str(), &i, &s, &e) != 1 ||
            !searchable(i, s, e))
            return false;
        for (int k = s; k <= e; ++k) {
            SEL_CHAR &c = items[i].line->chars[k];
            c.kind = kind;
            const char letter = romaji[static_cast<size_t>(k - s)];
            for (int t = 0; t < 3 && t < c.candCount; ++t) {
                const uint16_t code = c.cand[t].code;
                if (code == 0x8260 + (letter - 'a') || code == 0x8281 + (letter - 'a')) {
                    promoteCharCandidate(&c, code);
                    break;
                }
            }
        }
        return true;
    };
    std::string last = lastRomaji != nullptr ? lastRomaji : "";
    std::string first = firstRomaji != nullptr ? firstRomaji : "";
    bool found = mark(last, 'A');
    found = mark(first, 'B') || found;
    if (found) return 1;
    std::string lastKanji, firstKanji;
    for (int i = 0; i < count; ++i) {
        const SEL_LINE *line = items[i].line;
        for (int k = 0; line != nullptr && k < line->count; ++k) {
            if (line->chars[k].kind == 'A') append(lastKanji, line->chars[k].cand[0].code);
            if (line->chars[k].kind == 'B') append(firstKanji, line->chars[k].cand[0].code);
        }
    }
    if (lastKanji.empty() && firstKanji.empty()) return 0;
    auto *result = static_cast<NameRubyResult *>(std::calloc(1, sizeof(NameRubyResult)));
    if (result != nullptr && askNameReadings(lastKanji, firstKanji, result) == 1) {
        for (int k = 0; k < result->last_ruby_num && k < NMRD_MAX_RUBY && !found; ++k)
            found = mark(kanaToRomaji(result->last_ruby[k],
                                      static_cast<int>(std::strlen(result->last_ruby[k]))),
                         'A');
        for (int k = 0; k < result->first_ruby_num && k < NMRD_MAX_RUBY; ++k) {
            if (mark(kanaToRomaji(result->first_ruby[k],
                                  static_cast<int>(std::strlen(result->first_ruby[k]))),
                     'B')) {
                found = true;
                break;
            }
        }
    }
    std::free(result);
    return found ? 1 : 0;
}

}  // namespace wqs

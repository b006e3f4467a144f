/*
 * card_words.cpp: the words, numbers and faces of one card (card_drawn.h).
 *
 *   digits, lower, coinage, drawSamples, drawFaces
 */
#include "card_drawn.h"

#include <iterator>

#include "held_out.h"

namespace makecard {

namespace {

using vqtest::Random;

// One table entry pairs a katakana with its romanisation, so a single draw extends both spellings.
// The Latin part must begin with a lower-case ASCII letter, because coinage capitalises by
// arithmetic.
struct Syllable {
    const char *kana, *latin;
};

/* Syllables of the coinages: plain katakana a Latin reader romanises one way. */
const Syllable kSyllables[] = {
    {"ア", "a"},  {"イ", "i"},  {"エ", "e"},  {"オ", "o"},   {"カ", "ka"}, {"キ", "ki"},
    {"ク", "ku"}, {"コ", "ko"}, {"サ", "sa"}, {"シ", "shi"}, {"ス", "su"}, {"セ", "se"},
    {"ソ", "so"}, {"タ", "ta"}, {"テ", "te"}, {"ト", "to"},  {"ナ", "na"}, {"ニ", "ni"},
    {"ノ", "no"}, {"ハ", "ha"}, {"フ", "fu"}, {"ベ", "be"},  {"ボ", "bo"}, {"マ", "ma"},
    {"ミ", "mi"}, {"メ", "me"}, {"モ", "mo"}, {"ラ", "ra"},  {"リ", "ri"}, {"ル", "ru"},
    {"レ", "re"}, {"ロ", "ro"}, {"ガ", "ga"}, {"グ", "gu"},  {"ダ", "da"}, {"ド", "do"},
    {"バ", "ba"}, {"パ", "pa"}, {"ピ", "pi"}, {"ポ", "po"},  {"ジ", "ji"}, {"ゼ", "ze"}};

/* Department words a coinage takes (Japanese, Latin). */
const std::pair<const char *, const char *> kCoinedDepartments[] = {
    {"事業部", "Division"},   {"推進室", "Office"},   {"開発部", "Development"},
    {"本部", "Headquarters"}, {"センター", "Center"}, {"プロジェクト室", "Project"}};

/* The Latin company forms of held-out cards; the training cards print Co., Ltd. */
const char *const kHeldOutLatinForms[] = {"Co., Ltd.", "Inc.", "Corporation", "K.K.", "Ltd."};

}  // namespace

// Draws digit by digit as text, so leading zeros survive and the result is exactly n characters,
// as telephone groups need; n of 0 gives an empty string.
std::string digits(int n, Random &random) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('0' + random.below(10));
    return out;
}

// Changes only the bytes A to Z, whatever the locale; the bytes of multi-byte UTF-8 characters lie
// outside that range and pass through.
std::string lower(std::string text) {
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Builds one invented word in both scripts from two to four syllables, repeats allowed. Drawing カ,
// メ, ラ and then the final ン gives カメラン and "Kameran".
std::pair<std::string, std::string> coinage(Random &random) {
    std::string kana, latin;
    const int syllables = 2 + random.below(3);
    for (int i = 0; i < syllables; ++i) {
        const Syllable &s = kSyllables[random.below(static_cast<int32_t>(std::size(kSyllables)))];
        kana += s.kana;
        latin += s.latin;
    }
    if (random.below(4) == 0) {
        kana += "ン";
        latin += "n";
    }
    // At least two syllables were appended, so latin[0] exists.
    latin[0] = static_cast<char>(latin[0] - 'a' + 'A');
    return {kana, latin};
}

// Draws the content of one card; family, given and address point into s, so the list must outlive
// the result. Every draw advances random, so adding, removing or moving one changes the values
// drawn after it for the same seed.
Drawn drawSamples(const SampleList &s, bool heldOutWords, Random &random) {
    Drawn d{};
    d.family = &pick(s.family, random);
    d.given = &pick(s.given, random);
    const SampleWord &organisation = pick(s.company, random);
    const SampleWord &business = pick(s.business, random);
    d.address = &pick(s.addresses, random);
    /* The company forms that end in 会社 (株式会社, 有限会社, ...) when the list has them. */
    std::vector<std::string> forms;
    for (const std::string &f : s.forms) {
        // Sizes count bytes: 会社 takes 6 in UTF-8, and the strict comparison requires something
        // before it. 株式会社 has 12 bytes and matches from byte 6.
        if (f.size() > 6 && f.compare(f.size() - 6, 6, "会社") == 0) forms.push_back(f);
    }
    // A list with no such form falls back to all its forms, so the filter never leaves an empty
    // choice.
    d.form = pick(forms.empty() ? s.forms : forms, random);
    d.block = std::to_string(1 + random.below(9)) + "-" + std::to_string(1 + random.below(30)) +
              "-" + std::to_string(1 + random.below(20));
    /* Tokyo's numbers have a one-digit area code, the rest two digits; 050 to 090 are no area
     * codes (internet and mobile numbers), so they are passed over. */
    const bool tokyo = d.address->prefecture == "東京都";
    // The draw covers 42 to 93, 52 values that the next line spreads over 42 to 98 without the
    // five excluded tens.
    int areaCode = 42 + static_cast<int>(random.below(52));
    // The steps must run upwards, since each shift can carry the code to the next ten: 59 becomes
    // 60 at the first step and 61 at the second, while 49 stays 49 and 93 ends as 98.
    for (int tens = 50; tens <= 90; tens += 10) areaCode += areaCode >= tens ? 1 : 0;
    const std::string area = tokyo ? "03" : "0" + std::to_string(areaCode);
    // Area code and exchange make six digits together, 2 + 4 for Tokyo and 3 + 3 elsewhere, so
    // with the four-digit line every number has ten.
    const std::string exchange = digits(tokyo ? 4 : 3, random);
    const std::string line = digits(3, random);
    // Telephone and fax share the three drawn line digits and differ only in the last, 0 or 1, so
    // they are never equal.
    d.phone = area + "-" + exchange + "-" + line + "0";
    d.fax = area + "-" + exchange + "-" + line + "1";
    d.mobile = std::string(random.below(2) == 0 ? "090" : "080") + "-" + digits(4, random) + "-" +
               digits(4, random);
    d.company = organisation.word + business.word;
    d.companyLatin = organisation.latin + " " + business.latin;
    d.domain = lower(organisation.latin) + "-" + lower(business.latin) + ".co.jp";
    d.floor = 2 + random.below(9);
    d.building = random.below(2) == 0;
    d.department = pick(s.departments, random);
    d.title = pick(s.titles, random);
    d.latinDepartment = pick(s.latinDepartments, random);
    d.latinTitle = pick(s.latinTitles, random);
    d.latinForm = "Co., Ltd.";
    d.direct = area + "-" + exchange + "-" + digits(4, random);
    if (heldOutWords) {
        /* Half the companies and departments coined from word parts no dictionary holds. */
        if (random.below(2) == 0) {
            const auto [kana, latin] = coinage(random);
            const bool withBusiness = random.below(2) == 0;
            // One flag governs both scripts, so the Japanese and Latin names agree on whether the
            // business word follows; the domain uses the coined word alone.
            d.company = kana + (withBusiness ? business.word : "");
            d.companyLatin = latin + (withBusiness ? " " + business.latin : "");
            d.domain = lower(latin) + ".co.jp";
        }
        if (random.below(2) == 0) {
            const auto [kana, latin] = coinage(random);
            const auto &[jp, en] = kCoinedDepartments[random.below(
                static_cast<int32_t>(std::size(kCoinedDepartments)))];
            d.department = kana + jp;
            d.latinDepartment = latin + " " + en;
        }
        d.latinForm =
            kHeldOutLatinForms[random.below(static_cast<int32_t>(std::size(kHeldOutLatinForms)))];
    }
    // Mail and web address are built last because a coined company replaces the domain above. Taro
    // Yamada at tokyo-shoji.co.jp gets taro.yamada@tokyo-shoji.co.jp.
    d.mail = lower(d.given->latin) + "." + lower(d.family->latin) + "@" + d.domain;
    d.url = "https://www." + d.domain;
    return d;
}

// Training fonts are fixed by layout and use no random draw; held-out fonts use two or three, so
// the choice of fonts shifts whatever is drawn from random afterwards.
CardFaces drawFaces(Layout layout, bool heldOutFonts, Random &random) {
    const bool japanese = layout == Layout::Japanese;
    if (!heldOutFonts) {
        const std::string face = japanese ? "IPAGothic" : "DejaVu Sans";
        return {face, face};
    }
    auto draw = [&]() -> std::string {
        if (japanese) {
            return heldout::kHeldOutJapaneseFaces[random.below(
                static_cast<int32_t>(std::size(heldout::kHeldOutJapaneseFaces)))];
        }
        return heldout::kHeldOutLatinFaces[random.below(
            static_cast<int32_t>(std::size(heldout::kHeldOutLatinFaces)))];
    };
    CardFaces faces;
    // The body face is drawn first because the company line falls back to it; a second draw is
    // independent and may give the same face again.
    faces.body = draw();
    /* The company line in another face on half the cards. */
    faces.company = random.below(2) == 0 ? draw() : faces.body;
    return faces;
}

}  // namespace makecard

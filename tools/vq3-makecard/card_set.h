/*
 * card_set.h: business cards with known field texts, for measuring recognition end to end.
 *
 *   Samples    WordPart, SampleList, readSampleList
 *   Content    Layout, CardStyle, CardItem, PrintedLine, Shape, CardContent, makeCardContent,
 *              fullWidth
 *   Images     Variant, Condition, turnGrey
 *   Files      truthText, SetOptions, writeCardSet
 *
 * A card's names, company and address are drawn with a seeded generator from the sample list
 * that vq3-dicgen writes beside the dictionaries ("samples.txt"): from its training part (the
 * in-sample cards) or from its held-out part, with company names and departments coined from
 * word parts no dictionary holds (the held-out words); its numbers are drawn too. Each card
 * is printed in a Japanese or a Latin layout, today's or one of the wide layouts business cards
 * really use (card_wide.cpp), from IPA Gothic and DejaVu Sans or from a held-out face
 * (held_out.h), and is written clean or under a condition (card_conditions.h). Its truth file
 * names the language and, item by item, the UTF-8 text the front end's getOCRResult should
 * give for it: full-width letters and digits on Japanese cards (the engine's codes), ASCII on
 * Latin ones. Everything depends on the seed alone.
 */
#ifndef VQ3_MAKECARD_CARD_SET_H
#define VQ3_MAKECARD_CARD_SET_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "page_composer.h"
#include "synthetic_images.h"

namespace makecard {

/* The entries of a sample list by kind (see dictionary_data.h of vq3-dicgen). */
struct SampleName {
    std::string name, reading, latin;
};
struct SampleWord {
    std::string word, reading, latin;
};
struct SampleAddress {
    std::string prefecture, municipality, town, postcode; /* postcode: 7 digits */
    std::string latinPrefecture, latinMunicipality, latinTown;
};
/* The words of Chinese cards (the "_CHN" folder's list): a city's province, district, its
 * postcode (6 digits) and telephone area code. */
struct ChineseAddress {
    std::string province, city, district, postcode, areaCode;
};
struct ChineseSamples {
    std::vector<std::string> family, given, company, business, forms, departments, titles;
    std::vector<std::string> roads;     /* road names: "中山" for 中山路 */
    std::vector<std::string> syllables; /* pinyin syllables of mail addresses and domains */
    std::vector<ChineseAddress> addresses;
};
struct SampleList {
    std::vector<SampleName> family, given;
    std::vector<SampleWord> company, business;
    std::vector<std::string> forms, departments, titles;
    std::vector<std::string> latinTitles, latinDepartments;
    std::vector<SampleAddress> addresses;
    ChineseSamples chinese; /* filled from a Chinese list */
};

/* The part of the list the cards draw from: the training entries, or the held-out ones
 * (the lines marked "held-out"). */
enum class WordPart { Training, HeldOut };
/* The kinds of list: the Japanese folder's (Japanese and Latin cards) or the "_CHN" folder's
 * (the "chn-" kinds, Chinese cards). */
enum class SampleScript { Japanese, Chinese };

/*
 * readSampleList: the entries of one part of a list file.
 *   Return: the entries; nothing, with *error set, when the file cannot be read, a line is
 *           malformed or a kind the cards need has no entry in the part
 * Notes:
 *   1. The held-out part may lack company forms, Japanese departments and titles (the hand
 *      lists are short); the training part's serve then.
 */
std::optional<SampleList> readSampleList(const std::string &path, std::string *error,
                                         WordPart part = WordPart::Training,
                                         SampleScript script = SampleScript::Japanese);

/* The words of Korean cards: the surnames of the "_KRN" folder's "sei_KRN.dic" and the cities
 * of its "cityName_KRN.dic" (code page 949), each city under its province from the tool's
 * short list (card_korean.cpp), with the province's telephone area code and the first digit of
 * its postcodes; given names, company and business words (with their romanisation, for the
 * mail and web domains), departments, titles and 동 names from the tool's short lists. */
struct KoreanWord {
    std::string word, latin;
};
struct KoreanPlace {
    std::string province, city, areaCode, postcodeFirst;
};
struct KoreanSamples {
    std::vector<std::string> family, given, departments, titles, dongs;
    std::vector<KoreanWord> company, business;
    std::vector<KoreanPlace> places;
};
/*
 * readKoreanSamples: the words of one part (WordPart) for Korean cards, the lists of the "_KRN"
 * folder read through code page 949. Every word source is split by the hash of held_out.h
 * (a place by its province and city); a part the hash leaves empty takes the whole list.
 *   Return: the words; nothing, with *error set, when a list cannot be read or decoded, or the
 *           folder's lists hold no Hangul surname or none of the tool's cities
 */
std::optional<KoreanSamples> readKoreanSamples(const std::string &folder, std::string *error,
                                               WordPart part = WordPart::Training);

enum class Layout { Japanese, Latin, Chinese };

/* What a card is drawn from and how it is laid out. */
struct CardStyle {
    bool heldOutWords = false; /* the held-out part, and coined companies and departments */
    bool wideLayouts = false;  /* the wide layouts (card_wide.cpp) instead of today's */
    bool heldOutFonts = false; /* a held-out face instead of IPA Gothic or DejaVu Sans */
};

/* One item of the truth: the front end's item number and its expected text. */
struct CardItem {
    int number;
    std::string text;
};

/* One line of text as printed: the face (a fontconfig family), the text, the em size and the
 * top-left corner, in millimetres on the card; vertical lines run down the card. A line ends
 * before right (millimetres from the card's left edge, or for a vertical line from its top
 * edge; 0: the card's margin), set smaller when it would not. */
struct PrintedLine {
    std::string face;
    std::string text;
    double size, left, top;
    bool vertical = false;
    double right = 0;
};

/* A coloured area of the card (a band, a logo), in millimetres; ellipse fills its box with
 * an ellipse. */
struct Shape {
    double left, top, width, height;
    uint8_t red, green, blue;
    bool ellipse = false;
};

struct CardContent {
    int language; /* the front end's language option: 1 Japanese, 2 Latin, 3 Chinese, 4 Korean */
    std::vector<PrintedLine> lines;
    std::vector<CardItem> items; /* in item-number order */
    std::vector<Shape> shapes;   /* drawn under the text */
    bool portrait = false;       /* a 55 x 91 mm card (vertical Japanese or Chinese) */
    std::string layoutName;      /* "today" or the wide layout's features */
};

/* The ASCII text in full width (a space as the ideographic space): "03-1234" gives
 * "０３－１２３４". Other characters stay. */
std::string fullWidth(const std::string &text);

/* A card's content drawn from the list with the generator: today's layouts in IPA Gothic or
 * DejaVu Sans. */
CardContent makeCardContent(const SampleList &samples, Layout layout, vqtest::Random &random);
/* The same in the style given (the list is the part the style's words come from). */
CardContent makeCardContent(const SampleList &samples, Layout layout, const CardStyle &style,
                            vqtest::Random &random);
/*
 * chineseCard: a Chinese card (card_chinese.cpp) from a Chinese list: name, company, department
 * and title, the address (province, city, district, road and number) with its postcode, the
 * telephone, fax and mobile numbers, mail and URL, each with its label, in Noto Sans CJK SC or
 * Noto Serif CJK SC; one card in four in vertical columns (company, department and title, name
 * from the right; the contact lines across the foot). Its items are the front end's for
 * language 3: 1, 2, 5, 7, 8, 9, 10, 11, 102 to 105 (104 the city and district together, 105 the
 * road and number), 107 and 108, letters, digits and marks in full width (the
 * GB engine's codes).
 */
CardContent chineseCard(const ChineseSamples &samples, vqtest::Random &random);
/* The script of a Chinese card: traditional cards are the simplified cards the same draws
 * give, every text in its traditional form (traditionalForm) and set in Noto Sans CJK TC or
 * Noto Serif CJK TC in place of the SC face. */
enum class ChineseScript { Simplified, Traditional };
CardContent chineseCard(const ChineseSamples &samples, vqtest::Random &random,
                        ChineseScript script);
/* The same in the style given: wide layouts (card_wide.cpp: one or two columns, the name
 * centred, vertical columns; the title on its own line, with the department or after the name;
 * label sets in hanzi or Latin letters; a logo box or a band; number forms), and held-out faces
 * of the script (heldout::kHeldOutSimplifiedFaces, kHeldOutTraditionalFaces) in place of the
 * Noto CJK ones. A line whose characters the drawn face lacks is set in the first held-out face
 * of the script that has them all. The style's words part is the list's. */
CardContent chineseCard(const ChineseSamples &samples, vqtest::Random &random,
                        ChineseScript script, const CardStyle &style);
/* The text in traditional characters ("广州市" gives "廣州市"); a character whose traditional
 * form code page 936 cannot hold keeps its simplified form, so the text stays in 936. */
std::string traditionalForm(const std::string &text);

/* The training faces of Korean cards. */
inline constexpr const char *kKoreanSans = "Noto Sans CJK KR";
inline constexpr const char *kKoreanSerif = "Noto Serif CJK KR";
/*
 * koreanCard: a Korean card (card_korean.cpp): company with its legal form, department and
 * title, name (a surname of the folder's list and a Hangul given name), 우편번호 and postcode,
 * the address (province, city with its district, 동 and house number, a building line on half
 * the cards), telephone and fax (전화 / 팩스 or TEL / FAX), 휴대폰, 이메일 and 홈페이지, in
 * Noto Sans CJK KR or Noto Serif CJK KR (the company line in the other face on half the cards);
 * vertical: a 55 x 91 mm card whose company, department, title and name run down in columns
 * from the right, the contact lines across the foot. Its items are the front end's for language
 * 4 at the default options: 1, 2, 5, 7, 8, 9, 10, 11, 102, 103 (province), 104 (city and 동),
 * 105 (house number), 106 (building), 107, 108 and 1001 (the names joined), letters, digits and
 * marks in full width (the KS codes the engine gives). The style: wide layouts
 * (card_wide.cpp, wideKorean) and held-out faces (heldout::kHeldOutKoreanFaces).
 */
CardContent koreanCard(const KoreanSamples &samples, vqtest::Random &random,
                       const CardStyle &style, bool vertical);

/* Vertical: Korean cards only, a vertical card (koreanCard). */
enum class Variant { Clean, Skew, UpsideDown, Colour300, Vertical };
/* What happens to a printed card before it is read (card_conditions.h). */
enum class Condition { None, Camera, Scan300, Degraded };

/* The grey image turned by angle degrees (counter-clockwise) about its centre, bilinear,
 * the corners that come from outside the card filled with paper. */
vqtest::Pict turnGrey(const vqtest::Pict &grey, double angle, uint8_t paper);

/* The truth file's text: the language, then one "NUMBER<TAB>TEXT" line an item. */
std::string truthText(const CardContent &content);

struct SetOptions {
    std::string outDir, dataDir;
    int count = 4;
    uint64_t seed = 1;
    Variant variant = Variant::Clean;
    CardStyle style;
    Condition condition = Condition::None;
    int skewDegrees = 0; /* skew: 0 draws -2 to 2 degrees; else this many, the way drawn */
    int language = 0;    /* 0: Japanese and Latin cards in turn; 3: Chinese cards; 4: Korean */
    ChineseScript script = ChineseScript::Simplified; /* of Chinese cards */
    /* Chinese cards: the UTF-8 character a hyphen between two digits is drawn as (一 or ー in
     * place of the hyphen-minus); empty draws the hyphen. The truth keeps the hyphen-minus. */
    std::string numberDash;
};

/* The text with every ASCII hyphen that stands between two ASCII digits replaced by dash. */
std::string withNumberDash(const std::string &text, const std::string &dash);

/* The text of a card's ".lines" file: each printed line as drawn, "L T R B<TAB>TEXT", its ink
 * box (sides inclusive) in pixels of the 600-dpi page the card is drawn on, before a variant
 * turns or halves it, and its text in the engine's codes (fullWidth). */
std::string linesText(const CardContent &content, const std::vector<vqtest::PageBox> &boxes);

/* Writes card-NNN.png (or .jpg for colour300 and the conditions) and card-NNN.truth for
 * NNN = 001 .. count into outDir (made when missing), Japanese and Latin layouts in turn (with
 * language 3 Chinese cards from the "_CHN" folder's list, each with its card-NNN.lines): 0,
 * or 1 after printing why to stderr. A card is printed at 600 dpi from the composer's 1-bit
 * page as 8-bit grey (ink 25 on paper 245, its shapes in their grey); skew turns it by a drawn
 * angle of -2 to 2 degrees (or by skewDegrees either way, the way drawn), upside-down by 180;
 * colour300 mixes a blue ink into a cream paper at 300 dpi (each 2 x 2 block's ink share) and saves
 * a JPEG; a condition makes a colour JPEG as card_conditions.h tells. Besides the language and the
 * items, the truth file names the card's variant, faces and condition in lines that start with "#".
 */
int writeCardSet(const SetOptions &options);

}  // namespace makecard

#endif

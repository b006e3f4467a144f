/*
 * card_set.h: business cards with known field texts, for measuring recognition end to end.
 *
 *   Samples    SampleList, readSampleList
 *   Content    Layout, CardItem, PrintedLine, CardContent, makeCardContent, fullWidth
 *   Images     Variant, turnGrey
 *   Files      truthText, SetOptions, writeCardSet
 *
 * A card's names, company and address are drawn with a seeded generator from the sample list
 * that vq3-dicgen writes beside the dictionaries ("samples.txt"), so every one is a word the
 * data folder holds; its department, title and numbers are drawn too. Each card is printed in
 * a Japanese or a Latin layout from the IPA Gothic or DejaVu Sans face (the page composer of
 * the tests), and its truth file names the language and, item by item, the UTF-8 text the
 * front end's getOCRResult should give for it: full-width letters and digits on Japanese
 * cards (the engine's codes), ASCII on Latin ones. Everything depends on the seed alone.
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
struct SampleList {
    std::vector<SampleName> family, given;
    std::vector<SampleWord> company, business;
    std::vector<std::string> forms, departments, titles;
    std::vector<SampleAddress> addresses;
};

/* The list of a file; nothing, with *error set, when it cannot be read, a line is malformed or
 * a kind the cards need has no entry. */
std::optional<SampleList> readSampleList(const std::string &path, std::string *error);

enum class Layout { Japanese, Latin };

/* One item of the truth: the front end's item number and its expected text. */
struct CardItem {
    int number;
    std::string text;
};

/* One line of text as printed: the face, the text, the em size and the top-left corner, in
 * millimetres on a 91 x 55 mm card. */
struct PrintedLine {
    vqtest::TextFont font;
    std::string text;
    double size, left, top;
};

struct CardContent {
    int language; /* the front end's language option: 1 Japanese, 2 Latin */
    std::vector<PrintedLine> lines;
    std::vector<CardItem> items; /* in item-number order */
};

/* The ASCII text in full width (a space as the ideographic space): "03-1234" gives
 * "０３－１２３４". Other characters stay. */
std::string fullWidth(const std::string &text);

/* A card's content drawn from the list with the generator. */
CardContent makeCardContent(const SampleList &samples, Layout layout, vqtest::Random &random);

enum class Variant { Clean, Skew, UpsideDown, Colour300 };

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
};

/* Writes card-NNN.png (or .jpg for colour300) and card-NNN.truth for NNN = 001 .. count into
 * outDir (made when missing), Japanese and Latin layouts in turn: 0, or 1 after printing why
 * to stderr. A card is printed at 600 dpi from the composer's 1-bit page as 8-bit grey (ink
 * 25 on paper 245); skew turns it by a drawn angle of -2 to 2 degrees, upside-down by 180;
 * colour300 mixes a blue ink into a cream paper at 300 dpi (each 2 x 2 block's ink share)
 * and saves a JPEG. */
int writeCardSet(const SetOptions &options);

}  // namespace makecard

#endif

/*
 * card_score.h: the front end scored on a folder of cards with known field texts.
 *
 *   Texts     foldText, editDistance, approximatelyContains
 *   Causes    MissCause, causeName, classifyMiss
 *   Scoring   ScoreOptions, ItemScore, Miss, CardScore, scoreCards
 *
 * A folder holds card-NNN.png or card-NNN.jpg beside card-NNN.truth (written by vq3-makecard
 * set): a first line with the card's language option (1 Japanese, 2 Latin, 3 Chinese, 4 Korean), lines that start
 * with "#" (how the card was made), then one item a line, the item number, a tab and the UTF-8
 * text getOCRResult should give. Every card is recognised with its language and the
 * resolution of its file (imageResolution), the other options as the caller set them; every
 * item the front end gives is read. Texts are compared folded: in Unicode's compatibility form
 * (NFKC: full-width letters and digits as ASCII), runs of white space as one space, none at
 * either end.
 *
 * Per item number, per language of card and overall:
 *   verbatim   the item reads the truth's text
 *   found      the text is in one of the card's items, the right one or another (verbatim
 *              included): read, perhaps put into the wrong item
 *   a miss's cause (classifyMiss), told from the items and the lines the engine read:
 *     wrongly assigned   another item reads the text, or a line holds it and no item does
 *     split or joined    an item holds it with more text, or items hold its parts
 *     misread            its item or a line holds it with character errors
 *     not read           no line holds it
 *
 * The report, one line each:
 *   item NUMBER<TAB>NAME<TAB>expected E<TAB>verbatim V<TAB>share S%<TAB>found F<TAB>
 *     found share S%<TAB>not read A<TAB>misread B<TAB>wrongly assigned C<TAB>split or joined D
 *                                        per item number, then the same after "overall",
 *                                        "japanese cards" and "latin cards", "chinese
 *                                        cards" when the set holds Chinese cards and "korean
 *                                        cards" when it holds Korean ones
 *   doOCR failed: none | doOCR failed: card-NNN (CODE) ...
 *   seconds per card: T (N cards)
 * and, when misses are asked for, before them one line a missed item:
 *   miss<TAB>CARD<TAB>NUMBER<TAB>EXPECTED<TAB>READ<TAB>CAUSE
 * With json the same as one JSON object.
 */
#ifndef VQ3_OCR_CARD_SCORE_H
#define VQ3_OCR_CARD_SCORE_H

#include <array>
#include <map>
#include <string>
#include <vector>

namespace vq3ocr {

/* The text folded for comparison: NFKC, white space runs as one space, trimmed. */
std::string foldText(const std::string &utf8);
/* The edit distance of two texts in code points (insertions, deletions, substitutions). */
int editDistance(const std::u32string &a, const std::u32string &b);
/* Whether some part of hay is within limit edits of needle (code points). */
bool approximatelyContains(const std::u32string &hay, const std::u32string &needle, int limit);

enum class MissCause { NotRead = 0, Misread = 1, WronglyAssigned = 2, SplitOrJoined = 3 };
/* "not read", "misread", "wrongly assigned", "split or joined". */
const char *causeName(MissCause cause);

/*
 * classifyMiss: why the item number item does not read expected.
 *   in: items, every item's text (folded) by number; lines, the texts of the lines the engine
 *       read (folded); expected folded
 * Notes:
 *   1. Tried in this order: another item reads the text (wrongly assigned); an item holds it
 *      with more text, or its own item holds a part of it and other items the rest (split or
 *      joined); a line holds it (wrongly assigned: read, in no item); its item reads it within
 *      a third of its length of character errors (at least one), or a line holds it so for a
 *      text of three characters or more (misread); else not read.
 */
MissCause classifyMiss(const std::string &expected, int item,
                       const std::map<int, std::string> &items,
                       const std::vector<std::string> &lines);

/* The lines the engine read in its last run, each as UTF-8 text. */
using LineReader = std::vector<std::string> (*)();

struct ScoreOptions {
    bool misses = false;        /* list each missed item */
    bool json = false;          /* the report as JSON */
    LineReader lines = nullptr; /* null: no line texts (a miss is then told from items) */
};

struct ItemScore {
    int expected = 0, verbatim = 0, found = 0;
    std::array<int, 4> causes{}; /* by MissCause */
};

struct Miss {
    std::string card;
    int item;
    std::string expected, read;
    MissCause cause;
};

struct CardScore {
    std::map<int, ItemScore> items; /* by item number */
    ItemScore overall, japanese, latin, chinese, korean; /* chinese: language 3, korean: 4 */
    int cards = 0;
    std::vector<std::pair<std::string, int>> failed; /* card name and doOCR's code */
    std::vector<Miss> misses;
    double seconds = 0; /* total of every card */
    std::string report;
    std::string error; /* the folder could not be scored: why */
};

/*
 * scoreCards: scores every card of folder on a started front end (initOCR done; the options
 * other than language and resolution as the caller set them).
 *   Return: the scores and their report; error set (no report) when the folder cannot be read,
 *           holds no card, a truth file is malformed or its image is missing or unreadable
 */
CardScore scoreCards(const std::string &folder, const ScoreOptions &options);

/*
 * imageResolution: the resolution a card image is read at: the file's own (PNG pHYs, JPEG
 * density, TIFF resolution tags) when it lies from 300 to 1200 dpi, else 600.
 *   Return: the dpi; 0 with *why set when the file is missing or not an image the library
 *           reads
 */
int imageResolution(const std::string &path, std::string *why);

}  // namespace vq3ocr

#endif

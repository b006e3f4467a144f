/*
 * card_score.h: the front end scored on a folder of cards with known field texts.
 *
 * A folder holds card-NNN.png or card-NNN.jpg beside card-NNN.truth (written by vq3-makecard
 * set): a first line with the card's language option (1 Japanese, 2 Latin), then one item a
 * line, the item number, a tab and the UTF-8 text getOCRResult should give. Every card is
 * recognised with its language and the resolution calcOCRImageResolution gives, every item of
 * its truth read and compared byte for byte: "verbatim" is byte equality, with no width or
 * space folding. Seconds per card are the mean wall time of doOCR and the item reads.
 *
 * The report, one line each:
 *   item NUMBER<TAB>NAME<TAB>expected E<TAB>verbatim V<TAB>share S%   per item number
 *   overall<TAB>expected E<TAB>verbatim V<TAB>share S%
 *   doOCR failed: none | doOCR failed: card-NNN (CODE) ...
 *   seconds per card: T (N cards)
 * and, when misses are asked for, before them one line a missed item:
 *   miss<TAB>CARD<TAB>NUMBER<TAB>EXPECTED<TAB>READ
 */
#ifndef VQ3_OCR_CARD_SCORE_H
#define VQ3_OCR_CARD_SCORE_H

#include <map>
#include <string>
#include <vector>

namespace vq3ocr {

struct ScoreOptions {
    bool misses = false; /* print each missed item */
};

struct ItemScore {
    int expected = 0, verbatim = 0;
};

struct CardScore {
    std::map<int, ItemScore> items; /* by item number */
    int cards = 0;
    std::vector<std::pair<std::string, int>> failed; /* card name and doOCR's code */
    double seconds = 0;                              /* total of every card */
    std::string report;
    std::string error; /* the folder could not be scored: why */
};

/*
 * scoreCards: scores every card of folder on a started front end (initOCR done; the options
 * other than language and resolution as the caller set them).
 *   Return: the scores and their report; error set (no report) when the folder cannot be read,
 *           holds no card, a truth file is malformed or its image is missing
 */
CardScore scoreCards(const std::string &folder, const ScoreOptions &options);

}  // namespace vq3ocr

#endif

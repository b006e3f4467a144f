// Cards for the item tests written as text: lines of characters that carry one attribute.
#ifndef OCRFRONT_TESTS_CARD_TEXT_H
#define OCRFRONT_TESTS_CARD_TEXT_H

#include <string>
#include <vector>

namespace ocrtest {

// One line of a card: its characters (UTF-8, or "0xHHHH" codes separated by spaces when
// codes is set), the kind letter and step byte of their attribute.
struct CardLine {
    std::string text;
    char kind;
    int step = 0;
    bool codes = false;
};

// A card of one field with a line per CardLine, each character 20 x 30 pixels, lines 40
// pixels apart from the top, characters from x = 10 on.
std::string cardOf(const std::vector<CardLine> &lines);

}  // namespace ocrtest

#endif

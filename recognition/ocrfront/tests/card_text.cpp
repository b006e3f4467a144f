// Cards for the item tests written as text.
#include "card_text.h"

#include <sstream>

namespace ocrtest {

namespace {

// The UTF-8 characters of a text.
std::vector<std::string> characters(const std::string &text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length, so the text must be valid UTF-8: 山 starts with 0xE5 and
        // takes three bytes, an ASCII letter one.
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<std::string> words(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

std::string cardOf(const std::vector<CardLine> &lines) {
    std::ostringstream card;
    // Each line adds 40 pixels to the height. Two lines give a card 120 high and a field down to
    // 110, below the last line's bottom at 50 + 29 = 79.
    card << "card 1000 " << 40 * lines.size() + 40 << "\nfield 0 0 999 " << 40 * lines.size() + 30
         << "\n";
    int top = 10;
    for (const CardLine &l : lines) {
        const std::vector<std::string> chars = l.codes ? words(l.text) : characters(l.text);
        card << "line 10 " << top << " " << 10 + 20 * chars.size() << " " << top + 29 << "\n";
        int left = 10;
        for (const std::string &c : chars) {
            // Both sides are inclusive, hence + 19 and + 29: two characters span 10..29 and
            // 30..49, the coordinates the box tests expect.
            card << "char " << left << " " << top << " " << left + 19 << " " << top + 29 << " " << c
                 << " kind=" << l.kind << " step=" << l.step << " repl=" << c << "\n";
            left += 20;
        }
        top += 40;
    }
    return card.str();
}

}  // namespace ocrtest

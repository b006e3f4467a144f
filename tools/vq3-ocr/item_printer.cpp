/*
 * item_printer.cpp: the items of the front end's last result as text.
 *
 *   itemNames, printItems
 */
#include "item_printer.h"

#include <string>

#include "ocrfront14.h"

namespace vq3ocr {

// Pairs item numbers with names and prints the front end's last result from that table. The table
// is built once, on the first call, and its order is the order of the output. For each entry the
// printer asks for the text's length, then the text, then the box, and stops at the first nonzero
// status.
const std::vector<ItemName> &itemNames() {
    static const std::vector<ItemName> names = [] {
        std::vector<ItemName> n{{1, "last name"},
                                {2, "first name"},
                                {3, "last-name reading"},
                                {4, "first-name reading"},
                                {5, "company"},
                                {6, "company reading"},
                                {7, "title"},
                                {8, "department"},
                                {9, "mobile"},
                                {21, "mobile 2"},
                                {31, "mobile 3"},
                                {10, "mail"},
                                {22, "mail 2"},
                                {32, "mail 3"},
                                {11, "url"},
                                {23, "url 2"},
                                {33, "url 3"},
                                {12, "item y"}};
        static const char *const address[] = {"office",    "postcode", "prefecture",
                                              "city",      "street",   "building",
                                              "telephone", "fax",      "extension"};
        static const char *const blocks[] = {"", " B", " C"};
        // Static because ItemName holds bare pointers: the joined names must live as long as the
        // table that points into them.
        static std::vector<std::string> kept;
        for (int b = 0; b < 3; ++b) {
            for (int k = 0; k < 9; ++k) kept.push_back(std::string(address[k]) + blocks[b]);
        }
        // A separate pass, since kept must have stopped growing before c_str() is taken; a
        // reallocation would move the strings and could leave earlier pointers dangling.
        for (int b = 0; b < 3; ++b) {
            // Block b = 1 with k = 2 gives 100 * 2 + 2 + 1 = 203 and kept[11], "prefecture B".
            for (int k = 0; k < 9; ++k)
                n.push_back({100 * (b + 1) + k + 1, kept[9 * b + k].c_str()});
        }
        n.push_back({1001, "full name"});
        n.push_back({1002, "full-name reading"});
        return n;
    }();
    return names;
}

std::string printItems() {
    std::string out;
    for (const ItemName &item : itemNames()) {
        int length = 0;
        // Called without a buffer first, for the length that sizes text below.
        int status = getOCRResult(item.number, nullptr, &length);
        if (status != 0) return out + "error " + std::to_string(status) + "\n";
        if (length == 0) continue;
        std::string text(static_cast<size_t>(length), '\0');
        status = getOCRResult(item.number, text.data(), &length);
        int left = 0, top = 0, right = 0, bottom = 0;
        // Asked only after the text succeeded, so status still holds the first failure.
        if (status == 0) status = getOCRResultBox(item.number, &left, &top, &right, &bottom);
        if (status != 0) return out + "error " + std::to_string(status) + "\n";
        out += std::to_string(item.number) + "\t" + item.name + "\t" + text + "\t" +
               std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) +
               " " + std::to_string(bottom) + "\n";
    }
    return out;
}

}  // namespace vq3ocr

/*
 * item_printer.h: the items of the front end's last result as text, one line per item that is
 * not empty:
 *
 *   NUMBER<TAB>NAME<TAB>TEXT<TAB>LEFT TOP RIGHT BOTTOM
 *
 * the text as getOCRResult gives it (UTF-8) and the box as getOCRResultBox gives it.
 */
#ifndef VQ3_OCR_ITEM_PRINTER_H
#define VQ3_OCR_ITEM_PRINTER_H

#include <string>
#include <vector>

namespace vq3ocr {

struct ItemName {
    int number;
    const char *name;
};

/* Every item number of the front end with its name, in the order printed. */
const std::vector<ItemName> &itemNames();

/* The lines of every item that is not empty; a failing getter ends the text with
 * "error N". */
std::string printItems();

}  // namespace vq3ocr

#endif

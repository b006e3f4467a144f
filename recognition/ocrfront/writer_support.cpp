/*
 * writer_support.cpp: the small routines of the card writers: items and readings of a card,
 * address blocks, JIS to EUC, output paths in a folder and opening a file.
 *
 *   collectCardItem, readingOf, joinBoxes, hasAddressBlockA, hasAddressBlockB, jisToEuc,
 *   makeOutputPathInFolder, openFile
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "card_items.h"
#include "card_writers.h"
#include "code_conversion.h"
#include "vktimgio_files.h"
#include "wq_ruby.h"

namespace ocrfront {

void collectCardItem(const FLD *list, int request, bool narrow, CardItem *item) {
    *item = CardItem{};
    item->taken =
        collectFieldTextBox(list, item->sjis, sizeof item->sjis, kCollectLimit, request, &item->box);
    if (narrow) {
        char narrowed[kTextBytes];
        narrowSjisText(item->sjis, narrowed, sizeof narrowed);
        sjisToUtf8(narrowed, item->utf8, sizeof item->utf8);
    } else {
        sjisToUtf8(item->sjis, item->utf8, sizeof item->utf8);
    }
}

bool readingOf(int kind, const char *name, bool katakana, char *out) {
    out[0] = '\0';
    if (name[0] == '\0') return false;
    char reading[WQRUBY_OUT_BYTES];
    get_ruby(static_cast<short>(kind), 1, name, reading);
    reading[sizeof reading - 1] = '\0';
    sjisToUtf8(reading, out, kCardItemUtf8Bytes);
    if (katakana) hiraganaToKatakanaUtf8(out);
    return out[0] != '\0';
}

FieldBox joinBoxes(const FieldBox &a, const FieldBox &b) {
    FieldBox j;
    j.left = std::min(a.left, b.left);
    j.top = std::min(a.top, b.top);
    j.right = std::max(a.right, b.right);
    j.bottom = std::max(a.bottom, b.bottom);
    return j;
}

namespace {

/* 1 when a character of list carries one of the five address letters with step. */
int hasBlock(const FLD *list, const char *letters, int step) {
    int found = 0;
    forEachResultChar(list, [&](const RECG *r) {
        for (const char *c = letters; *c != '\0'; ++c) {
            if (attributeMatches(r->attr, step == 0 ? *c : *c + step)) found = 1;
        }
        return found == 0;
    });
    return found;
}

}  // namespace

int hasAddressBlockA(const FLD *list) {
    return hasBlock(list, "OQRST", 0);
}

int hasAddressBlockB(const FLD *list) {
    return hasBlock(list, "oqrst", 512);
}

uint16_t jisToEuc(uint16_t jis) {
    return static_cast<uint16_t>(jis | 0x8080);
}

int makeOutputPathInFolder(const char *name, const char *folder, char **result,
                           const char *extension) {
    if (name == nullptr || result == nullptr || extension == nullptr) return -132;
    if (folder == nullptr || folder[0] == '\0') return MakeOutputFilename(name, result, extension);
    const char *slash = std::strrchr(name, '/');
    const char *base = slash != nullptr ? slash + 1 : name;
    std::string joined(folder);
    if (joined.back() != '/') joined += '/';
    joined += base;
    /* The extension is found in the name's own part only: without a dot there (past its first
     * character), a dot in the folder must not be taken for one. */
    const char *dot = std::strrchr(base, '.');
    if (dot == nullptr || dot == base) joined += '.';
    return MakeOutputFilename(joined.c_str(), result, extension);
}

int openFile(FILE **handle, const char *path, const char *mode) {
    if (handle == nullptr || path == nullptr || mode == nullptr) return -132;
    *handle = std::fopen(path, mode);
    return *handle != nullptr ? 1 : -121;
}

}  // namespace ocrfront

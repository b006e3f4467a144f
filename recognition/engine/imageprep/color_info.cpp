/*
 * color_info.cpp: foreground colour descriptions (ColorInfo) and their small text files.
 *
 * The file holds every number right-aligned in 4 characters: the mean, lower and upper colour
 * a line each, an empty line, one line a colour cell, and the end mark 256 without a line end.
 * The reader takes it in pieces of at most 4 characters, so that each field is one piece and
 * each line end one of its own, and refuses anything else whole.
 */
#include <cstdio>
#include <cstring>

#include "color_forms.h"

namespace eng {

namespace {

constexpr int kEndMark = 256;

// The pieces of a colour file: at most 4 characters, a line end ending a piece.
class PieceReader {
public:
    explicit PieceReader(FILE *file) : file_(file) {}

    // The next piece as a number: 1-4 characters of blanks then decimal digits, no line end.
    bool field(int *value) {
        char piece[5];
        if (std::fgets(piece, sizeof piece, file_) == nullptr) return false;
        const char *p = piece;
        while (*p == ' ') ++p;
        if (*p == '\0') return false;
        int v = 0;
        for (; *p != '\0'; ++p) {
            if (*p < '0' || *p > '9') return false;
            v = v * 10 + (*p - '0');
        }
        *value = v;
        return true;
    }
    // The next piece as a line end alone.
    bool lineEnd() {
        char piece[5];
        return std::fgets(piece, sizeof piece, file_) != nullptr && std::strcmp(piece, "\n") == 0;
    }
    // Three colour fields (each 0..255) then a line end.
    bool colourLine(int16_t rgb[3]) {
        for (int c = 0; c < 3; ++c) {
            int v = 0;
            if (!field(&v) || v > 255) return false;
            rgb[c] = static_cast<int16_t>(v);
        }
        return lineEnd();
    }

private:
    FILE *file_;
};

// Everything the file holds, read into new nodes; ENG_OK, ENG_ERR_READ or ENG_ERR_MEMORY (then
// nothing stays allocated).
int readColorInfo(FILE *file, ColorInfoNode **chain, ColorInfoNode **cells) {
    PieceReader reader(file);
    int16_t mean[3], lower[3], upper[3];
    if (!reader.colourLine(mean) || !reader.colourLine(lower) || !reader.colourLine(upper) ||
        !reader.lineEnd())
        return ENG_ERR_READ;
    ColorInfoNode *list = nullptr;
    int status = ENG_OK;
    for (;;) {
        int first = 0;
        if (!reader.field(&first) || first > kEndMark) {
            status = ENG_ERR_READ;
            break;
        }
        if (first == kEndMark) break;
        int16_t rgb[3] = {static_cast<int16_t>(first), 0, 0};
        int g = 0, b = 0;
        if (!reader.field(&g) || g > 255 || !reader.field(&b) || b > 255 || !reader.lineEnd()) {
            status = ENG_ERR_READ;
            break;
        }
        rgb[1] = static_cast<int16_t>(g);
        rgb[2] = static_cast<int16_t>(b);
        // Each cell goes in front: the list runs in the reverse of the file's order.
        ColorInfoNode *node = newColorInfoNode(0, rgb[0], rgb[1], rgb[2], list);
        if (node == nullptr) {
            status = ENG_ERR_MEMORY;
            break;
        }
        list = node;
    }
    if (status == ENG_OK) {
        ColorInfoNode *made = newColorChain(mean, lower, upper);
        if (made == nullptr) {
            status = ENG_ERR_MEMORY;
        } else {
            *chain = made;
            *cells = list;
            return ENG_OK;
        }
    }
    freeColorInfoNodes(list);
    return status;
}

bool writeColour(FILE *file, const ColorInfoNode *node) {
    return std::fprintf(file, "%4d%4d%4d\n", node->r, node->g, node->b) > 0;
}

}  // namespace

ColorInfoNode *newColorInfoNode(int32_t count, int r, int g, int b, ColorInfoNode *next) {
    auto *node = static_cast<ColorInfoNode *>(MALLOC(sizeof(ColorInfoNode)));
    if (node == nullptr) return nullptr;
    node->count = count;
    node->r = static_cast<int16_t>(r);
    node->g = static_cast<int16_t>(g);
    node->b = static_cast<int16_t>(b);
    node->next = next;
    return node;
}

void freeColorInfoNodes(ColorInfoNode *node) {
    while (node != nullptr) {
        ColorInfoNode *next = node->next;
        FREE(node, sizeof(ColorInfoNode));
        node = next;
    }
}

ColorInfoNode *newColorChain(const int16_t mean[3], const int16_t lower[3],
                             const int16_t upper[3]) {
    ColorInfoNode *up = newColorInfoNode(0, upper[0], upper[1], upper[2], nullptr);
    if (up == nullptr) return nullptr;
    ColorInfoNode *low = newColorInfoNode(0, lower[0], lower[1], lower[2], up);
    if (low == nullptr) {
        freeColorInfoNodes(up);
        return nullptr;
    }
    ColorInfoNode *top = newColorInfoNode(0, mean[0], mean[1], mean[2], low);
    if (top == nullptr) freeColorInfoNodes(low);
    return top;
}

bool colorInfoHasChain(const ColorInfo *info) {
    return info != nullptr && info->chain != nullptr && info->chain->next != nullptr &&
           info->chain->next->next != nullptr;
}

}  // namespace eng

void freeColorInfo(ColorInfo *info) {
    if (info == nullptr) return;
    eng::freeColorInfoNodes(info->chain);
    eng::freeColorInfoNodes(info->cells);
    info->chain = nullptr;
    info->cells = nullptr;
}

int saveColorInfoToFile(const ColorInfo *info, const char *path) {
    if (path == nullptr || !eng::colorInfoHasChain(info)) return ENG_ERR_PARAM;
    FILE *file = std::fopen(path, "w");
    if (file == nullptr) return ENG_ERR_OPEN;
    bool written = true;
    const ColorInfoNode *node = info->chain;
    for (int n = 0; n < 3 && written; ++n, node = node->next)
        written = eng::writeColour(file, node);
    written = written && std::fputs("\n", file) >= 0;
    for (node = info->cells; node != nullptr && written; node = node->next)
        written = eng::writeColour(file, node);
    written = written && std::fprintf(file, "%4d", eng::kEndMark) > 0;
    // A full disk shows at the latest when the stream is flushed on closing.
    if (std::fclose(file) != 0) written = false;
    return written ? ENG_OK : ENG_ERR_WRITE;
}

int loadColorInfoToFile(ColorInfo *info, const char *path) {
    if (info == nullptr || path == nullptr) return ENG_ERR_PARAM;
    FILE *file = std::fopen(path, "r");
    if (file == nullptr) return ENG_ERR_OPEN;
    ColorInfoNode *chain = nullptr, *cells = nullptr;
    const int status = eng::readColorInfo(file, &chain, &cells);
    std::fclose(file);
    if (status != ENG_OK) return status;
    info->chain = chain;
    info->cells = cells;
    return ENG_OK;
}

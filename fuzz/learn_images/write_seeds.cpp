// Writes the seeds of fuzz_learn_images: image files written by SaveLearnImageFile from a small
// list, whole, cut and with a header altered.
//
//   learn_images_write_seeds FOLDER
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "enomen.h"

namespace {

// Appends an entry of a diagonal stroke, width x height pixels.
void append(LearnStruct *head, uint16_t code, int16_t status, uint32_t id, int16_t width,
            int16_t height) {
    // Zeroed memory gives a null next, which ends the list, and blank rows that need only the
    // stroke's bits set.
    auto *e = static_cast<LearnStruct *>(engineCalloc(1, sizeof(LearnStruct)));
    e->bytesPerLine = static_cast<int16_t>((width + 7) / 8);
    e->width = width;
    e->height = height;
    e->code = code;
    e->status = status;
    e->id = id;
    e->data =
        static_cast<uint8_t *>(engineCalloc(static_cast<size_t>(e->bytesPerLine) * height, 1));
    for (int y = 0; y < height; ++y) {
        // One pixel a row, and x stays below width because y is below height. At 17 x 9 the last
        // row has 8 * 17 / 9 = 15, the lowest bit of byte 1.
        const int x = y * width / height;
        e->data[y * e->bytesPerLine + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    // The head is only an anchor without pixels. Adding at the tail keeps the order of the calls,
    // on which the offsets in main depend.
    LearnStruct *last = head;
    while (last->next != nullptr) last = last->next;
    last->next = e;
}

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Overwrites two bytes in the host's byte order without growing the string, so at + 2 must not
// pass its end.
void put16(std::string &bytes, size_t at, int16_t v) {
    std::memcpy(bytes.data() + at, &v, 2);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: learn_images_write_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string dict = folder + "/seeds.upt9";
    LearnStruct head{};
    append(&head, 0x8E52, LEARN_AVAILABLE, 0, 12, 10);
    append(&head, 0x90EC, LEARN_UNUSED, 1, 17, 9);
    append(&head, 0x82A0, LEARN_AVAILABLE, 2, 8, 8);
    // The dictionary name is never opened here; the images land beside it under the extension
    // img9, which is read back and then removed so that only the named seeds remain.
    if (SaveLearnImageFile(dict.c_str(), &head) != 1) return 1;
    ClearLearnStruct(&head);
    const std::string valid = readAll(folder + "/seeds.img9");
    std::remove((folder + "/seeds.img9").c_str());
    // A 14-byte header, then 10 rows of 2 bytes for the 12-pixel width: the second entry starts at
    // 34. Its bytes per line, width and height are at 42, 44 and 46.
    const size_t first = 14 + 2 * 10;  // the first entry's bytes

    auto write = [&](const char *name, const std::string &bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    };
    write("valid", valid);
    write("one_entry", valid.substr(0, first));
    write("empty", "");
    write("cut_in_header", valid.substr(0, first + 9));
    // Keeps the second header whole but only 5 of its 3 * 9 = 27 row bytes.
    write("cut_in_rows", valid.substr(0, first + 14 + 5));
    // Each altered seed starts from a fresh copy, so it carries one change only.
    std::string altered = valid;
    put16(altered, first + 8, 0);  // bytes per line 0
    write("no_bytes_per_line", altered);
    altered = valid;
    put16(altered, first + 10, 40);  // wider than its 3 bytes
    write("too_wide", altered);
    altered = valid;
    put16(altered, first + 12, 32000);  // rows past the end of the file
    write("too_tall", altered);
    altered = valid;
    put16(altered, first + 12, -9);
    write("negative_height", altered);
    altered = valid;
    // Offset 2 is the status of the first entry, so the entries after it stay as saved.
    put16(altered, 2, LEARN_DELETED);
    write("deleted_entry", altered);
    write("trailing_bytes", valid + "xyz");
    return 0;
}

// Fuzz target: the input is split into the Latin classifier's dictionary and the user's learned
// file, and the classifier is started on them, made to read one box and released. The input
// starts with a little-endian 32-bit length; that many bytes (or what is left) become
// "quorv10english.lin", the rest "quorv10englishlrn.lin". The sequence file is empty.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "../scratch_folder.h"
#include "enomen.h"
#include "classifiers/classifiers_stage.h"
#include "vktimgio.h"

namespace {

const std::string &folder() {
    static const std::string path = [] {
        const std::string p = vqfuzz::scratchFolder("fuzz_latin_dics") + "/";
        std::ofstream(p + "transTbl.lin").flush();
        return p;
    }();
    return path;
}

bool writeFile(const std::string &path, const uint8_t *data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    const size_t length = std::min<size_t>(
        data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24, size - 4);
    const std::string &base = folder();
    const std::string dictionary = base + "quorv10english.lin";
    const std::string user = base + "quorv10englishlrn.lin";
    if (!writeFile(dictionary, data + 4, length) ||
        !writeFile(user, data + 4 + length, size - 4 - length)) {
        return 0;
    }
    const int status = initEngClassifier(dictionary.c_str(), nullptr, 0, user.c_str(),
                                         (base + "transTbl.lin").c_str());
    if (status == 1) {
        // A 16 x 16 page with a block, read once: the loaded model must be usable.
        uint8_t pixels[2 * 16] = {};
        for (int y = 3; y < 13; ++y) pixels[2 * y] = 0x3C;
        CPict page;
        std::memset(&page, 0, sizeof page);
        page.data = pixels;
        page.width = 16;
        page.height = 16;
        page.cje = 2;
        page.depth = 1;
        RECG recg{};
        recg.box[0] = 2, recg.box[1] = 3, recg.box[2] = 5, recg.box[3] = 12;
        if (recogCharBoxEng(&page, &recg, nullptr) != 1) __builtin_trap();
        if (recg.candCount < 1 || recg.candCount > 5) __builtin_trap();
    } else if (status >= 0) {
        __builtin_trap();
    }
    freeEngClassifier();
    return 0;
}

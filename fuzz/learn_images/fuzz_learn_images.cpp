// Fuzz target: the input is a learning dictionary's image file ("learn.img9" in a scratch
// folder), read with LoadLearnImageFile. Every entry read must have possible sizes and pixels
// of its size; the list is then written with SaveLearnImageFile and read again, which must
// give the same entries but the deleted ones.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "enomen.h"

namespace {

struct Entry {
    uint16_t code;
    int16_t status;
    uint32_t id;
    int16_t bytesPerLine, width, height;
    std::string rows;
    bool operator==(const Entry &) const = default;
};

std::vector<Entry> entries(const LearnStruct &head, bool withDeleted) {
    std::vector<Entry> out;
    for (const LearnStruct *e = head.next; e != nullptr; e = e->next) {
        if (e->bytesPerLine < 1 || e->width < 1 || e->width > 8 * e->bytesPerLine ||
            e->height < 1 || e->data == nullptr) {
            __builtin_trap();
        }
        if (!withDeleted && e->status == LEARN_DELETED) continue;
        const size_t n = static_cast<size_t>(e->bytesPerLine) * static_cast<size_t>(e->height);
        out.push_back({e->code, e->status, e->id, e->bytesPerLine, e->width, e->height,
                       std::string(reinterpret_cast<const char *>(e->data), n)});
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string folder = vqfuzz::scratchFolder("fuzz_learn_images");
    static const std::string dict = folder + "/learn.upt9";
    if (!vqfuzz::writeScratch(folder + "/learn.img9", data, size)) return 0;
    LearnStruct head{};
    const int status = LoadLearnImageFile(dict.c_str(), &head);
    if (status != 1 && status != -111) __builtin_trap();
    const std::vector<Entry> kept = entries(head, false);
    entries(head, true);
    if (SaveLearnImageFile(dict.c_str(), &head) != 1) __builtin_trap();
    LearnStruct again{};
    if (LoadLearnImageFile(dict.c_str(), &again) != 1) __builtin_trap();
    // An empty list leaves the file as it was: nothing to compare then.
    if (head.next != nullptr && entries(again, true) != kept) __builtin_trap();
    ClearLearnStruct(&head);
    ClearLearnStruct(&again);
    return 0;
}

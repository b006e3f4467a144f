/*
 * fuzz_first_card_file.cpp: bytes as the head of a first-generation card file.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * The first byte chooses the file's length (its value modulo 4: the other bytes alone, the
 * shortest card file, the shortest with a back image, one byte short of that); the other
 * bytes begin the file, zeros fill the rest. The card is listed from its folder and its images
 * read: a file too short raises the length failure, a card read gives a front image of
 * 800 x 480 and a back image of 400 x 240 only when marked.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "platform/exception.h"
#include "vq/zq_olmera_card_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const std::string &folder = vqfuzz::scratchFolder("fuzz_first_card_file");
    if (folder.empty()) std::abort();
    const size_t lengths[4] = {size - 1, 841038, 1033038, 1033037};
    std::vector<uint8_t> file(lengths[data[0] % 4], 0);
    for (size_t i = 1; i < size && i - 1 < file.size(); ++i) file[i - 1] = data[i];
    const std::string path = folder + "/card0001.nc";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
        if (!out) std::abort();
    }
    const vq::ZQOlmeraNameCardDao dao(folder, "0001");
    std::vector<vq::ZQNameCardData> cards;
    try {
        cards = dao.readAll();
    } catch (const platform::Exception &failure) {
        if (failure.name() != std::string(vq::kOlmeraCardFileLength) || file.size() > 841037) {
            std::abort();
        }
        return 0;
    }
    if (cards.size() != 1 || file.size() <= 841037) std::abort();
    const vq::ZQNameCardData &card = cards[0];
    if (card.myListList().size() > 120 || card.bookmarkList().size() > 120) std::abort();
    const auto front = dao.readFrontImage(card);
    if (!front || front->width() != 800 || front->height() != 480) std::abort();
    try {
        const auto back = dao.readBackImage(card);
        if (card.hasBackImage() != (back != nullptr)) std::abort();
        if (back && (back->width() != 400 || back->height() != 240)) std::abort();
    } catch (const platform::Exception &) {
        if (!card.hasBackImage() || file.size() > 1033037) std::abort();
    }
    return 0;
}

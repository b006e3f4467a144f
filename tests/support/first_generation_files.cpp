// Files of the first older card-device generation written by hand.
#include "first_generation_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/text.h"

namespace vqtest {

// Assembles card, backup and group files in memory and moves byte vectors to and from disk. Each
// builder starts from a zero-filled buffer and writes texts and little-endian numbers at fixed
// offsets, so unused fields stay zero. Both field writers use at(), which throws when a byte would
// land beyond the buffer.
void putText(std::vector<uint8_t> &bytes, size_t offset, size_t length, const std::string &text) {
    auto encoded = platform::text::encode(text, platform::text::CodePage::ShiftJis);
    if (!encoded && !text.empty()) throw std::invalid_argument("not Shift_JIS: " + text);
    if (!encoded) return;
    for (size_t i = 0; i < encoded->size() && i < length; ++i) bytes.at(offset + i) = (*encoded)[i];
}

void putLittleEndian(std::vector<uint8_t> &bytes, size_t offset, size_t count, uint64_t value) {
    for (size_t i = 0; i < count; ++i) bytes.at(offset + i) = uint8_t(value >> (8 * i));
}

std::vector<uint8_t> cardFile(size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    // The front image's 384000 two-byte pixels end at 73038 + 768000 = 841038, where the back
    // image starts. The size test leaves out pixels that would not fit whole.
    for (size_t i = 0; i < 800 * 480 && 73038 + 2 * i + 1 < size; ++i) {
        putLittleEndian(bytes, 73038 + 2 * i, 2, i % 65536);
    }
    for (size_t i = 0; i < 400 * 240 && 841038 + 2 * i + 1 < size; ++i) {
        putLittleEndian(bytes, 841038 + 2 * i, 2, 65535 - i % 65536);
    }
    return bytes;
}

std::vector<uint8_t> backupFile(const BackupContent &content) {
    const size_t count = content.blocks.size();
    // The 12000 bytes are two lists of 120 slots of 50 bytes. With two blocks the lists start at
    // 288 and 6288, and the block data at 12288.
    std::vector<uint8_t> bytes(280 + 4 * count + 12000, 0);
    putText(bytes, 50, 17, content.password);
    putText(bytes, 67, 20, content.type);
    putLittleEndian(bytes, 268, 4, content.originalFileSize);
    putLittleEndian(bytes, 272, 4, content.compressedFileSize);
    putLittleEndian(bytes, 276, 4, count);
    for (size_t i = 0; i < count; ++i) {
        putLittleEndian(bytes, 280 + 4 * i, 4, content.blocks[i].size());
    }
    const size_t areas = 280 + 4 * count;
    for (size_t i = 0; i < content.myList.size(); ++i) {
        // Keep to 120 names: slot 120 would start at areas + 6000, the first bookmark.
        putText(bytes, areas + 50 * i, 48, content.myList[i]);
    }
    for (size_t i = 0; i < content.bookmark.size(); ++i) {
        putText(bytes, areas + 6000 + 50 * i, 48, content.bookmark[i]);
    }
    for (const std::vector<uint8_t> &block : content.blocks) {
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return bytes;
}

std::vector<uint8_t> groupFile(const std::vector<std::string> &names) {
    std::vector<uint8_t> bytes(6000, 0);
    for (size_t i = 0; i < names.size(); ++i) putText(bytes, 50 * i, 48, names[i]);
    return bytes;
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream failed too, so this one test covers opening and writing.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vqtest

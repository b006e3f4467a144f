// Files of the first older card-device generation written by hand, for the tests of their
// readers, the tool tests and the fuzz seeds: card files, group files and backups in the
// device's layout. Texts are written as plain Shift_JIS (code page 932); tests of the device's
// symbol codes put those bytes themselves.
#ifndef VQTEST_FIRST_GENERATION_FILES_H
#define VQTEST_FIRST_GENERATION_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace vqtest {

// The sizes of a card file without and with a back image.
inline constexpr size_t kCardFileSize = 841038;
inline constexpr size_t kCardFileWithBackSize = 1033038;

// putText: the text's Shift_JIS bytes at the offset (nothing beyond the field's length).
void putText(std::vector<uint8_t> &bytes, size_t offset, size_t length, const std::string &text);

// putLittleEndian: the value as count little-endian bytes at the offset.
void putLittleEndian(std::vector<uint8_t> &bytes, size_t offset, size_t count, uint64_t value);

// cardFile: a card file of the size, zero but for its front image (pixel i of the front image
// holds i modulo 65536, and of the back image, when the size holds one, 65535 - i modulo 65536).
std::vector<uint8_t> cardFile(size_t size = kCardFileSize);

// The content of a backup file: the blocks are stored one after another, their sizes in the
// size list.
struct BackupContent {
    std::string password;
    std::string type;
    uint32_t originalFileSize = 0;
    uint32_t compressedFileSize = 0;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::string> myList;    // slot order
    std::vector<std::string> bookmark;  // slot order
};

// backupFile: the backup file of the content.
std::vector<uint8_t> backupFile(const BackupContent &content);

// groupFile: a group file of 120 slots with the names in slot order ("" for an empty slot).
std::vector<uint8_t> groupFile(const std::vector<std::string> &names);

// writeFile: the bytes as the file at the path (its folders made).
void writeFile(const std::string &path, const std::vector<uint8_t> &bytes);

// readFile: the bytes of the file at the path (none when it cannot be read).
std::vector<uint8_t> readFile(const std::string &path);

}  // namespace vqtest

#endif

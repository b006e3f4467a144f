/*
 * dic_files.cpp: the open dictionaries of the family and the bounded reads of their bytes.
 *
 *   openDicFile, closeDicFile, readAt
 *
 * A dictionary's size is taken once when it is opened; the files are never written, so every
 * read is checked against it before the file is touched.
 */
#include <sys/stat.h>

#include "word_dictionaries.h"

namespace wqdic {

bool openDicFile(DicFile &dic, const char *path) {
    dic = DicFile{};
    if (path == nullptr) return false;
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    dic.file = f;
    dic.size = static_cast<uint64_t>(st.st_size);
    return true;
}

void closeDicFile(DicFile &dic) {
    if (dic.file != nullptr) std::fclose(dic.file);
    dic = DicFile{};
}

bool readAt(const DicFile &dic, uint64_t offset, void *out, size_t length) {
    if (dic.file == nullptr || offset > dic.size || length > dic.size - offset) return false;
    if (length == 0) return true;
    if (fseeko(dic.file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, length, dic.file) == length;
}

}  // namespace wqdic

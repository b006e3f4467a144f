/*
 * learn_images.cpp: the learning dictionary's file names, the entries of the application's
 * list and its image file.
 *
 *   Names       eng::learnFileName
 *   Entries     eng::newLearnEntry, eng::releaseLearnEntry, eng::findLearnEntry,
 *               ClearLearnStruct, GetLearnDataPointer
 *   Image file  LoadLearnImageFile, SaveLearnImageFile, eng::writeLearnImages,
 *               eng::replaceLearnImages
 *
 * The image file holds one record per entry, little-endian, without header: code, status, id,
 * bytes per line, width, height (14 bytes), then the pixel rows. Every header is checked
 * against the sizes an entry can have and against what the file still holds before anything
 * is allocated for it.
 */
#include <cstdio>
#include <cstring>

#include "learn_dic.h"

namespace eng {

namespace {

constexpr size_t kImageHeaderSize = 14;

uint16_t get16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t get32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

/* The bytes of a file from the current position to its end; -1 when it cannot be told. */
long bytesLeft(FILE *file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

/* 1 when the sizes of an entry's header are possible and its rows fit in left bytes. */
bool plausible(int16_t bytesPerLine, int16_t width, int16_t height, long left) {
    if (bytesPerLine < 1 || width < 1 || width > 8 * bytesPerLine || height < 1) return false;
    return static_cast<long>(bytesPerLine) * height <= left;
}

}  // namespace

int learnFileName(const char *path, const char *extension, std::string *name) {
    if (path == nullptr || path[0] == '\0') return ENG_ERR_PARAM;
    const char *slash = std::strrchr(path, '/');
    if (slash != nullptr && std::strchr(slash, '.') == nullptr &&
        std::memchr(path, '.', static_cast<size_t>(slash - path)) != nullptr) {
        return ENG_ERR_PARAM;
    }
    char *made = nullptr;
    const int16_t status = MakeOutputFilename(path, &made, extension);
    if (status != 1) return status;
    *name = made;
    IFREE(made, 0);
    return ENG_OK;
}

LearnStruct *newLearnEntry(const uint8_t *rows, int16_t bytesPerLine, int16_t width,
                           int16_t height) {
    const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(height);
    auto *data = static_cast<uint8_t *>(engineCalloc(bytes, 1));
    if (data == nullptr) return nullptr;
    auto *entry = static_cast<LearnStruct *>(engineCalloc(1, sizeof(LearnStruct)));
    if (entry == nullptr) {
        engineFree(data);
        return nullptr;
    }
    if (rows != nullptr) std::memcpy(data, rows, bytes);
    entry->data = data;
    entry->bytesPerLine = bytesPerLine;
    entry->width = width;
    entry->height = height;
    return entry;
}

void releaseLearnEntry(LearnStruct *entry) {
    if (entry == nullptr) return;
    engineFree(entry->data);
    engineFree(entry);
}

LearnStruct *findLearnEntry(LearnStruct *head, uint32_t id) {
    if (head == nullptr) return nullptr;
    for (LearnStruct *e = head->next; e != nullptr; e = e->next) {
        if (e->id == id && e->status != LEARN_DELETED) return e;
    }
    return nullptr;
}

int writeLearnImages(const std::string &path, const std::vector<LearnImage> &images) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return ENG_ERR_OPEN;
    bool ok = true;
    for (const LearnImage &image : images) {
        const LearnStruct &e = *image.entry;
        uint8_t header[kImageHeaderSize];
        put16(header, e.code);
        put16(header + 2, static_cast<uint16_t>(e.status));
        put32(header + 4, image.id);
        put16(header + 8, static_cast<uint16_t>(e.bytesPerLine));
        put16(header + 10, static_cast<uint16_t>(e.width));
        put16(header + 12, static_cast<uint16_t>(e.height));
        const size_t rows = static_cast<size_t>(e.bytesPerLine) * static_cast<size_t>(e.height);
        ok = std::fwrite(header, sizeof header, 1, file) == 1 &&
             (rows == 0 || std::fwrite(e.data, rows, 1, file) == 1) && std::ferror(file) == 0;
        if (!ok) break;
    }
    ok = std::fclose(file) == 0 && ok;
    return ok ? ENG_OK : ENG_ERR_WRITE;
}

int replaceLearnImages(const std::string &path, const std::vector<LearnImage> &images) {
    const std::string fresh = path + ".tmp";
    int status = writeLearnImages(fresh, images);
    if (status == ENG_OK && std::rename(fresh.c_str(), path.c_str()) != 0) status = ENG_ERR_WRITE;
    if (status != ENG_OK) std::remove(fresh.c_str());
    return status;
}

}  // namespace eng

/*
 * LoadLearnImageFile: see enomen_classify.h.
 * Notes:
 *   1. Each header is checked before its rows are allocated, so a damaged file never makes
 *      the reader allocate more than the file holds.
 */
int LoadLearnImageFile(const char *path, LearnStruct *head) {
    if (head == nullptr) return ENG_ERR_PARAM;
    std::string name;
    const int status = eng::learnFileName(path, eng::kLearnImageExtension, &name);
    if (status != ENG_OK) return status;
    head->next = nullptr;
    FILE *file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return ENG_OK;
    LearnStruct *last = head;
    int result = ENG_OK;
    for (;;) {
        uint8_t header[eng::kImageHeaderSize];
        if (std::fread(header, sizeof header, 1, file) != 1) break;
        const auto bytesPerLine = static_cast<int16_t>(eng::get16(header + 8));
        const auto width = static_cast<int16_t>(eng::get16(header + 10));
        const auto height = static_cast<int16_t>(eng::get16(header + 12));
        if (!eng::plausible(bytesPerLine, width, height, eng::bytesLeft(file))) break;
        LearnStruct *entry = eng::newLearnEntry(nullptr, bytesPerLine, width, height);
        if (entry == nullptr) {
            result = ENG_ERR_MEMORY;
            break;
        }
        const size_t rows = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(height);
        if (std::fread(entry->data, rows, 1, file) != 1) {
            eng::releaseLearnEntry(entry);
            break;
        }
        entry->code = eng::get16(header);
        entry->status = static_cast<int16_t>(eng::get16(header + 2));
        entry->id = eng::get32(header + 4);
        last->next = entry;
        last = entry;
    }
    std::fclose(file);
    return result;
}

/*
 * SaveLearnImageFile: see enomen_classify.h.
 */
int SaveLearnImageFile(const char *path, LearnStruct *head) {
    if (head == nullptr) return ENG_ERR_PARAM;
    std::string name;
    const int status = eng::learnFileName(path, eng::kLearnImageExtension, &name);
    if (status != ENG_OK) return status;
    if (head->next == nullptr) return ENG_OK;
    std::vector<eng::LearnImage> images;
    for (const LearnStruct *e = head->next; e != nullptr; e = e->next) {
        if (e->status != LEARN_DELETED && e->data != nullptr) images.push_back({e, e->id});
    }
    return eng::replaceLearnImages(name, images);
}

void ClearLearnStruct(LearnStruct *head) {
    if (head == nullptr) return;
    LearnStruct *e = head->next;
    while (e != nullptr) {
        LearnStruct *next = e->next;
        eng::releaseLearnEntry(e);
        e = next;
    }
    head->next = nullptr;
}

void GetLearnDataPointer(LearnStruct *head, uint32_t id, LearnStruct **entry) {
    if (entry != nullptr) *entry = eng::findLearnEntry(head, id);
}

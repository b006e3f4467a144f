/*
 * zip_setup.cpp: the start and end of the postcode library.
 *
 *   State          wqzip::context
 *   Lifecycle      InitZipdll, TerminateZipdll, buildZipPaths
 */
#include <utility>

#include "vkt_data_errors.h"
#include "vktalloc9.h"
#include "zip_internal.h"

namespace wqzip {

namespace {

constexpr const char *kWordsName = "words.dic";
constexpr const char *kZipName = "zip.dic";

// True when the file opens for reading (it is closed again).
bool opens(const char *path) {
    wqdic::DicFile f;
    if (!wqdic::openDicFile(f, path)) return false;
    wqdic::closeDicFile(f);
    return true;
}

void release() {
    ZipContext &c = context();
    FREE(c.buffer, kTableBufferBytes);
    c.buffer = nullptr;
    c.reader.buffer = nullptr;
    wqdic::closeDicFile(c.words);
    wqdic::closeDicFile(c.zip);
    c.townCodeCount = 0;
}

}  // namespace

ZipContext &context() {
    static ZipContext state{};
    return state;
}

int buildZipPaths(const char *folder) {
    ZipContext &c = context();
    wqpaths::joinDataPath(c.wordsPath, folder, kWordsName);
    wqpaths::joinDataPath(c.zipPath, folder, kZipName);
    return opens(c.wordsPath) && opens(c.zipPath) ? WQZIP_OK : WQZIP_ERR_OPEN;
}

}  // namespace wqzip

int InitZipdll(const char *folder) {
    using namespace wqzip;
    release();
    if (!wqpaths::pathFits(folder, kWordsName)) return WQZIP_ERR_OPEN;
    buildZipPaths(folder);
    ZipContext &c = context();
    c.buffer = static_cast<uint8_t *>(CALLOC(kTableBufferBytes, 1));
    if (c.buffer == nullptr) return WQZIP_ERR_MEMORY;
    c.reader = wqdic::Reader{wqdic::kReadingsLimits, c.buffer, c.categories,
                             kFilterCategories,      0,        nullptr};
    // A file that does not open is named (vkt_data_errors.h).
    for (const auto &[dic, path] :
         {std::pair(&c.words, c.wordsPath), std::pair(&c.zip, c.zipPath)}) {
        if (!wqdic::openDicFile(*dic, path)) {
            return vktRefuseDataFile(path, vktStatusReason(WQZIP_ERR_OPEN), WQZIP_ERR_OPEN);
        }
    }
    return WQZIP_OK;
}

int TerminateZipdll(void) {
    wqzip::release();
    return 0;
}

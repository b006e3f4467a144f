/*
 * setup.cpp: the start and end of field selection.
 *
 *   InitWQselectLibrary, TerminateWQselectLibrary, wqs::buildDataPaths
 *
 * Start-up names the library's eight data files, opens the dictionaries every card reads and
 * allocates the readers' one buffer; the end releases them. Paths are built bounded: a folder
 * whose paths do not fit their 1024-byte buffers is refused before anything is opened.
 */
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "company_pairs.h"
#include "name_statistics.h"
#include "select_alloc.h"
#include "select_context.h"
#include "select_setup.h"
#include "vkt_data_errors.h"
#include "vktalloc9.h"

namespace wqs {

namespace {

// The file names, the longest of each folder first.
constexpr const char *kWords = "words.dic";
constexpr const char *kRuby = "ruby.dic";
constexpr const char *kZip = "zip.dic";
constexpr const char *kExtra = "extra.dic";
constexpr const char *kStatistics = "statistics.data";
constexpr const char *kBigram = "bigram.data";
constexpr const char *kUser = "user.dic";
constexpr const char *kRubyUser = "ruby_user.dic";

// Bytes the folder takes with its "/" (not added to an empty folder or one ending in "/").
size_t folderBytes(const char *folder) {
    const size_t n = std::strlen(folder);
    return n == 0 || folder[n - 1] == '/' ? n : n + 1;
}

// folder, "/" when missing, name; the caller has checked that it fits.
void joinPath(char *out, const char *folder, const char *name) {
    const size_t n = std::strlen(folder);
    std::memcpy(out, folder, n);
    size_t at = n;
    if (n != 0 && folder[n - 1] != '/') out[at++] = '/';
    std::strcpy(out + at, name);
}

// True when the file opens for reading (it is closed again).
bool opens(const char *path) {
    wqdic::DicFile f;
    if (!wqdic::openDicFile(f, path)) return false;
    wqdic::closeDicFile(f);
    return true;
}

}  // namespace

bool folderFits(const char *dicDir, const char *userDir) {
    if (dicDir == nullptr || userDir == nullptr) return false;
    return folderBytes(dicDir) + std::strlen(kStatistics) < kPathBytes &&
           folderBytes(userDir) + std::strlen(kRubyUser) < kPathBytes;
}

/*
 * buildDataPaths
 *   Return: 1; -121 when "words.dic", "ruby.dic" or "zip.dic" does not open (the paths after
 *           it stay empty)
 * Notes:
 *   1. The folders must fit (folderFits).
 */
int buildDataPaths(const char *dicDir, const char *userDir) {
    DataPaths &p = context().paths;
    std::memset(&p, 0, sizeof p);
    struct Required {
        char *path;
        const char *name;
    };
    for (const Required &r :
         {Required{p.words, kWords}, Required{p.ruby, kRuby}, Required{p.zip, kZip}}) {
        joinPath(r.path, dicDir, r.name);
        if (!opens(r.path)) return WQS_ERR_OPEN;
    }
    joinPath(p.extra, dicDir, kExtra);
    joinPath(p.statistics, dicDir, kStatistics);
    joinPath(p.bigram, dicDir, kBigram);
    joinPath(p.user, userDir, kUser);
    joinPath(p.rubyUser, userDir, kRubyUser);
    return WQS_OK;
}

/* Closes every dictionary, frees the buffer and clears the flags; the paths stay. */
void releaseDictionaries() {
    SelectContext &c = context();
    for (wqdic::DicFile *f : {&c.words, &c.ruby, &c.zip, &c.extra, &c.user, &c.rubyUser}) {
        wqdic::closeDicFile(*f);
    }
    c.extraOpen = c.userOpen = c.rubyUserOpen = false;
    FREE(c.buffer, kDicBufferBytes);
    c.buffer = nullptr;
    c.reader.buffer = nullptr;
    c.started = false;
}

}  // namespace wqs

/*
 * InitWQselectLibrary
 * Notes:
 *   1. Order: the paths (each required file opened once to test it), the buffer, then
 *      "words.dic", "ruby.dic", "ruby_user.dic", "zip.dic", "user.dic", "extra.dic".
 *      "words.dic" and "ruby.dic" must have a whole first-character index that lists a word
 *      and names only offsets inside the file, and "bigram.data", when present, must be as
 *      long as its count declares, and "statistics.data", when present, one whole model
 *      (-121 otherwise, the reason recorded).
 *   2. The category filter starts with every category off.
 */
int InitWQselectLibrary(const char *dicDir, const char *userDir) {
    using namespace wqs;
    SelectContext &c = context();
    releaseDictionaries();
    std::memset(&c.paths, 0, sizeof c.paths);
    if (!folderFits(dicDir, userDir)) return WQS_ERR_OPEN;
    buildDataPaths(dicDir, userDir);

    c.buffer = static_cast<uint8_t *>(CALLOC(kDicBufferBytes, 1));
    if (c.buffer == nullptr) return WQS_ERR_DIC_MEMORY;
    clearCategories();
    c.reader = wqdic::Reader{wqdic::kSelectLimits,  c.buffer, c.categories,
                             wqdic::kCategoryCount, 0,        nullptr};

    for (const auto &[dic, path] :
         {std::pair(&c.words, c.paths.words), std::pair(&c.ruby, c.paths.ruby)}) {
        if (!wqdic::openDicFile(*dic, path)) {
            releaseDictionaries();
            return vktRefuseDataFile(path, vktStatusReason(WQS_ERR_OPEN), WQS_ERR_OPEN);
        }
    }
    // A main dictionary cut short or zeroed is refused here, named, as one that does not open.
    for (const auto &[dic, path] :
         {std::pair(&c.words, c.paths.words), std::pair(&c.ruby, c.paths.ruby)}) {
        const std::string why = wqdic::indexProblem(*dic);
        if (!why.empty()) {
            releaseDictionaries();
            return vktRefuseDataFile(path, why, WQS_ERR_OPEN);
        }
    }
    c.rubyUserOpen = wqdic::openDicFile(c.rubyUser, c.paths.rubyUser);
    if (!wqdic::openDicFile(c.zip, c.paths.zip)) {
        releaseDictionaries();
        return vktRefuseDataFile(c.paths.zip, vktStatusReason(WQS_ERR_OPEN), WQS_ERR_OPEN);
    }
    c.userOpen = wqdic::openDicFile(c.user, c.paths.user);
    c.extraOpen = wqdic::openDicFile(c.extra, c.paths.extra);
    // The character-pair and name models are read when a card is: one that is there but
    // damaged is refused now, rather than its stage passed over card after card.
    using ModelCheck = int (*)(const char *);
    for (const auto &[path, check] :
         {std::pair<const char *, ModelCheck>(c.paths.bigram, checkPairModelFile),
          std::pair<const char *, ModelCheck>(c.paths.statistics, checkNameModelFile)}) {
        std::FILE *model = std::fopen(path, "rb");
        if (model == nullptr) continue;
        std::fclose(model);
        if (check(path) != 1) {
            releaseDictionaries();
            return WQS_ERR_OPEN;
        }
    }
    c.started = true;
    return WQS_OK;
}

void TerminateWQselectLibrary(void) {
    wqs::releaseDictionaries();
}

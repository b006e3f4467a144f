/*
 * ruby_setup.cpp: the start and end of the kana readings library.
 *
 *   State          wqruby::context
 *   Lifecycle      InitRuby, TerminateRuby
 *   Dictionaries   openWordDics, closeWordDics, openReadingDics, closeReadingDics
 *
 * The library keeps four dictionary paths, four open files and one table buffer. A start opens
 * only what is closed, so a start after a failed one goes on where that one stopped; the paths
 * are checked to fit their buffers before anything is opened.
 */
#include <cstring>
#include <string>

#include "ruby_internal.h"
#include "vkt_data_errors.h"
#include "vktalloc9.h"

namespace wqruby {

namespace {

constexpr const char *kRubyName = "ruby.dic";
constexpr const char *kUserRubyName = "user_ruby.dic";
constexpr const char *kWordsName = "words.dic";
constexpr const char *kUserWordsName = "user.dic";

// The table buffer and the reader over it; false when there is no memory.
bool allocateBuffer() {
    RubyContext &c = context();
    if (c.buffer != nullptr) return true;
    c.buffer = static_cast<uint8_t *>(CALLOC(kTableBufferBytes, 1));
    if (c.buffer == nullptr) return false;
    c.reader = wqdic::Reader{wqdic::kReadingsLimits, c.buffer, c.categories,
                             kFilterCategories,      0,        kanaNameToHiragana};
    return true;
}

void releaseBuffer() {
    RubyContext &c = context();
    FREE(c.buffer, kTableBufferBytes);
    c.buffer = nullptr;
    c.reader.buffer = nullptr;
}

}  // namespace

RubyContext &context() {
    static RubyContext state{};
    return state;
}

namespace {

// Opens a required dictionary: false, its name and the reason recorded (vkt_data_errors.h),
// when it does not open. A damaged one opens: its lookups fall through to the next tier.
bool openChecked(wqdic::DicFile &dic, const char *path) {
    if (wqdic::openDicFile(dic, path)) return true;
    vktRefuseDataFile(path, vktStatusReason(WQRUBY_ERR_OPEN), WQRUBY_ERR_OPEN);
    return false;
}

}  // namespace

int openWordDics() {
    RubyContext &c = context();
    if (!isOpen(c.words) && !openChecked(c.words, c.wordsPath)) return WQRUBY_ERR_OPEN;
    if (!isOpen(c.userWords)) c.userWordsOpen = wqdic::openDicFile(c.userWords, c.userWordsPath);
    return allocateBuffer() ? WQRUBY_OK : WQRUBY_ERR_MEMORY;
}

void closeWordDics() {
    RubyContext &c = context();
    wqdic::closeDicFile(c.words);
    wqdic::closeDicFile(c.userWords);
    c.userWordsOpen = false;
    releaseBuffer();
}

int openReadingDics(bool *opened) {
    RubyContext &c = context();
    *opened = false;
    if (!isOpen(c.ruby)) {
        if (!openChecked(c.ruby, c.rubyPath)) return WQRUBY_ERR_OPEN;
        *opened = true;
    }
    if (!isOpen(c.userRuby) && !wqdic::openDicFile(c.userRuby, c.userRubyPath)) {
        vktRefuseDataFile(c.userRubyPath, vktStatusReason(WQRUBY_ERR_OPEN), WQRUBY_ERR_OPEN);
        if (*opened) wqdic::closeDicFile(c.ruby);
        *opened = false;
        return WQRUBY_ERR_OPEN;
    }
    return WQRUBY_OK;
}

void closeReadingDics() {
    RubyContext &c = context();
    wqdic::closeDicFile(c.ruby);
    wqdic::closeDicFile(c.userRuby);
}

}  // namespace wqruby

/*
 * InitRuby
 * Notes:
 *   1. Steps, each only when needed: the reading paths and "ruby.dic", "user_ruby.dic" (also
 *      when only the user file is closed); the word paths and "words.dic"; "user.dic"
 *      (optional); the buffer. With everything open nothing changes, the paths included.
 */
int InitRuby(const char *dicDir, const char *userDir) {
    using namespace wqruby;
    RubyContext &c = context();
    const bool readingPaths = !isOpen(c.ruby);
    const bool wordPaths = !isOpen(c.words);
    if (readingPaths &&
        !(wqpaths::pathFits(dicDir, kRubyName) && wqpaths::pathFits(userDir, kUserRubyName))) {
        return WQRUBY_ERR_OPEN;
    }
    if (wordPaths &&
        !(wqpaths::pathFits(dicDir, kWordsName) && wqpaths::pathFits(userDir, kUserWordsName))) {
        return WQRUBY_ERR_OPEN;
    }
    if (readingPaths) {
        wqpaths::joinDataPath(c.rubyPath, dicDir, kRubyName);
        wqpaths::joinDataPath(c.userRubyPath, userDir, kUserRubyName);
        if (!openChecked(c.ruby, c.rubyPath)) return WQRUBY_ERR_OPEN;
    }
    if (!isOpen(c.userRuby) && !wqdic::openDicFile(c.userRuby, c.userRubyPath)) {
        return vktRefuseDataFile(c.userRubyPath, vktStatusReason(WQRUBY_ERR_OPEN), WQRUBY_ERR_OPEN);
    }
    if (wordPaths) {
        wqpaths::joinDataPath(c.wordsPath, dicDir, kWordsName);
        wqpaths::joinDataPath(c.userWordsPath, userDir, kUserWordsName);
        if (!openChecked(c.words, c.wordsPath)) return WQRUBY_ERR_OPEN;
    }
    if (!isOpen(c.userWords)) c.userWordsOpen = wqdic::openDicFile(c.userWords, c.userWordsPath);
    return allocateBuffer() ? WQRUBY_OK : WQRUBY_ERR_MEMORY;
}

void TerminateRuby(void) {
    using namespace wqruby;
    closeWordDics();
    closeReadingDics();
}

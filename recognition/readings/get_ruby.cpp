/*
 * get_ruby.cpp: the readings of names and companies.
 *
 *   get_ruby, VKT_GetLastNameRubyZENKAKU, VKT_GetFirstNameRubyZENKAKU,
 *   VKT_GetCompanyRubyZENKAKU, wqruby::getLastNameRuby, getFirstNameRuby, getCompanyRuby
 *
 * A reading is assembled in a 256-byte work buffer, then copied (full width) or converted to
 * half width into the caller's buffer.
 */
#include <cstring>

#include "ruby_internal.h"

namespace wqruby {

namespace {

// A name kanji by kanji: single bytes copied, kanji by the kind's set, others as they stand.
void readByCharacters(int kind, const char *text, size_t count, ReadingText &reading) {
    size_t i = 0;
    while (i < count && !reading.full()) {
        const size_t n = charBytes(text + i);
        if (n == 1) {
            reading.put(text + i, 1);
            ++i;
            continue;
        }
        char kana[16];
        if (lookupCharReading(kind, codeAt(text + i), kana) == 1) {
            reading.putText(kana);
        } else {
            reading.put(text + i, 2);
        }
        i += 2;
    }
}

// A company: at each character the longest dictionary word starting there (user dictionary
// first), else the kanji's last-name reading, else the character; ヴ stays.
void readCompany(const char *text, size_t count, ReadingText &reading) {
    RubyContext &c = context();
    size_t i = 0;
    while (i < count && !reading.full()) {
        const size_t n = charBytes(text + i);
        if (n == 1) {
            reading.put(text + i, 1);
            ++i;
            continue;
        }
        const uint16_t code = codeAt(text + i);
        if (code == kKatakanaVu) {
            reading.put(text + i, 2);
            i += 2;
            continue;
        }
        char word[kReadingBytes];
        int consumed = lookupCompanyReadingPrefix(c.userRuby, text + i, word, sizeof word);
        if (consumed <= 0)
            consumed = lookupCompanyReadingPrefix(c.ruby, text + i, word, sizeof word);
        if (consumed > 0) {
            reading.putText(word);
            i += static_cast<size_t>(consumed);
            continue;
        }
        if (lookupCharReading(0, code, word) == 1) {
            reading.putText(word);
        } else {
            reading.put(text + i, 2);
        }
        i += 2;
    }
}

// The exports: the reading dictionaries InitRuby left open, or both opened for this call.
int readingExport(int kind, int zenkaku, const char *text, char *out) {
    RubyContext &c = context();
    if (c.buffer == nullptr) return WQRUBY_ERR_OPEN;
    if (isOpen(c.ruby)) {
        if (!isOpen(c.userRuby) && !wqdic::openDicFile(c.userRuby, c.userRubyPath)) {
            return WQRUBY_ERR_OPEN;
        }
        get_ruby(static_cast<short>(kind), static_cast<short>(zenkaku), text, out);
        return WQRUBY_OK;
    }
    bool opened;
    if (openReadingDics(&opened) != WQRUBY_OK) return WQRUBY_ERR_OPEN;
    get_ruby(static_cast<short>(kind), static_cast<short>(zenkaku), text, out);
    closeReadingDics();
    return WQRUBY_OK;
}

}  // namespace

int getLastNameRuby(const char *text, char *out) {
    return readingExport(WQRUBY_LAST_NAME, 0, text, out);
}

int getFirstNameRuby(const char *text, char *out) {
    return readingExport(WQRUBY_FIRST_NAME, 0, text, out);
}

int getCompanyRuby(const char *text, char *out) {
    return readingExport(WQRUBY_COMPANY, 0, text, out);
}

}  // namespace wqruby

/*
 * get_ruby
 * Notes:
 *   1. A whole-name reading, a kanji's reading or a copied character is appended only when it
 *      fits the work buffer with its terminator, by whole characters; the first one that does
 *      not fit ends the reading.
 */
int get_ruby(short kind, short zenkaku, const char *text, char *out) {
    using namespace wqruby;
    if (out == nullptr) return WQRUBY_OK;
    std::memset(out, 0, kReadingBytes);
    RubyContext &c = context();
    if (c.buffer == nullptr || text == nullptr) return WQRUBY_OK;
    char work[kReadingBytes];
    const size_t count = strnlen(text, kCharacterBytes);
    if (kind < WQRUBY_COMPANY) {
        int status = lookupNameReading(c.userRuby, kind, text, work, sizeof work);
        if (status != 1) status = lookupNameReading(c.ruby, kind, text, work, sizeof work);
        if (status != 1) {
            ReadingText reading(work, sizeof work);
            readByCharacters(kind, text, count, reading);
        }
    } else {
        ReadingText reading(work, sizeof work);
        readCompany(text, count, reading);
    }
    if (zenkaku != 0) {
        std::memcpy(out, work, std::strlen(work));
    } else {
        toHankakuKana(work, out, kReadingBytes);
    }
    return WQRUBY_OK;
}

int VKT_GetLastNameRubyZENKAKU(const char *text, char *out) {
    return wqruby::readingExport(WQRUBY_LAST_NAME, 1, text, out);
}

int VKT_GetFirstNameRubyZENKAKU(const char *text, char *out) {
    return wqruby::readingExport(WQRUBY_FIRST_NAME, 1, text, out);
}

int VKT_GetCompanyRubyZENKAKU(const char *text, char *out) {
    return wqruby::readingExport(WQRUBY_COMPANY, 1, text, out);
}

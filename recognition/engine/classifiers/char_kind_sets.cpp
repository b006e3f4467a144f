/*
 * char_kind_sets.cpp: character-kind sets, the codes a recognition pass may return.
 *
 *   Cache        charKinds, freeCharKindSets, applySequenceRule
 *   Selection    selectCharKindSet, getCharKindTable, getActiveCharKindSet
 *   Set files    readCharKindFile, parseCharKindText, buildKindTextBytes
 *   Candidates   promoteCandCode
 *
 * Set 0 is the default code set of the property build; sets 1 to 999 are the Shift_JIS texts
 * "charkind.N" of the data folder, read on first selection and kept. Only characters inside
 * groups count: "(A-Z)(!O)" allows Ａ to Ｚ but Ｏ. Printable ASCII reads as its full-width
 * character; "!" excludes, "-" makes a range, "\" makes the next mark literal, "0x" and four
 * hexadecimal digits give a code, and a comment runs from slash-star to the next star-slash.
 * The build profile says which byte of a double-byte character is the high one (the Chinese
 * build's set files: the second); every selection records the number asked for.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "code_vocabulary.h"
#include "enomen_build_profile.h"
#include "engine_state.h"
#include "vkt_data_errors.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

CharKindState charKinds;

namespace {

/* The full-width marks of the set grammar. */
constexpr uint16_t kOpen = 0x8169;     /* （ */
constexpr uint16_t kClose = 0x816A;    /* ） */
constexpr uint16_t kRange = 0x817C;    /* － */
constexpr uint16_t kExclude = 0x8149;  /* ！ */
constexpr uint16_t kEscape = 0x815F;   /* ＼ */
constexpr uint16_t kSlash = 0x815E;    /* ／ */
constexpr uint16_t kStar = 0x8196;     /* ＊ */
constexpr uint16_t kZero = 0x824F;     /* ０ */
constexpr uint16_t kSmallX = 0x8298;   /* ｘ */
constexpr uint16_t kCapitalX = 0x8277; /* Ｘ */

enum class Token { End, Char, Open, Close, Range, Exclude, Escape, Comment, BadHex, Broken };

/* Reads the characters of a set text: white space and control bytes skipped, printable ASCII
 * as its full-width character, any other byte as the lead byte of a two-byte character. */
class SetText {
public:
    SetText(const char *text, size_t size, KindTextBytes bytes)
        : p_(reinterpret_cast<const uint8_t *>(text)),
          n_(size),
          secondHigh_(bytes == KindTextBytes::SecondHigh) {}

    /* The next character: false at the end; broken is set for a lead byte at the end. */
    bool character(uint16_t &code) {
        while (i_ < n_) {
            const unsigned char b = p_[i_];
            if (std::isspace(b) || std::iscntrl(b)) {
                ++i_;
                continue;
            }
            if (b >= 0x21 && b <= 0x7E) {
                code = kAsciiFullWidth[b - 0x21];
                ++i_;
                return true;
            }
            if (i_ + 1 >= n_) {
                broken_ = true;
                i_ = n_;
                return false;
            }
            code = secondHigh_ ? static_cast<uint16_t>(p_[i_ + 1] << 8 | b)
                               : static_cast<uint16_t>(b << 8 | p_[i_ + 1]);
            i_ += 2;
            return true;
        }
        return false;
    }

    /* The next token; raw reads every character as itself (after an escape). */
    Token next(uint16_t &code, bool raw) {
        if (!character(code)) return broken_ ? Token::Broken : Token::End;
        if (raw) return Token::Char;
        switch (code) {
            case kOpen:
                return Token::Open;
            case kClose:
                return Token::Close;
            case kRange:
                return Token::Range;
            case kExclude:
                return Token::Exclude;
            case kEscape:
                return Token::Escape;
            case kSlash: {
                const size_t mark = i_;
                uint16_t second;
                if (character(second) && second == kStar) {
                    skipComment();
                    return Token::Comment;
                }
                i_ = mark;
                return Token::Char;
            }
            case kZero: {
                const size_t mark = i_;
                uint16_t second;
                if (character(second) && (second == kSmallX || second == kCapitalX)) {
                    return hexCode(code);
                }
                i_ = mark;
                return Token::Char;
            }
            default:
                return Token::Char;
        }
    }

private:
    void skipComment() {
        uint16_t c;
        bool star = false;
        while (character(c)) {
            if (star && c == kSlash) return;
            star = c == kStar;
        }
    }

    static int hexDigit(uint16_t c) {
        if (c >= 0x824F && c <= 0x8258) return c - 0x824F;      /* ０-９ */
        if (c >= 0x8260 && c <= 0x8265) return c - 0x8260 + 10; /* Ａ-Ｆ */
        if (c >= 0x8281 && c <= 0x8286) return c - 0x8281 + 10; /* ａ-ｆ */
        return -1;
    }

    /* Exactly four hexadecimal digits, not all zero. */
    Token hexCode(uint16_t &code) {
        uint32_t value = 0;
        for (int k = 0; k < 4; ++k) {
            const size_t mark = i_;
            uint16_t c;
            const int digit = character(c) ? hexDigit(c) : -1;
            if (digit < 0) {
                i_ = mark;
                return Token::BadHex;
            }
            value = value << 4 | static_cast<uint32_t>(digit);
        }
        if (value == 0) return Token::BadHex;
        code = static_cast<uint16_t>(value);
        return Token::Char;
    }

    const uint8_t *p_;
    size_t n_;
    bool secondHigh_;
    size_t i_ = 0;
    bool broken_ = false;
};

}  // namespace

void applySequenceRule(uint8_t *table) {
    if (table == nullptr) return;
    for (int32_t i = 0; i < sequences.count; ++i) {
        const SeqRecord &r = sequences.records[i];
        uint8_t allowed = 1;
        for (int32_t k = 0; k < r.length; ++k) {
            if (table[r.codes[k]] == 0) allowed = 0;
        }
        table[r.code] = allowed;
    }
}

void freeCharKindSets() {
    for (uint8_t *&set : charKinds.sets) {
        FREE(set, 0);
        set = nullptr;
    }
    charKinds.active = nullptr;
    charKinds.activeNumber = 0;
}

/*
 * readCharKindFile
 *   in:  folder, the data folder ("/" added when missing); number, the set
 *   out: text, the whole file
 *   Return: 1; -121 the file cannot be examined or read; -5 it holds a NUL byte (no Shift_JIS
 *           text does: a zeroed file)
 */
int readCharKindFile(const char *folder, int32_t number, std::string &text) {
    if (folder == nullptr) return ENG_ERR_OPEN;
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += "charkind." + std::to_string(number);
    int32_t size = 0, count = 0;
    if (getFileRecordCount(path.c_str(), 1, &size, &count) != ENG_OK) return ENG_ERR_OPEN;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return ENG_ERR_OPEN;
    text.assign(static_cast<size_t>(size), '\0');
    const size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    if (got != text.size()) return ENG_ERR_OPEN;
    // Shift_JIS text holds no NUL byte: a file of them (zeroed) is no set text.
    if (text.find('\0') != std::string::npos) return ENG_ERR_KIND_TEXT;
    return ENG_OK;
}

KindTextBytes buildKindTextBytes() {
    return profile::kKindTextSecondByteHigh ? KindTextBytes::SecondHigh : KindTextBytes::FirstHigh;
}

/*
 * parseCharKindText
 *   in:     text, size, a set text; bytes, which byte of a double-byte character is high
 *   in/out: table, whose flags the groups set (1 allowed) or clear (excluded)
 *   Return: 1; -5 malformed (a group opened inside a group or left open, a ")" outside a
 *           group, a mark ending a range, a range without a start, a hexadecimal code that is
 *           not four digits or is 0, an exclusion or escape left open, a lone lead byte)
 */
int parseCharKindText(const char *text, size_t size, uint8_t *table, KindTextBytes bytes) {
    SetText in(text, size, bytes);
    uint16_t pending = 0;
    bool inGroup = false, exclude = false, escape = false;
    auto commit = [&] {
        if (pending == 0) return;
        table[pending] = exclude ? 0 : 1;
        exclude = false;
        pending = 0;
    };
    for (;;) {
        uint16_t code = 0;
        const Token t = in.next(code, inGroup && escape);
        switch (t) {
            case Token::End:
                return inGroup || exclude || escape ? ENG_ERR_KIND_TEXT : ENG_OK;
            case Token::Broken:
            case Token::BadHex:
                return ENG_ERR_KIND_TEXT;
            case Token::Comment:
                break;
            case Token::Char:
                if (!inGroup) break;
                commit();
                pending = code;
                escape = false;
                break;
            case Token::Open:
                if (inGroup) return ENG_ERR_KIND_TEXT;
                inGroup = true;
                break;
            case Token::Close:
                if (!inGroup) return ENG_ERR_KIND_TEXT;
                commit();
                exclude = false;
                inGroup = false;
                break;
            case Token::Exclude:
                if (!inGroup) break;
                commit();
                exclude = true;
                break;
            case Token::Escape:
                if (!inGroup) break;
                commit();
                escape = true;
                break;
            case Token::Range: {
                if (!inGroup) break;
                uint16_t last = 0;
                Token e;
                do {
                    e = in.next(last, false);
                } while (e == Token::Comment);
                if (e == Token::Escape) e = in.next(last, true);
                if (e == Token::BadHex) break;
                if (e != Token::Char || pending == 0) return ENG_ERR_KIND_TEXT;
                for (uint32_t c = pending; c <= last; ++c) table[c] = exclude ? 0 : 1;
                pending = 0;
                exclude = false;
                break;
            }
        }
    }
}

}  // namespace eng

using eng::charKinds;

int selectCharKindSet(int32_t set) {
    charKinds.requested = set;
    if (!eng::profile::kCharKindSetsFromFiles) {
        charKinds.active = charKinds.sets[0];
        charKinds.activeNumber = 0;
        return ENG_OK;
    }
    if (set < 0 || set >= eng::kCharKindSets) return ENG_ERR_KIND_NUMBER;
    if (set == 0) {
        charKinds.active = charKinds.sets[0];
        charKinds.activeNumber = 0;
        return ENG_OK;
    }
    uint8_t *table = charKinds.sets[set];
    if (table == nullptr) {
        table = static_cast<uint8_t *>(CALLOC(eng::kCodeCount, 1));
        if (table == nullptr) return ENG_ERR_DIC_MEMORY;
        std::string text;
        int status = eng::readCharKindFile(eng::frame.folder, set, text);
        if (status == ENG_OK) {
            status =
                eng::parseCharKindText(text.data(), text.size(), table, eng::buildKindTextBytes());
        }
        if (status != ENG_OK) {
            const std::string name = "charkind." + std::to_string(set);
            vktRefuseDataFile(name,
                              status == ENG_ERR_OPEN
                                  ? "cannot be read"
                                  : std::to_string(text.size()) +
                                        " bytes: not a set text (a NUL byte, an open group or "
                                        "range, a broken code)",
                              status);
            /* A set that cannot be read is not kept; the active set stays. */
            FREE(table, 0);
            return status;
        }
        charKinds.sets[set] = table;
    }
    eng::applySequenceRule(table);
    charKinds.active = table;
    charKinds.activeNumber = static_cast<int16_t>(set);
    return ENG_OK;
}

const uint8_t *getCharKindTable(void) {
    return charKinds.active;
}

int32_t getActiveCharKindSet(void) {
    return charKinds.activeNumber;
}

/*
 * promoteCandCode
 * Notes:
 *   1. A code among the candidates changes place with the first (distances and flags stay).
 *   2. A new code goes first; the old first code becomes third and the old second stays
 *      second; the tenth code drops out.
 */
int promoteCandCode(RECG *recg, uint16_t code) {
    if (recg == nullptr) return 1;
    if (charKinds.activeNumber != 0 && charKinds.active != nullptr && charKinds.active[code] == 0) {
        return 1;
    }
    const int32_t count = std::clamp<int32_t>(recg->candCount, 0, CAND_MAX);
    if (const uint16_t *at = findCodeInList(recg->code, count, code)) {
        const auto k = at - recg->code;
        if (k > 0) std::swap(recg->code[k], recg->code[0]);
        return 0;
    }
    std::memmove(recg->code + 1, recg->code, sizeof(uint16_t) * (CAND_MAX - 1));
    recg->code[0] = code;
    if (recg->candCount > 1) std::swap(recg->code[1], recg->code[2]);
    return 0;
}

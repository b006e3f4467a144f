/*
 * output_names.cpp: names of the files an application or the engine writes.
 *
 *   New extension          MakeOutputFilename, MakeOutputFilenameWithPath
 *   Continuous numbering   IncreaseSaveNumber, CheckContinuousFilename
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "image_alloc.h"
#include "vktimgio.h"

namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The index of the last place where three digits follow each other; -1 when none.
ptrdiff_t lastDigitTriple(const char *name) {
    const size_t length = std::strlen(name);
    for (size_t i = length; i >= 3; --i) {
        if (isDigit(name[i - 3]) && isDigit(name[i - 2]) && isDigit(name[i - 1])) {
            return static_cast<ptrdiff_t>(i - 3);
        }
    }
    return -1;
}

// Copies text into a new block from the image allocator: 1 or -111.
int16_t handOut(const std::string &text, char **result) {
    auto *copy = static_cast<char *>(vi::imageCalloc(text.size() + 1, 1));
    if (copy == nullptr) return VI_ERR_MEMORY;
    std::memcpy(copy, text.data(), text.size());
    *result = copy;
    return VI_OK;
}

void releaseResult(char **result) {
    if (result != nullptr && *result != nullptr) {
        vi::imageFree(*result);
        *result = nullptr;
    }
}

}  // namespace

/*
 * MakeOutputFilename
 *   in:  name; extension without the dot
 *   out: *result, a new name from ICALLOC (a block held there before is released first)
 *   Return: 1; -132 name, result or extension null; -111 no memory
 * Notes:
 *   1. The last "." of the whole name (folders included) that is not its first character
 *      starts the old extension, which is replaced; without one ".extension" is added. So
 *      "dir.old/scan" gives "dir.png".
 */
int16_t MakeOutputFilename(const char *name, char **result, const char *extension) {
    releaseResult(result);
    if (name == nullptr || result == nullptr || extension == nullptr) return VI_ERR_PARAM;
    const char *dot = std::strrchr(name, '.');
    std::string made = dot != nullptr && dot != name
                           ? std::string(name, static_cast<size_t>(dot - name) + 1)
                           : std::string(name) + ".";
    return handOut(made + extension, result);
}

/*
 * MakeOutputFilenameWithPath
 *   in:  name; folder (null: MakeOutputFilename); extension
 *   out: *result as MakeOutputFilename
 *   Return: as MakeOutputFilename
 * Notes:
 *   1. The name's tail from its last "/" on (that "/" kept) is put in the folder, with a "/"
 *      between when the folder lacks one: folder out and in/a.tif give out//a.jpg.
 */
int16_t MakeOutputFilenameWithPath(const char *name, const char *folder, char **result,
                                   const char *extension) {
    if (folder == nullptr || name == nullptr) return MakeOutputFilename(name, result, extension);
    const char *slash = std::strrchr(name, '/');
    std::string joined(folder);
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += slash != nullptr ? slash : name;
    return MakeOutputFilename(joined.c_str(), result, extension);
}

/*
 * IncreaseSaveNumber
 *   in/out: name, whose last run of three or more digits is counted up by step
 *   in:     step (may be negative)
 *   Return: 1 changed; 0 no run of three digits, a negative new number, or a new number two
 *           or more digits longer than its run (name unchanged)
 * Notes:
 *   1. A run longer than nine digits counts as 0 and only its first nine digits change.
 *   2. A number one digit longer than its run moves the rest of the name one place right:
 *      the buffer must hold one more character.
 *   3. The run keeps its length with leading zeros: card_009 becomes card_010.
 */
int16_t IncreaseSaveNumber(char *name, int16_t step) {
    if (name == nullptr) return VI_NOTHING;
    const ptrdiff_t last = lastDigitTriple(name);
    if (last < 0) return VI_NOTHING;
    ptrdiff_t start = last;
    while (start > 0 && isDigit(name[start - 1])) --start;
    ptrdiff_t n = last + 3 - start;
    long value = 0;
    if (n > 9) {
        n = 9;
    } else {
        for (ptrdiff_t i = start; i < start + n; ++i) value = value * 10 + (name[i] - '0');
    }
    const long updated = value + step;
    if (updated < 0) return VI_NOTHING;
    char digits[16];
    const int m = std::snprintf(digits, sizeof digits, "%ld", updated);
    if (m >= n + 2) return VI_NOTHING;
    if (m > n) {
        char *tail = name + start + n;
        std::memmove(tail + 1, tail, std::strlen(tail) + 1);
        n = m;
    }
    std::memset(name + start, '0', static_cast<size_t>(n));
    std::memcpy(name + start + n - m, digits, static_cast<size_t>(m));
    return VI_OK;
}

/*
 * CheckContinuousFilename
 *   in:  name
 *   Return: 1 when three consecutive characters of the name are digits; 0 otherwise (also
 *           for a null or empty name)
 */
int16_t CheckContinuousFilename(const char *name) {
    if (name == nullptr) return VI_NOTHING;
    return lastDigitTriple(name) >= 0 ? VI_OK : VI_NOTHING;
}

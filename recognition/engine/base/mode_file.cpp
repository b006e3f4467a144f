/*
 * mode_file.cpp: reading a recognition-mode file into the mode record.
 *
 *   SetFModeFromFile
 *   Private: the keyword table and its two kinds of handler (words, numbers)
 *
 * A mode file is text, one "keyword:value" or "keyword<TAB>value" a line. The value of an
 * unknown keyword goes to the keyword matched last, as the engine has always read these files.
 */
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "enomen.h"

namespace {

struct Word {
    const char *text;
    int value;
};

enum class Width { Byte, Short, None };

struct Keyword {
    const char *name;
    size_t offset;  // field of fmode
    Width width;
    const Word *words;  // word values, or null for a number
    size_t wordCount;
    int low, high;  // accepted numbers
};

constexpr Word kRegion[] = {{"WHOLE_REGION", 0}, {"SUB_REGION", 1}};
constexpr Word kTransaction[] = {{"LAYOUT_MODE", 0}, {"TEMPLATE_MODE", 1}};
constexpr Word kFormStyle[] = {{"MIXED_MODE", 0},    {"TEXT_PICT_MODE", 1}, {"TEXT_MODE", 2},
                               {"KEISEN_MODE", 252}, {"DELETE_MODE", 253},  {"PICT_MODE", 254},
                               {"TABLE_MODE", 255}};
constexpr Word kCharAuto[] = {{"SET_HAND_LANG", 0}, {"SET_AUTO_LANG", 1}};
constexpr Word kCharKind[] = {{"JAP_KIND", 0}, {"ENG_KIND", 1}};
constexpr Word kCharZoom[] = {
    {"NORMAL_ZOOM", 0}, {"LINEAR_ZOOM", 1}, {"LAGRANGE_ZOOM", 2}, {"SPLINE_ZOOM", 3}};
constexpr Word kLetterDir[] = {{"LETTER_HORIZONTAL", 0}, {"LETTER_VERTICAL", 1},
                               {"LETTER_MIXED", 2},      {"LETTER_HMIXED", 2},
                               {"LETTER_VMIXED", 3},     {"LETTER_UNKNOWN", 4}};
constexpr Word kAreaType[] = {
    {"LETTER_AREA", 100}, {"PICT_AREA", 101}, {"TABLE_RECT_AREA", 102}, {"TABLE_AREA", 103}};
constexpr Word kJudgeKeisen[] = {{"KEISEN_AUTO", 0}, {"KEISEN_HAND", 1}};
constexpr Word kHline[] = {{"HLINE_YES", 0}, {"HLINE_NO", 1}};
constexpr Word kVline[] = {{"VLINE_YES", 0}, {"VLINE_NO", 1}};
constexpr Word kCellConnect[] = {{"CELL_CONNECT_YES", 0}};
constexpr Word kForceConnect[] = {{"FCONNECT_NO", 0}, {"FCONNECT_YES", 1}};
constexpr Word kYesNo[] = {{"NO", 0}, {"YES", 1}};
constexpr Word kOnOff[] = {{"OFF", 0}, {"ON", 1}};

#define WORDS(field, width, table) \
    offsetof(fmode, field), Width::width, table, std::size(table), 0, 0
#define NUMBER(field, width, low, high) offsetof(fmode, field), Width::width, nullptr, 0, low, high

// In lookup order: this order decides which keyword is current after an unknown one.
constexpr Keyword kKeywords[] = {
    {"region", WORDS(region, Byte, kRegion)},
    {"transaction", WORDS(transaction, Byte, kTransaction)},
    {"formStyle", WORDS(formStyle, Byte, kFormStyle)},
    {"charAuto", WORDS(charAuto, Byte, kCharAuto)},
    {"charKind", WORDS(charKind, Short, kCharKind)},
    {"rubyCharKind", WORDS(charKind, Short, kCharKind)},
    {"charZoom", WORDS(charZoom, Short, kCharZoom)},
    {"letterDir", WORDS(letterDir, Byte, kLetterDir)},
    {"areaType", WORDS(areaType, Byte, kAreaType)},
    {"judgeKeisen", WORDS(judgeKeisen, Byte, kJudgeKeisen)},
    {"hline", WORDS(hline, Byte, kHline)},
    {"vline", WORDS(vline, Byte, kVline)},
    {"cellConnect", WORDS(cellConnect, Byte, kCellConnect)},
    {"forceConnect", WORDS(forceConnect, Byte, kForceConnect)},
    {"hdottedSeparate", WORDS(hdottedSeparate, Byte, kYesNo)},
    {"vdottedSeparate", WORDS(vdottedSeparate, Byte, kYesNo)},
    {"hdottedLine", WORDS(hdottedLine, Byte, kYesNo)},
    {"vdottedLine", WORDS(vdottedLine, Byte, kYesNo)},
    {"indentSplit", WORDS(indentSplit, Byte, kYesNo)},
    {"titleSplit", WORDS(titleSplit, Byte, kYesNo)},
    {"blancOut", WORDS(blancOut, Byte, kYesNo)},
    {"rubyDelete", WORDS(rubyDelete, Byte, kYesNo)},
    {"rubyParenthesis", WORDS(rubyParenthesis, Byte, kYesNo)},
    {"keisenDelete", WORDS(keisenDelete, Byte, kYesNo)},
    {"oneByte", WORDS(oneByte, Byte, kYesNo)},
    {"registerDel", WORDS(registerDel, Byte, kOnOff)},
    {"columnN", NUMBER(columnN, Short, 1, INT32_MAX)},
    {"numericExchange", NUMBER(numericExchange, Byte, 0, 2)},
    {"punctuationExchange", NUMBER(punctuationExchange, Byte, 0, 15)},
    {"rubyInfo", 0, Width::None, nullptr, 0, 0, 0},
};
static_assert(std::size(kKeywords) == 30);

#undef WORDS
#undef NUMBER

// Stores value into the keyword's field (a number keeps its low bits).
void store(fmode *mode, const Keyword &key, int value) {
    unsigned char *field = reinterpret_cast<unsigned char *>(mode) + key.offset;
    if (key.width == Width::Byte) {
        *field = static_cast<uint8_t>(value);
    } else if (key.width == Width::Short) {
        const int16_t v = static_cast<int16_t>(value);
        std::memcpy(field, &v, sizeof v);
    }
}

// A word value must equal one of the keyword's words; a number must lie in its range.
void handle(fmode *mode, const Keyword &key, const char *value) {
    if (key.width == Width::None) return;
    if (key.words != nullptr) {
        for (size_t i = 0; i < key.wordCount; ++i) {
            if (std::strcmp(value, key.words[i].text) == 0) {
                store(mode, key, key.words[i].value);
                return;
            }
        }
        return;
    }
    // Leading decimal digits, as atoi reads them (no digits reads as 0).
    const int number = static_cast<int>(std::strtol(value, nullptr, 10));
    if (number >= key.low && number <= key.high) store(mode, key, number);
}

// The value of a line: after the separator, blanks skipped when it starts with one, up to
// the first space or newline. TAB and carriage return inside or at its end stay.
char *valueOf(char *afterSeparator) {
    char *v = afterSeparator;
    if (*v == ' ' || *v == '\t') {
        while (*v == ' ' || *v == '\t') ++v;
    }
    v[std::strcspn(v, " \n")] = '\0';
    return v;
}

}  // namespace

/*
 * SetFModeFromFile
 *   in:     path of the mode file
 *   in/out: mode; only fields whose keyword appears change (run fmodeInit first)
 *   Return: 1 the file was read to its end; -121 null path or record, or not opened; -123 a
 *           read failed (a folder, for instance), with the lines read before it applied
 * Notes:
 *   1. Lines are read 254 characters at a time; the rest of a longer line is parsed as a line
 *      of its own.
 *   2. Lines starting with "#" or ";", empty lines and lines holding neither ":" nor TAB are
 *      skipped. The keyword runs up to the first ":" or TAB.
 *   3. An unknown keyword leaves the current keyword (the last matched, region at first) in
 *      force, and its value is handed to that keyword.
 *   4. Word values are compared whole and case-sensitively; an unknown word changes nothing.
 *      columnN takes numbers above 0 (low 16 bits kept), numericExchange 0 to 2 and
 *      punctuationExchange 0 to 15. rubyInfo is accepted and changes nothing.
 */
int SetFModeFromFile(const char *path, fmode *mode) {
    if (path == nullptr || mode == nullptr) return ENG_ERR_OPEN;
    FILE *file = std::fopen(path, "r");
    if (file == nullptr) return ENG_ERR_OPEN;

    const Keyword *current = &kKeywords[0];
    char line[255];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#' || line[0] == ';' || line[0] == '\0') continue;
        char *separator = line + std::strcspn(line, ":\t");
        if (*separator == '\0') continue;
        *separator = '\0';
        for (const Keyword &key : kKeywords) {
            if (std::strcmp(line, key.name) == 0) {
                current = &key;
                break;
            }
        }
        handle(mode, *current, valueOf(separator + 1));
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? ENG_ERR_READ : ENG_OK;
}

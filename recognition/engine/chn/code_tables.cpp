/*
 * code_tables.cpp: the GB-to-Big5 and Big5-to-GB code tables of the Chinese build.
 *
 *   Tables        codeTables, loadCodeTables
 *   Conversion    convertRecgCode, convertRecg2Big5
 *
 * "MC1.dic" and "MC2.dic" in the classifier folder: a decimal count N, then up to N lines of
 * "number byte byte byte byte" (source code high and low byte, target code high and low byte);
 * an entry is kept only when both codes are 0x8000 or above, a later line for the same source
 * wins. The tables load at the first conversion after a start set the classifier folder and
 * stay for the process.
 */
#include <cstdio>
#include <string>

#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "base/char_records_stage.h"

namespace {

constexpr int32_t kTableEntries = 0x8000;
constexpr uint16_t kFirstUnset = 0xA1A1;
constexpr uint16_t kSecondUnset = 0xA140;
constexpr int kTablesNoMemory = -2;
constexpr int kTablesNoFile = -3;
constexpr int kTableLineBytes = 1024;

void releaseArrays(eng::CodeTables *tables) {
    engineFree(tables->first);
    engineFree(tables->second);
    tables->first = nullptr;
    tables->second = nullptr;
    tables->entryCount = 0;
}

// One table file into table: false when the file does not open.
bool readTableFile(const char *path, uint16_t *table) {
    FILE *file = std::fopen(path, "r");
    if (file == nullptr) return false;
    int count = 0;
    if (std::fscanf(file, "%d", &count) == 1) {
        char line[kTableLineBytes];
        for (int i = 0; i < count && std::fgets(line, sizeof line, file) != nullptr; ++i) {
            int number = 0;
            unsigned char b[4];
            if (std::sscanf(line, "%d %c %c %c %c", &number, &b[0], &b[1], &b[2], &b[3]) != 5) {
                continue;
            }
            const uint16_t source = static_cast<uint16_t>(b[0] << 8 | b[1]);
            const uint16_t target = static_cast<uint16_t>(b[2] << 8 | b[3]);
            if (source >= 0x8000 && target >= 0x8000) table[source - 0x8000] = target;
        }
    }
    std::fclose(file);
    return true;
}

}  // namespace

namespace eng {

CodeTables &codeTables() {
    // Released when the process ends.
    struct Holder {
        CodeTables tables;
        ~Holder() { releaseArrays(&tables); }
    };
    static Holder holder;
    return holder.tables;
}

int loadCodeTables(CodeTables *tables, const char *firstPath, const char *secondPath) {
    if (tables->entryCount != 0) return 0;
    releaseArrays(tables);
    tables->first = static_cast<uint16_t *>(engineCalloc(kTableEntries, sizeof(uint16_t)));
    tables->second = static_cast<uint16_t *>(engineCalloc(kTableEntries, sizeof(uint16_t)));
    if (tables->first == nullptr || tables->second == nullptr) {
        releaseArrays(tables);
        return kTablesNoMemory;
    }
    for (int32_t i = 0; i < kTableEntries; ++i) {
        tables->first[i] = kFirstUnset;
        tables->second[i] = kSecondUnset;
    }
    if (!readTableFile(firstPath, tables->first) || !readTableFile(secondPath, tables->second)) {
        releaseArrays(tables);
        return kTablesNoFile;
    }
    tables->entryCount = kTableEntries;
    return 0;
}

uint16_t convertRecgCode(uint16_t code, char mode) {
    const bool first = mode == 'G' || mode == 'g';
    if (!first && mode != 'B' && mode != 'b') return code;
    if (code < 0x8000) return code;
    CodeTables &tables = codeTables();
    if (tables.entryCount == 0) {
        // Only a classifier folder that a start set is read.
        const std::string &folder = chnState().classifierFolder;
        if (folder.empty()) return code;
        if (loadCodeTables(&tables, (folder + "MC1.dic").c_str(), (folder + "MC2.dic").c_str()) !=
            0) {
            return code;
        }
    }
    return first ? tables.first[code - 0x8000] : tables.second[code - 0x8000];
}

}  // namespace eng

/*
 * convertRecg2Big5
 *   in/out: list, a field list head (not a field itself); null does nothing
 * Notes:
 *   1. Every candidate code with bit 15 set, of every character of every line of every field,
 *      goes through the GB-to-Big5 table; single-byte codes and other code fields stay.
 *   2. When the tables cannot be loaded every code stays as it was, and the next call tries
 *      the load again. A second call converts the converted codes again.
 */
void convertRecg2Big5(FLD *list) {
    if (list == nullptr) return;
    for (FLD *field = list->Np; field != nullptr && field != list; field = field->Np) {
        LINE_FLD *lines = field->Lp;
        if (lines == nullptr) continue;
        for (LINE_FLD *line = lines->Np; line != nullptr && line != lines; line = line->Np) {
            RECG *chars = line->Rrp;
            if (chars == nullptr) continue;
            for (RECG *r = chars->Np; r != nullptr && r != chars; r = r->Np) {
                for (int16_t i = 0; i < r->candCount && i < CAND_MAX; ++i) {
                    if (r->code[i] & 0x8000) r->code[i] = eng::convertRecgCode(r->code[i], 'G');
                }
            }
        }
    }
}

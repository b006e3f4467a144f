/*
 * chn_folder.h: a small Chinese data folder for the build's tests.
 *
 *   chntest::ChnFolder
 *
 * The start's files: an empty code-sequence file, an empty alphanumeric dictionary, the city and
 * surname lists (GB bytes, written out), the GB set's five files and its ratio file (they only
 * have to open while the classifier is provisional) and the two code tables.
 */
#ifndef CHNTEST_CHN_FOLDER_H
#define CHNTEST_CHN_FOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/latin_writer.h"

namespace chntest {

inline void writeBytes(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// City names: 深圳市 (C9EE DBDA CAD0), 深州市 (C9EE D6DD CAD0) and 廣州市 (8F56 D6DD CAD0, 廣
// from the GBK additions), after a comment line.
inline const std::string kCityList =
    "# cities\n"
    "\xC9\xEE\xDB\xDA\xCA\xD0\n"
    "\xC9\xEE\xD6\xDD\xCA\xD0\n"
    "\x8F\x56\xD6\xDD\xCA\xD0\n";
// Surnames: 张 (D5C5), 張 (8F88), 欧阳 (C5B7 D1F4).
inline const std::string kSurnameList =
    "\xD5\xC5\n"
    "\x8F\x88\n"
    "\xC5\xB7\xD1\xF4\n";
// GB to Big5: 张 (D5C5) to 張 (B169); 国 (B9FA) to 0x3041, below 0x8000, is no entry. Big5
// to GB: 張 back to 张. The rest of the count's line is the first of the counted lines.
inline const std::string kFirstTable =
    "3\n"
    "1 \xD5 \xC5 \xB1 \x69\n"
    "2 \xB9 \xFA \x30 \x41\n";
inline const std::string kSecondTable =
    "2\n"
    "1 \xB1 \x69 \xD5 \xC5\n";

inline const char *const kGbSetFiles[] = {"MQU.dic", "MLD.dic", "MSU.dic",
                                          "MGL.dic", "MTR.dic", "GBWHR.dic"};

class ChnFolder {
public:
    // A folder below HOME (each test process has its own).
    explicit ChnFolder(const std::string &name)
        : path_(std::filesystem::path(std::getenv("HOME")) / name) {
        std::filesystem::create_directories(path_ / "GBKDic");
        writeBytes(path_ / "transTbl_chn.lin", "");
        const std::vector<uint8_t> latin = datafiles::latinDictionaryBytes({});
        writeBytes(path_ / "quorv10english_chn.lin", std::string(latin.begin(), latin.end()));
        writeBytes(path_ / "cityName_CHN.dic", kCityList);
        writeBytes(path_ / "sei_CHN.dic", kSurnameList);
        for (const char *name : kGbSetFiles) writeBytes(path_ / "GBKDic" / name, "");
        writeBytes(path_ / "GBKDic" / "MC1.dic", kFirstTable);
        writeBytes(path_ / "GBKDic" / "MC2.dic", kSecondTable);
    }
    std::string path() const { return path_.string(); }
    std::filesystem::path file(const std::string &name) const { return path_ / name; }
    void remove(const std::string &name) const { std::filesystem::remove(path_ / name); }

private:
    std::filesystem::path path_;
};

}  // namespace chntest

#endif

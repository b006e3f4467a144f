/*
 * chn_folder.h: a small Chinese data folder for the build's tests.
 *
 *   chntest::ChnFolder
 *
 * The start's files, made by the data-file writers: an empty code-sequence file, an empty
 * alphanumeric dictionary, the city and surname lists, the inert GB set (every file at its
 * size, no class ever a candidate, no ratio) and the two code tables (written out by hand: the
 * first holds a line the reader must refuse).
 */
#ifndef CHNTEST_CHN_FOLDER_H
#define CHNTEST_CHN_FOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/chn_writers.h"
#include "datafiles/latin_writer.h"

namespace chntest {

inline void writeBytes(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// City names 深圳市 (C9EE DBDA CAD0), 深州市 (C9EE D6DD CAD0) and 廣州市 (8F56 D6DD CAD0, 廣
// from the GBK additions).
inline const std::string kCityList = *datafiles::gbNameListBytes({"深圳市", "深州市", "廣州市"});
// Surnames: 张 (D5C5), 張 (8F88), 欧阳 (C5B7 D1F4).
inline const std::string kSurnameList = *datafiles::gbNameListBytes({"张", "張", "欧阳"});
// GB to Big5: 张 (D5C5) to 張 (B169); 国 (B9FA) to 0x3041, below 0x8000, is no entry. Big5
// to GB: 張 back to 张. The rest of the count's line is the first of the counted lines.
inline const std::string kFirstTable =
    "3\n"
    "1 \xD5 \xC5 \xB1 \x69\n"
    "2 \xB9 \xFA \x30 \x41\n";
inline const std::string kSecondTable =
    "2\n"
    "1 \xB1 \x69 \xD5 \xC5\n";

// A start-ready Chinese folder with the inert GB set.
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
        if (!datafiles::writeGbClassifierFolder(path_ / "GBKDic",
                                                datafiles::inertGbClassifierFolder()))
            std::abort();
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

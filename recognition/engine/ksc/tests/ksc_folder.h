/*
 * ksc_folder.h: a small Korean data folder ("<data>_KRN") for the Korean build's tests and the
 * front end's, made by the data-file writers alone.
 *
 *   ksctest::KoreanFolder, kCityList, kSurnameList
 *
 * The name lists and a set's files in "GBKDic/" (by default the inert set: every file at its
 * size, no class ever a candidate, the five subset files empty): the twelve files a start
 * reads.
 */
#ifndef KSCTEST_KSC_FOLDER_H
#define KSCTEST_KSC_FOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/ksc_writers.h"

namespace ksctest {

/* City names 서울시 and 부산시; surnames 김, 이, 남궁 (code page 949). */
inline const std::string kCityList = *datafiles::ksNameListBytes({"서울시", "부산시"});
inline const std::string kSurnameList = *datafiles::ksNameListBytes({"김", "이", "남궁"});

inline datafiles::KoreanClassifierFolder inertKoreanSet() {
    datafiles::KoreanClassifierFolder s = datafiles::inertKoreanClassifierFolder();
    for (auto &subset : s.subsets) subset = std::vector<uint16_t>{};
    return s;
}

class KoreanFolder {
public:
    /* The folder at path (a name alone: below HOME, each test process has its own). */
    explicit KoreanFolder(const std::string &name,
                          const datafiles::KoreanClassifierFolder &set = inertKoreanSet())
        : path_(std::filesystem::path(name).is_absolute()
                    ? std::filesystem::path(name)
                    : std::filesystem::path(std::getenv("HOME")) / name) {
        std::filesystem::create_directories(path_ / "GBKDic");
        std::ofstream(path_ / "cityName_KRN.dic", std::ios::binary) << kCityList;
        std::ofstream(path_ / "sei_KRN.dic", std::ios::binary) << kSurnameList;
        if (!datafiles::writeKoreanClassifierFolder(path_ / "GBKDic", set)) std::abort();
    }
    std::string path() const { return path_.string(); }
    std::filesystem::path file(const std::string &name) const { return path_ / name; }
    void remove(const std::string &name) const { std::filesystem::remove(path_ / name); }

private:
    std::filesystem::path path_;
};

}  // namespace ksctest

#endif

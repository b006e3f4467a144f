// What the tests of the postal dictionaries and of the other line rules share: a data folder of
// the test's own with writer-made dictionaries, recognised lines written as text and read back,
// and code words.
#ifndef ENOMEN_POSTAL_FIXTURE_H
#define ENOMEN_POSTAL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "correction_kit.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"

namespace postaltest {

namespace fs = std::filesystem;

// The Shift_JIS codes of a UTF-8 text; fails the test when it has none.
inline datafiles::Codes sj(const std::string &utf8) {
    const auto codes = datafiles::sjisCodes(utf8);
    EXPECT_TRUE(codes.has_value()) << utf8;
    return codes.value_or(datafiles::Codes{});
}

// The UTF-8 text of a zero-terminated code array (null gives "(null)").
inline std::string textOf(const uint16_t *codes) {
    if (codes == nullptr) return "(null)";
    std::string out;
    for (int i = 0; codes[i] != 0; ++i) out += correctiontest::utf8(codes[i]);
    return out;
}

// The characters of a UTF-8 text, each with one candidate at distance 100.
using correctiontest::plain;

// The characters of a UTF-8 text, each read first at distance 100 with a far second
// candidate.
inline std::vector<std::string> plainWithFarSecond(const std::string &utf8Text) {
    std::vector<std::string> out = plain(utf8Text);
    for (std::string &c : out) c += " 〓:2000";
    return out;
}

// A card of one field whose lines hold the given characters (candidate lists as in a
// description, "Ａ:100 Ｂ:300"), boxes 20 x 30 (a dash first: 20 x 4) with gaps of 4, all of
// kind '7' unless a character names its own kind.
inline std::string linesCard(const std::vector<std::vector<std::string>> &lines) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999\n";
    int y = 0;
    for (const auto &chars : lines) {
        out += "line 0 " + std::to_string(y) + " 3999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (const std::string &c : chars) {
            // Dashes are flat, as printed.
            const bool flat = c.rfind("－", 0) == 0 || c.rfind("ー", 0) == 0;
            const int top = flat ? y + 13 : y;
            const int bottom = flat ? y + 16 : y + 29;
            out += "char " + std::to_string(x) + " " + std::to_string(top) + " " +
                   std::to_string(x + 19) + " " + std::to_string(bottom) + " " + c;
            if (c.find("kind=") == std::string::npos) out += " kind=7";
            out += "\n";
            x += 24;
        }
        y += 40;
    }
    return out;
}

// A card of one field with one line per text, each character read plainly.
inline std::string cardOf(const std::vector<std::string> &lines) {
    std::vector<std::vector<std::string>> chars;
    for (const std::string &line : lines) chars.push_back(plain(line));
    return linesCard(chars);
}

// The kind codes of every line, lines separated by "|".
inline std::string lineKinds(const FLD *list) {
    std::string out;
    bool firstLine = true;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!firstLine) out += "|";
            firstLine = false;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                out += static_cast<char>(kindByte(r));
            }
        }
    }
    return out;
}

// Per line, what each character became: its kind, its step byte, and the code it stands for
// (the replacement code, else the first candidate).
struct Marks {
    std::string kinds, steps, text;
};
inline Marks marksOf(const FLD *list) {
    Marks m;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!m.kinds.empty()) {
                m.kinds += '|';
                m.steps += '|';
                m.text += '|';
            }
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                m.kinds += static_cast<char>(kindByte(r));
                m.steps += static_cast<char>('0' + stepByte(r));
                m.text += correctiontest::utf8(r->outCode != 0 ? r->outCode : r->code[0]);
            }
        }
    }
    return m;
}

// A folder under the test's HOME that the dictionaries are written to.
class DicFolder {
public:
    DicFolder() : path_(fs::path(std::getenv("HOME")) / "dic") { fs::create_directories(path_); }
    ~DicFolder() { fs::remove_all(path_); }
    const fs::path &path() const { return path_; }

    void write(const std::string &name, const std::vector<uint8_t> &bytes) const {
        ASSERT_TRUE(datafiles::writeDataFile((path_ / name).string(), bytes)) << name;
    }
    template <class Made>
    void write(const std::string &name, const Made &made) const {
        ASSERT_TRUE(made.has_value()) << name;
        write(name, *made);
    }
    // The file opened for reading, closed with the holder.
    struct Open {
        FILE *file;
        explicit Open(const fs::path &p) : file(std::fopen(p.c_str(), "rb")) {}
        Open(const Open &) = delete;
        Open &operator=(const Open &) = delete;
        ~Open() {
            if (file != nullptr) std::fclose(file);
        }
    };
    Open open(const std::string &name) const { return Open(path_ / name); }

private:
    fs::path path_;
};

// The dictionaries of one city, 千代田区 (city code cityCode; in the city-name file at the
// prefecture slot under the number nameNumber) with the postcode 1000001 in 千代田, and the
// Latin city and town trees (ＬＯＮＤＯＮ; ＯＳＡＫＡ, ＵＭＥＤＡ), written to folder.
inline void writeChiyodaDics(const DicFolder &folder, int prefecture, int nameNumber,
                             uint16_t cityCode) {
    datafiles::CityNames names;
    names.cities[prefecture] = {{nameNumber, sj("千代田区")}};
    folder.write("tesq_toshi_gb.dic", datafiles::writeCityNameFile(names, nullptr));
    folder.write("tesq_addr_b.dic", datafiles::writePostalFile(
                                        {{"1000001", cityCode, sj("千代田"), {}, {}}}, nullptr));
    folder.write("tesq_toshi_b.dic",
                 datafiles::writeCityTree({{sj("千代田区"), cityCode}}, 47, nullptr));
    folder.write(
        "tesq_zip_b.dic",
        datafiles::writeZipFile({{cityCode, "1000000", {{sj("千代田"), "1000001"}}}}, nullptr));
    folder.write("tesq_cities.dic", datafiles::writeWordTree({{sj("ＬＯＮＤＯＮ"), {1}}}, nullptr));
    folder.write("tesq_cities_jp.dic",
                 datafiles::writeWordTree({{sj("ＯＳＡＫＡ"), {1}}}, nullptr));
    folder.write("tesq_towns_jp.dic", datafiles::writeWordTree({{sj("ＵＭＥＤＡ"), {1}}}, nullptr));
}

// The page and text images of a card 4000 x 2000 without pixels.
inline void blankCardImages(ImageInfo *page, ImageInfo *text) {
    for (ImageInfo *info : {page, text}) {
        std::memset(static_cast<void *>(info), 0, sizeof *info);
        info->pict[0].width = 4000;
        info->pict[0].height = 2000;
        info->pict[0].depth = 1;
    }
}

}  // namespace postaltest

#endif

/*
 * chn_folder.cpp: the Chinese data folder (see chn_folder.h).
 *
 *   Codes        gbCodeOf, sjisToGb
 *   Lists        withTraditionalForms
 *   Kind sets    gbKindSetCodes
 *   Code tables  gbToBig5Pairs, big5ToGbPairs
 *   Fonts        chineseLatinFonts
 *   Folder       chineseFolderPath, writeChineseFiles
 */
#include "chn_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "datafiles/charkind_writer.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/latin_writer.h"
#include "latin_model.h"
#include "other_files.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace dicgen {

namespace {

namespace fs = std::filesystem;
using platform::text::CodePage;
using Codes = std::vector<uint16_t>;

/* The two-byte code of one character in the code page; 0 when it has none. */
uint16_t codeOf(std::u16string_view character, CodePage page) {
    const auto bytes = platform::text::encode(character, page);
    if (!bytes || bytes->size() != 2 || (*bytes)[0] < 0x81) return 0;
    return static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

/* The character of a two-byte code (UTF-16, one character); empty when the code page has none
 * there or only a private-use one. */
std::u16string characterOf(uint16_t code, CodePage page) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    const auto utf8 = platform::text::decode(bytes, 2, page);
    if (!utf8) return {};
    const auto units = platform::text::toUtf16(*utf8);
    if (!units || units->size() != 1) return {};
    const char16_t c = (*units)[0];
    if (c >= 0xE000 && c <= 0xF8FF) return {};
    return *units;
}

/* The GB code of a Shift_JIS code's character; 0 when GB lacks it. */
uint16_t sjisToGb(uint16_t sjis) {
    const std::u16string c = characterOf(sjis, CodePage::ShiftJis);
    return c.empty() ? 0 : codeOf(c, CodePage::Gbk);
}

Codes inGb(const Codes &sjisCodes) {
    Codes out;
    for (uint16_t code : sjisCodes) {
        if (const uint16_t gb = sjisToGb(code); gb != 0) out.push_back(gb);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

/* The GBK additions the Chinese build's stages test for. */
constexpr uint16_t kTestedGbkAdditions[] = {
    0xA95A,                                                  // ㈱
    0xA960,                                                  // ー
    0xA893,                                                  // 〒
    0xA843,                                                  // –
    0xA94A, 0xA94B, 0xA94C, 0xA94D, 0xA94E, 0xA94F, 0xA950,  // ㎎ ㎏ ㎜ ㎝ ㎞ ㎡ ㏄
    0xA96F, 0xA970, 0xA971, 0xA972, 0xA973, 0xA974, 0xA975,  // ﹐ ﹑ ﹒ ﹔ ﹕ ﹖ ﹗
    0x8654, 0xE94C, 0xEB8A, 0xE05D, 0xBE57, 0xED93,          // 員 長 電 郵 網 頁
};

Codes gb2312Area() {
    Codes out;
    for (unsigned lead = 0xA1; lead <= 0xF7; ++lead) {
        if (lead > 0xA9 && lead < 0xB0) continue;
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const auto code = static_cast<uint16_t>(lead << 8 | trail);
            if (!characterOf(code, CodePage::Gbk).empty()) out.push_back(code);
        }
    }
    return out;
}

/* Every two-byte code of a code page: leads 0x81-0xFE, trails 0x40-0x7E and 0x80-0xFE. */
template <class Fn>
void forEachTwoByteCode(Fn fn) {
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F) fn(static_cast<uint16_t>(lead << 8 | trail));
        }
    }
}

bool writeText(const fs::path &path, const std::string &text) {
    return datafiles::writeDataFile(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

std::string chineseFolderPath(const std::string &outDir) {
    std::string base = outDir;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "_CHN";
}

std::vector<std::string> withTraditionalForms(const std::vector<std::string> &words) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    auto add = [&](const std::string &w) {
        if (seen.insert(w).second) out.push_back(w);
    };
    for (const std::string &word : words) {
        add(word);
        const auto units = platform::text::toUtf16(word);
        if (!units) continue;
        const auto traditional =
            platform::text::transform(*units, platform::text::Transform::SimplifiedTraditional);
        if (!traditional) continue;
        const auto utf8 = platform::text::fromUtf16(*traditional);
        if (utf8 && *utf8 != word && datafiles::gbNameListBytes({*utf8})) add(*utf8);
    }
    return out;
}

std::vector<uint16_t> gbKindSetCodes(int number) {
    switch (number) {
        case 1:
        case 5:
        case 10:
        case 33:
        case 34:
        case 35:
        case 36:
            return inGb(kindSetCodes(number, {}));
        case 38: {
            Codes both = kindSetCodes(33, {});
            const Codes urls = kindSetCodes(34, {});
            both.insert(both.end(), urls.begin(), urls.end());
            return inGb(both);
        }
        case 20:
        case 21:
        case 31:
        case 32: {
            Codes codes = gb2312Area();
            codes.insert(codes.end(), std::begin(kTestedGbkAdditions),
                         std::end(kTestedGbkAdditions));
            std::sort(codes.begin(), codes.end());
            codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
            return codes;
        }
        default:
            return {};
    }
}

std::vector<datafiles::CodePair> gbToBig5Pairs() {
    std::vector<datafiles::CodePair> pairs;
    forEachTwoByteCode([&](uint16_t gb) {
        const std::u16string c = characterOf(gb, CodePage::Gbk);
        if (c.empty()) return;
        const auto traditional =
            platform::text::transform(c, platform::text::Transform::SimplifiedTraditional);
        if (!traditional) return;
        if (const uint16_t big5 = codeOf(*traditional, CodePage::Big5); big5 != 0) {
            pairs.push_back({gb, big5});
        }
    });
    return pairs;
}

std::vector<datafiles::CodePair> big5ToGbPairs() {
    std::vector<datafiles::CodePair> pairs;
    forEachTwoByteCode([&](uint16_t big5) {
        const std::u16string c = characterOf(big5, CodePage::Big5);
        if (c.empty()) return;
        if (const uint16_t gb = codeOf(c, CodePage::Gbk); gb != 0) pairs.push_back({big5, gb});
    });
    return pairs;
}

std::vector<FontSource> chineseLatinFonts(const std::string &dir) {
    static constexpr const char *kFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    static constexpr const char *kFamilies[] = {"Noto Sans CJK SC", "Noto Sans CJK TC"};
    std::string path;
    std::error_code ec;
    if (dir.empty()) {
        if (fs::is_regular_file(kFile, ec)) path = kFile;
    } else {
        for (const auto &entry : fs::recursive_directory_iterator(dir, ec)) {
            if (entry.path().filename() == fs::path(kFile).filename()) {
                path = entry.path().string();
                break;
            }
        }
    }
    std::vector<FontSource> out;
    if (path.empty()) return out;
    // The collection's faces by their own family names: never its first face by position
    // (the Japanese one, reserved).
    for (const char *family : kFamilies) {
        for (int32_t index = 0;; ++index) {
            const auto face = platform::fonts::Face::fromFile(path, index);
            if (!face) break;
            if (face->family() == family) {
                out.push_back({family, path, Style::Gothic, false, index});
                break;
            }
        }
    }
    return out;
}

std::string writeChineseFiles(const std::string &dir, const std::vector<FontSource> &fonts,
                              Profile profile, const std::string &fontsDir) {
    const fs::path out(dir);
    std::error_code ec;
    fs::create_directories(out / "GBKDic", ec);
    if (ec) return "GBKDic cannot be made: " + ec.message();
    if (!writeText(out / "transTbl_chn.lin", "")) return "transTbl_chn.lin cannot be written";

    std::vector<FontSource> latinFonts = fonts;
    const auto chinese = chineseLatinFonts(fontsDir);
    for (const FontSource &f : chinese) {
        if (const std::string why = refusedFont(f); !why.empty()) return why;
        latinFonts.push_back(f);
    }
    if (chinese.size() < 2) {
        std::fprintf(stderr,
                     "vq3-dicgen: Noto Sans CJK SC and TC not found (fonts-noto-cjk): "
                     "quorv10english_chn.lin learns the other faces only\n");
    }
    std::string error;
    const auto latin = fitLatinClassifier(latinFonts, profile, kindSetCodes(1, {}), &error);
    if (!latin) return "the Latin classifier: " + error;
    if (!datafiles::writeDataFile((out / "quorv10english_chn.lin").string(),
                                  datafiles::latinDictionaryBytes(latin->dic))) {
        return "quorv10english_chn.lin cannot be written";
    }

    const struct {
        const char *name;
        const std::vector<std::string> &words;
    } lists[] = {{"cityName_CHN.dic", chineseCityNames()}, {"sei_CHN.dic", chineseSurnames()}};
    for (const auto &l : lists) {
        const auto bytes = datafiles::gbNameListBytes(withTraditionalForms(l.words));
        if (!bytes) return std::string(l.name) + ": a word code page 936 cannot hold";
        if (!writeText(out / l.name, *bytes)) return std::string(l.name) + " cannot be written";
    }

    for (int number : kGbKindSetNumbers) {
        const std::string name = "charkind." + std::to_string(number);
        if (!writeText(out / name, datafiles::charKindText(gbKindSetCodes(number)))) {
            return name + " cannot be written";
        }
    }

    if (!datafiles::writeGbClassifierFolder(out / "GBKDic", datafiles::inertGbClassifierFolder())) {
        return "GBKDic: the GB classifier set cannot be written";
    }
    const struct {
        const char *name;
        std::vector<datafiles::CodePair> pairs;
    } tables[] = {{"MC1.dic", gbToBig5Pairs()}, {"MC2.dic", big5ToGbPairs()}};
    for (const auto &t : tables) {
        const auto text = datafiles::codeTableText(t.pairs);
        if (!text || !writeText(out / "GBKDic" / t.name, *text)) {
            return std::string("GBKDic/") + t.name + " cannot be written";
        }
    }
    std::printf(
        "%s: Latin classifier of %zu classes (Noto Sans CJK SC and TC: %zu faces added), "
        "%zu city names and %zu surnames with their traditional forms, kind sets in GB "
        "codes, the inert GB classifier set, code tables of %zu and %zu pairs\n",
        dir.c_str(), latin->dic.classes.size(), chinese.size(),
        withTraditionalForms(chineseCityNames()).size(),
        withTraditionalForms(chineseSurnames()).size(), tables[0].pairs.size(),
        tables[1].pairs.size());
    return "";
}

}  // namespace dicgen

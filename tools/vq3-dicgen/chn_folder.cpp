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
#include <iterator>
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
    // The size test rejects single-byte characters such as ASCII letters and strings that encode
    // to more than one two-byte code. The lead test rejects two single-byte characters that happen
    // to fill two bytes. No accepted code can be 0, so 0 is free to mean none.
    const auto bytes = platform::text::encode(character, page);
    if (!bytes || bytes->size() != 2 || (*bytes)[0] < 0x81) return 0;
    return static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

/* The character of a two-byte code (UTF-16, one character); empty when the code page has none
 * there or only a private-use one. */
std::u16string characterOf(uint16_t code, CodePage page) {
    // Two bytes need not be one character: in Shift_JIS, 0xB1 0xB2 decodes to two half-width
    // katakana. The length test below turns such pairs away, together with characters that need a
    // surrogate pair, so a result that is not empty has exactly one unit.
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    const auto utf8 = platform::text::decode(bytes, 2, page);
    if (!utf8) return {};
    const auto units = platform::text::toUtf16(*utf8);
    if (!units || units->size() != 1) return {};
    const char16_t c = (*units)[0];
    // A private-use character has no meaning shared between code pages, so a code that maps to one
    // is treated as unassigned.
    if (c >= 0xE000 && c <= 0xF8FF) return {};
    return *units;
}

/* The GB code of a Shift_JIS code's character; 0 when GB lacks it. */
uint16_t sjisToGb(uint16_t sjis) {
    // The conversion goes through Unicode, since the two code pages number the same character
    // differently.
    const std::u16string c = characterOf(sjis, CodePage::ShiftJis);
    return c.empty() ? 0 : codeOf(c, CodePage::Gbk);
}

// Codes whose character GB lacks are dropped, so the result may be shorter than the input. Sorting
// comes before unique, which removes neighbouring duplicates only; duplicates arise when lists are
// joined, as for kind set 38.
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

// Leads 0xAA to 0xAF are passed over, and a code is kept only when it decodes to a character, so
// this set is narrower than the purely numeric test of inGb2312Area. The codes come out in
// ascending order.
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
    // Visits 126 leads times 190 trails, 23,940 codes, in ascending order. The pair tables built
    // with it are therefore sorted by their source code.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F) fn(static_cast<uint16_t>(lead << 8 | trail));
        }
    }
}

// The bytes are written as they stand without any conversion, so the caller must already have
// encoded the text, for instance in GB for the name lists.
bool writeText(const fs::path &path, const std::string &text) {
    return datafiles::writeDataFile(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

std::string chineseFolderPath(const std::string &outDir) {
    // Trailing slashes are removed so that the suffix joins the folder's own name: "out/" gives
    // "out_CHN", not "out/_CHN". A lone "/" is kept.
    std::string base = outDir;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "_CHN";
}

// Each word is followed by its traditional form when that differs: 广州 brings 廣州 after it, while 北京
// stays a single entry. The set removes repeats over the whole list, and the order of first
// appearance is kept.
std::vector<std::string> withTraditionalForms(const std::vector<std::string> &words) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    auto add = [&](const std::string &w) {
        if (seen.insert(w).second) out.push_back(w);
    };
    for (const std::string &word : words) {
        add(word);
        const auto units = platform::text::toUtf16(word);
        // A word that cannot be converted is still in the list as given; it just gets no second
        // form.
        if (!units) continue;
        const auto traditional =
            platform::text::transform(*units, platform::text::Transform::SimplifiedTraditional);
        if (!traditional) continue;
        const auto utf8 = platform::text::fromUtf16(*traditional);
        // The trial encoding drops a traditional form that the GB name list cannot hold. Left in,
        // it would make the encoding of the whole list fail later in writeChineseFiles.
        if (utf8 && *utf8 != word && datafiles::gbNameListBytes({*utf8})) add(*utf8);
    }
    return out;
}

// Sets that exist for the Japanese build are translated from their Shift_JIS codes, the large ones
// are built directly from the GB area. In both cases the result is sorted and without duplicates;
// an unknown number gives an empty set.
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
        // Set 38 is the union of the sets 33 and 34; inGb removes the codes they share.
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
            // The additions lie outside the area just listed, for example 0xA960 with its trail
            // below 0xA1, so they have to be merged in and the list sorted again.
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

// A result of 0 means that the code has no usable character. Taking the first unit is enough,
// since characterOf returns one unit or none.
char32_t gbCharacter(uint16_t code) {
    const std::u16string c = characterOf(code, CodePage::Gbk);
    return c.empty() ? 0 : c[0];
}

uint16_t gbCodeOf(char32_t character) {
    // Characters above 0xFFFF are refused before the cast, which would cut U+24E2D down to U+4E2D
    // and return the code of an unrelated character.
    if (character == 0 || character > 0xFFFF) return 0;
    return codeOf(std::u16string(1, static_cast<char16_t>(character)), CodePage::Gbk);
}

uint16_t big5CodeOf(char32_t character) {
    if (character == 0 || character > 0xFFFF) return 0;
    return codeOf(std::u16string(1, static_cast<char16_t>(character)), CodePage::Big5);
}

// Tests the byte ranges alone, so a code in the area passes even when no character is assigned to
// it. 0xA960 fails because its trail is below 0xA1.
bool inGb2312Area(uint16_t code) {
    const unsigned lead = code >> 8, trail = code & 0xFF;
    return ((lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7)) && trail >= 0xA1 &&
           trail <= 0xFE;
}

// Joins three sources: kind set 20, the characters of the city names and surnames in both forms,
// and the Big5 level 1 characters that GBK also has. They overlap heavily, so the list is sorted
// and made unique once at the end.
std::vector<uint16_t> gbClassifierCodes() {
    Codes codes = gbKindSetCodes(20);
    std::vector<std::string> words = chineseCityNames();
    words.insert(words.end(), chineseSurnames().begin(), chineseSurnames().end());
    for (const std::string &word : withTraditionalForms(words)) {
        const auto units = platform::text::toUtf16(word);
        if (!units) continue;
        for (const char16_t c : *units) {
            // Characters without a two-byte GBK code are left out silently; the rest of the word
            // still counts.
            if (const uint16_t gb = codeOf(std::u16string(1, c), CodePage::Gbk); gb != 0) {
                codes.push_back(gb);
            }
        }
    }
    /* Big5 level 1: leads 0xA4 to 0xC6, trails 0x40-0x7E and 0xA1-0xFE, up to 0xC67E. */
    for (unsigned lead = 0xA4; lead <= 0xC6; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail > 0x7E && trail < 0xA1) continue;
            const auto big5 = static_cast<uint16_t>(lead << 8 | trail);
            // Takes effect in the last row alone: lead 0xC6 ends after trail 0x7E, with 0xC67E
            // itself included.
            if (big5 > 0xC67E) break;
            const std::u16string c = characterOf(big5, CodePage::Big5);
            if (c.empty()) continue;
            // The class is stored under its GBK code, not the Big5 one: 中 is found at 0xA4A4 and
            // added as 0xD6D0.
            if (const uint16_t gb = codeOf(c, CodePage::Gbk); gb != 0) codes.push_back(gb);
        }
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// The character is made traditional before it is looked up in Big5, so simplified characters get
// an entry too: 国 at 0xB9FA maps to the Big5 code of 國, 0xB0EA. Several GB codes can share one
// Big5 code, so the table cannot simply be inverted.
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

// Here the character is kept as it is, with no change to the simplified form: the Big5 code of 國
// maps to the GBK code of 國, not to that of 国. Codes whose character GBK lacks get no pair.
std::vector<datafiles::CodePair> big5ToGbPairs() {
    std::vector<datafiles::CodePair> pairs;
    forEachTwoByteCode([&](uint16_t big5) {
        const std::u16string c = characterOf(big5, CodePage::Big5);
        if (c.empty()) return;
        if (const uint16_t gb = codeOf(c, CodePage::Gbk); gb != 0) pairs.push_back({big5, gb});
    });
    return pairs;
}

namespace {

/* The faces of one Noto CJK collection by family name, in the order given: never a face by
 * its position (the first of each collection is the Japanese one, reserved). */
void addCollectionFaces(const std::string &dir, const char *file,
                        std::initializer_list<const char *> families, Style style,
                        std::vector<FontSource> *out) {
    // This path is used only when no folder is given; with a folder the file is searched below it
    // and the system's copy is not a fallback. The error code keeps a missing file from throwing.
    const std::string debian = std::string("/usr/share/fonts/opentype/noto/") + file;
    std::error_code ec;
    const std::string path =
        dir.empty() ? (fs::is_regular_file(debian, ec) ? debian : "") : findBelow(dir, file);
    if (path.empty()) return;
    for (const char *family : families) {
        // The collection is walked from index 0 until a face fails to open, which is taken as its
        // end. A family that is not found adds nothing and reports nothing, so a caller that needs
        // it has to check how many faces it got.
        for (int32_t index = 0;; ++index) {
            const auto face = platform::fonts::Face::fromFile(path, index);
            if (!face) break;
            if (face->family() == family) {
                // The index is stored with the path because the path alone names the whole
                // collection, not this face.
                out->push_back({family, path, style, false, index});
                break;
            }
        }
    }
}

}  // namespace

// Returns at most two faces, and fewer when the collection or a family is missing;
// writeChineseFiles warns on that count.
std::vector<FontSource> chineseLatinFonts(const std::string &dir) {
    std::vector<FontSource> out;
    addCollectionFaces(dir, "NotoSansCJK-Regular.ttc", {"Noto Sans CJK SC", "Noto Sans CJK TC"},
                       Style::Gothic, &out);
    return out;
}

// The SC faces of both styles come before the TC ones. The family names are also what
// checkChineseFolder goes by when it picks the classes a face draws.
std::vector<FontSource> chineseClassifierFonts(const std::string &dir) {
    std::vector<FontSource> out;
    addCollectionFaces(dir, "NotoSansCJK-Regular.ttc", {"Noto Sans CJK SC"}, Style::Gothic, &out);
    addCollectionFaces(dir, "NotoSerifCJK-Regular.ttc", {"Noto Serif CJK SC"}, Style::Mincho, &out);
    addCollectionFaces(dir, "NotoSansCJK-Regular.ttc", {"Noto Sans CJK TC"}, Style::Gothic, &out);
    addCollectionFaces(dir, "NotoSerifCJK-Regular.ttc", {"Noto Serif CJK TC"}, Style::Mincho, &out);
    return out;
}

// Returns an empty string on success and otherwise the reason. It stops at the first failure and
// leaves the files already written in place. A null gbSet selects the inert classifier set.
std::string writeChineseFiles(const std::string &dir, const std::vector<FontSource> &fonts,
                              Profile profile, const std::string &fontsDir,
                              const datafiles::GbClassifierFolder *gbSet) {
    const fs::path out(dir);
    std::error_code ec;
    // Creates the output folder as well when it is missing, so this has to come before the first
    // file is written. Folders that already exist are no error.
    fs::create_directories(out / "GBKDic", ec);
    if (ec) return "GBKDic cannot be made: " + ec.message();
    if (!writeText(out / "transTbl_chn.lin", "")) return "transTbl_chn.lin cannot be written";

    std::vector<FontSource> latinFonts = fonts;
    const auto chinese = chineseLatinFonts(fontsDir);
    for (const FontSource &f : chinese) {
        // One refused face ends the whole run with its reason; it is not merely left out of the
        // training.
        if (const std::string why = refusedFont(f); !why.empty()) return why;
        latinFonts.push_back(f);
    }
    // Missing faces bring a warning and not a failure, since the classifier can still be fitted to
    // the fonts passed in.
    if (chinese.size() < 2) {
        std::fprintf(stderr,
                     "vq3-dicgen: Noto Sans CJK SC and TC not found (fonts-noto-cjk): "
                     "quorv10english_chn.lin learns the other faces only\n");
    }
    std::string error;
    // The codes passed are those of kindSetCodes itself, without the translation to GB that
    // gbKindSetCodes applies for the charkind files below.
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
        // Added traditional forms have already been checked for GB, so a failure here points to a
        // word of the source list.
        const auto bytes = datafiles::gbNameListBytes(withTraditionalForms(l.words));
        if (!bytes) return std::string(l.name) + ": a word code page 936 cannot hold";
        if (!writeText(out / l.name, *bytes)) return std::string(l.name) + " cannot be written";
    }

    if (!writeText(out / "samples.txt", chineseSamplesText())) return "samples.txt cannot be written";

    for (int number : kGbKindSetNumbers) {
        const std::string name = "charkind." + std::to_string(number);
        if (!writeText(out / name, datafiles::charKindText(gbKindSetCodes(number)))) {
            return name + " cannot be written";
        }
    }

    // Works on a copy because the subsets are replaced below; the caller's trained set is not
    // changed.
    datafiles::GbClassifierFolder gb = gbSet ? *gbSet : datafiles::inertGbClassifierFolder();
    /* The subset slots 1 to 5 hold the kind sets 33, 34, 35, 36 and 5. */
    constexpr int kSubsetKinds[] = {33, 34, 35, 36, 5};
    // Ties the list of kinds to the number of subset files, so adding a file without naming its
    // kind set stops the build.
    static_assert(std::size(kSubsetKinds) == datafiles::kGbSubsetFiles.size());
    // The subsets are filled in for a trained and an inert set alike, overwriting any that gbSet
    // brought along.
    for (size_t k = 0; k < gb.subsets.size(); ++k) gb.subsets[k] = gbKindSetCodes(kSubsetKinds[k]);
    if (!datafiles::writeGbClassifierFolder(out / "GBKDic", gb)) {
        return "GBKDic: the GB classifier set cannot be written";
    }
    const struct {
        const char *name;
        std::vector<datafiles::CodePair> pairs;
    } tables[] = {{"MC1.dic", gbToBig5Pairs()}, {"MC2.dic", big5ToGbPairs()}};
    // Both tables are complete before the first is written, and they are kept because the closing
    // message prints their sizes.
    for (const auto &t : tables) {
        const auto text = datafiles::codeTableText(t.pairs);
        if (!text || !writeText(out / "GBKDic" / t.name, *text)) {
            return std::string("GBKDic/") + t.name + " cannot be written";
        }
    }
    // The name counts are taken after the traditional forms are added and repeats removed, so they
    // match the lists written rather than the source lists.
    std::printf(
        "%s: Latin classifier of %zu classes (Noto Sans CJK SC and TC: %zu faces added), "
        "%zu city names and %zu surnames with their traditional forms, kind sets in GB "
        "codes, the %s GB classifier set, code tables of %zu and %zu pairs\n",
        dir.c_str(), latin->dic.classes.size(), chinese.size(),
        withTraditionalForms(chineseCityNames()).size(),
        withTraditionalForms(chineseSurnames()).size(), gbSet ? "trained" : "inert",
        tables[0].pairs.size(), tables[1].pairs.size());
    return "";
}

}  // namespace dicgen

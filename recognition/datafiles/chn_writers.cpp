// The Chinese build's data files (see chn_writers.h).
#include "datafiles/chn_writers.h"

#include <cstdio>
#include <system_error>

#include "datafiles/dictionary_writers.h"
#include "le_bytes.h"
#include "platform/text.h"

namespace datafiles {

namespace {

// Checks the lead and trail bytes against their ranges only; it does not look up whether a
// character is assigned to the code.
bool isTwoByteCode(uint16_t code) {
    const unsigned lead = code >> 8, trail = code & 0xFF;
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE;
}

std::string hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

}  // namespace

// Packs the low nine bits of value under a seven-bit weight, and masks off higher bits of either.
// Value 0 with weight 2 gives 0x0400; value 0x1FF with weight 1 gives 0x03FF.
uint16_t gbFineElement(uint16_t value, uint16_t weight) {
    return static_cast<uint16_t>((value & 0x1FF) | ((weight & 0x7F) << 9));
}

// The element counts come from classes, not from the lengths of the vectors, so the same number
// must be used for every file of one folder.
std::vector<uint8_t> gbFineFileBytes(const GbClassifierSet &set, size_t classes) {
    LeBytes out;
    out.values(set.fine, classes * kGbFine);
    out.values(set.fineConstants, classes);
    out.put(set.fineNormaliser);
    return out.take();
}

std::vector<uint8_t> gbProjectedFileBytes(const GbClassifierSet &set, size_t classes) {
    LeBytes out;
    out.values(set.projectedValues, classes * kGbProjected);
    out.values(set.projectedWeights, classes * kGbProjected);
    out.values(set.projectedConstants, classes);
    return out.take();
}

std::vector<uint8_t> gbAuxiliaryFileBytes(const GbClassifierSet &set, size_t classes) {
    LeBytes out;
    out.values(set.auxiliary, classes * kGbAuxiliary);
    out.values(set.auxiliaryConstants, classes);
    out.put(set.auxiliaryNormaliser);
    return out.take();
}

std::vector<uint8_t> gbProjectionFileBytes(const GbClassifierSet &set, size_t features) {
    LeBytes out;
    out.values(set.projection, features * kGbProjected);
    out.values(set.means, kGbProjected);
    for (size_t i = 0; i < kGbProjected; ++i) {
        // Variances missing from the set are written as 1.0, so the file has kGbProjected of them
        // whatever the set holds.
        out.put(i < set.variances.size() ? set.variances[i] : 1.0f);
    }
    return out.take();
}

// The first line is the class count, followed by one line per class with its number from 1, the
// two raw code bytes, the code in hex, the attribute and a 0. Classes past the end of the set's
// lists get the blank code and the inert attribute.
std::optional<std::string> gbClassListText(const GbClassifierSet &set, size_t classes) {
    std::string text = std::to_string(classes) + "\n";
    char line[64];
    for (size_t c = 0; c < classes; ++c) {
        const uint16_t code = c < set.codes.size() ? set.codes[c] : kGbBlankCode;
        const int attribute = c < set.attributes.size() ? set.attributes[c] : kGbInertAttribute;
        // The code is printed as two raw characters, so a zero byte would end the C string early
        // and cut the line when it is appended.
        if (!isTwoByteCode(code)) return std::nullopt;
        std::snprintf(line, sizeof line, "%zu  %c%c %04X  %d  0\n", c + 1,
                      static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), code,
                      attribute);
        text += line;
    }
    return text;
}

std::vector<uint8_t> gbSubsetFileBytes(const std::vector<uint16_t> &codes) {
    std::vector<uint8_t> out;
    out.reserve(codes.size() * 2);
    for (uint16_t code : codes) {
        // High byte first, the order of the bytes in two-byte text: 0xB0A1 is written as B0 A1.
        out.push_back(static_cast<uint8_t>(code >> 8));
        out.push_back(static_cast<uint8_t>(code & 0xFF));
    }
    return out;
}

std::vector<uint8_t> gbRatioFileBytes(const std::vector<CodeRatio> &ratios) {
    LeBytes out;
    // A 32-bit count comes first, then code, width and height for each entry, with both
    // percentages narrowed to 16 bits.
    out.put(static_cast<int32_t>(ratios.size()));
    for (const CodeRatio &r : ratios) {
        out.put(r.code);
        out.put(static_cast<uint16_t>(r.widthPercent));
        out.put(static_cast<uint16_t>(r.heightPercent));
    }
    return out.take();
}

GbClassifierFolder inertGbClassifierFolder() {
    GbClassifierFolder folder;
    // Every fine element is the same word, value 0 with weight 2; all other members of the folder
    // keep their defaults.
    folder.set.fine.assign(kGbSetClasses * kGbFine, gbFineElement(0, 2));
    return folder;
}

bool writeGbClassifierFolder(const std::filesystem::path &folder, const GbClassifierFolder &dic) {
    // The class list is the one part that can be refused for its content, so it is built before
    // the directory is created and a bad code leaves the disk untouched.
    const std::optional<std::string> list = gbClassListText(dic.set);
    if (!list) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    const auto put = [&](const char *name, const std::vector<uint8_t> &bytes) {
        return writeDataFile((folder / name).string(), bytes);
    };
    // The chain stops at the first file that can't be written. Files written before it stay in the
    // folder.
    bool written = put("MQU.dic", gbFineFileBytes(dic.set)) &&
                   put("MLD.dic", gbProjectedFileBytes(dic.set)) &&
                   put("MSU.dic", std::vector<uint8_t>(list->begin(), list->end())) &&
                   put("MGL.dic", gbAuxiliaryFileBytes(dic.set)) &&
                   put("MTR.dic", gbProjectionFileBytes(dic.set)) &&
                   put("GBWHR.dic", gbRatioFileBytes(dic.ratios));
    for (size_t k = 0; written && k < kGbSubsetFiles.size(); ++k) {
        // A subset that is absent writes nothing, so a file of that name already in the folder is
        // left as it was.
        if (dic.subsets[k]) written = put(kGbSubsetFiles[k], gbSubsetFileBytes(*dic.subsets[k]));
    }
    return written;
}

// One word per line in GBK, each ended by a newline. A single empty or unencodable word refuses
// the whole list.
std::optional<std::string> gbNameListBytes(const std::vector<std::string> &utf8Words) {
    std::string text;
    for (const std::string &word : utf8Words) {
        const std::optional<std::u16string> units = platform::text::toUtf16(word);
        if (!units || units->empty()) return std::nullopt;
        // Character by character: each must be one byte pair with the lead byte's high bit set,
        // as the reader takes them.
        for (char16_t unit : *units) {
            // Units are encoded one at a time, so a character that needs two UTF-16 units is never
            // encoded as a whole. ASCII is refused too, as it takes one byte.
            const auto bytes = platform::text::encode(std::u16string_view(&unit, 1),
                                                      platform::text::CodePage::Gbk);
            if (!bytes || bytes->size() != 2 || (*bytes)[0] < 0x81) return std::nullopt;
            text.append(bytes->begin(), bytes->end());
        }
        text += '\n';
    }
    return text;
}

std::optional<std::string> codeTableText(const std::vector<CodePair> &pairs) {
    // The number on the first line is one more than the count of pairs: two pairs give 3, followed
    // by rows numbered 1 and 2.
    std::string text = std::to_string(pairs.size() + 1) + "\n";
    char line[48];
    size_t number = 0;
    for (const CodePair &p : pairs) {
        if (!isTwoByteCode(p.from) || !isTwoByteCode(p.to)) return std::nullopt;
        std::snprintf(line, sizeof line, "%zu %c %c %c %c\n", ++number,
                      static_cast<char>(p.from >> 8), static_cast<char>(p.from & 0xFF),
                      static_cast<char>(p.to >> 8), static_cast<char>(p.to & 0xFF));
        text += line;
    }
    return text;
}

// Each line is a code from 1 to 0x7FFF followed by one to ten nonzero codes. Code 1 with 0xB0A1
// and 0xB0A2 gives "0x0001, 0xB0A1, 0xB0A2". One entry outside these limits refuses the whole
// text.
std::optional<std::string> codeSequenceText(const std::vector<CodeSequence> &sequences) {
    std::string text;
    for (const CodeSequence &s : sequences) {
        if (s.code == 0 || s.code >= 0x8000 || s.codes.empty() || s.codes.size() > 10) {
            return std::nullopt;
        }
        text += hex4(s.code);
        for (uint16_t code : s.codes) {
            if (code == 0) return std::nullopt;
            text += ", " + hex4(code);
        }
        text += '\n';
    }
    return text;
}

}  // namespace datafiles

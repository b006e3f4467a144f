// The Korean build's data files (see ksc_writers.h).
#include "datafiles/ksc_writers.h"

#include <system_error>

#include "datafiles/dictionary_writers.h"
#include "platform/text.h"

namespace datafiles {

// Builds a Korean classifier set that matches nothing, writes a set to its folder, and encodes the
// Korean name lists. The inert set fills in just the template words and leaves the rest to the
// defaults of its types, so it has no subset lists. The folder writer has the shared GB helpers
// produce the bytes from the Korean counts and stops at the first file that fails.
KoreanClassifierFolder inertKoreanClassifierFolder() {
    KoreanClassifierFolder folder;
    folder.set.fine.assign(kKoreanSetClasses * kGbFine, gbFineElement(0, 2));
    return folder;
}

bool writeKoreanClassifierFolder(const std::filesystem::path &folder,
                                 const KoreanClassifierFolder &dic) {
    // The list is made before the folder is touched, so a bad class code leaves the existing files
    // as they were.
    const std::optional<std::string> list = gbClassListText(dic.set, kKoreanSetClasses);
    if (!list) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    const auto put = [&](const char *name, const std::vector<uint8_t> &bytes) {
        return writeDataFile((folder / name).string(), bytes);
    };
    bool written = put("KQU.dic", gbFineFileBytes(dic.set, kKoreanSetClasses)) &&
                   put("KLD.dic", gbProjectedFileBytes(dic.set, kKoreanSetClasses)) &&
                   put("KSU.dic", std::vector<uint8_t>(list->begin(), list->end())) &&
                   put("KGL.dic", gbAuxiliaryFileBytes(dic.set, kKoreanSetClasses)) &&
                   put("KTR.dic", gbProjectionFileBytes(dic.set, kKoreanFeatures));
    for (size_t k = 0; written && k < kKoreanSubsetFiles.size(); ++k) {
        if (dic.subsets[k]) {
            written = put(kKoreanSubsetFiles[k], gbSubsetFileBytes(*dic.subsets[k]));
        } else {
            // A leftover file would still restrict a subset that now has no list. A failed removal
            // does not change the result.
            std::filesystem::remove(folder / kKoreanSubsetFiles[k], error);
        }
    }
    return written;
}

std::optional<std::string> ksNameListBytes(const std::vector<std::string> &utf8Words) {
    std::string text;
    for (const std::string &word : utf8Words) {
        const std::optional<std::u16string> units = platform::text::toUtf16(word);
        if (!units || units->empty()) return std::nullopt;
        for (char16_t unit : *units) {
            const auto bytes = platform::text::encode(std::u16string_view(&unit, 1),
                                                      platform::text::CodePage::Uhc);
            // Code page 949 also has pairs outside KS X 1001 with a byte below 0xA1; they are
            // refused here, as are one-byte characters. 서 gives 0xBC 0xAD and passes.
            if (!bytes || bytes->size() != 2 || (*bytes)[0] < 0xA1 || (*bytes)[1] < 0xA1) {
                return std::nullopt;
            }
            text.append(bytes->begin(), bytes->end());
        }
        text += '\n';
    }
    return text;
}

}  // namespace datafiles

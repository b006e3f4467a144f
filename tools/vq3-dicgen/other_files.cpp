/*
 * other_files.cpp: the character-kind sets and the smallest valid files of the data folder.
 *
 *   Kind sets        codesOf, kindSetCodes, writeKindSets
 *   Smallest files   madeFiles, writeSmallestFiles
 *   The build's part writeOtherFiles (the dictionaries: dictionary_data.h)
 *
 * Every file is made by the writer of its layout (recognition/datafiles); the smallest forms are
 * those writers given an empty model: zero sections of the exact size, trees without a word,
 * dictionaries without an entry.
 */
#include "other_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "datafiles/charkind_writer.h"
#include "datafiles/codeconv_writer.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/gold_ce_writers.h"
#include "datafiles/latin_writer.h"
#include "datafiles/pair_model_writer.h"
#include "datafiles/postal_writers.h"
#include "datafiles/statistics_writers.h"
#include "dictionary_data.h"
#include "field_models.h"
#include "latin_model.h"
#include "samples.h"

namespace dicgen {

namespace {

using Codes = std::vector<uint16_t>;

/* The Shift_JIS codes of a UTF-8 text of full-width characters. */
Codes codesOf(const char *utf8) {
    return datafiles::sjisCodes(utf8).value_or(Codes{});
}

Codes range(uint16_t first, uint16_t last) {
    Codes codes;
    for (uint32_t c = first; c <= last; ++c) codes.push_back(static_cast<uint16_t>(c));
    return codes;
}

Codes joined(std::initializer_list<Codes> parts) {
    Codes all;
    for (const Codes &p : parts) all.insert(all.end(), p.begin(), p.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

const Codes &digits() {
    static const Codes codes = range(0x824F, 0x8258);
    return codes;
}

const Codes &letters() {
    static const Codes codes = joined({range(0x8260, 0x8279), range(0x8281, 0x829A)});
    return codes;
}

/* The full-width forms of the ASCII marks that JIS X 0208 has, and the quotation marks cards
 * print in their place. */
const Codes &latinPunctuation() {
    static const Codes codes =
        codesOf("！＃＄％＆（）＊＋，－．／：；＜＝＞？＠［＼］＾＿｀｛｜｝～‘’“”");
    return codes;
}

/* Characters that the classifier, taking size and proportions out before it compares, reads
 * for commoner ones of the same strokes, about as near as their own: З and з for the digit 3,
 * б for 6, м for a small capital M, ± for the kanji 士 (a cross standing on a bar), the heavy
 * box-drawing bar and its corner and tees ┃ ┓ ┨ ┰ for l, I, 1 and T (held-out faces, read
 * alone). Their ink is not the other character's, so they keep their templates (taking them
 * out would redraw the classifier's tree and move other characters' readings); the Japanese
 * text sets leave them out. */
const Codes &twinsOfCommonerCharacters() {
    static const Codes codes = codesOf("Ззбм±┃┓┨┰");
    return codes;
}

}  // namespace

std::vector<uint16_t> kindSetCodes(int number, const std::vector<uint16_t> &templateCodes) {
    switch (number) {
        case 1:
        case 36:
            return joined({digits(), letters(), latinPunctuation()});
        case 5:
            return digits();
        case 10:
            /* 0x837F is no character: the katakana row skips it. */
            return joined({range(0x829F, 0x82F1), range(0x8340, 0x837E), range(0x8380, 0x8396),
                           codesOf("ー")});
        case 20:
        case 21:
        case 31:
        case 32: {
            Codes codes = joined({templateCodes});
            std::erase_if(codes, [](uint16_t c) {
                const Codes &shapes = twinsOfCommonerCharacters();
                return std::find(shapes.begin(), shapes.end(), c) != shapes.end();
            });
            return codes;
        }
        case 33:
            return joined({digits(), letters(), codesOf("＠．－＿‐")});
        case 34:
            return joined({digits(), letters(), codesOf("／：．－＿～？％＆＝＋＃")});
        case 35:
            return joined({digits(), codesOf("－ー（）")});
        default:
            return {};
    }
}

std::string writeKindSets(const std::string &folder, const std::vector<uint16_t> &templateCodes) {
    for (int number : kKindSetNumbers) {
        const std::string name = "charkind." + std::to_string(number);
        const std::string text = datafiles::charKindText(kindSetCodes(number, templateCodes));
        if (!datafiles::writeDataFile(folder + "/" + name,
                                      std::vector<uint8_t>(text.begin(), text.end()))) {
            return name;
        }
    }
    return "";
}

namespace {

using Bytes = std::vector<uint8_t>;
using Maker = std::function<std::optional<Bytes>()>;

struct Made {
    const char *name;
    Maker make; /* the bytes; null for the sparse discriminant file */
};

std::optional<Bytes> emptyWordDictionary(wqdic::Layout layout) {
    datafiles::DictionaryLayout shape;
    shape.layout = layout;
    return datafiles::writeWordDictionary({}, shape, nullptr);
}

const std::vector<Made> &madeFiles() {
    static const std::vector<Made> files = [] {
        return std::vector<Made>{
            {"transTbl.lin", [] { return Bytes{}; }},
            {"quorv10gold.lin", [] { return datafiles::goldFileBytes({}); }},
            {"quorv10gold_ce.lin", [] { return datafiles::ceTemplateFileBytes({}); }},
            {"ceNSB.dic", nullptr},
            {"ceCharTbl.dat", [] { return datafiles::ceCharTableBytes({}); }},
            {"tesq_zip_b.dic", [] { return datafiles::writeZipFile({}, nullptr); }},
            {"tesq_toshi_b.dic", [] { return datafiles::writeCityTree({}, 0, nullptr); }},
            {"tesq_addr_b.dic", [] { return datafiles::writePostalFile({}, nullptr); }},
            {"tesq_toshi_gb.dic", [] { return datafiles::writeCityNameFile({}, nullptr); }},
            {"tesq_cities.dic", [] { return datafiles::writeWordTree({}, nullptr); }},
            {"tesq_cities_jp.dic", [] { return datafiles::writeWordTree({}, nullptr); }},
            {"tesq_towns_jp.dic", [] { return datafiles::writeWordTree({}, nullptr); }},
            {"words.dic", [] { return emptyWordDictionary(wqdic::Layout::Long); }},
            {"ruby.dic", [] { return emptyWordDictionary(wqdic::Layout::Short); }},
            {"user/user_ruby.dic", [] { return emptyWordDictionary(wqdic::Layout::Short); }},
            {"zip.dic", [] { return datafiles::writePostcodeDictionary({}); }},
            {"statistics.data", [] { return datafiles::nameStatisticsBytes({}); }},
            {"bigram.data", [] { return datafiles::characterPairBytes({}); }},
            {"codeconv", [] { return datafiles::writeCodeConv(); }},
        };
    }();
    return files;
}

}  // namespace

std::string writeSmallestFiles(const std::string &folder) {
    std::error_code error;
    std::filesystem::create_directories(folder + "/user", error);
    if (error) return "user";
    for (const Made &m : madeFiles()) {
        const std::string path = folder + "/" + m.name;
        if (!m.make) {
            if (!datafiles::writeCeDiscriminantFile(path, {})) return m.name;
            continue;
        }
        const auto bytes = m.make();
        if (!bytes || !datafiles::writeDataFile(path, *bytes)) return m.name;
    }
    return "";
}

int writeOtherFiles(const std::string &outDir, const std::vector<uint16_t> &templateCodes,
                    const std::vector<FontSource> &fonts, Profile profile,
                    const std::string &sourcesDir, int32_t fontGroups, int32_t workers) {
    std::string failed = writeSmallestFiles(outDir);
    if (failed.empty()) failed = writeKindSets(outDir, templateCodes);
    if (!failed.empty()) {
        std::fprintf(stderr, "vq3-dicgen: %s/%s cannot be written\n", outDir.c_str(),
                     failed.c_str());
        return 1;
    }
    /* On one worker the Latin classifier is fitted before the dictionaries and the field models
     * are made, so fonts that give no Latin sample fail the build before those minutes are
     * spent; with more, it is fitted on a thread of its own while the dictionaries are made
     * (neither reads what the other makes). */
    std::string error;
    std::optional<LatinFit> latin;
    auto fitLatin = [&] {
        latin = fitLatinClassifier(fonts, profile, kindSetCodes(1, {}), &error, fontGroups);
    };
    int dictionaries = 0;
    if (workers > 1) {
        std::thread fitting(fitLatin);
        /* The dictionaries with their content, in place of the smallest forms. */
        dictionaries = writeDictionaryFiles(outDir, profile, sourcesDir);
        fitting.join();
    } else {
        fitLatin();
    }
    if (!latin) {
        std::fprintf(stderr, "vq3-dicgen: the Latin classifier: %s\n", error.c_str());
        return 1;
    }
    if (workers <= 1) dictionaries = writeDictionaryFiles(outDir, profile, sourcesDir);
    if (dictionaries != 0) return 1;
    /* Field selection's models, counted on cards drawn from the sample list just written. */
    if (writeFieldModels(outDir, profile) != 0) return 1;
    const std::string name = "quorv10english.lin";
    if (!datafiles::writeDataFile(outDir + "/" + name,
                                  datafiles::latinDictionaryBytes(latin->dic))) {
        std::fprintf(stderr, "vq3-dicgen: %s/%s cannot be written\n", outDir.c_str(), name.c_str());
        return 1;
    }
    std::printf(
        "%s: %zu classes (a full-width digit, letter or Latin mark per font family and group "
        "of fonts that draw it alike), "
        "identity projection D = L = 457, S = 0, the aspect weighted %g, kind 1\n",
        name.c_str(), latin->dic.classes.size(), static_cast<double>(latin->aspectWeight));
    std::printf(
        "%s: scale A = 0, B = 1, C = %.6g, E = 0: squared distance %.4g scales to %.0f; "
        "held-out top-1 %zu of %zu, correct reads within it %zu, best wrong reads "
        "within it %zu\n",
        name.c_str(), static_cast<double>(latin->dic.C), static_cast<double>(latin->limit),
        static_cast<double>(kLatinSureLimit), latin->top1, latin->heldOut, latin->correctSure,
        latin->wrongSure);
    std::printf("charkind.N: kind sets");
    for (int number : kKindSetNumbers) std::printf(" %d", number);
    std::printf("\n");
    return 0;
}

}  // namespace dicgen

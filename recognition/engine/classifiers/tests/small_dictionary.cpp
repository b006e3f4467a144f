// The small synthetic dictionary of the loader's tests and the engine folder written around it
// (see dic_files.h); they need nothing of the engine, so that the tool tests write them too.
#include "dic_files.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "datafiles/postal_writers.h"
#include "datafiles/gold_ce_writers.h"
#include "datafiles/latin_writer.h"

namespace dicfiles {

namespace {

// A pseudo-random feature of the seed.
datafiles::CoarseFeature noise(uint32_t seed) {
    datafiles::CoarseFeature f{};
    for (auto &b : f) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return f;
}

}  // namespace

datafiles::ClassifierFolder smallDictionary() {
    datafiles::ClassifierFolder f;
    for (uint32_t i = 0; i < 4; ++i) f.red.push_back({0, noise(100 + i)});
    for (uint32_t i = 0; i < 4; ++i) f.yellow.push_back({0, noise(200 + i)});
    for (uint32_t i = 0; i < 8; ++i) f.green.push_back({i, noise(300 + i)});
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t y = 0; y < 4; ++y) f.redLinks.push_back({r, y});
    }
    for (uint32_t g = 0; g < 8; ++g) f.yellowLinks.push_back({g % 4, g});
    const uint16_t codes[6] = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82A9};
    for (uint32_t i = 0; i < 12; ++i) {
        f.blue.push_back({0, codes[i % 6], 15, 0, 0, 0, 0, noise(400 + i)});
        f.greenLeaves.push_back({0, 0, i % 8, i});
    }
    datafiles::FineDictionary &fine = f.fine;
    fine.D = 4;
    fine.S = 0;
    fine.F = 8;
    for (int k = 0; k < 4; ++k) {
        fine.projection.emplace_back(8, 0.0f);
        fine.projection[k][k] = 1;
    }
    for (int j = 0; j < 6; ++j) {
        fine.templates.push_back({codes[j], 15, 0, 0, 0, {1.0f * j, 2, 3, 4}});
    }
    fine.ambiguity = {0, -1, 0, 0, -1, 0, 0, -1};
    fine.sizes = {{0x82A0, 90, 80}};
    // One centre code with a forward sequence of two characters and a backward terminal.
    f.pairs.index = {{0x82A0, 1, 0, 1, 0}};
    f.pairs.forward = {{{0x82A2, 1, 0}}, {{0, -1, 0}}};
    f.pairs.backward = {{{0, -1, 1}}};
    f.pairs.results = {0, 0};
    f.pairs.sequences = {{2, 0}};
    return f;
}

std::string writeEngineFolder(const std::string &folder, const datafiles::ClassifierFolder &files) {
    const std::string failed = datafiles::writeClassifierFolder(folder, files);
    auto put = [&](const char *name, const std::vector<uint8_t> &bytes) {
        std::ofstream((std::filesystem::path(folder) / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    put("transTbl.lin", {});
    // Every character-kind set the generator writes admits every code, so a field of any kind
    // is recognised.
    const std::string kinds = "(0x8140-0xFCFC)";
    for (const int set : {1, 5, 10, 20, 21, 31, 32, 33, 34, 35, 36}) {
        const std::string name = "charkind." + std::to_string(set);
        put(name.c_str(), std::vector<uint8_t>(kinds.begin(), kinds.end()));
    }
    put("quorv10english.lin", datafiles::latinDictionaryBytes({}));
    put("quorv10gold.lin", datafiles::goldFileBytes({}));
    // The two address dictionaries have their index read at the start: empty ones the writers
    // make; the others only have to open.
    put("tesq_zip_b.dic", *datafiles::writeZipFile({}, nullptr));
    put("tesq_toshi_b.dic", *datafiles::writeCityTree({}, 0, nullptr));
    for (const char *name : {"tesq_addr_b.dic", "tesq_toshi_gb.dic", "tesq_cities.dic",
                             "tesq_cities_jp.dic", "tesq_towns_jp.dic"}) {
        put(name, {'x'});
    }
    const std::string ce = datafiles::writeEmptyCeFiles(folder);
    return failed.empty() ? ce : failed;
}

}  // namespace dicfiles

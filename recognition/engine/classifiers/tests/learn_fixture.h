// The learning dictionary tests' fixture: the engine started on a small data folder the writers
// make (its first red, yellow and green prototypes at the zero feature, which a drawn cross
// lies nearest to), a dictionary folder below the test's own HOME, the application's list, and
// the files and the learned-template store read back.
#ifndef ENOMEN_LEARN_FIXTURE_H
#define ENOMEN_LEARN_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dic_files.h"
#include "enomen.h"
#include "learned_store.h"
#include "synthetic_images.h"
#include "template_dics.h"

namespace learntest {

namespace fs = std::filesystem;

// A 64 x 64 1-bit page with a thick cross; shift moves it right and down.
inline vqtest::Pict crossPage(int shift = 0) {
    auto page = vqtest::makeImage(64, 64, 1);
    for (int y = 16; y < 48; ++y) {
        for (int x = 16; x < 48; ++x) {
            if ((x >= 28 && x < 36) || (y >= 28 && y < 36)) {
                page.row(y + shift)[(x + shift) / 8] |= 0x80 >> ((x + shift) % 8);
            }
        }
    }
    return page;
}

// The code and the flags word of learned template id in a template file.
inline uint16_t templateCode(const std::string &bytes, uint32_t id) {
    uint16_t code = 0;
    std::memcpy(&code, bytes.data() + 220 * id + 4, 2);
    return code;
}

inline uint32_t templateFlags(const std::string &bytes, uint32_t id) {
    uint32_t flags = 0;
    std::memcpy(&flags, bytes.data() + 220 * id, 4);
    return flags;
}

// One entry of the list as the tests compare it.
struct Entry {
    uint32_t id;
    uint16_t code;
    int16_t status;
    bool operator==(const Entry &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Entry &e) {
    return out << "{" << e.id << ", 0x" << std::hex << e.code << std::dec << ", " << e.status
               << "}";
}

// The store as the tests compare it: counts, flags, the learned templates and the leaves.
struct StoreImage {
    int32_t leafCount, learnedCount, userFirst;
    bool userLoaded, learnedPresent;
    std::string learned, leaves, offsets;
    bool operator==(const StoreImage &) const = default;
};

inline StoreImage storeImage() {
    using eng::dics;
    auto bytes = [](const void *p, size_t n) {
        return p == nullptr ? std::string() : std::string(static_cast<const char *>(p), n);
    };
    return {dics.leafCount,
            dics.learnedCount,
            dics.userFirst,
            dics.userLoaded,
            dics.learnedPresent,
            bytes(dics.learned, sizeof(eng::TemplateRecord) * dics.learnedCount),
            bytes(dics.leaves, sizeof(eng::LeafRecord) * dics.leafCount),
            bytes(dics.leafOffsets, sizeof(uint32_t) * dics.leafCount)};
}

class LearnDicTest : public ::testing::Test {
public:
    void SetUp() override {
        datafiles::ClassifierFolder f = dicfiles::smallDictionary();
        f.red[0].vec = {};
        f.yellow[0].vec = {};
        f.green[0].vec = {};
        data_.fill(f);
        ASSERT_EQ(InitRecgLibrary(data_.path().c_str()), 1);
        std::string pattern = (fs::path(std::getenv("HOME")) / "learn-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern + "/";
        dict_ = folder_ + "dict.upt9";
    }
    void TearDown() override {
        ClearLearnStruct(&head_);
        TerminateRecgLibrary();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // A file of the dictionary folder by its extension ("upt9", "img9.bak", ...).
    std::string file(const std::string &extension) const { return folder_ + "dict." + extension; }
    std::string read(const std::string &extension) const {
        std::ifstream in(file(extension), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool exists(const std::string &extension) const { return fs::exists(file(extension)); }
    // The names in the dictionary folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto &e : fs::directory_iterator(folder_)) {
            out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    int open() { return OpenLearnDic(0, dict_.c_str(), &head_); }
    int close() { return CloseLearnDic(dict_.c_str(), &head_); }
    int learn(uint16_t code, int shift = 0) {
        auto page = crossPage(shift);
        return PcrcgLearn(&head_, page.get(), code);
    }
    std::vector<Entry> entries() const {
        std::vector<Entry> out;
        for (const LearnStruct *e = head_.next; e != nullptr; e = e->next) {
            out.push_back({e->id, e->code, e->status});
        }
        return out;
    }

    dicfiles::DataFolder data_;
    std::string folder_, dict_;
    LearnStruct head_{};
};

}  // namespace learntest

#endif

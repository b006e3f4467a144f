// Rebuilding a learning dictionary: the new set, ids and image file, the three backups, and a
// rebuild that fails at each of its steps leaving the files, the list and the store as they
// were.
#include <functional>

#include "learn_fixture.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

namespace fs = std::filesystem;
using learntest::Entry;
using learntest::LearnDicTest;
using learntest::templateCode;
using learntest::templateFlags;

// (kind, template number) of every leaf of a leaf file.
std::vector<std::pair<uint16_t, uint32_t>> leaves(const std::string &bytes) {
    std::vector<std::pair<uint16_t, uint32_t>> out;
    for (size_t at = 0; at + 12 <= bytes.size(); at += 12) {
        uint16_t kind = 0;
        uint32_t templ = 0;
        std::memcpy(&kind, bytes.data() + at, 2);
        std::memcpy(&templ, bytes.data() + at + 8, 4);
        out.push_back({kind, templ});
    }
    return out;
}

// (id, status) of every record of an image file.
std::vector<std::pair<uint32_t, int16_t>> imageIds(const std::string &bytes) {
    std::vector<std::pair<uint32_t, int16_t>> out;
    for (size_t at = 0; at + 14 <= bytes.size();) {
        uint32_t id = 0;
        int16_t status = 0, bytesPerLine = 0, height = 0;
        std::memcpy(&status, bytes.data() + at + 2, 2);
        std::memcpy(&id, bytes.data() + at + 4, 4);
        std::memcpy(&bytesPerLine, bytes.data() + at + 8, 2);
        std::memcpy(&height, bytes.data() + at + 12, 2);
        out.push_back({id, status});
        at += 14 + static_cast<size_t>(bytesPerLine) * height;
    }
    return out;
}

// What a failed rebuild must leave as it was.
struct Before {
    std::vector<std::string> names;
    std::string templates, leaves, images;
    learntest::StoreImage store;
    std::vector<Entry> entries;
};

class RebuildTest : public LearnDicTest {
public:
    // Three entries learned, then made available, unused and deleted; the image file saved.
    void prepare() {
        ASSERT_EQ(open(), 1);
        ASSERT_EQ(learn(0x82A0), 1);
        ASSERT_EQ(learn(0x82A2, 3), 1);
        ASSERT_EQ(learn(0x82A4, 6), 1);
        ASSERT_EQ(ChangeLearnStatus(&head_, 1, LEARN_UNUSED), 1);
        ASSERT_EQ(ChangeLearnStatus(&head_, 2, LEARN_DELETED), 1);
        ASSERT_EQ(SaveLearnImageFile(dict_.c_str(), &head_), 1);
    }
    int rebuild() { return ReConstructLearnDic(0, dict_.c_str(), &head_); }
    // A folder in the way of a file, which neither a rename nor an open can replace.
    void block(const std::string &extension) const {
        fs::create_directories(file(extension) + "/in-the-way");
    }
    Before before() const {
        return {names(),  read("upt9"), read("spl9"), read("img9"), learntest::storeImage(),
                entries()};
    }
    void expectUnchanged(const Before &b) const {
        EXPECT_EQ(names(), b.names);
        EXPECT_EQ(read("upt9"), b.templates);
        EXPECT_EQ(read("spl9"), b.leaves);
        EXPECT_EQ(read("img9"), b.images);
        EXPECT_EQ(learntest::storeImage(), b.store);
        EXPECT_EQ(entries(), b.entries);
    }
};

TEST_F(RebuildTest, KeepsTheAvailableAndUnusedEntriesWithNewIds) {
    prepare();
    const std::string templates = read("upt9"), leafFile = read("spl9");
    const std::string listImages = read("img9");
    ASSERT_EQ(rebuild(), 1);
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A0, 0}, {1, 0x82A2, 1}}));
    EXPECT_EQ(names(), (std::vector<std::string>{"dict.img9", "dict.img9.bak", "dict.spl9",
                                                 "dict.spl9.bak", "dict.upt9", "dict.upt9.bak"}));
    // The backups: the former set and the list as it was.
    EXPECT_EQ(read("upt9.bak"), templates);
    EXPECT_EQ(read("spl9.bak"), leafFile);
    EXPECT_EQ(read("img9.bak"), listImages);
    // The new set: two templates, the second unused in its flags and in its leaves.
    const std::string rebuilt = read("upt9");
    ASSERT_EQ(rebuilt.size(), 440u);
    EXPECT_EQ(templateFlags(rebuilt, 0), 0x8000u);
    EXPECT_EQ(templateFlags(rebuilt, 1), 0xC000u);
    EXPECT_EQ(templateCode(rebuilt, 1), 0x82A2);
    const auto newLeaves = leaves(read("spl9"));
    ASSERT_FALSE(newLeaves.empty());
    for (const auto &[kind, templ] : newLeaves) {
        ASSERT_LE(templ, 1u);
        EXPECT_EQ(kind, templ == 0 ? 0x8000 : 0xC000);
    }
    EXPECT_EQ(imageIds(read("img9")), (std::vector<std::pair<uint32_t, int16_t>>{{0, 0}, {1, 1}}));
    // The store holds the new set under P's own names: the next learning appends id 2 there.
    EXPECT_EQ(eng::dics.learnedCount - eng::dics.userFirst, 2);
    ASSERT_EQ(learn(0x82A6), 1);
    EXPECT_EQ(entries().back(), (Entry{2, 0x82A6, 0}));
    EXPECT_EQ(read("upt9").size(), 660u);

    // A second rebuild after deleting the first entry: the unused one becomes id 0.
    ASSERT_EQ(ChangeLearnStatus(&head_, 0, LEARN_DELETED), 1);
    ASSERT_EQ(rebuild(), 1);
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A2, 1}, {1, 0x82A6, 0}}));
    EXPECT_EQ(read("upt9.bak").size(), 660u);
    ASSERT_EQ(close(), 1);
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A2, 1}, {1, 0x82A6, 0}}));
}

TEST_F(RebuildTest, AListOfDeletedEntriesLeavesAnEmptySet) {
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(rebuild(), -132);  // an empty list
    EXPECT_EQ(ReConstructLearnDic(0, dict_.c_str(), nullptr), -132);
    ASSERT_EQ(learn(0x82A0), 1);
    ASSERT_EQ(ChangeLearnStatus(&head_, 0, LEARN_DELETED), 1);
    ASSERT_EQ(rebuild(), 1);
    EXPECT_EQ(head_.next, nullptr);
    EXPECT_EQ(read("upt9"), "");
    EXPECT_EQ(read("spl9"), "");
    EXPECT_EQ(read("img9"), "");
    EXPECT_EQ(read("upt9.bak").size(), 220u);
    EXPECT_EQ(eng::dics.learnedCount - eng::dics.userFirst, 0);
    // The empty set loads again, and learns from id 0.
    ASSERT_EQ(close(), 1);
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(learn(0x82A2), 1);
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A2, 0}}));
}

struct Failure {
    const char *name;
    std::function<void(RebuildTest &)> arrange;
    int status;
};

class FailedRebuild : public RebuildTest, public testing::WithParamInterface<Failure> {};

TEST_P(FailedRebuild, LeavesEverythingAsItWas) {
    prepare();
    GetParam().arrange(*this);
    const Before b = before();
    EXPECT_EQ(rebuild(), GetParam().status);
    expectUnchanged(b);
    // The dictionary still works: a learning goes to the former set.
    ASSERT_EQ(learn(0x82A6), 1);
    EXPECT_EQ(entries().back().id, 2u);  // the deleted template's record
    EXPECT_EQ(read("upt9").size(), 660u);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, FailedRebuild,
    testing::Values(
        Failure{"TheListImagesCannotBeWritten", [](RebuildTest &t) { t.block("img9.old"); }, -121},
        Failure{"ALearningFails",
                [](RebuildTest &t) {
                    auto white = vqtest::makeImage(40, 40, 1);
                    ASSERT_EQ(PcrcgLearn(&t.head_, white.get(), 0x82A8), -2);
                },
                -2},
        Failure{"TheNewSetCannotBeWritten", [](RebuildTest &t) { t.block("upt9.new"); }, -121},
        Failure{"TheNewImagesCannotBeWritten", [](RebuildTest &t) { t.block("img9.new"); }, -121},
        Failure{"TheSetCannotBeRenamed", [](RebuildTest &t) { t.block("upt9.bak"); }, 0},
        Failure{"TheLeafFileCannotBeRenamed", [](RebuildTest &t) { t.block("spl9.bak"); }, 0},
        Failure{"TheImagesCannotBeRenamed", [](RebuildTest &t) { t.block("img9.bak"); }, 0}),
    [](const testing::TestParamInfo<Failure> &info) { return std::string(info.param.name); });

#ifdef VQ_FAULT_INJECTION
TEST_F(RebuildTest, EveryRefusedAllocationLeavesEverythingAsItWas) {
    prepare();
    const Before b = before();
    const int16_t status = vqtest::runUntilNoRefusal(
        20, 1, [&] { return static_cast<int16_t>(rebuild()); },
        [&](int16_t failed, long failAt) {
            SCOPED_TRACE(failAt);
            EXPECT_NE(failed, 1);
            expectUnchanged(b);
        });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A0, 0}, {1, 0x82A2, 1}}));
}
#endif

}  // namespace

// The learned-template store: loading user sets, learning into their files, changing a
// template's state and code, and the leaf sort.
#include <cstring>

#include "classifier_fixture.h"
#include "dic_builder.h"
#include "dic_files.h"
#include "learned_store.h"
#include "classifiers/classifiers_stage.h"
#include "enomen_classify.h"
#include "synthetic_images.h"

namespace {

using datafiles::ClassifierFolder;
using dicfiles::DataFolder;

constexpr uint16_t kCode = 0x82A0;

// The small dictionary with red 0, yellow 0 and green 0 at the zero feature, which a glyph's
// feature lies far nearer to than to the others; with twins green 4 (also under yellow 0)
// lies there too.
ClassifierFolder learningFolder(bool twins) {
    // Red 0, yellow 0 and green 0 form one chain from top to bottom, so a learned glyph's leaf is
    // expected under group 0.
    ClassifierFolder f = dicfiles::smallDictionary();
    f.red[0].vec = {};
    f.yellow[0].vec = {};
    f.green[0].vec = {};
    if (twins) f.green[4].vec = {};
    return f;
}

// A 64 x 64 page with a thick cross in the middle.
vqtest::Pict crossPage() {
    // One bit per pixel, the leftmost pixel in the highest bit of its byte: x = 28 is byte 3 with
    // mask 0x80 >> 4 = 0x08. The ink spans rows and columns 16 to 47, with arms 8 pixels thick.
    auto page = vqtest::makeImage(64, 64, 1);
    for (int y = 16; y < 48; ++y) {
        for (int x = 16; x < 48; ++x) {
            if ((x >= 28 && x < 36) || (y >= 28 && y < 36)) page.row(y)[x / 8] |= 0x80 >> (x % 8);
        }
    }
    return page;
}

// Left, top, right, bottom with both ends included: 16 to 47 is 32 pixels, exactly the extent of
// the cross.
const int32_t kRect[4] = {16, 16, 47, 47};

// The fields of a 220-byte template record that the tests check; the rest of the record is not
// read.
struct FileTemplate {
    uint32_t flags;
    uint16_t code;
    uint8_t sizeClass;
    float keptA;
};

// Fields are copied from fixed byte offsets, so record 1 starts at byte 220. Nothing is
// bounds-checked: the caller must know that the file holds at least 220 * (id + 1) bytes.
FileTemplate templateAt(const std::string &bytes, int32_t id) {
    FileTemplate t{};
    const char *p = bytes.data() + 220 * id;
    std::memcpy(&t.flags, p, 4);
    std::memcpy(&t.code, p + 4, 2);
    t.sizeClass = static_cast<uint8_t>(p[6]);
    std::memcpy(&t.keptA, p + 16, 4);
    return t;
}

// k is the leaf's place in the file, not a template id; the template it leads to is in templ. As
// above, the caller must know that the file is long enough.
datafiles::Leaf leafAt(const std::string &bytes, int32_t k) {
    datafiles::Leaf l{};
    const char *p = bytes.data() + 12 * k;
    std::memcpy(&l.kind, p, 2);
    std::memcpy(&l.group, p + 4, 4);
    std::memcpy(&l.templ, p + 8, 4);
    return l;
}

class LearnTest : public ClassifierTest {
protected:
    void TearDown() override {
        freeTemplateDics();
        ClassifierTest::TearDown();
    }
    // A failed assertion here returns from start only, and the test body still goes on.
    void start(bool twins = false) {
        folder_.fill(learningFolder(twins));
        ASSERT_EQ(folder_.load(), 1);
    }
    // Every call learns the same ink in the same box, so templates learned in one test differ by
    // code and id, not by their picture.
    int learn(uint16_t code, int32_t *id) {
        auto page = crossPage();
        return eng::learnCharImage(page.get(), code, kRect, id);
    }
    // Read from disk on each call, so a kept string is a snapshot that later writes can be
    // compared against.
    std::string lrn() const { return folder_.read("quorv10lrn.lin"); }
    std::string lrnspl() const { return folder_.read("quorv10lrnspl.lin"); }
    DataFolder folder_;
};

TEST_F(LearnTest, LearningIntoAbsentFilesCreatesBoth) {
    start();
    // Starting at -1 lets the check for id 0 prove that the learning set it.
    int32_t id = -1;
    ASSERT_EQ(learn(kCode, &id), 1);
    EXPECT_EQ(id, 0);
    const std::string templates = lrn(), leaves = lrnspl();
    ASSERT_EQ(templates.size(), 220u);
    ASSERT_EQ(leaves.size(), 12u);
    const FileTemplate t = templateAt(templates, 0);
    // 0x8000 alone is an available template. Unused adds 0x4000 (0xC000) and deleted adds 0x2000
    // (0xA000), and the kind of a leaf carries the same bits.
    EXPECT_EQ(t.flags, 0x8000u);
    EXPECT_EQ(t.code, kCode);
    EXPECT_EQ(t.sizeClass, 15);
    EXPECT_EQ(t.keptA, 0.1f);
    const datafiles::Leaf l = leafAt(leaves, 0);
    EXPECT_EQ(l.kind, 0x8000);
    EXPECT_EQ(l.group, 0u);
    EXPECT_EQ(l.templ, 0u);
    // The learning itself turns the user set on, without a new load.
    EXPECT_TRUE(eng::dics.userLoaded);
    // A second learning appends id 1, and a new load reads both back.
    ASSERT_EQ(learn(0x82A2, &id), 1);
    EXPECT_EQ(id, 1);
    ASSERT_EQ(folder_.load(), 1);
    EXPECT_EQ(eng::dics.learnedCount, 2);
    EXPECT_EQ(eng::dics.learned[1].code, 0x82A2);
    // One leaf for each of the two learned templates comes on top of the dictionary's 12.
    EXPECT_EQ(eng::dics.leafCount, 12 + 2);
}

TEST_F(LearnTest, ATemplateEquidistantFromTwoGreensGetsBoth) {
    start(true);
    int32_t id = -1;
    ASSERT_EQ(learn(kCode, &id), 1);
    const std::string leaves = lrnspl();
    // Two leaves of 12 bytes for a single template, one under each green at the shortest distance.
    ASSERT_EQ(leaves.size(), 24u);
    EXPECT_EQ(leafAt(leaves, 0).group, 0u);
    EXPECT_EQ(leafAt(leaves, 1).group, 4u);
}

TEST_F(LearnTest, DeleteThenLearnReusesTheRecordAndItsLeaves) {
    start(true);
    int32_t id = -1;
    ASSERT_EQ(learn(kCode, &id), 1);
    ASSERT_EQ(learn(0x82A2, &id), 1);
    ASSERT_EQ(eng::changeLearnedTemplate(0, 0, 2), 1);
    EXPECT_EQ(templateAt(lrn(), 0).flags, 0xA000u);
    EXPECT_EQ(leafAt(lrnspl(), 0).kind, 0xA000);
    // The deleted record 0 is taken again instead of appending id 2, so the sizes stay at 2 * 220
    // = 440 and 2 templates * 2 leaves * 12 = 48 bytes.
    ASSERT_EQ(learn(0x82A4, &id), 1);
    EXPECT_EQ(id, 0);
    const std::string templates = lrn(), leaves = lrnspl();
    EXPECT_EQ(templates.size(), 440u);
    EXPECT_EQ(leaves.size(), 48u);
    EXPECT_EQ(templateAt(templates, 0).flags, 0x8000u);
    EXPECT_EQ(templateAt(templates, 0).code, 0x82A4);
    // The first two leaves belonged to the deleted template; both must be live again and still
    // point at record 0.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(leafAt(leaves, k).kind, 0x8000);
        EXPECT_EQ(leafAt(leaves, k).templ, 0u);
    }
}

TEST_F(LearnTest, ChangesWriteThroughToBothFiles) {
    start(true);
    int32_t id = -1;
    ASSERT_EQ(learn(kCode, &id), 1);
    const std::string templates = lrn(), leaves = lrnspl();
    // The last argument is the operation: 0 available, 1 unused, 2 deleted, 3 new code. The first
    // argument matters for operation 3, and the others pass 0.
    ASSERT_EQ(eng::changeLearnedTemplate(0, 0, 1), 1);
    EXPECT_EQ(templateAt(lrn(), 0).flags, 0xC000u);
    EXPECT_EQ(leafAt(lrnspl(), 0).kind, 0xC000);
    EXPECT_EQ(leafAt(lrnspl(), 1).kind, 0xC000);
    ASSERT_EQ(eng::changeLearnedTemplate(0, 0, 0), 1);
    EXPECT_EQ(lrn(), templates);
    EXPECT_EQ(lrnspl(), leaves);
    // A new code changes the template file only; an unknown operation changes nothing.
    ASSERT_EQ(eng::changeLearnedTemplate(0x82A6, 0, 3), 1);
    EXPECT_EQ(templateAt(lrn(), 0).code, 0x82A6);
    EXPECT_EQ(lrnspl(), leaves);
    EXPECT_EQ(eng::changeLearnedTemplate(0, 0, 7), 1);
    EXPECT_EQ(templateAt(lrn(), 0).code, 0x82A6);
}

TEST_F(LearnTest, RefusedChangesWriteNothing) {
    start();
    EXPECT_EQ(eng::changeLearnedTemplate(0, 0, 1), -2);  // no user set
    int32_t id = -1;
    ASSERT_EQ(learn(kCode, &id), 1);
    EXPECT_EQ(eng::changeLearnedTemplate(0, 1, 1), -2);   // unknown id
    EXPECT_EQ(eng::changeLearnedTemplate(0, -1, 3), -2);  // unknown id
    ASSERT_EQ(eng::changeLearnedTemplate(0, 0, 2), 1);
    // Taken after the deletion, so the comparison covers just the two refused calls. A deleted
    // template can neither be recoded nor made available again; its record comes back into use
    // through a new learning.
    const std::string templates = lrn(), leaves = lrnspl();
    EXPECT_EQ(eng::changeLearnedTemplate(0x82A2, 0, 3), -2);  // deleted
    EXPECT_EQ(eng::changeLearnedTemplate(0, 0, 0), -2);
    EXPECT_EQ(lrn(), templates);
    EXPECT_EQ(lrnspl(), leaves);
}

TEST_F(LearnTest, NoInkIsRefusedAndStoresNothing) {
    start();
    auto page = vqtest::makeImage(64, 64, 1);
    int32_t id = -1;
    // The refusal comes before anything is written: neither file is created and no record is
    // counted.
    EXPECT_EQ(eng::learnCharImage(page.get(), kCode, kRect, &id), -2);
    EXPECT_FALSE(folder_.exists("quorv10lrn.lin"));
    EXPECT_FALSE(folder_.exists("quorv10lrnspl.lin"));
    EXPECT_EQ(eng::dics.learnedCount, 0);
}

TEST_F(LearnTest, AnEmptyUserSetAndAMissingLeafFile) {
    folder_.fill(learningFolder(false));
    // Empty files are a user set without templates, unlike absent files, which leave no user set
    // at all.
    folder_.write("quorv10lrn.lin", std::string());
    folder_.write("quorv10lrnspl.lin", std::string());
    ASSERT_EQ(folder_.load(), 1);
    EXPECT_TRUE(eng::dics.userLoaded);
    EXPECT_TRUE(eng::dics.learnedPresent);
    EXPECT_EQ(eng::dics.learnedCount, 0);
    folder_.remove("quorv10lrnspl.lin");
    // A template file without its leaf file fails the whole load, and the main dictionary's tables
    // are not kept either.
    EXPECT_EQ(folder_.load(), -121);
    EXPECT_EQ(eng::dics.leaves, nullptr);
    EXPECT_EQ(eng::dics.red, nullptr);
}

TEST_F(LearnTest, ALeafFileThatCannotBeWrittenLeavesTheStoreAsItWas) {
    folder_.fill(learningFolder(false));
    // A folder in place of the leaf file: it cannot be opened for writing, even by root.
    std::filesystem::create_directory(folder_.file("quorv10lrnspl.lin"));
    ASSERT_EQ(folder_.load(), 1);
    // A copy, since the learning works on the live array that it is compared with afterwards.
    const std::vector<eng::LeafRecord> before(eng::dics.leaves,
                                              eng::dics.leaves + eng::dics.leafCount);
    auto page = crossPage();
    // Gathers the count, the first two candidates with their distances and the mark word, so that
    // one comparison shows whether the failed learning changed a reading.
    auto read = [&]() {
        RECG r{};
        std::copy(kRect, kRect + 4, r.box);
        CPict p = *page;
        EXPECT_EQ(recogCharBox(&p, &r, nullptr, 3), 1);
        return std::vector<int32_t>{r.candCount, r.code[0], r.dist[0],
                                    r.code[1],   r.dist[1], r.recgWordB};
    };
    const auto reading = read();
    int32_t id = -1;
    // The template record is written before the leaves, so the failure comes when that record
    // already exists. It stays counted but deleted, and no leaf leads to it.
    EXPECT_EQ(learn(kCode, &id), -121);
    EXPECT_EQ(read(), reading);
    ASSERT_EQ(eng::dics.leafCount, static_cast<int32_t>(before.size()));
    EXPECT_EQ(std::memcmp(eng::dics.leaves, before.data(), before.size() * 12), 0);
    // The template record written is marked deleted, in memory and in its file.
    ASSERT_EQ(eng::dics.learnedCount, 1);
    EXPECT_EQ(eng::dics.learned[0].flags, 0xA000u);
    EXPECT_EQ(templateAt(lrn(), 0).flags, 0xA000u);
}

// The leaf sort as a reference: Hoare partitions on the middle leaf, ranges of 12 or more
// split, the larger part deferred when it holds 11 or more, then one insertion pass.
void referenceSort(std::vector<std::pair<uint32_t, uint32_t>> &v) {
    std::vector<std::pair<int, int>> pending;
    int lo = 0, hi = static_cast<int>(v.size()) - 1;
    while (true) {
        // More than 10 means at least 12 leaves: 11 leaves give hi - lo = 10 and are left to the
        // insertion pass.
        if (hi - lo > 10) {
            // The pivot is kept by value because the swaps may move the leaf it came from.
            const uint32_t pivot = v[(lo + hi) / 2].first;
            int i = lo, j = hi;
            while (true) {
                while (v[i].first < pivot) ++i;
                while (v[j].first > pivot) --j;
                // The scans also stop on groups equal to the pivot, so equal leaves are swapped
                // too and their order changes. If i and j meet on one leaf, it equals the pivot
                // and belongs to neither part.
                if (!(j > i)) break;
                std::swap(v[i++], v[j--]);
            }
            const int leftLen = i - lo, rightLen = hi - j;
            if (leftLen > rightLen) {
                // Going on with the smaller part keeps the pending list short. A deferred range of
                // exactly 11 is popped later and left unsplit, since splitting needs 12.
                if (leftLen >= 11) pending.push_back({lo, i - 1});
                lo = j + 1;
            } else {
                if (rightLen >= 11) pending.push_back({j + 1, hi});
                hi = i - 1;
            }
            continue;
        }
        if (pending.empty()) break;
        std::tie(lo, hi) = pending.back();
        pending.pop_back();
    }
    for (size_t k = 1; k < v.size(); ++k) {
        const auto x = v[k];
        size_t m = k;
        // The strict comparison leaves equal groups in the order the partitions gave them.
        while (m > 0 && v[m - 1].first > x.first) {
            v[m] = v[m - 1];
            --m;
        }
        v[m] = x;
    }
}

TEST(LeafSort, FollowsTheProcedureOnEqualGroups) {
    // 11 is the longest list sorted by insertion alone, 12 the shortest that is partitioned, and
    // 200 needs deferred ranges.
    for (int count : {11, 12, 200}) {
        SCOPED_TRACE(count);
        std::vector<eng::LeafRecord> leaves;
        std::vector<uint32_t> offsets;
        std::vector<std::pair<uint32_t, uint32_t>> reference;
        uint32_t seed = 7;
        for (int k = 0; k < count; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Five groups over up to 200 leaves give many ties. The sort is not stable, so the
            // order within a group depends on the exact steps, and templ, the original place,
            // reveals it. The fixed seed repeats the same input on each run.
            const uint32_t group = (seed >> 16) % 5;
            leaves.push_back({0, 0, group, static_cast<uint32_t>(k)});
            offsets.push_back(static_cast<uint32_t>(12 * k));
            reference.push_back({group, static_cast<uint32_t>(k)});
        }
        eng::sortLeafList(leaves.data(), offsets.data(), count);
        referenceSort(reference);
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(leaves[k].group, reference[k].first);
            EXPECT_EQ(leaves[k].templ, reference[k].second);
            // Each offset began as 12 times its leaf's original place, so this holds only if
            // offsets move together with their leaves.
            EXPECT_EQ(offsets[k], 12 * leaves[k].templ);
        }
    }
}

TEST_F(LearnTest, ALearnedGlyphIsReadFromItsTemplate) {
    const auto glyphs = dicbuild::splitGlyphs("あいうかきく山田中本");
    const auto dict = dicbuild::renderGlyphs(glyphs, 40);
    if (dict.empty()) GTEST_SKIP() << "IPAGothic is not installed";
    dicbuild::Options o;
    o.level = 3;
    ASSERT_TRUE(dicbuild::build(dict, o));
    // The folder is filled while the built dictionary is still in memory; that one is then
    // released so that the load starts from the files, beside which the learning writes its own.
    folder_.fill(dicfiles::fromDics());
    eng::releaseTemplateDics();
    ASSERT_EQ(folder_.load(), 1);

    const auto learned = dicbuild::renderGlyphs({"Ｘ"}, 40);
    ASSERT_EQ(learned.size(), 1u);
    const dicbuild::Sample &s = learned[0];
    auto read = [&]() {
        RECG r{};
        std::copy(s.box, s.box + 4, r.box);
        CPict page = *s.page;
        setCharZoomMode(2);
        EXPECT_EQ(recogCharBox(&page, &r, nullptr, 3), 1);
        return r;
    };
    // The dictionary was built without this glyph, so the code read after learning can come only
    // from the learned template.
    EXPECT_NE(read().code[0], s.code);
    int32_t id = -1;
    ASSERT_EQ(eng::learnCharImage(s.page.get(), s.code, s.box, &id), 1);
    const RECG after = read();
    EXPECT_EQ(after.code[0], s.code);
    // The low bit marks a first candidate that came from a learned template.
    EXPECT_EQ(after.recgWordB & 1, 1);
}

}  // namespace

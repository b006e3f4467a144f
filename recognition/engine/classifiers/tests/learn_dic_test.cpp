// The learning dictionary's exports on a small data folder: learning and its refusals, the
// image file, status and code changes, closing and opening again, and the one-character
// Shift_JIS to EUC-JP conversion.
#include <sys/stat.h>

#include "learn_fixture.h"
#include "classifiers/classifiers_stage.h"
#include "enomen_classify.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

namespace fs = std::filesystem;
using learntest::Entry;
using learntest::LearnDicTest;
using learntest::templateCode;
using learntest::templateFlags;

// One record of an image file.
struct ImageRecord {
    // Every field before rows has a fixed place in the 14-byte header: code at byte 0, status at
    // 2, id at 4, then bytesPerLine, width and height at 8, 10 and 12.
    uint16_t code;
    int16_t status;
    uint32_t id;
    int16_t bytesPerLine, width, height;
    std::string rows;
    bool operator==(const ImageRecord &) const = default;
};

// Walks the file from header to header. Records follow each other without padding, so each one is
// 14 + bytesPerLine * height bytes long, and that length alone tells where the next begins.
std::vector<ImageRecord> imageRecords(const std::string &bytes) {
    std::vector<ImageRecord> out;
    size_t at = 0;
    while (at + 14 <= bytes.size()) {
        ImageRecord r{};
        // The fields are copied one by one because a record may start at any byte offset and
        // ImageRecord, which owns a string, cannot be filled as raw bytes.
        std::memcpy(&r.code, bytes.data() + at, 2);
        std::memcpy(&r.status, bytes.data() + at + 2, 2);
        std::memcpy(&r.id, bytes.data() + at + 4, 4);
        std::memcpy(&r.bytesPerLine, bytes.data() + at + 8, 2);
        std::memcpy(&r.width, bytes.data() + at + 10, 2);
        std::memcpy(&r.height, bytes.data() + at + 12, 2);
        const size_t n = static_cast<size_t>(r.bytesPerLine) * r.height;
        r.rows = bytes.substr(at + 14, n);
        // Advances by the size the header claims, even when substr returned fewer bytes. Rows cut
        // short therefore push at past the end of the file.
        at += 14 + n;
        out.push_back(r);
    }
    // Fails both when the last rows are cut short, as at then exceeds the size, and when fewer
    // than 14 stray bytes remain, as at then falls below it.
    EXPECT_EQ(at, bytes.size());
    return out;
}

// The counterpart of imageRecords for one header, without rows. It accepts any values, so the
// damaged-file test can build sizes that no real image has.
std::string imageHeader(uint16_t code, int16_t status, uint32_t id, int16_t bytesPerLine,
                        int16_t width, int16_t height) {
    std::string h(14, '\0');
    std::memcpy(h.data(), &code, 2);
    std::memcpy(h.data() + 2, &status, 2);
    std::memcpy(h.data() + 4, &id, 4);
    std::memcpy(h.data() + 8, &bytesPerLine, 2);
    std::memcpy(h.data() + 10, &width, 2);
    std::memcpy(h.data() + 12, &height, 2);
    return h;
}

// 0x8141 and 0xEAA5 are the lowest and highest codes accepted; their direct neighbours get -132.
// The list is compared after each case, so a refused code must neither append an entry nor use up
// an id.
TEST_F(LearnDicTest, CodesAtTheEdgesOfTheRange) {
    ASSERT_EQ(open(), 1);
    const struct {
        uint16_t code;
        int expected;
    } cases[] = {{0x8141, 1}, {0xEAA5, 1}, {0x8140, -132}, {0xEAA6, -132}};
    std::vector<Entry> expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(learn(c.code), c.expected);
        if (c.expected == 1) {
            // The number of entries learned so far serves as the expected id, so the two accepted
            // codes get ids 0 and 1.
            expected.push_back({static_cast<uint32_t>(expected.size()), c.code, LEARN_AVAILABLE});
        }
        EXPECT_EQ(entries(), expected);
    }
    // Both learned templates are in P's file, and their leaves beside it.
    EXPECT_EQ(read("upt9").size(), 2 * 220u);
    // Template 1 starts at byte 220 and its code lies 4 bytes further on, at 224.
    EXPECT_EQ(templateCode(read("upt9"), 1), 0xEAA5);
    EXPECT_FALSE(read("spl9").empty());
}

TEST_F(LearnDicTest, RefusedImagesAppendNothing) {
    ASSERT_EQ(open(), 1);
    auto page = learntest::crossPage();
    EXPECT_EQ(PcrcgLearn(nullptr, page.get(), 0x82A0), -132);
    EXPECT_EQ(PcrcgLearn(&head_, nullptr, 0x82A0), -132);
    auto empty = vqtest::makeImage(8, 8, 1);
    // Only the copied descriptor loses its pixel pointer; the image it was copied from keeps its
    // own.
    CPict noPixels = *empty.get();
    noPixels.data = nullptr;
    EXPECT_EQ(PcrcgLearn(&head_, &noPixels, 0x82A0), -132);
    auto grey = vqtest::makeImage(8, 8, 8);
    EXPECT_EQ(PcrcgLearn(&head_, grey.get(), 0x82A0), -132);
    EXPECT_EQ(entries(), std::vector<Entry>{});
    EXPECT_FALSE(exists("upt9"));
}

// Unlike the refusals with -132, a result of -2 still leaves an entry in the list. Callers cannot
// take every negative result to mean that the list is unchanged.
TEST_F(LearnDicTest, AnAllWhiteImageAppendsAnUnlearnedEntry) {
    ASSERT_EQ(open(), 1);
    auto white = vqtest::makeImage(40, 40, 1);
    EXPECT_EQ(PcrcgLearn(&head_, white.get(), 0x82A0), -2);
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A0, LEARN_AVAILABLE}}));
    EXPECT_FALSE(exists("upt9"));
    // The entry holds its own copy of the pixels.
    ASSERT_NE(head_.next->data, nullptr);
    // Compares addresses, not contents: a shared pointer would leave the entry dangling once the
    // page is gone.
    EXPECT_NE(head_.next->data, white.get()->data);
    EXPECT_EQ(head_.next->bytesPerLine, white.get()->cje);
    EXPECT_EQ(head_.next->width, 40);
    EXPECT_EQ(head_.next->height, 40);
}

// Each cross has its own shift, so the pixels differ between entries and a mix-up of rows between
// records would show.
TEST_F(LearnDicTest, SaveAndLoadKeepEveryEntryButTheDeleted) {
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(learn(0x82A0), 1);
    ASSERT_EQ(learn(0x82A2, 3), 1);
    ASSERT_EQ(learn(0x82A4, 5), 1);
    ASSERT_EQ(ChangeLearnStatus(&head_, 1, LEARN_UNUSED), 1);
    ASSERT_EQ(ChangeLearnStatus(&head_, 2, LEARN_DELETED), 1);
    ASSERT_EQ(SaveLearnImageFile(dict_.c_str(), &head_), 1);
    const auto records = imageRecords(read("img9"));
    ASSERT_EQ(records.size(), 2u);
    auto page = learntest::crossPage(3);
    // The second field, 1, is the unused status: unused entries are saved with their status, and
    // only the deleted one with id 2 is left out.
    EXPECT_EQ(records[1], (ImageRecord{0x82A2, 1, 1, static_cast<int16_t>(page.get()->cje), 64, 64,
                                       std::string(reinterpret_cast<const char *>(page.row(0)),
                                                   page.get()->cje * 64)}));
    EXPECT_EQ(records[0].id, 0u);
    EXPECT_EQ(records[0].status, 0);

    LearnStruct loaded{};
    ASSERT_EQ(LoadLearnImageFile(dict_.c_str(), &loaded), 1);
    std::vector<Entry> got;
    for (const LearnStruct *e = loaded.next; e != nullptr; e = e->next) {
        got.push_back({e->id, e->code, e->status});
    }
    EXPECT_EQ(got, (std::vector<Entry>{{0, 0x82A0, 0}, {1, 0x82A2, 1}}));
    EXPECT_EQ(std::memcmp(loaded.next->next->data, page.row(0), page.get()->cje * 64), 0);
    ClearLearnStruct(&loaded);
    EXPECT_EQ(loaded.next, nullptr);
}

// Tells two cases apart. Saving a list without entries succeeds and does not touch the file, while
// a list whose entries are all deleted replaces the file with an empty one.
TEST_F(LearnDicTest, AnEmptyListLeavesTheImageFileAndDeletedEntriesEmptyIt) {
    // The text is 6 bytes long, less than the 14 of a header, so a later load finds no entry in
    // it.
    std::ofstream(file("img9"), std::ios::binary) << "former";
    ASSERT_EQ(SaveLearnImageFile(dict_.c_str(), &head_), 1);
    EXPECT_EQ(read("img9"), "former");
    ASSERT_EQ(open(), 1);  // the former bytes hold no whole entry: the list stays empty
    EXPECT_EQ(head_.next, nullptr);
    ASSERT_EQ(learn(0x82A0), 1);
    ASSERT_EQ(ChangeLearnStatus(&head_, 0, LEARN_DELETED), 1);
    ASSERT_EQ(SaveLearnImageFile(dict_.c_str(), &head_), 1);
    EXPECT_TRUE(exists("img9"));
    EXPECT_EQ(read("img9"), "");
    // The new contents go to img9.tmp first, and no such file may remain after a successful save.
    EXPECT_FALSE(exists("img9.tmp"));
}

// The save must write img9.tmp in full before it replaces img9. The test blocks that temporary
// file in two ways: the write fails with -122, the opening with -121.
TEST_F(LearnDicTest, AFailedWriteLeavesTheFormerImageFile) {
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(learn(0x82A0), 1);
    ASSERT_EQ(SaveLearnImageFile(dict_.c_str(), &head_), 1);
    const std::string former = read("img9");
    ASSERT_EQ(learn(0x82A2), 1);
    // The new file is written through a link to a device that is always full.
    fs::create_symlink("/dev/full", file("img9.tmp"));
    EXPECT_EQ(SaveLearnImageFile(dict_.c_str(), &head_), -122);
    EXPECT_EQ(read("img9"), former);
    // The failed save must also remove its temporary file. The next step needs this too, since it
    // makes a directory under the same name.
    EXPECT_FALSE(fs::is_symlink(file("img9.tmp")));
    // A new file that cannot be opened at all.
    fs::create_directories(file("img9.tmp") + "/x");
    // The directory holds an entry of its own, so it can be neither opened for writing nor removed
    // as an empty directory.
    EXPECT_EQ(SaveLearnImageFile(dict_.c_str(), &head_), -121);
    EXPECT_EQ(read("img9"), former);
    // A failed close keeps the list.
    EXPECT_EQ(close(), -121);
    // Closing passes on the result of the failed save and frees nothing, so both learned entries
    // are still there for another attempt.
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(LearnDicTest, DamagedImageFilesKeepTheEntriesBefore) {
    auto page = learntest::crossPage();
    const std::string rows(reinterpret_cast<const char *>(page.row(0)), page.get()->cje * 64);
    // A row of 64 one-bit pixels takes 8 bytes, so the entry is 14 + 8 * 64 = 526 bytes long. Its
    // id of 7 tells it apart from the damaged entries, which have 8.
    const std::string good = imageHeader(0x82A0, 0, 7, 8, 64, 64) + rows;
    // Each damaged entry follows a good one and is followed by another, which is not read;
    // an entry cut short ends the file.
    const struct {
        const char *what;
        // Most cases break one rule at a time. A width of 9 does not fit in 1 byte, which holds 8
        // pixels; 2000 bytes per line times 2000 rows claims 4,000,000 bytes, far more than the
        // file has.
        std::string damaged;
        // When true, nothing is written after the damaged entry. A following good entry would
        // otherwise supply the missing bytes: the rows cut short lack only 10 of their 512.
        bool last;
    } cases[] = {
        {"bytes per line 0", imageHeader(0x82A2, 0, 8, 0, 1, 1), false},
        {"width 0", imageHeader(0x82A2, 0, 8, 1, 0, 1) + "x", false},
        {"wider than its bytes", imageHeader(0x82A2, 0, 8, 1, 9, 1) + "x", false},
        {"height 0", imageHeader(0x82A2, 0, 8, 1, 8, 0), false},
        {"negative height", imageHeader(0x82A2, 0, 8, 1, 8, -1), false},
        {"rows past the end", imageHeader(0x82A2, 0, 8, 2000, 16000, 2000) + rows, false},
        {"rows cut short", imageHeader(0x82A2, 0, 8, 8, 64, 64) + rows.substr(10), true},
        {"header cut short", imageHeader(0x82A2, 0, 8, 8, 64, 64).substr(0, 9), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file("img9"), std::ios::binary)
            << good << c.damaged << (c.last ? std::string() : good);
        LearnStruct list{};
        // Damage is not reported as an error: the load returns 1 and the list simply ends before
        // the bad entry.
        ASSERT_EQ(LoadLearnImageFile(dict_.c_str(), &list), 1);
        ASSERT_NE(list.next, nullptr);
        EXPECT_EQ(list.next->id, 7u);
        // The loader stops at the first bad entry and does not search for the good one behind it,
        // whose start cannot be known once a size is wrong.
        EXPECT_EQ(list.next->next, nullptr);
        ClearLearnStruct(&list);
    }
    fs::remove(file("img9"));
    LearnStruct list{};
    // The link points at a stack object, so a load that freed what the list held before would free
    // memory that is not on the heap.
    list.next = &list;  // a missing file empties the list
    EXPECT_EQ(LoadLearnImageFile(dict_.c_str(), &list), 1);
    EXPECT_EQ(list.next, nullptr);
}

#ifdef VQ_FAULT_INJECTION
// Repeats the load with a different allocation refused each time. Each refusal must give -111 and
// still leave the entries completed before it linked in the list.
TEST_F(LearnDicTest, ARefusedAllocationKeepsTheEntriesReadBefore) {
    ASSERT_EQ(open(), 1);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(learn(static_cast<uint16_t>(0x82A0 + 2 * i), i), 1);
    ASSERT_EQ(SaveLearnImageFile(dict_.c_str(), &head_), 1);
    // Shared by both lambdas: the first returns only a status, so the number of entries it loaded
    // reaches the check through this variable.
    size_t lastCount = 0;
    vqtest::runUntilNoRefusal(
        10, 1,
        [&] {
            LearnStruct list{};
            const int status = LoadLearnImageFile(dict_.c_str(), &list);
            lastCount = 0;
            for (const LearnStruct *e = list.next; e != nullptr; e = e->next) ++lastCount;
            // The list is cleared after partial loads as well, so each run starts with nothing
            // left from the one before.
            ClearLearnStruct(&list);
            return static_cast<int16_t>(status);
        },
        [&](int16_t status, long failAt) {
            EXPECT_EQ(status, -111);
            // The name, then per entry its pixels and itself.
            EXPECT_EQ(lastCount, static_cast<size_t>((failAt - 1) / 2));
        });
    // The final run meets no refusal and must load all three entries.
    EXPECT_EQ(lastCount, 3u);
}
#endif

TEST_F(LearnDicTest, ChangesFindTheFirstEntryThatIsNotDeleted) {
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(learn(0x82A0), 1);
    ASSERT_EQ(learn(0x82A2), 1);
    LearnStruct *entry = nullptr;
    GetLearnDataPointer(&head_, 1, &entry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->code, 0x82A2);
    ASSERT_EQ(ChangeLearnStatus(&head_, 1, LEARN_DELETED), 1);
    // The lookup overwrites the pointer with null when it finds nothing, so entry does not keep
    // the address from the first call.
    GetLearnDataPointer(&head_, 1, &entry);
    EXPECT_EQ(entry, nullptr);
    GetLearnDataPointer(nullptr, 0, &entry);
    EXPECT_EQ(entry, nullptr);
    // Deleting drops the pixels and the size but keeps the node in the list, which is why it still
    // counts as deleted until the dictionary is closed.
    EXPECT_EQ(head_.next->next->data, nullptr);
    EXPECT_EQ(head_.next->next->width, 0);
    // A deleted entry, an unknown id, a status out of range, a null head.
    EXPECT_EQ(ChangeLearnStatus(&head_, 1, LEARN_AVAILABLE), -132);
    EXPECT_EQ(ChangeLearnCode(&head_, 1, 0x82A4), -132);
    EXPECT_EQ(ChangeLearnStatus(&head_, 9, LEARN_UNUSED), -132);
    EXPECT_EQ(ChangeLearnStatus(&head_, 0, 3), -132);
    EXPECT_EQ(ChangeLearnStatus(&head_, 0, -1), -132);
    EXPECT_EQ(ChangeLearnStatus(nullptr, 0, 1), -132);
    EXPECT_EQ(ChangeLearnCode(nullptr, 0, 0x82A4), -132);
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A0, 0}, {1, 0x82A2, 2}}));
    // The store refuses a change of a template it does not hold: the entry is unchanged.
    head_.next->id = 5;
    // The id is in the list but not in the store, hence -2 instead of the -132 for a bad argument
    // or unknown id. The entry's status may change only after the store has accepted the change.
    EXPECT_EQ(ChangeLearnStatus(&head_, 5, LEARN_UNUSED), -2);
    EXPECT_EQ(head_.next->status, LEARN_AVAILABLE);
    head_.next->id = 0;
}

// Follows each status into three places: the flags word in the template file, the counters over
// the list, and the list read back after closing and opening.
TEST_F(LearnDicTest, StatusesGoThroughToTheSetAndTheCounters) {
    ASSERT_EQ(open(), 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(learn(static_cast<uint16_t>(0x82A0 + 2 * i), i), 1);
    ASSERT_EQ(ChangeLearnStatus(&head_, 1, LEARN_UNUSED), 1);
    ASSERT_EQ(ChangeLearnStatus(&head_, 2, LEARN_DELETED), 1);
    EXPECT_EQ(templateFlags(read("upt9"), 0), 0x8000u);
    // An available template has flags 0x8000; unused adds 0x4000 and deleted adds 0x2000. The
    // record of a deleted template stays in the file.
    EXPECT_EQ(templateFlags(read("upt9"), 1), 0xC000u);
    EXPECT_EQ(templateFlags(read("upt9"), 2), 0xA000u);
    // The registered count leaves out deleted entries: 2 available and 1 unused make 3 of the 4
    // learned.
    EXPECT_EQ(CountRegistNumOfLearnStruct(&head_), 3);
    EXPECT_EQ(CountAvailableNumOfLearnStruct(&head_), 2);
    EXPECT_EQ(CountUnuseNumOfLearnStruct(&head_), 1);
    EXPECT_EQ(CountDeleteNumOfLearnStruct(&head_), 1);
    EXPECT_EQ(CountDeleteNumOfLearnStruct(nullptr), 0);
    // Unused back to available.
    ASSERT_EQ(ChangeLearnStatus(&head_, 1, LEARN_AVAILABLE), 1);
    EXPECT_EQ(templateFlags(read("upt9"), 1), 0x8000u);
    EXPECT_EQ(CountDeleteNumOfLearnStruct(&head_), 1);

    // Closing writes the image file without the deleted entry; opening again reads it back.
    ASSERT_EQ(close(), 1);
    EXPECT_EQ(head_.next, nullptr);
    ASSERT_EQ(open(), 1);
    // Ids are not renumbered when the deleted entry disappears. They keep pointing at the template
    // records, so the gap at 2 remains.
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A0, 0}, {1, 0x82A2, 0}, {3, 0x82A6, 0}}));
    EXPECT_EQ(CountDeleteNumOfLearnStruct(&head_), 0);
    EXPECT_EQ(imageRecords(read("img9")).size(), 3u);
    // The deleted template's record is the next learning's.
    ASSERT_EQ(learn(0x82A8), 1);
    // The new entry takes the free id 2 but goes to the end of the list, behind id 3, so list
    // order is not id order.
    EXPECT_EQ(entries().back(), (Entry{2, 0x82A8, 0}));
}

// After a code change the two sides differ on purpose: the template file and the store hold
// 0x82A4, while the list and the image file keep the learned 0x82A0, also after opening again.
TEST_F(LearnDicTest, ANewCodeChangesTheTemplateOnly) {
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(learn(0x82A0), 1);
    ASSERT_EQ(ChangeLearnCode(&head_, 0, 0x82A4), 1);
    EXPECT_EQ(templateCode(read("upt9"), 0), 0x82A4);
    EXPECT_EQ(head_.next->code, 0x82A0);
    ASSERT_EQ(close(), 1);
    EXPECT_EQ(imageRecords(read("img9"))[0].code, 0x82A0);
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(head_.next->code, 0x82A0);
    // Templates of the opened dictionary start at userFirst in the store, so the one with id 0 is
    // found exactly there.
    EXPECT_EQ(eng::dics.learned[eng::dics.userFirst].code, 0x82A4);
}

// The last dot of this path is in the folder name. Replacing everything after it would turn
// a.d/learn into a name such as a.img9, outside the folder a.d.
TEST_F(LearnDicTest, APathWhoseNameWouldLeaveItsFolderIsRefused) {
    const std::string bad = folder_ + "a.d/learn";
    fs::create_directories(folder_ + "a.d");
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(learn(0x82A0), 1);
    // The folder's names and the store's bytes are recorded before the refused calls, to prove
    // that none of them created a file or changed a template.
    const auto before = names();
    const auto store = learntest::storeImage();
    EXPECT_EQ(OpenLearnDic(0, bad.c_str(), &head_), -132);
    EXPECT_EQ(LoadLearnImageFile(bad.c_str(), &head_), -132);
    EXPECT_EQ(SaveLearnImageFile(bad.c_str(), &head_), -132);
    EXPECT_EQ(ReConstructLearnDic(0, bad.c_str(), &head_), -132);
    EXPECT_EQ(CloseLearnDic(bad.c_str(), &head_), -132);
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(fs::is_empty(folder_ + "a.d"));
    EXPECT_EQ(learntest::storeImage(), store);
    // The refused close must not free the list either.
    EXPECT_EQ(entries().size(), 1u);
    // Null and empty paths, and a null head.
    EXPECT_EQ(OpenLearnDic(0, nullptr, &head_), -132);
    EXPECT_EQ(OpenLearnDic(0, "", &head_), -132);
    EXPECT_EQ(OpenLearnDic(0, dict_.c_str(), nullptr), -132);
    EXPECT_EQ(SaveLearnImageFile(dict_.c_str(), nullptr), -132);
    EXPECT_EQ(LoadLearnImageFile(dict_.c_str(), nullptr), -132);
    // A path without any "." gets the extensions appended, beside it.
    const std::string plain = folder_ + "plain";
    LearnStruct list{};
    ASSERT_EQ(OpenLearnDic(0, plain.c_str(), &list), 1);
    ASSERT_EQ(PcrcgLearn(&list, learntest::crossPage().get(), 0x82A0), 1);
    ASSERT_EQ(CloseLearnDic(plain.c_str(), &list), 1);
    // The template file takes the given path as it is; only the leaf and image files get an
    // extension appended.
    EXPECT_TRUE(fs::exists(folder_ + "plain"));
    EXPECT_TRUE(fs::exists(folder_ + "plain.spl9"));
    EXPECT_TRUE(fs::exists(folder_ + "plain.img9"));
}

// The data folder's own set and an opened dictionary number their templates separately, although
// the store holds both. Two templates learned before opening must not shift the new dictionary's
// ids.
TEST_F(LearnDicTest, OpeningAfterTheFolderSetCountsIdsFromZero) {
    // A head before any OpenLearnDic learns into the data folder's own set.
    LearnStruct own{};
    ASSERT_EQ(PcrcgLearn(&own, learntest::crossPage().get(), 0x82A0), 1);
    ASSERT_EQ(PcrcgLearn(&own, learntest::crossPage(2).get(), 0x82A2), 1);
    EXPECT_EQ(own.next->next->id, 1u);
    EXPECT_TRUE(data_.exists("quorv10lrn.lin"));
    // Frees only the list; the templates stay in the set's file, as the size check at the end
    // shows.
    ClearLearnStruct(&own);
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(learn(0x82A4), 1);
    EXPECT_EQ(entries(), (std::vector<Entry>{{0, 0x82A4, 0}}));
    // One record of 220 bytes went to the dictionary, and the folder's set still has its two, 440
    // bytes.
    EXPECT_EQ(read("upt9").size(), 220u);
    EXPECT_EQ(data_.read("quorv10lrn.lin").size(), 440u);
}

// The candidates of the cross read as the engine's start leaves them.
struct CrossCandidates {
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
    bool operator==(const CrossCandidates &) const = default;
};

// Returns codes and distances together, so two readings are equal only if the candidates, their
// order and their distances all match.
CrossCandidates readCross(int shift) {
    auto page = learntest::crossPage(shift);
    RECG recg{};
    // The box runs from 16 to 47 on both axes, moved by shift: exactly the pixels crossPage draws,
    // with the last one included.
    recg.box[0] = recg.box[1] = 16 + shift;
    recg.box[2] = recg.box[3] = 47 + shift;
    EXPECT_EQ(recogCharBox(page.get(), &recg, nullptr, 1), 1);
    CrossCandidates r;
    for (int i = 0; i < recg.candCount; ++i) {
        r.codes.push_back(recg.code[i]);
        r.dists.push_back(recg.dist[i]);
    }
    return r;
}

TEST_F(LearnDicTest, RecognitionAfterClosingIsAsAfterTheStart) {
    // The data folder's own set holds a learned cross, read at the start.
    LearnStruct own{};
    ASSERT_EQ(PcrcgLearn(&own, learntest::crossPage().get(), 0x82A6), 1);
    ClearLearnStruct(&own);
    // Starts the engine again so that the learned cross comes from the file, as it would at a
    // normal start.
    ASSERT_EQ(InitRecgLibrary(data_.path().c_str()), 1);
    // Shift 4 is read as well because the dictionary later learns that very image. While it is
    // open its code must win, and after closing no trace of it may remain.
    const CrossCandidates atStart[2] = {readCross(0), readCross(4)};
    ASSERT_FALSE(atStart[0].codes.empty());
    EXPECT_EQ(atStart[0].codes[0], 0x82A6);

    ASSERT_EQ(open(), 1);
    ASSERT_EQ(learn(0x82A8, 4), 1);
    EXPECT_EQ(readCross(4).codes[0], 0x82A8);
    ASSERT_EQ(close(), 1);
    EXPECT_EQ(readCross(0), atStart[0]);
    EXPECT_EQ(readCross(4), atStart[1]);
    // Opening and closing again, with a null head.
    ASSERT_EQ(open(), 1);
    // With a null head there is no list to save or free, yet the store must still go back to its
    // state at the start.
    ASSERT_EQ(CloseLearnDic(dict_.c_str(), nullptr), 1);
    EXPECT_EQ(readCross(0), atStart[0]);
}

// For 0x82A0 the lead byte gives (0x82 - 0x81) * 2 + 0x21 = 0x23. The trail byte is at least 0x9F,
// so the row becomes 0x24 and the cell 0xA0 - 0x7E = 0x22. Adding 0x80 to both gives 0xA4A2.
TEST(SjisToEucChar, ConvertsTwoByteCharactersAndCopiesTheRest) {
    const struct {
        uint8_t in[2], out[2];
    } cases[] = {
        {{0x82, 0xA0}, {0xA4, 0xA2}},  // あ
        {{0x88, 0x9F}, {0xB0, 0xA1}},  // 亜
        {{0x81, 0x40}, {0xA1, 0xA1}},  // the full-width space
        {{0xEA, 0xA4}, {0xF4, 0xA6}},  // the last character of level 2
        {{0xB1, 0x00}, {0xB1, 0x00}},  // a half-width katakana
        {{0x41, 0x42}, {0x41, 0x42}},  // ASCII
        {{0x80, 0x40}, {0x80, 0x40}},  // below the lead bytes
        {{0xFD, 0x40}, {0xFD, 0x40}},  // above them
    };
    for (const auto &c : cases) {
        uint8_t out[2] = {0, 0};
        sjisToEucChar(out, c.in, 0);
        // The bytes are cast to int because a stream would print a uint8_t as a character.
        EXPECT_EQ(out[0], c.out[0]) << std::hex << int(c.in[0]) << int(c.in[1]);
        EXPECT_EQ(out[1], c.out[1]) << std::hex << int(c.in[0]) << int(c.in[1]);
    }
}

}  // namespace

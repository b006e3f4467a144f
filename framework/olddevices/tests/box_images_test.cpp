// The nine image tables of the box databases: images stored scrambled and given back.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "database_test_support.h"
#include "device_serial.h"
#include "vq/olddevices.h"

namespace {

using namespace vq;
using vqtest::kDeviceSerial;
using vqtest::raisedCode;
using vqtest::rowCount;

// Fills a picture from its seed in steps of 7, wrapping at 256, so seed 3 begins 3, 10, 17. Two
// pictures of one size with different seeds differ at every index, which lets the tests tell an
// old image from a new one.
std::vector<uint8_t> picture(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// Runs the same tests against each image DAO in Tables. The tests write and read through images,
// while stored() reads the raw column underneath, so what the DAO returns can be compared with
// what the table holds. A DAO type needs a static table() and column(), a kGeneration, and a
// constructor from a database and a serial number.
template <typename Dao>
class BoxImages : public vqtest::OpenDatabase {
protected:
    // The base goes first because createTable works on the database that it prepares.
    void SetUp() override {
        vqtest::OpenDatabase::SetUp();
        images.createTable();
    }
    // Reads the blob by plain SQL, so nothing unscrambles it. Table and column names cannot be
    // bound as parameters and are joined into the text; only the card id is bound. Call it only
    // for a card with a non-null image, as both results are dereferenced unchecked.
    std::vector<uint8_t> stored(int64_t cardId) {
        return *db->executeScaler(std::string("select ") + Dao::column() + " from " + Dao::table() +
                                      " where CardID = ?;",
                                  {cardId})
                    ->data();
    }
    Dao images{db, kDeviceSerial};
};

using Tables = testing::Types<ZQOlmera2ImageDao, ZQOlmera2BkImageDao, ZQOlmera2Thumb1Dao,
                              ZQOlmera2Thumb6Dao, ZQOlmera3ImageDao, ZQOlmera3BkImageDao,
                              ZQOlmera3Thumb1Dao, ZQOlmera3Thumb6Dao, ZQOlmera3TeMemoDao>;
TYPED_TEST_SUITE(BoxImages, Tables);

// The size of 1500 lies above 567, so for the second generation the loop covers both parts: bytes
// 0 to 566 XORed with the key, bytes 567 to 1499 stored as they are.
TYPED_TEST(BoxImages, AnImageComesBackByteForByteAndIsStoredScrambled) {
    const std::vector<uint8_t> image = picture(1500, 3);
    this->images.insertImage(image, 7);
    EXPECT_EQ(this->images.selectImage(7), image);
    const std::vector<uint8_t> blob = this->stored(7);
    ASSERT_EQ(blob.size(), image.size());
    const uint8_t key = ZQCipher(kDeviceSerial).imageEncryptKey();
    // XOR with 0 changes nothing, so with a zero key the loop below would pass even if no byte
    // were scrambled.
    ASSERT_NE(key, 0);
    // The third generation scrambles every byte, the second only the first 567.
    const size_t scrambled = TypeParam::kGeneration == 3 ? image.size() : 567;
    for (size_t i = 0; i < image.size(); ++i) {
        ASSERT_EQ(blob[i], i < scrambled ? uint8_t(image[i] ^ key) : image[i]) << i;
    }
    // Another serial number reads other bytes.
    TypeParam other(this->db, "another serial");
    // This needs two serial numbers whose keys differ; with equal keys the image would come back
    // whole.
    EXPECT_NE(other.selectImage(7), image);
}

TYPED_TEST(BoxImages, MissingRowsAndNullBlobsGiveNothing) {
    EXPECT_EQ(this->images.selectImage(1), std::nullopt);
    this->images.insertImage(std::nullopt, 1);
    // The row exists, so the nullopt that follows comes from its null blob. A caller of
    // selectImage cannot tell this from a missing row.
    EXPECT_EQ(rowCount(*this->db, TypeParam::table()), 1);
    EXPECT_EQ(this->images.selectImage(1), std::nullopt);
}

// CardID is unique and insertImage does not overwrite: the second insert for card 3 raises, and
// the first picture is still there to be read.
TYPED_TEST(BoxImages, ADuplicateInsertFailsAndKeepsTheOldImage) {
    const std::vector<uint8_t> first = picture(40, 1), second = picture(40, 2);
    this->images.insertImage(first, 3);
    EXPECT_EQ(raisedCode([&] { this->images.insertImage(second, 3); }), kErrorDatabase);
    EXPECT_EQ(this->images.selectImage(3), first);
    // Replacing is a removal, then an insertion.
    this->images.removeImage(3);
    this->images.insertImage(second, 3);
    EXPECT_EQ(this->images.selectImage(3), second);
}

TYPED_TEST(BoxImages, WithoutACardIdInsertTakesTheNextRowIdAndRemoveDeletesNothing) {
    this->images.insertImage(picture(10, 1), 5);
    this->images.insertImage(picture(10, 2), std::nullopt);
    // The largest card id so far is 5, so the row inserted without one is found under 6.
    EXPECT_EQ(this->images.selectImage(6), picture(10, 2));
    // Neither an absent id nor the unknown 99 matches a row. Both calls return without raising,
    // and the two rows stay.
    this->images.removeImage(std::nullopt);
    this->images.removeImage(99);
    EXPECT_EQ(rowCount(*this->db, TypeParam::table()), 2);
    this->images.removeImage(5);
    EXPECT_EQ(rowCount(*this->db, TypeParam::table()), 1);
}

// SetUp has already made the table, so a second createTable raises. Closing comes last because the
// first check needs an open database; after it even a read raises, with a code of its own.
TYPED_TEST(BoxImages, CreatingAnExistingTableFails) {
    EXPECT_EQ(raisedCode([&] { this->images.createTable(); }), kErrorDatabase);
    this->db->close();
    EXPECT_EQ(raisedCode([&] { this->images.selectImage(1); }), kErrorDatabaseNotOpen);
}

// Both functions are static, so the names are checked without a database. They go straight into
// SQL text, as in stored() above.
TEST(BoxImageNames, TheBackImageColumnDiffersBetweenTheGenerations) {
    EXPECT_STREQ(ZQOlmera2BkImageDao::column(), "Image");
    EXPECT_STREQ(ZQOlmera3BkImageDao::column(), "BkImage");
    EXPECT_STREQ(ZQOlmera3TeMemoDao::column(), "TeMemo");
    EXPECT_STREQ(ZQOlmera2Thumb6Dao::table(), "Thumb6");
}

}  // namespace

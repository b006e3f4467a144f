// Versions, identifiers and digests.
#include <regex>
#include <set>

#include "platform/plist.h"
#include "platform/random.h"
#include "test_support.h"
#include "vq/zq_guid.h"
#include "vq/zq_hash.h"
#include "vq/zq_version.h"

namespace {

using vq::ZQGuid;
using vq::ZQHash;
using vq::ZQVersion;

// Checks version comparison, the system version read from a property list, identifier creation and
// parsing, and MD5 digests. The comparison and digest tests are pure tables or fixed values. The
// others steer ZQVersion and ZQGuid through replaceable process-wide sources, a file path and a
// random generator, which must be put back so that later tests see the normal ones.
TEST(Version, CompareDottedVersions) {
    struct Case {
        const char *x;
        const char *y;
        int64_t result;
    };
    // Parts compare as numbers, so 1.10 is above 1.9. If the shared parts are equal, the version
    // with more parts wins, even when the extra part is 0. Text after the digits of a part is
    // ignored and a part without digits counts as 0: "1.2a" equals "1.2" and "a" equals "0".
    const Case cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1},    {"1.2", "1.2.0", -1}, {"1.2.0", "1.2", 1},
        {"2.0", "2.0", 0},  {"1.2a", "1.2", 0},     {"a", "0", 0},        {"", "", 0},
        {"10", "9.9", 1},   {"1.0.10", "1.0.9", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZQVersion::compareX(c.x, c.y), c.result) << c.x << " vs " << c.y;
    }
}

TEST(Version, CurrentVersionIsTheBuildsProjectVersion) {
    // The expected value is a macro set by the build, so a new version number needs no change
    // here.
    EXPECT_EQ(ZQVersion::currentVersion(), VQ_EXPECTED_VERSION);
}

class SystemVersionTest : public testing::Test {
protected:
    std::string file = vqtest::home() + "/SystemVersion.plist";
    void SetUp() override { ZQVersion::setSystemVersionFile(file); }
    void TearDown() override { ZQVersion::setSystemVersionFile(""); }
    // Returns void because gtest's fatal assertions need it. A failure leaves only this helper,
    // not the calling test.
    void productVersion(plist::Value value) {
        ASSERT_TRUE(plist::writeFile(file, plist::Value(plist::Dict{{"ProductVersion", value}})));
    }
};

// Only the first two parts count: 10.8.5 gives 10 * 100 + 8 = 1008. A missing second part counts
// as 0, so 12 gives 1200.
TEST_F(SystemVersionTest, MajorTimesHundredPlusMinor) {
    productVersion("10.8.5");
    EXPECT_EQ(ZQVersion::osxVersionNumber(), 1008);
    productVersion("10.11");
    EXPECT_EQ(ZQVersion::osxVersionNumber(), 1011);
    productVersion("12");
    EXPECT_EQ(ZQVersion::osxVersionNumber(), 1200);
}

TEST_F(SystemVersionTest, MissingFileOrEntryGivesZero) {
    // Expects that no file has been written yet, so this check has to come first.
    EXPECT_EQ(ZQVersion::osxVersionNumber(), 0);
    // A number instead of a string is treated like a missing entry.
    productVersion(10);
    EXPECT_EQ(ZQVersion::osxVersionNumber(), 0);
    ASSERT_TRUE(plist::writeFile(file, plist::Value(plist::Dict{})));
    EXPECT_EQ(ZQVersion::osxVersionNumber(), 0);
}

TEST(SystemVersionSetting, DefaultsToTheSystemFile) {
    EXPECT_EQ(ZQVersion::systemVersionFile(), vq::kDefaultSystemVersionFile);
}

TEST(Guid, NewIdsAreLowerCaseVersionFourAndDistinct) {
    // The fixed 4 is the version digit. The digit [89ab] carries the variant, whose top two bits
    // are binary 10.
    std::regex layout("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string id = ZQGuid::createNewId();
        EXPECT_TRUE(std::regex_match(id, layout)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Guid, NewIdsComeFromThePlatformRandomSource) {
    platform::setRandomSource([](uint8_t *buffer, size_t length) {
        for (size_t i = 0; i < length; ++i) buffer[i] = 0xFF;
    });
    // With all bits set, only the forced ones differ: the version byte 0xFF becomes 0x4F and the
    // variant byte 0xBF.
    EXPECT_EQ(ZQGuid::createNewId(), "ffffffff-ffff-4fff-bfff-ffffffffffff");
    // Left in place, the constant source would make later identifiers identical.
    platform::resetRandomSource();
}

TEST(Guid, BytesAndTextRoundTrip) {
    const uint8_t bytes[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    std::optional<std::string> text = ZQGuid::guidFromBytes(bytes);
    // The bytes appear in their given order, with no byte swapping in the first three groups.
    EXPECT_EQ(text, "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(ZQGuid::dataFromGuid(*text), std::vector<uint8_t>(bytes, bytes + 16));
    std::string id = ZQGuid::createNewId();
    // The temporary vector lives until the end of the full expression, so its data pointer is
    // valid during the call.
    EXPECT_EQ(ZQGuid::guidFromBytes(ZQGuid::dataFromGuid(id)->data()), id);
}

// Sixteen zero bytes count as no identifier, just like a null pointer.
TEST(Guid, ZeroBytesAndBadTextsGiveNothing) {
    const uint8_t zero[16] = {};
    EXPECT_EQ(ZQGuid::guidFromBytes(zero), std::nullopt);
    EXPECT_EQ(ZQGuid::guidFromBytes(nullptr), std::nullopt);
    // The bad texts are empty, too short, one digit short, ended by a non-hex letter, one byte too
    // long, and of the right length but not hex.
    const char *bad[] = {"",
                         "0011",
                         "00112233-4455-6677-8899-aabbccddeef",
                         "00112233-4455-6677-8899-aabbccddeefg",
                         "00112233-4455-6677-8899-aabbccddeeff00",
                         "zz112233445566778899aabbccddeeff"};
    for (const char *text : bad) EXPECT_EQ(ZQGuid::dataFromGuid(text), std::nullopt) << text;
    // Upper case and missing hyphens are read all the same.
    EXPECT_EQ(ZQGuid::dataFromGuid("00112233445566778899AABBCCDDEEFF"),
              ZQGuid::dataFromGuid("00112233-4455-6677-8899-aabbccddeeff"));
}

TEST(Hash, Md5OfTexts) {
    // The empty text has a digest of its own and is not treated as missing.
    EXPECT_EQ(ZQHash::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ZQHash::md5("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(ZQHash::md5("名刺"), "f3d40d2dca0409359b597a1b4a717fdb");
}

}  // namespace

// Typed common settings: defaults, text forms, margins and their markers, first-time questions.
#include <filesystem>

#include "database_test_support.h"
#include "vq/zq_common_settings.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_system_database_model.h"

namespace {

using vq::ZQCommonSettings;
using vq::ZQDeviceIds;
using vq::ZQPadding;
using vqtest::model;

// Every test starts from an empty store, because SetUp deletes the Library folder under the test
// home and initialises the process-wide model again. The tests then work from two sides: they call
// a typed setter and check the raw text with stored(), or write a raw text through the model and
// check what the typed getter makes of it. Most keys carry an identifier such as S1 or A1, and a
// second identifier shows that settings of different devices stay apart.
class CommonSettings : public testing::Test {
protected:
    void SetUp() override {
        vqtest::modelUsed = true;
        // An earlier test may have left the model initialised, so it is terminated before the
        // folder with its files is removed, and only then set up afresh.
        model().terminate();
        std::filesystem::remove_all(vqtest::home() + "/Library");
        model().initialize();
    }
    void TearDown() override { model().terminate(); }

    std::optional<std::string> stored(const std::string &key) {
        return model().commonSettingsValue(key);
    }
};

TEST_F(CommonSettings, DefaultsOfAbsentValues) {
    const std::string home = vqtest::home();
    EXPECT_EQ(ZQCommonSettings::imageSaveDirPath(), home + "/Documents/VQ-3/受信画像");
    EXPECT_EQ(ZQCommonSettings::femuroQeLSaveDirPath("S1"), home + "/Desktop");
    // The front has no top margin and the back no bottom one. The same two margins are dropped
    // when a stored value lacks its marker.
    EXPECT_EQ(ZQCommonSettings::frontImagePosition("A1"),
              (ZQPadding{.top = 0, .bottom = 89, .left = 71, .right = 71}));
    EXPECT_EQ(ZQCommonSettings::backImagePosition("A1"),
              (ZQPadding{.top = 54, .bottom = 0, .left = 71, .right = 71}));
    // Getting default margins does not count as having margins: nothing has been stored yet.
    EXPECT_FALSE(ZQCommonSettings::isImagePositionInitialized("A1"));
    EXPECT_TRUE(ZQCommonSettings::isFirstScan("A1"));
    EXPECT_FALSE(ZQCommonSettings::isUseFemuro());
    EXPECT_EQ(ZQCommonSettings::qelDevideCount(), 1000);
    EXPECT_FALSE(ZQCommonSettings::femuroIsUseDropbox("S1"));
    // This flag and isShowTarvikNotify default to true, so an absent value has to be told apart
    // from a stored "0".
    EXPECT_TRUE(ZQCommonSettings::isDeleteOnQelExportCompeleted());
    EXPECT_FALSE(ZQCommonSettings::isAdjustWhiteBand("A1"));
    EXPECT_TRUE(ZQCommonSettings::isShowTarvikNotify());
    // An empty text counts as absent.
    model().setCommonSettingsValue("isShowTarvikNotify", "");
    // Read as a flag, an empty text would be false; the true shows that the default is taken
    // instead.
    EXPECT_TRUE(ZQCommonSettings::isShowTarvikNotify());
    model().setCommonSettingsValue("imageSaveDirPath", "");
    EXPECT_EQ(ZQCommonSettings::imageSaveDirPath(), home + "/Documents/VQ-3/受信画像");
}

TEST_F(CommonSettings, PathsAreStoredUnchanged) {
    ZQCommonSettings::setImageSaveDirPath("/data/受信");
    EXPECT_EQ(stored("imageSaveDirPath"), "/data/受信");
    EXPECT_EQ(ZQCommonSettings::imageSaveDirPath(), "/data/受信");
    ZQCommonSettings::setFemuroQeLSaveDirPath("~/x", "S1");
    // The tilde is expanded neither when storing nor when reading.
    EXPECT_EQ(stored("qeLSaveDirPath_S1"), "~/x");
    EXPECT_EQ(ZQCommonSettings::femuroQeLSaveDirPath("S1"), "~/x");
    EXPECT_EQ(ZQCommonSettings::femuroQeLSaveDirPath("S2"), vqtest::home() + "/Desktop");
}

TEST_F(CommonSettings, FlagsAreStoredAsOneAndZeroAndReadAsTruthValues) {
    ZQCommonSettings::setIsUseFemuro(true);
    EXPECT_EQ(stored("isUseFemuro"), "1");
    EXPECT_TRUE(ZQCommonSettings::isUseFemuro());
    ZQCommonSettings::setIsUseFemuro(false);
    EXPECT_EQ(stored("isUseFemuro"), "0");
    EXPECT_FALSE(ZQCommonSettings::isUseFemuro());

    // Leading blanks, one sign and zeros are passed over and the next character decides. " +007"
    // is true through its 7 and "0y" through its y, "x1" is false because x comes first, and "+"
    // has nothing left to decide on.
    const std::pair<const char *, bool> texts[] = {
        {"1", true},   {"0", false},    {"false", false}, {"true", true}, {"YES", true},
        {"no", false}, {" +007", true}, {"-1", true},     {"00", false},  {"x1", false},
        {"t", true},   {"  y", true},   {"0y", true},     {"+", false},
    };
    for (const auto &[text, truth] : texts) {
        // Written through the model, because the typed setter can only produce "1" and "0".
        model().setCommonSettingsValue("isUseFemuro", text);
        EXPECT_EQ(ZQCommonSettings::isUseFemuro(), truth) << text;
    }

    ZQCommonSettings::setFemuroIsUseDropbox(true, "S1");
    EXPECT_EQ(stored("isUseDropbox_S1"), "1");
    EXPECT_TRUE(ZQCommonSettings::femuroIsUseDropbox("S1"));
    ZQCommonSettings::setIsDeleteOnQelExportCompeleted(false);
    // The default is true, so this shows a stored "0" winning over it.
    EXPECT_FALSE(ZQCommonSettings::isDeleteOnQelExportCompeleted());
    ZQCommonSettings::setIsAdjustWhiteBand(true, "A1");
    EXPECT_EQ(stored("isAdjustWhiteBand_A1"), "1");
    EXPECT_TRUE(ZQCommonSettings::isAdjustWhiteBand("A1"));
    ZQCommonSettings::setIsShowTarvikNotify(false);
    EXPECT_EQ(stored("isShowTarvikNotify"), "0");
    EXPECT_FALSE(ZQCommonSettings::isShowTarvikNotify());
}

TEST_F(CommonSettings, QelDevideCountIsPositive) {
    // Zero, negative numbers and texts without digits fall back to 1000. " 12x" keeps the digits
    // before the x, and a number too large for 64 bits is held at the largest int64_t instead of
    // wrapping to a negative one.
    const std::pair<const char *, int64_t> texts[] = {
        {"250", 250},  {"0", 1000},  {"-5", 1000},
        {"abc", 1000}, {" 12x", 12}, {"99999999999999999999", 9223372036854775807},
    };
    for (const auto &[text, count] : texts) {
        model().setCommonSettingsValue("qelDevideCount", text);
        EXPECT_EQ(ZQCommonSettings::qelDevideCount(), count) << text;
    }
    ZQCommonSettings::setQelDevideCount(300);
    EXPECT_EQ(stored("qelDevideCount"), "300");
    EXPECT_EQ(ZQCommonSettings::qelDevideCount(), 300);
}

TEST_F(CommonSettings, MarginsAreStoredLeftTopRightBottomWithTheirMarker) {
    ZQCommonSettings::setFrontImagePosition("A1",
                                            {.top = 0, .bottom = 71, .left = 71, .right = 71});
    // The stored order is left, top, right, bottom, unlike the order of the members in ZQPadding.
    EXPECT_EQ(stored("A1_FrontImagePosition"), "71,0,71,71");
    EXPECT_EQ(stored("A1_FrontImagePosition_V3_20"), "true");
    EXPECT_EQ(ZQCommonSettings::frontImagePosition("A1"),
              (ZQPadding{.top = 0, .bottom = 71, .left = 71, .right = 71}));
    EXPECT_TRUE(ZQCommonSettings::isImagePositionInitialized("A1"));

    ZQCommonSettings::setBackImagePosition("A1", {.top = 5, .bottom = 6, .left = 7, .right = 8});
    // Four different margins, so that any two swapped positions would show.
    EXPECT_EQ(stored("A1_BackImagePosition"), "7,5,8,6");
    EXPECT_EQ(stored("A1_BackImagePosition_V3_20"), "true");
    EXPECT_EQ(ZQCommonSettings::backImagePosition("A1"),
              (ZQPadding{.top = 5, .bottom = 6, .left = 7, .right = 8}));
    // Negative and large margins keep their value.
    ZQCommonSettings::setFrontImagePosition(
        "A2", {.top = -1, .bottom = 4294967301, .left = 0, .right = 1});
    // 4294967301 is 2^32 + 5; a margin squeezed through 32 bits would come back as 5.
    EXPECT_EQ(ZQCommonSettings::frontImagePosition("A2"),
              (ZQPadding{.top = -1, .bottom = 4294967301, .left = 0, .right = 1}));
}

TEST_F(CommonSettings, MarginsWithoutTheirMarkerLoseTheOuterMargin) {
    // Only the margins are written here, not the "_V3_20" key beside them. The text reads as left
    // 71, top 12, right 71 and bottom 80, and the front then loses its top 12.
    model().setCommonSettingsValue("A1_FrontImagePosition", "71,12,71,80");
    EXPECT_EQ(ZQCommonSettings::frontImagePosition("A1"),
              (ZQPadding{.top = 0, .bottom = 80, .left = 71, .right = 71}));
    model().setCommonSettingsValue("A1_BackImagePosition", "71,12,71,80");
    // The back keeps the top 12 and loses the bottom 80 instead.
    EXPECT_EQ(ZQCommonSettings::backImagePosition("A1"),
              (ZQPadding{.top = 12, .bottom = 0, .left = 71, .right = 71}));
}

TEST_F(CommonSettings, MalformedMarginsNeverFail) {
    // Three parts are too few, so the whole value is passed over in favour of the defaults rather
    // than filled up.
    model().setCommonSettingsValue("A1_FrontImagePosition", "71,0,71");
    EXPECT_EQ(ZQCommonSettings::frontImagePosition("A1"),
              (ZQPadding{.top = 0, .bottom = 89, .left = 71, .right = 71}));
    EXPECT_FALSE(ZQCommonSettings::isImagePositionInitialized("A1"));

    // Five parts are enough: the first four are used, each reads as 0 for want of digits, and the
    // fifth is ignored. The result is zero margins, not the defaults.
    model().setCommonSettingsValue("A2_FrontImagePosition", "a,b,c,d,e");
    model().setCommonSettingsValue("A2_FrontImagePosition_V3_20", "true");
    EXPECT_EQ(ZQCommonSettings::frontImagePosition("A2"), (ZQPadding{}));
    EXPECT_TRUE(ZQCommonSettings::isImagePositionInitialized("A2"));  // four parts or more
}

TEST_F(CommonSettings, FirstScanIsTrueUntilSet) {
    EXPECT_TRUE(ZQCommonSettings::isFirstScan("A1"));
    EXPECT_TRUE(ZQCommonSettings::isFirstScan("A1"));  // asking stores nothing
    ZQCommonSettings::setIsFirstScan(true, "A1");      // stores "false" whatever the flag
    EXPECT_EQ(stored("isFirstScan_A1"), "false");
    EXPECT_FALSE(ZQCommonSettings::isFirstScan("A1"));
    // The answer is kept per identifier, so A2 is untouched by A1.
    EXPECT_TRUE(ZQCommonSettings::isFirstScan("A2"));
}

TEST_F(CommonSettings, FirstTimeQuestionsAnswerTrueOncePerIdentifier) {
    using Question = bool (*)(const std::string &);
    // Unlike isFirstScan, these questions write as they answer: the first call for an identifier
    // returns true and stores "false". Calling one merely to look uses up the answer.
    const std::pair<Question, const char *> questions[] = {
        {&ZQCommonSettings::isFirstLaunch, "isFirstLaunch_"},
        {&ZQCommonSettings::isFirstBriskoData, "isFirstBriskoData_"},
        {&ZQCommonSettings::isFirstOlmeraData, "isFirstOlmeraData_"},
    };
    for (const auto &[question, prefix] : questions) {
        EXPECT_TRUE(question("X")) << prefix;
        EXPECT_EQ(stored(std::string(prefix) + "X"), "false");
        EXPECT_FALSE(question("X")) << prefix;
        EXPECT_FALSE(question("X")) << prefix;
        EXPECT_TRUE(question("Y")) << prefix;
    }
}

TEST_F(CommonSettings, CategoryListsByDeviceKindAndAsStored) {
    // The defaults depend on the device kind, and two kinds have an empty list.
    const std::pair<int64_t, std::vector<int64_t>> defaults[] = {
        {ZQDeviceIds::tarvik(), {1, 2, 3, 5}},
        {ZQDeviceIds::olmera2(), {1, 2, 3, 4, 5}},
        {ZQDeviceIds::olmera3(), {1, 2, 3, 4, 5, 10}},
        {ZQDeviceIds::brisko(), {6, 7, 8}},
        {ZQDeviceIds::femuro(), {1, 2, 3}},
        {ZQDeviceIds::olmera(), {}},
        {ZQDeviceIds::unknown(), {}},
    };
    for (const auto &[kind, kinds] : defaults) {
        EXPECT_EQ(ZQCommonSettings::visibleCategoryKind("S1", kind), kinds) << kind;
    }
    // Once stored, the list belongs to the serial alone: the kind is not part of the key, and
    // asking with any kind gives 2 and 7.
    ZQCommonSettings::setVisibleCategoryKind("S1", ZQDeviceIds::tarvik(), {2, 7});
    EXPECT_EQ(stored("visibleCategoryKind_S1"), "2,7");
    for (const auto &[kind, ignored] : defaults) {
        EXPECT_EQ(ZQCommonSettings::visibleCategoryKind("S1", kind), (std::vector<int64_t>{2, 7}));
    }
    // An empty list is stored as "0" and comes back as a list holding 0. It turns neither into an
    // empty list nor into the defaults of the kind.
    ZQCommonSettings::setVisibleCategoryKind("S2", ZQDeviceIds::tarvik(), {});
    EXPECT_EQ(stored("visibleCategoryKind_S2"), "0");
    EXPECT_EQ(ZQCommonSettings::visibleCategoryKind("S2", ZQDeviceIds::tarvik()),
              (std::vector<int64_t>{0}));
    // A part that is no number becomes 0 and keeps its place instead of being dropped.
    model().setCommonSettingsValue("visibleCategoryKind_S3", "4,x,-2");
    EXPECT_EQ(ZQCommonSettings::visibleCategoryKind("S3", ZQDeviceIds::tarvik()),
              (std::vector<int64_t>{4, 0, -2}));
}

}  // namespace

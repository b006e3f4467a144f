// The information dictionaries of application bundles, XML and binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/bundles.h"

namespace {

namespace app = platform::app;
namespace fs = std::filesystem;

// Runs the bundle lookups against Info.plist files written into a bundle folder under HOME. The
// fixture creates the Contents folder before each test and removes the whole bundle afterwards, so
// no test sees another's list. A failed assertion in writeInfo returns from that helper only, and
// the calling test goes on.
class Bundles : public testing::Test {
protected:
    fs::path bundle = fs::path(std::getenv("HOME")) / "VQ-3.app";
    void SetUp() override { fs::create_directories(bundle / "Contents"); }
    void TearDown() override { fs::remove_all(bundle); }
    void writeInfo(const plist::Value &info, plist::Format format) {
        ASSERT_TRUE(plist::writeFile((bundle / "Contents" / "Info.plist").string(), info, format));
    }
};

TEST_F(Bundles, TheInformationReadsAlikeFromXmlAndBinaryLists) {
    plist::Dict info{{"CFBundleVersion", "1.10"},
                     {"CFBundleIdentifier", "jp.example.vq3"},
                     {"CFBundleExecutable", "VQ-3"},
                     {"LSMinimumSystemVersion", 10}};
    // The second round overwrites the XML list with the binary one at the same path, so both
    // formats must give equal dictionaries.
    for (plist::Format format : {plist::Format::Xml, plist::Format::Binary}) {
        SCOPED_TRACE(format == plist::Format::Xml ? "xml" : "binary");
        writeInfo(plist::Value(info), format);
        EXPECT_EQ(app::bundleInfo(bundle.string()), info);
        EXPECT_EQ(app::bundleInfoText(bundle.string(), "CFBundleVersion"), "1.10");
        EXPECT_EQ(app::bundleInfoText(bundle.string(), "CFBundleIdentifier"), "jp.example.vq3");
        EXPECT_EQ(app::bundleInfoText(bundle.string(), "CFBundleExecutable"), "VQ-3");
        // An entry that is no text, and one that is missing.
        EXPECT_EQ(app::bundleInfoText(bundle.string(), "LSMinimumSystemVersion"), std::nullopt);
        EXPECT_EQ(app::bundleInfoText(bundle.string(), "CFBundleName"), std::nullopt);
    }
}

TEST_F(Bundles, NoDictionaryGivesNothing) {
    EXPECT_EQ(app::bundleInfo(bundle.string()), std::nullopt);  // no Info.plist
    EXPECT_EQ(app::bundleInfo(""), std::nullopt);
    EXPECT_EQ(app::bundleInfo((bundle / "missing.app").string()), std::nullopt);
    // This list is well formed but its root is an array, so it is rejected for its type and not
    // for a read error.
    writeInfo(plist::Value(plist::Array{"1.0"}), plist::Format::Xml);
    EXPECT_EQ(app::bundleInfo(bundle.string()), std::nullopt);
    EXPECT_EQ(app::bundleInfoText(bundle.string(), "CFBundleVersion"), std::nullopt);
    // Replaces the list with XML that breaks off inside a key. The temporary stream closes at the
    // end of the statement, so the text is on disk before the next read.
    std::ofstream(bundle / "Contents" / "Info.plist") << "<plist><dict><key>broken";
    EXPECT_EQ(app::bundleInfo(bundle.string()), std::nullopt);
}

}  // namespace

// The atomic replacement of a volume's files, its path check and its log texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "usb_volume_fixture.h"
#include "vq/zq_older_device_files.h"
#include "watch/volume_files.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::watch;

class VolumeFiles : public testing::Test {
protected:
    void SetUp() override { folder = vqtest::freshTestFolder(); }
    fs::path folder;
};

TEST_F(VolumeFiles, AReplacementKeepsThePermissionsAndLeavesNoTemporaryFile) {
    const fs::path path = folder / "DRAVL2.DAT";
    vqtest::SysfsTree::write(path, "old");
    // An unusual mode is set so that it must be carried over from the old file; a newly created
    // file would hardly have it by chance.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The result is the reason for a failure, so an empty optional means the file was replaced.
    EXPECT_EQ(vq::replaceDeviceFile(path.string(), {'n', 'e', 'w'}), std::nullopt);
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    // The one entry is the file itself. A temporary file left in the folder would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A folder that refuses the new file: the reason, the old file whole, nothing left.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    {
        vqtest::PlainFileAccess plain;
        const std::optional<std::string> failure = vq::replaceDeviceFile(path.string(), {'x'});
        ASSERT_TRUE(failure);
        EXPECT_EQ(*failure, "Permission denied");
    }
    // Write permission is given back before the remaining checks, so that the folder can be
    // cleared later.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    // The file is opened again because the first stream has already read to its end.
    std::ifstream again(path);
    again >> text;
    EXPECT_EQ(text, "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(VolumePaths, StayInsideTheirFolder) {
    // Only a direct child counts: "a/b_Sets.db" fails though it lies below the folder, and so does
    // the folder itself. A "." step or a trailing slash on the folder changes nothing.
    // "/v/SONAKI2x/A" shows that comparing the leading text alone is not enough.
    const struct {
        const char *path;
        const char *folder;
        bool inside;
    } cases[] = {
        {"/v/SONAKI2/A_Sets.db", "/v/SONAKI2", true},
        {"/v/SONAKI2/A_Sets.db", "/v/SONAKI2/", true},
        {"/v/SONAKI2/./A_Sets.db", "/v/SONAKI2", true},
        {"/v/SONAKI2/../A_Sets.db", "/v/SONAKI2", false},
        {"/v/SONAKI2/x/../../y", "/v/SONAKI2", false},
        {"/v/SONAKI2/a/b_Sets.db", "/v/SONAKI2", false},
        {"/v/SONAKI2/..", "/v/SONAKI2", false},
        {"/v/SONAKI2/", "/v/SONAKI2", false},
        {"/v/SONAKI2x/A", "/v/SONAKI2", false},
    };
    for (const auto &c : cases) EXPECT_EQ(staysInside(c.path, c.folder), c.inside) << c.path;
}

TEST(VolumePaths, LogTextsShowControlCharactersAsEscapes) {
    // The backslash is escaped too, as \x5C, so a real one cannot be mistaken for the start of an
    // escape. The literal is split because "\x7fe" would be read as a single hex escape.
    EXPECT_EQ(printable("a\tb\nc\\d\x7f"
                        "e/名"),
              "a\\x09b\\x0Ac\\x5Cd\\x7Fe/名");
}

}  // namespace

// Bounded reads of an older device's files: plain files only, never past the limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "vq/zq_older_device_files.h"

namespace {

namespace fs = std::filesystem;

// A read returns at most the limit in bytes together with the full size of the file, so a caller
// can tell a cut read from a whole one: 4 bytes here against a size of 10.
TEST(DeviceFiles, ReadsStopAtTheLimitAndKnowTheSize) {
    const fs::path folder = fs::path(std::getenv("HOME")) / "device-files";
    // Leftovers of an earlier run must go, because mkfifo and create_symlink fail when the name is
    // already taken.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "f", std::ios::binary) << "0123456789";

    std::optional<vq::ZQDeviceFile> head = vq::readDeviceFile((folder / "f").string(), 4);
    ASSERT_TRUE(head);
    EXPECT_EQ(std::string(head->bytes.begin(), head->bytes.end()), "0123");
    EXPECT_EQ(head->size, 10u);
    std::optional<vq::ZQDeviceFile> whole = vq::readDeviceFile((folder / "f").string(), 100);
    EXPECT_EQ(std::string(whole->bytes.begin(), whole->bytes.end()), "0123456789");
    // Even a limit of 0 reports the size.
    EXPECT_EQ(vq::readDeviceFile((folder / "f").string(), 0)->size, 10u);

    std::ofstream(folder / "empty", std::ios::binary);
    // An empty file still gives a result, with size 0; nullopt is the answer for a missing file
    // and for a folder.
    EXPECT_EQ(vq::readDeviceFile((folder / "empty").string(), 4)->size, 0u);
    EXPECT_EQ(vq::readDeviceFile((folder / "missing").string(), 4), std::nullopt);
    EXPECT_EQ(vq::readDeviceFile(folder.string(), 4), std::nullopt);
    // A named pipe would block a reader: refused at once.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(vq::readDeviceFile((folder / "pipe").string(), 4), std::nullopt);
    // A link is followed.
    fs::create_symlink(folder / "f", folder / "link");
    EXPECT_EQ(vq::readDeviceFile((folder / "link").string(), 2)->bytes.size(), 2u);
}

}  // namespace

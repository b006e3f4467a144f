// Files mapped whole: their bytes, the empty file, what cannot be mapped, private writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/mapped_file.h"

namespace {

namespace fs = std::filesystem;
using platform::mapping::Access;
using platform::mapping::MappedFile;

class MappedFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vq_mapped_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string write(const std::string &name, const std::string &bytes) const {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path folder_;
};

TEST_F(MappedFileTest, GivesTheFileBytesWhole) {
    struct Case {
        const char *name;
        std::string bytes;
    };
    const std::string large(3 * 4096 + 17, 'q');
    for (const Case &c : {Case{"small", std::string("ab\0cd", 5)}, Case{"pages", large}}) {
        SCOPED_TRACE(c.name);
        for (Access access : {Access::ReadOnly, Access::CopyOnWrite}) {
            MappedFile file;
            ASSERT_TRUE(file.open(write(c.name, c.bytes), access));
            EXPECT_TRUE(file.mapped());
            ASSERT_EQ(file.size(), c.bytes.size());
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data()), file.size()),
                      c.bytes);
        }
    }
}

TEST_F(MappedFileTest, EmptyFileOpensWithNoPages) {
    MappedFile file;
    ASSERT_TRUE(file.open(write("empty", "")));
    EXPECT_TRUE(file.mapped());
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0u);
}

TEST_F(MappedFileTest, RefusesWhatIsNoRegularFile) {
    struct Case {
        std::string path;
        int error;
    };
    for (const Case &c :
         {Case{(folder_ / "missing").string(), ENOENT}, Case{folder_.string(), EINVAL}}) {
        SCOPED_TRACE(c.path);
        MappedFile file;
        errno = 0;
        EXPECT_FALSE(file.open(c.path));
        EXPECT_EQ(errno, c.error);
        EXPECT_FALSE(file.mapped());
        EXPECT_EQ(file.data(), nullptr);
        EXPECT_EQ(file.size(), 0u);
    }
}

TEST_F(MappedFileTest, CopyOnWriteKeepsWritesInTheProcess) {
    const std::string path = write("model", "0123456789");
    MappedFile file;
    ASSERT_TRUE(file.open(path, Access::CopyOnWrite));
    file.data()[3] = 'x';
    EXPECT_EQ(file.data()[3], 'x');
    EXPECT_EQ(read(path), "0123456789");
    MappedFile again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.data()[3], '3');
}

TEST_F(MappedFileTest, MoveHandsThePagesOverAndCloseLetsThemGo) {
    MappedFile first;
    ASSERT_TRUE(first.open(write("moved", "abc")));
    const uint8_t *pages = first.data();
    MappedFile second = std::move(first);
    EXPECT_FALSE(first.mapped());
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(second.data(), pages);
    EXPECT_EQ(second.data()[2], 'c');
    // Opening another file lets the first go.
    ASSERT_TRUE(second.open(write("other", "xyz")));
    EXPECT_EQ(second.data()[0], 'x');
    second.close();
    EXPECT_FALSE(second.mapped());
    EXPECT_EQ(second.size(), 0u);
}

}  // namespace

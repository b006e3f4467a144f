// vq3-learn driven through a learning cycle on the ci data folder the build makes: 山 rendered in
// IPAGothic at 40 pixels is learned under the code of 川, read, made unused and available
// again, rebuilt, deleted and rebuilt away, each command's output checked.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/fonts.h"
#include "synthetic_images.h"
#include "tool_runs.h"
#include "vktimgio.h"

namespace {

namespace fs = std::filesystem;

class Vq3LearnTool : public vqtest::FreshHomeTest {
protected:
    void SetUp() override {
        vqtest::FreshHomeTest::SetUp();
        if (!fs::exists(fs::path(DICGEN_CI_FOLDER) / "quorv10blue.lin")) {
            GTEST_SKIP() << "the build made no data folder";
        }
        face_ = platform::fonts::Face::fromFamily("IPAGothic");
        if (!face_) GTEST_SKIP() << "IPAGothic is not installed";
        dict_ = home + "/learn.upt9";
    }
    // Renders the character at 40 pixels and saves it as a 1-bit BMP in the home: its path,
    // and its size as the list prints it.
    std::string saveGlyph(const char *utf8, const char *name, std::string *size) {
        const auto bitmap = face_->render(utf8, 40);
        EXPECT_TRUE(bitmap);
        auto page = vqtest::makeImage(bitmap->width, bitmap->height, 1);
        for (int32_t y = 0; y < bitmap->height; ++y) {
            std::memcpy(page.row(y),
                        bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                        static_cast<size_t>(bitmap->bytesPerRow));
        }
        std::string path = home + "/" + name;
        CPict saved = *page.get();
        saved.filename = path.data();
        saved.format = VI_FORMAT_BMP;
        EXPECT_EQ(SaveImageFileProc(&saved), 1);
        *size = std::to_string(bitmap->width) + "x" + std::to_string(bitmap->height);
        return path;
    }
    vqtest::ToolRun learn(std::vector<std::string> commands) {
        commands.insert(commands.begin(), {DICGEN_CI_FOLDER, dict_});
        return vqtest::runTool(VQ3_LEARN, commands);
    }
    // The start of a run's output, as long as the text expected.
    static std::string start(const vqtest::ToolRun &run, const std::string &expected) {
        return run.output.substr(0, expected.size());
    }
    // The first candidate line of a read.
    static std::string firstCandidate(const vqtest::ToolRun &run) {
        const size_t line = run.output.find("\n1 ");
        if (line == std::string::npos) return "";
        return run.output.substr(line + 1, std::strlen("1 0x0000"));
    }
    std::optional<platform::fonts::Face> face_;
    std::string dict_;
};

TEST_F(Vq3LearnTool, DrivesTheLearningCycle) {
    std::string yamaSize, kuchiSize;
    const std::string yama = saveGlyph("山", "yama.bmp", &yamaSize);
    const std::string kuchi = saveGlyph("口", "kuchi.bmp", &kuchiSize);
    const vqtest::ToolRun none = learn({"list", "read", yama});
    ASSERT_EQ(none.status, 0) << none.output;
    EXPECT_EQ(start(none, "entries 0 available 0 unused 0\ncount "),
              "entries 0 available 0 unused 0\ncount ");
    EXPECT_EQ(firstCandidate(none), "1 0x8E52");
    EXPECT_NE(none.output.find("\nlearned 0\n"), std::string::npos) << none.output;

    EXPECT_EQ(learn({"learn", kuchi, "0x8CFB"}).output, "learned 0\n");
    EXPECT_EQ(learn({"learn", yama, "0x90EC"}).output, "learned 1\n");
    const vqtest::ToolRun listed = learn({"list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, "0 0x8CFB available " + kuchiSize + "\n1 0x90EC available " +
                                 yamaSize + "\nentries 2 available 2 unused 0\n");
    const vqtest::ToolRun read = learn({"read", yama});
    EXPECT_EQ(firstCandidate(read), "1 0x90EC");
    EXPECT_NE(read.output.find("\nlearned 1\n"), std::string::npos) << read.output;

    const vqtest::ToolRun unused = learn({"status", "1", "1", "read", yama});
    EXPECT_EQ(start(unused, "1 unused\n"), "1 unused\n");
    EXPECT_EQ(firstCandidate(unused), "1 0x8E52");
    const vqtest::ToolRun available = learn({"status", "1", "0", "read", yama});
    EXPECT_EQ(start(available, "1 available\n"), "1 available\n");
    EXPECT_EQ(firstCandidate(available), "1 0x90EC");

    // A new code for the learned template: the entry keeps its own.
    EXPECT_EQ(learn({"code", "0", "0x8CFC"}).output, "0 0x8CFC\n");
    EXPECT_EQ(start(learn({"list"}), "0 0x8CFB "), "0 0x8CFB ");

    // 口 deleted and the dictionary rebuilt in one session: 山 is entry 0, still read as 川.
    const vqtest::ToolRun rebuilt = learn({"status", "0", "2", "rebuild", "read", yama});
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.output;
    const std::string kept =
        "0 deleted\n0 0x90EC available " + yamaSize + "\nentries 1 available 1 unused 0\n";
    EXPECT_EQ(start(rebuilt, kept), kept);
    EXPECT_EQ(firstCandidate(rebuilt), "1 0x90EC");
    for (const char *backup : {"learn.upt9.bak", "learn.spl9.bak", "learn.img9.bak"}) {
        EXPECT_TRUE(fs::exists(home + "/" + backup)) << backup;
    }

    // 山 deleted and rebuilt away.
    const vqtest::ToolRun gone = learn({"status", "0", "2", "rebuild", "read", yama});
    EXPECT_EQ(gone.status, 0) << gone.output;
    const std::string empty = "0 deleted\nentries 0 available 0 unused 0\n";
    EXPECT_EQ(start(gone, empty), empty);
    EXPECT_EQ(firstCandidate(gone), "1 0x8E52");
}

TEST_F(Vq3LearnTool, ReportsFailuresAndUsage) {
    std::string size;
    const std::string yama = saveGlyph("山", "yama.bmp", &size);
    EXPECT_EQ(learn({"learn", yama, "0x8140"}).status, 2);
    EXPECT_EQ(learn({"status", "0", "3"}).status, 2);
    EXPECT_EQ(learn({"frobnicate"}).status, 2);
    EXPECT_EQ(learn({}).status, 2);
    EXPECT_EQ(learn({"status", "0", "1"}).status, 1);  // no entry 0
    EXPECT_EQ(learn({"rebuild"}).status, 1);           // an empty list
    EXPECT_EQ(learn({"learn", home + "/missing.bmp", "0x90EC"}).status, 1);
    const vqtest::ToolRun notStarted =
        vqtest::runTool(VQ3_LEARN, {home + "/no-folder", dict_, "list"});
    EXPECT_EQ(notStarted.status, 1);
    EXPECT_FALSE(fs::exists(dict_));
}

}  // namespace

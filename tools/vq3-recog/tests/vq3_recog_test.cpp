// vq3-recog char on a data folder the writers make prints the candidates and distances that
// the engine gives in this process for the same rectangle of the same page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dic_files.h"
#include "enomen.h"
#include "synthetic_images.h"
#include "vktimgio_files.h"

namespace {

namespace fs = std::filesystem;

std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    const int status = pclose(pipe);
    return out + "exit " + std::to_string(WEXITSTATUS(status)) + "\n";
}

class RecogTool : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vq_recog_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        ASSERT_EQ(datafiles::writeClassifierFolder(folder_.string(), dicfiles::smallDictionary()),
                  "");
        std::ofstream(folder_ / "transTbl.lin").flush();
        std::ofstream(folder_ / "charkind.20") << "(0x8140-0xFCFC)";
        for (const char *name :
             {"quorv10gold.lin", "quorv10gold_ce.lin", "ceNSB.dic", "ceCharTbl.dat",
              "quorv10english.lin", "tesq_zip_b.dic", "tesq_toshi_b.dic", "tesq_addr_b.dic",
              "tesq_toshi_gb.dic", "tesq_cities.dic", "tesq_cities_jp.dic", "tesq_towns_jp.dic"}) {
            std::ofstream(folder_ / name) << "x";
        }
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(RecogTool, PrintsTheEngineCandidates) {
    auto page = vqtest::makeImage(64, 64, 1);
    for (int y = 16; y < 48; ++y) {
        for (int x = 16; x < 48; ++x) {
            if ((x >= 28 && x < 36) || (y >= 28 && y < 36)) page.row(y)[x / 8] |= 0x80 >> (x % 8);
        }
    }
    const std::string image = (folder_ / "cross.bmp").string();
    CPict saved = *page.get();
    saved.filename = const_cast<char *>(image.c_str());
    saved.format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(&saved), 1);

    ASSERT_EQ(InitRecgLibrary(folder_.c_str()), 1);
    int16_t count = 0, codes[CAND_MAX], dists[CAND_MAX];
    ASSERT_EQ(RecognizeOneChar(page.get(), 16, 16, 47, 47, &count, codes, dists), 1);
    TerminateRecgLibrary();
    ASSERT_GT(count, 0);
    std::string expected = "count " + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%d 0x%04X %d\n", i + 1, static_cast<uint16_t>(codes[i]),
                      dists[i]);
        expected += line;
    }
    EXPECT_EQ(
        run(std::string(VQ3_RECOG) + " char " + folder_.string() + " " + image + " 16 16 47 47"),
        expected + "exit 0\n");
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " char " + folder_.string() + " " + image +
                  " 16 16 47 47 --level 3"),
              expected + "exit 0\n");
}

TEST_F(RecogTool, ReportsAFolderThatDoesNotStart) {
    fs::remove(folder_ / "quorv10red.lin");
    const std::string out =
        run(std::string(VQ3_RECOG) + " char " + folder_.string() + " none.bmp 0 0 1 1 2>&1");
    EXPECT_NE(out.find("exit 1"), std::string::npos) << out;
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " char 2>/dev/null"), "exit 2\n");
}

}  // namespace

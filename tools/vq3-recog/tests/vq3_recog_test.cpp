// vq3-recog char and latin on a data folder the writers make print the candidates and distances
// that the engine gives in this process for the same rectangle of the same page; latin on the
// build's ci data folder reads a rendered Y as Ｙ.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ce/ce_classifier.h"
#include "datafiles/postal_writers.h"
#include "datafiles/gold_ce_writers.h"
#include "datafiles/latin_writer.h"
#include "dic_files.h"
#include "enomen.h"
#include "gold/gold_classifier.h"
#include "platform/fonts.h"
#include "synthetic_images.h"
#include "vktimgio_files.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"
#include "recog_tool_output.h"

namespace {

namespace fs = std::filesystem;

// A Latin dictionary of one projection row picking the feature's aspect value: the square box
// of the tests (aspect 50) lies at squared distance 0 from Ｙ and 9 from Ａ.
datafiles::LatinDictionary latinDictionary() {
    datafiles::LatinDictionary dic;
    dic.D = 1;
    dic.S = 456;
    dic.L = 1;
    dic.projection = {{1.0f}};
    // The dictionary's vectors hold the aspect after the power 0.7, so 50 becomes about 15.46. The
    // exponent is 0.7f widened to double, which is not quite the double 0.7.
    const float aspect = static_cast<float>(std::pow(50.0, static_cast<double>(0.7f)));
    datafiles::LatinClass y, a;
    y.code = 0x8278;
    y.vec = {aspect};
    a.code = 0x8260;
    // Three away from Ｙ on the only axis, about 18.46 against 15.46, which makes the squared
    // distance 9.
    a.vec = {aspect + 3};
    // Ａ stands first in the file though Ｙ is the nearer one for a square box, so a result with Ｙ
    // first shows that the candidates are ordered by distance and not by their place in the
    // dictionary.
    dic.classes = {a, y};
    return dic;
}

using recogtest::run;

// Gives each test a data folder of its own with enough files for InitRecgLibrary to start on it,
// both in the test's process and in the tool's. The models are tiny or empty, so the tests on this
// folder compare the tool with the engine and say nothing about reading quality; those that need
// real reading use the ci folder and keep only their images here.
class RecogTool : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart; within one process the tests reuse
        // the name, which works because TearDown removes the folder.
        folder_ = fs::temp_directory_path() / ("vq_recog_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        // The writers report by text, and an empty one means success, so a failure shows their
        // message.
        ASSERT_EQ(datafiles::writeClassifierFolder(folder_.string(), dicfiles::smallDictionary()),
                  "");
        // Opening the stream is what creates the file; it stays empty.
        std::ofstream(folder_ / "transTbl.lin").flush();
        // A single range, from 0x8140 to 0xFCFC, so that the codes of the small dictionaries fall
        // inside it.
        std::ofstream(folder_ / "charkind.20") << "(0x8140-0xFCFC)";
        // The two address dictionaries have their index read at the start: empty ones the
        // writers make; the others only have to open.
        writeBytes("tesq_zip_b.dic", *datafiles::writeZipFile({}, nullptr));
        writeBytes("tesq_toshi_b.dic", *datafiles::writeCityTree({}, 0, nullptr));
        for (const char *name : {"tesq_addr_b.dic", "tesq_toshi_gb.dic", "tesq_cities.dic",
                                 "tesq_cities_jp.dic", "tesq_towns_jp.dic"}) {
            std::ofstream(folder_ / name) << "x";
        }
        writeBytes("quorv10english.lin", datafiles::latinDictionaryBytes(latinDictionary()));
        writeBytes("quorv10gold.lin", datafiles::goldFileBytes({}));
        ASSERT_EQ(datafiles::writeEmptyCeFiles(folder_.string()), "");
    }
    // Takes the images the tests saved along with the dictionaries.
    void TearDown() override { fs::remove_all(folder_); }
    void writeBytes(const std::string &name, const std::vector<uint8_t> &bytes) const {
        // Binary mode, so that no byte of a dictionary is translated as a line end.
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The cross page of the tests, saved as cross.bmp in the folder.
    vqtest::Pict crossPage(std::string *path) const {
        // Two bars eight pixels wide, crossing at columns and rows 28 to 35 and reaching from 16
        // to 47. The ink therefore fills exactly the rectangle 16 16 47 47 that the tests ask for,
        // whose last column and row are included: 32 by 32, a square.
        auto page = vqtest::makeImage(64, 64, 1);
        for (int y = 16; y < 48; ++y) {
            for (int x = 16; x < 48; ++x) {
                if ((x >= 28 && x < 36) || (y >= 28 && y < 36)) {
                    // The leftmost pixel is the highest bit of its byte: x = 28 is byte 3, bit
                    // 0x08.
                    page.row(y)[x / 8] |= 0x80 >> (x % 8);
                }
            }
        }
        *path = (folder_ / "cross.bmp").string();
        // A copy of the structure only: it shares the pixels with page, so it must not be cleared
        // on its own. File name and format are set on the copy and page stays as it was.
        CPict saved = *page.get();
        // Points into the caller's string, which has to live until the save is done.
        saved.filename = const_cast<char *>(path->c_str());
        saved.format = VI_FORMAT_BMP;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return the page.
        EXPECT_EQ(SaveImageFileProc(&saved), 1);
        return page;
    }
    fs::path folder_;
};

// The engine answers first in this process, on the page in memory; the tool then reads the same
// page back from the saved file, so the printed candidates agree only if the image survives the
// trip.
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

    // The folder is given without a closing slash here, while other tests add one; the library
    // takes both.
    ASSERT_EQ(InitRecgLibrary(folder_.c_str()), 1);
    int16_t count = 0, codes[CAND_MAX], dists[CAND_MAX];
    ASSERT_EQ(RecognizeOneChar(page.get(), 16, 16, 47, 47, &count, codes, dists), 1);
    // The gold classifier's own answer (a zero model here: no class within its coarse bins).
    uint16_t goldCodes[50];
    int32_t goldDists[50];
    // Asked before TerminateRecgLibrary, while the dictionaries and the character kind table are
    // still loaded.
    const int goldCount = recogGoldCandidates(page.get()->data, 16, 16, 47, 47, page.get()->cje,
                                              goldCodes, goldDists, getCharKindTable(), 3);
    TerminateRecgLibrary();
    std::string gold = "gold " + std::to_string(goldCount) + "\n";
    // The buffers have room for 50 answers, but no more than CAND_MAX are listed, while the
    // heading carries the full count.
    for (int i = 0; i < goldCount && i < CAND_MAX; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%d 0x%04X %d\n", i + 1, goldCodes[i], goldDists[i]);
        gold += line;
    }
    // With no answer the whole gold part expected from the tool is the one line "gold 0".
    EXPECT_EQ(goldCount, 0);
    // Without this the comparison could pass on two empty answers.
    ASSERT_GT(count, 0);
    std::string expected = "count " + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i) {
        char line[64];
        // The codes come as signed 16-bit values, so one such as 0x8278 is negative. Without the
        // cast it would be widened with its sign and printed as 0xFFFF8278.
        std::snprintf(line, sizeof line, "%d 0x%04X %d\n", i + 1, static_cast<uint16_t>(codes[i]),
                      dists[i]);
        expected += line;
    }
    EXPECT_EQ(
        run(std::string(VQ3_RECOG) + " char " + folder_.string() + " " + image + " 16 16 47 47"),
        expected + "exit 0\n");
    // The higher level leaves the candidate list as it is and adds the gold part behind it.
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " char " + folder_.string() + " " + image +
                  " 16 16 47 47 --level 3"),
              expected + gold + "exit 0\n");
}

// Here the order of the answer is known beforehand from latinDictionary, so the engine's own
// result is checked before it serves as the expectation for the tool.
TEST_F(RecogTool, PrintsTheLatinCandidates) {
    std::string image;
    auto page = crossPage(&image);
    ASSERT_EQ(InitRecgLibrary(folder_.c_str()), 1);
    // Everything but the box starts at zero, and the record is read without a line around it.
    RECG recg{};
    recg.box[0] = recg.box[1] = 16;
    recg.box[2] = recg.box[3] = 47;
    ASSERT_EQ(recogCharBoxEng(page.get(), &recg, nullptr), 1);
    TerminateRecgLibrary();
    // Both classes of the dictionary come back, so the farther Ａ is listed too.
    ASSERT_EQ(recg.candCount, 2);
    ASSERT_EQ(recg.code[0], 0x8278);
    std::string expected = "count 2\n";
    for (int i = 0; i < 2; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%d 0x%04X %d\n", i + 1, recg.code[i], recg.dist[i]);
        expected += line;
    }
    EXPECT_EQ(
        run(std::string(VQ3_RECOG) + " latin " + folder_.string() + " " + image + " 16 16 47 47"),
        expected + "exit 0\n");
    // With the fourth coordinate left out the tool stops with status 2 and prints no candidates.
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " latin " + folder_.string() + " " + image +
                  " 16 16 47 2>/dev/null"),
              "exit 2\n");
}

// The dictionaries come from the ci folder; folder_ only holds the image.
TEST_F(RecogTool, LatinOnTheCiFolderReadsY) {
    const fs::path ci = DICGEN_CI_FOLDER;
    if (!fs::exists(ci / "quorv10english.lin")) GTEST_SKIP() << "the build made no data folder";
    const auto face = platform::fonts::Face::fromFamily("DejaVu Sans");
    if (!face) GTEST_SKIP() << "DejaVu Sans is not installed";
    const auto bitmap = face->render("Yamada Taro", 36);
    ASSERT_TRUE(bitmap);
    auto page = vqtest::makeImage(bitmap->width, bitmap->height, 1);
    for (int32_t y = 0; y < bitmap->height; ++y) {
        std::memcpy(page.row(y), bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                    static_cast<size_t>(bitmap->bytesPerRow));
    }
    const std::string image = (folder_ / "yamada.bmp").string();
    CPict saved = *page.get();
    saved.filename = const_cast<char *>(image.c_str());
    saved.format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(&saved), 1);
    // The ink box of the first glyph, the Y, passed on as left, top, right, bottom.
    const auto &g = bitmap->glyphs[0];
    const std::string out = run(std::string(VQ3_RECOG) + " latin " + ci.string() + " " + image +
                                " " + std::to_string(g.left) + " " + std::to_string(g.top) + " " +
                                std::to_string(g.right) + " " + std::to_string(g.bottom));
    // The line break in front ties the match to rank 1: a line of rank 11 would also contain "1
    // 0x8278 ", but not right after a line break.
    EXPECT_NE(out.find("\n1 0x8278 "), std::string::npos) << out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
}

TEST_F(RecogTool, RectOnTheCiFolderReadsTaroYamada) {
    const fs::path ci = DICGEN_CI_FOLDER;
    if (!fs::exists(ci / "quorv10english.lin")) GTEST_SKIP() << "the build made no data folder";
    const auto face = platform::fonts::Face::fromFamily("DejaVu Sans");
    if (!face) GTEST_SKIP() << "DejaVu Sans is not installed";
    const auto bitmap = face->render("Taro Yamada", 36);
    ASSERT_TRUE(bitmap);
    // The line with a white margin of 16 around it.
    auto page = vqtest::makeImage(bitmap->width + 32, bitmap->height + 32, 1);
    for (int32_t y = 0; y < bitmap->height; ++y) {
        for (int32_t x = 0; x < bitmap->width; ++x) {
            // Set pixel by pixel because of the shift: the bitmap's column 0 lands in column 16,
            // the highest bit of byte 2.
            if (bitmap->at(x, y)) page.row(y + 16)[(x + 16) / 8] |= 0x80 >> ((x + 16) % 8);
        }
    }
    const std::string image = (folder_ / "taro.bmp").string();
    CPict saved = *page.get();
    saved.filename = const_cast<char *>(image.c_str());
    saved.format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(&saved), 1);
    // The rectangle includes its last column and row, so the whole page ends at width - 1 and
    // height - 1.
    const std::string rect =
        " 0 0 " + std::to_string(page->width - 1) + " " + std::to_string(page->height - 1);
    // fmodeInit's mode wants no spaces; with --spaces the word gap gets one.
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " rect " + ci.string() + " " + image + rect),
              "\uff34\uff41\uff52\uff4f\uff39\uff41\uff4d\uff41\uff44\uff41\nexit 0\n");
    // The same ten letters, with the full-width space U+3000 between Ｔａｒｏ and Ｙａｍａｄａ.
    EXPECT_EQ(
        run(std::string(VQ3_RECOG) + " rect " + ci.string() + " " + image + rect + " --spaces"),
        "\uff34\uff41\uff52\uff4f\u3000\uff39\uff41\uff4d\uff41\uff44\uff41\nexit 0\n");
    // A rectangle without ink: an empty line.
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " rect " + ci.string() + " " + image + " 0 0 10 10"),
              "\nexit 0\n");
}

TEST_F(RecogTool, LevelThreeOnTheCiFolderShowsTheGoldAnswer) {
    const fs::path ci = DICGEN_CI_FOLDER;
    if (!fs::exists(ci / "quorv10gold.lin")) GTEST_SKIP() << "the build made no data folder";
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) GTEST_SKIP() << "IPAGothic is not installed";
    const auto bitmap = face->render("\u5C71", 42);  // 山, 0x8E52
    ASSERT_TRUE(bitmap);
    auto page = vqtest::makeImage(bitmap->width, bitmap->height, 1);
    for (int32_t y = 0; y < bitmap->height; ++y) {
        std::memcpy(page.row(y), bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                    static_cast<size_t>(bitmap->bytesPerRow));
    }
    const std::string image = (folder_ / "yama.bmp").string();
    CPict saved = *page.get();
    saved.filename = const_cast<char *>(image.c_str());
    saved.format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(&saved), 1);
    const auto &g = bitmap->glyphs[0];
    const std::string box = " " + std::to_string(g.left) + " " + std::to_string(g.top) + " " +
                            std::to_string(g.right) + " " + std::to_string(g.bottom);
    const std::string out =
        run(std::string(VQ3_RECOG) + " char " + ci.string() + " " + image + box + " --level 3");
    // The merged candidates first, then the gold classifier's own, each with 山 first.
    const size_t gold = out.find("gold ");
    // The position of the heading parts the two lists in the checks below, so it must have been
    // found.
    ASSERT_NE(gold, std::string::npos) << out;
    // The last 山 of rank 1 before the heading has to be the very first rank 1 line of the output.
    // With "count 10" on the first line both searches give position 9. If 山 is missing or stands
    // lower the positions differ, and if neither search finds anything they give npos and 0, which
    // differ too.
    EXPECT_EQ(out.rfind("1 0x8E52 ", gold), out.find("\n1 0x") + 1) << out;
    // Searched from the heading on, so the merged list's own 山 cannot satisfy it.
    EXPECT_NE(out.find("\n1 0x8E52 ", gold), std::string::npos) << out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    // Without --level 3, no gold answer.
    const std::string plain =
        run(std::string(VQ3_RECOG) + " char " + ci.string() + " " + image + box);
    EXPECT_EQ(plain.find("gold "), std::string::npos) << plain;
}

// The ce classifier on the ci folder: every glyph of a company name rendered in IPAGothic,
// placed and classified in this process, and the first by the tool.
TEST_F(RecogTool, CeReadsACompanyNameOnTheCiFolder) {
    const fs::path ci = DICGEN_CI_FOLDER;
    if (!fs::exists(ci / "ceNSB.dic")) GTEST_SKIP() << "the build made no data folder";
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) GTEST_SKIP() << "IPAGothic is not installed";
    // 株式会社みらい技研
    const auto bitmap = face->render("\u682A\u5F0F\u4F1A\u793E\u307F\u3089\u3044\u6280\u7814", 48);
    ASSERT_TRUE(bitmap);
    const uint16_t expected[] = {0x8A94, 0x8EAE, 0x89EF, 0x8ED0, 0x82DD,
                                 0x82E7, 0x82A2, 0x8B5A, 0x8CA4};
    // The glyphs and the expected codes are walked with one index below, so their numbers must
    // agree.
    ASSERT_EQ(bitmap->glyphs.size(), std::size(expected));

    ASSERT_EQ(InitRecgLibrary((ci.string() + "/").c_str()), ENG_OK);
    CPict ink;
    InitCPictInfo(&ink);
    ink.width = bitmap->width;
    ink.height = bitmap->height;
    // One byte for each pixel, 0 or 1, unlike the packed 1-bit pages of the other tests.
    ink.depth = 8;
    ASSERT_EQ(CreateNewImageToCPictInfo(&ink), 1);
    for (int32_t y = 0; y < bitmap->height; ++y) {
        for (int32_t x = 0; x < bitmap->width; ++x) {
            // Unpacks one pixel: column 10 is in byte 1 of its row and is shifted down by 5 before
            // the mask leaves the single bit.
            ink.data[y * ink.cje + x] =
                (bitmap->rows[static_cast<size_t>(y) * bitmap->bytesPerRow + x / 8] >>
                 (7 - x % 8)) &
                1;
        }
    }
    // One work area serves all nine glyphs. It is allocated once, cleared before each glyph so
    // that nothing of the one before is left in it, and freed after the loop.
    eng::CeWork work{};
    ASSERT_EQ(eng::allocCeWork(&work), ENG_OK);
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto &g = bitmap->glyphs[i];
        uint8_t glyph[eng::kCeGlyphBytes];
        int32_t h = 0, w = 0;
        double scale = 0;
        // The edges go in as top, bottom, left, right, not in the left, top, right, bottom order
        // of the boxes elsewhere; swapping them would still compile.
        ASSERT_EQ(
            eng::placeGlyphImage(&ink, g.top, g.bottom, g.left, g.right, glyph, &h, &w, &scale), 1);
        eng::CeGlyphStats stats{};
        double slant[2], density[2];
        eng::clearCeWork(&work);
        ASSERT_GT(eng::ceExtractAndClassify(&stats, glyph, 1, &work, 10, 1, slant, density), 0);
        // finalClasses holds class numbers, not character codes; the code is looked up in the
        // loaded model, so this has to come before TerminateRecgLibrary.
        EXPECT_EQ(eng::ceModel.codes[work.finalClasses[0]], expected[i]) << i;
    }
    eng::freeCeWork(&work);
    ClearCPictInfo(&ink);
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);

    // For the tool the same line is saved as a packed 1-bit page.
    auto page = vqtest::makeImage(bitmap->width, bitmap->height, 1);
    for (int32_t y = 0; y < bitmap->height; ++y) {
        std::memcpy(page.row(y), bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                    static_cast<size_t>(bitmap->bytesPerRow));
    }
    const std::string image = (folder_ / "company.bmp").string();
    CPict saved = *page.get();
    saved.filename = const_cast<char *>(image.c_str());
    saved.format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(&saved), 1);
    const auto &g = bitmap->glyphs[0];
    const std::string box = " " + std::to_string(g.left) + " " + std::to_string(g.top) + " " +
                            std::to_string(g.right) + " " + std::to_string(g.bottom);
    const std::string out = run(std::string(VQ3_RECOG) + " ce " + ci.string() + " " + image + box);
    // Each of the three lists must have a first entry right under its heading, but only the final
    // one has to name 株, 0x8A94; the two others may rank it differently.
    EXPECT_NE(out.find("final\n1 0x8A94 "), std::string::npos) << out;
    EXPECT_NE(out.find("discriminant\n1 0x"), std::string::npos) << out;
    EXPECT_NE(out.find("coarse\n1 0x"), std::string::npos) << out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    // The ce command turns down --up with status 2 although folder, image and box are good.
    EXPECT_NE(run(std::string(VQ3_RECOG) + " ce " + ci.string() + " " + image + box + " --up")
                  .find("exit 2"),
              std::string::npos);
}

TEST_F(RecogTool, ReportsAFolderThatDoesNotStart) {
    // Takes one classifier file out of the folder that the other tests start on.
    fs::remove(folder_ / "quorv10red.lin");
    // Standard error is folded into the output, so the tool's message is shown when a check fails.
    const std::string out =
        run(std::string(VQ3_RECOG) + " char " + folder_.string() + " none.bmp 0 0 1 1 2>&1");
    EXPECT_NE(out.find("exit 1"), std::string::npos) << out;
    // Missing arguments give status 2, which keeps a wrong call apart from the status 1 above.
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " char 2>/dev/null"), "exit 2\n");
}

}  // namespace

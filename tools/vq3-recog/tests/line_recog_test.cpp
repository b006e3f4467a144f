// Card lines rendered in IPAGothic, each cut and recognised as a field of one line on the ci
// data folder: the result chain holds exactly the text's Shift_JIS codes, at three sizes, and
// also set vertically; and vq3-recog line prints the first line's text in both directions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "enomen.h"
#include "line_recog_run.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "tool_runs.h"
#include "vktimgio.h"
#include "recog_tool_output.h"

namespace {

namespace fs = std::filesystem;

using recogtest::kFolder;

// What the tool printed, and its exit status, as one text.
std::string recogOutput(const std::vector<std::string> &arguments) {
    // The arguments go over as a list, not as one command string, and the closing exit line lets a
    // single comparison check both the text and the status.
    const vqtest::ToolRun r = vqtest::runTool(VQ3_RECOG, arguments);
    return r.output + "exit " + std::to_string(r.status) + "\n";
}

// The text's code page 932 codes, two bytes each.
std::vector<uint16_t> sjisCodes(const std::string &text) {
    // Pairs the bytes high byte first, so 山, encoded as 8E 52, becomes 0x8E52. This holds only for
    // texts whose characters all take two bytes: a one-byte character would shift every pair after
    // it.
    std::vector<uint16_t> codes;
    const auto bytes = platform::text::encode(text, platform::text::CodePage::ShiftJis);
    // A text that cannot be encoded gives an empty list, which no line with results equals.
    if (!bytes) return codes;
    // The bound i + 1 keeps an odd last byte from being paired with one past the end.
    for (size_t i = 0; i + 1 < bytes->size(); i += 2) {
        codes.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
    }
    return codes;
}

// Takes the first candidate of each record in the result ring, whose head is line->Rrp. The head
// is dereferenced at once, so a caller has to check it for null before.
std::vector<uint16_t> resultCodes(const LINE_FLD *line) {
    std::vector<uint16_t> codes;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) codes.push_back(r->code[0]);
    return codes;
}

class RenderedLineRecognition : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin")) {
            GTEST_SKIP() << "the build made no data folder (IPAGothic is not installed)";
        }
        InitCPictInfo(&page_);
    }
    void TearDown() override {
        // The tests that save the page leave filename pointing into a string of their own, already
        // destroyed here.
        page_.filename = nullptr;
        ClearCPictInfo(&page_);
    }
    // The text rendered into page_ (1-bit), one glyph under the other when vertical: false
    // when it could not be.
    bool render(const std::string &text, int pixels, bool vertical = false) {
        // A test may render many times into the same page, so the image before is released and the
        // fields are set afresh each time.
        ClearCPictInfo(&page_);
        InitCPictInfo(&page_);
        const auto face = platform::fonts::Face::fromFamily("IPAGothic");
        if (!face) return false;
        const auto bitmap = face->render(text, pixels,
                                         vertical ? platform::fonts::Direction::Vertical
                                                  : platform::fonts::Direction::Horizontal);
        if (!bitmap) return false;
        page_.width = bitmap->width;
        page_.height = bitmap->height;
        page_.depth = 1;
        page_.xres = page_.yres = page_.res = 400;
        // Size and depth have to be set by now, as the image is made from them; the stride
        // page_.cje is read only afterwards.
        if (CreateNewImageToCPictInfo(&page_) != VI_OK) return false;
        for (int32_t y = 0; y < bitmap->height; ++y) {
            // Only the bitmap's own bytes of a row are copied, each row to the start of a page
            // row, since the two strides may differ.
            std::memcpy(page_.data + static_cast<size_t>(y) * page_.cje,
                        bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                        static_cast<size_t>(bitmap->bytesPerRow));
        }
        return true;
    }
    CPict page_;
};

TEST_F(RenderedLineRecognition, EachLineReadsExactlyAsItsText) {
    const char *texts[] = {"山田太郎", "株式会社みらい技研", "東京都港区芝公園"};
    // Started once for all nine lines, three texts at three sizes, so a line must also read well
    // after others have been read.
    ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    for (int pixels : {42, 30, 64}) {
        for (const char *text : texts) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(pixels));
            ASSERT_TRUE(render(text, pixels));
            // Each round gets its own field list, which the test frees at the end of the round.
            FLD *fld = nullptr;
            ASSERT_EQ(vq3recog::recogniseImageAsLine(&page_, false, &fld), 1);
            const LINE_FLD *line = fld->Np->Lp->Np;
            // Stops here when the line has no result ring, which resultCodes would otherwise
            // follow through a null pointer.
            ASSERT_NE(line->Rrp, nullptr);
            // The codes check the records themselves, the text below also their conversion back to
            // UTF-8.
            EXPECT_EQ(resultCodes(line), sjisCodes(text)) << vq3recog::resultText(line);
            EXPECT_EQ(vq3recog::resultText(line), text);
            freeFldList(&fld);
        }
    }
    EXPECT_EQ(TerminateRecgLibrary(), 1);
}

// The direction is given twice, to render and to recogniseImageAsLine, and the two have to agree.
TEST_F(RenderedLineRecognition, VerticalLinesAreCutAndRead) {
    ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    for (const char *text : {"山田太郎", "株式会社みらい技研", "東京都港区芝公園"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(render(text, 42, true));
        FLD *fld = nullptr;
        ASSERT_EQ(vq3recog::recogniseImageAsLine(&page_, true, &fld), 1);
        const LINE_FLD *line = fld->Np->Lp->Np;
        ASSERT_NE(line->Rrp, nullptr);
        EXPECT_EQ(vq3recog::resultText(line), text);
        freeFldList(&fld);
    }
    EXPECT_EQ(TerminateRecgLibrary(), 1);
    // page_ still holds the loop's last text, so the name is rendered again for the tool to read.
    ASSERT_TRUE(render("山田太郎", 42, true));
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's image.
    const fs::path image =
        fs::path(::testing::TempDir()) / ("vq_vline_" + std::to_string(getpid()) + ".bmp");
    const std::string name = image.string();
    page_.filename = const_cast<char *>(name.c_str());
    page_.format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(&page_), 1);
    EXPECT_EQ(recogOutput({"line", kFolder.string() + "/", name, "--vertical"}), "山田太郎\nexit 0\n");
    fs::remove(image);
}

TEST_F(RenderedLineRecognition, TheToolPrintsTheLine) {
    ASSERT_TRUE(render("山田太郎", 42));
    const fs::path image =
        fs::path(::testing::TempDir()) / ("vq_line_" + std::to_string(getpid()) + ".bmp");
    const std::string name = image.string();
    page_.filename = const_cast<char *>(name.c_str());
    page_.format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(&page_), 1);
    const std::string folder = kFolder.string() + "/";
    EXPECT_EQ(recogOutput({"line", folder, name}), "山田太郎\nexit 0\n");
    const std::string dumped = recogOutput({"line", folder, name, "--dump"});
    // rfind from position 0 can match only at the start, so the text must come before the dump.
    EXPECT_EQ(dumped.rfind("山田太郎\n", 0), 0u) << dumped;
    EXPECT_NE(dumped.find("Recg List"), std::string::npos);
    // An unknown option is refused with status 2, and no line is printed although folder and image
    // are good.
    EXPECT_EQ(recogOutput({"line", folder, name, "--sideways"}), "exit 2\n");
    fs::remove(image);
}

}  // namespace

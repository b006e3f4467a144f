// doOCR over the scripted build: the size limit (header-only BMP files), files that are no
// image, 1-bit and 4-bit scans, the quarter turn the orientation stage reports, the skew and
// rotation results and the stages of each language (call log).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bit_images.h"
#include "front_state.h"
#include "ocrfront14.h"
#include "scripted_build.h"
#include "synthetic_images.h"

namespace {

using ocrtest::callLog;
using ocrtest::calls;
using ocrtest::script;
using Strings = std::vector<std::string>;

void put32(std::vector<uint8_t> &b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t> &b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The two headers of a 24-bit BMP file and no pixels.
std::string headerOnlyBmp(const std::string &name, int32_t width, int32_t height) {
    std::vector<uint8_t> b{'B', 'M'};
    const uint64_t pixels = static_cast<uint64_t>((width * 3 + 3) / 4 * 4) * height;
    put32(b, static_cast<uint32_t>(54 + pixels));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(height));
    put16(b, 1);
    put16(b, 24);
    for (int i = 0; i < 6; ++i) put32(b, 0);
    const std::string path = vqtest::scratchPath(name);
    EXPECT_TRUE(vqtest::writeFileBytes(path, b));
    return path;
}

// Saves a record as a BMP file.
std::string saveBmp(CPict &image, const std::string &name) {
    const std::string path = vqtest::scratchPath(name);
    image.filename = const_cast<char *>(path.c_str());
    image.format = VI_FORMAT_BMP;
    EXPECT_EQ(SaveImageFileProc(&image), 1);
    image.filename = nullptr;
    return path;
}

// A 1-bit card of 320 x 200: a block near its top-left corner, so any turn shows.
vqtest::Pict oneBitCard() {
    vqtest::Pict card = vqtest::makeImage(320, 200, 1, 300);
    for (int y = 20; y < 60; ++y) {
        for (int x = 16; x < 120; ++x) card.row(y)[x / 8] |= 0x80 >> (x % 8);
    }
    return card;
}

bool samePixels(const CPict &a, const CPict &b) {
    return a.width == b.width && a.height == b.height && a.cje == b.cje && a.depth == b.depth &&
           std::memcmp(a.data, b.data, static_cast<size_t>(a.cje) * a.height) == 0;
}

class RecognitionRun : public ocrtest::FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        ASSERT_EQ(start(), 0);
    }
};

TEST_F(RecognitionRun, SizeLimitWithoutLoadingPixels) {
    // The largest file passes the size test and fails in the load, whose status comes at once.
    EXPECT_EQ(doOCR(headerOnlyBmp("max.bmp", 10120, 10120).c_str()), -6);
    EXPECT_EQ(doOCR(headerOnlyBmp("wide.bmp", 10121, 10120).c_str()), -300);
    EXPECT_EQ(doOCR(headerOnlyBmp("tall.bmp", 10120, 10121).c_str()), -300);
    EXPECT_EQ(calls({"CardLayoutAll"}), Strings{});
}

TEST_F(RecognitionRun, FilesThatAreNoImage) {
    const std::string text = vqtest::scratchPath("card.txt");
    std::ofstream(text) << "not an image\n";
    EXPECT_EQ(doOCR(text.c_str()), -7);
    EXPECT_EQ(doOCR(vqtest::scratchPath("absent.png").c_str()), -1);
    EXPECT_EQ(doOCR(nullptr), -1);
    EXPECT_EQ(getOCRResult(1, nullptr, nullptr), -1);
    int length = 0;
    EXPECT_EQ(getOCRResult(1, nullptr, &length), -9);
}

TEST_F(RecognitionRun, OneBitScanIsNotBinarised) {
    vqtest::Pict card = oneBitCard();
    const std::string path = saveBmp(*card, "bits.bmp");
    setOCRSkew(1);
    ASSERT_EQ(doOCR(path.c_str()), 0);
    EXPECT_EQ(calls({"LocalMean"}), Strings{});
    EXPECT_EQ(calls({"CLAutoRotate("}), Strings{"CLAutoRotate(1 bit, pixels)"});
    const CPict &page = ocrfront::frontState().page.pict[0];
    EXPECT_TRUE(samePixels(page, *card));
    EXPECT_EQ(page.xres, 600);  // the resolution option
}

TEST_F(RecognitionRun, FourBitScanRunsWithAnEmptyWorkingImage) {
    vqtest::Pict image = vqtest::makeImage(64, 40, 4, 300);
    std::vector<PaletteEntry> palette(16);
    for (int i = 0; i < 16; ++i) {
        palette[i].red = palette[i].green = palette[i].blue = static_cast<uint8_t>(i * 17);
    }
    vqtest::setPalette(*image, palette);
    std::memset(image->data, 0x5F, static_cast<size_t>(image->cje) * image->height);
    const std::string path = saveBmp(*image, "four.bmp");
    setOCRSkew(1);
    setOCRAutoRotate(1);
    ASSERT_EQ(doOCR(path.c_str()), 0);
    EXPECT_EQ(
        calls({"CLAutoRotate", "CardLayoutAll"}),
        (Strings{"CLAutoRotate(0 bit, empty)", "CLAutoRotate90(empty)", "CardLayoutAll(4 bit)"}));
}

TEST_F(RecognitionRun, RotationReportedBringsTheCardUpright) {
    vqtest::Pict card = oneBitCard();
    vqtest::Pict upsideDown;
    ASSERT_EQ(Copy180DegreeRotatedImage(card.get(), upsideDown.get()), 1);
    const std::string path = saveBmp(*upsideDown, "turned.bmp");
    setOCRAutoRotate(1);
    script().rotateStatus = 2;
    script().rotation = 180;
    ASSERT_EQ(doOCR(path.c_str()), 0);
    EXPECT_EQ(getOCRResultRotate(), 180);
    EXPECT_TRUE(samePixels(ocrfront::frontState().page.pict[0], *card));
    // The working pyramid's page is a blank page of the same size.
    EXPECT_EQ(calls({"CLGetLayoutfld"}), Strings{"CLGetLayoutfldFromUserfld(320 x 200)"});

    // A failing orientation stage turns nothing.
    script().rotateStatus = 0;
    ASSERT_EQ(doOCR(path.c_str()), 0);
    EXPECT_EQ(getOCRResultRotate(), 0);
    EXPECT_TRUE(samePixels(ocrfront::frontState().page.pict[0], *upsideDown));
}

TEST_F(RecognitionRun, SkewAndRotationOff) {
    script().skewStatus = 0;
    script().skewAngle = 3.5;
    script().rotation = 90;
    ASSERT_EQ(doOCR(cardFile("card.png").c_str()), 0);
    EXPECT_EQ(getOCRResultSkew(), 0);
    EXPECT_EQ(getOCRResultRotate(), 0);
    EXPECT_EQ(calls({"CLAutoRotate"}), Strings{});
    // Turned on, the angle found is kept.
    setOCRSkew(1);
    ASSERT_EQ(doOCR(cardFile("card.png").c_str()), 0);
    EXPECT_EQ(getOCRResultSkew(), 3.5);
}

TEST_F(RecognitionRun, SkewNotFoundIsMeasuredAgainOnceTheCardIsUpright) {
    setOCRSkew(1);
    setOCRAutoRotate(1);
    script().rotateStatus = 2;
    struct Case {
        int rotation;
        std::vector<std::pair<int, double>> answers;
        int measures;  // calls of CLAutoRotate
        double skew;
    };
    const Case cases[] = {
        {90, {{0, 0.0}, {4, -5.5}}, 2, -5.5},  // lines found across the upright card
        {270, {{0, 0.0}, {2, 1.5}}, 2, 1.5},
        {180, {{0, 0.0}, {4, 6.5}}, 2, 6.5},
        {90, {{0, 0.0}, {4, 8.0}}, 2, 0},  // beyond the largest skew straightened
        {90, {{0, 0.0}, {0, 0.0}}, 2, 0},  // still no usable angle
        {90, {{0, 0.0}, {1, 0.1}}, 2, 0},  // too small to turn
        {90, {{2, 2.0}}, 1, 2.0},          // found before the turn: not measured again
        {0, {{0, 0.0}}, 1, 0},             // not turned: nothing new to measure
    };
    const std::string card = cardFile("card.png");
    for (const Case &c : cases) {
        script().rotation = c.rotation;
        script().skewAnswers = c.answers;
        callLog().clear();
        ASSERT_EQ(doOCR(card.c_str()), 0) << c.rotation << " " << c.answers.size();
        EXPECT_EQ(calls({"CLAutoRotate("}).size(), static_cast<size_t>(c.measures))
            << c.rotation << " " << c.answers.size();
        EXPECT_EQ(getOCRResultSkew(), c.skew) << c.rotation << " " << c.answers.size();
        EXPECT_EQ(getOCRResultRotate(), c.rotation);
        // The second measure reads the black-and-white page the orientation read.
        for (const std::string &call : calls({"CLAutoRotate("})) {
            EXPECT_EQ(call, "CLAutoRotate(1 bit, pixels)");
        }
    }
}

TEST_F(RecognitionRun, StagesOfEachLanguage) {
    const std::string card = cardFile("card.png");
    const std::vector<std::string> stages{"WQselectFldAll", "PostCorrect", "Get_layoutfld_recog"};
    struct Case {
        int language;
        Strings calls;
    };
    const Case cases[] = {
        {1, {"Get_layoutfld_recog(1)", "WQselectFldAll(1)", "PostCorrect(1)"}},
        {2, {"Get_layoutfld_recog(2)"}},
        {3, {"Get_layoutfld_recog_CHN(1)", "PostCorrect_CHN(3)"}},
        {4, {"Get_layoutfld_recog_KSC(4)", "PostCorrect_KSC(4)"}},
    };
    for (const Case &c : cases) {
        setOCRlang(c.language);
        callLog().clear();
        ASSERT_EQ(doOCR(card.c_str()), 0) << c.language;
        EXPECT_EQ(calls(stages), c.calls) << c.language;
    }
}

TEST_F(RecognitionRun, StageFailures) {
    const std::string card = cardFile("card.png");
    script().layoutStatus = 0;
    EXPECT_EQ(doOCR(card.c_str()), -10);
    script().layoutStatus = 1;
    script().layoutFldStatus = -111;
    EXPECT_EQ(doOCR(card.c_str()), -10);
    script().layoutFldStatus = 1;
    script().recogStatus = 0;
    EXPECT_EQ(doOCR(card.c_str()), -11);
    int length = 0;
    EXPECT_EQ(getOCRResult(1, nullptr, &length), -9);
    script().recogStatus = 1;
    EXPECT_EQ(doOCR(card.c_str()), 0);
    EXPECT_EQ(getOCRResult(1, nullptr, &length), 0);
}

TEST_F(RecognitionRun, GreyAndCameraPagesAreBinarised) {
    for (int camera : {0, 1}) {
        setOCRCameraMode(camera);
        for (int depth : {8, 24}) {
            callLog().clear();
            ASSERT_EQ(doOCR(cardFile("card.png", depth).c_str()), 0) << depth;
            EXPECT_EQ(ocrfront::frontState().page.pict[0].depth, 1);
            EXPECT_EQ(calls({"LocalMean"}).size(), camera == 1 ? 2u : 0u);
        }
    }
}

TEST_F(RecognitionRun, LowResolutionGreyPagesAreReadDoubled) {
    // The colour card is 300 x 200. Below 400 dpi the scanner mode reads the Japanese and Latin
    // engines' page at twice its size and resolution; at 600 dpi, and in the camera mode, as
    // it is.
    struct Case {
        int resolution, camera, language;
        int32_t width;
        int16_t xres;
    } cases[] = {
        {300, 0, 1, 600, 600}, {300, 0, 2, 600, 600}, {600, 0, 1, 300, 600}, {300, 1, 1, 300, 300}};
    for (const Case &c : cases) {
        ASSERT_EQ(setOCRResolution(c.resolution), 0);
        ASSERT_EQ(setOCRCameraMode(c.camera), 0);
        ASSERT_EQ(setOCRlang(c.language), 0);
        for (int depth : {8, 24}) {
            ASSERT_EQ(doOCR(cardFile("card.png", depth).c_str()), 0);
            const CPict &page = ocrfront::frontState().page.pict[0];
            EXPECT_EQ(page.depth, 1);
            EXPECT_EQ(page.width, c.width) << c.resolution << " " << c.camera << " " << depth;
            EXPECT_EQ(page.height, c.width * 2 / 3) << c.resolution << " " << depth;
            EXPECT_EQ(page.xres, c.xres) << c.resolution << " " << c.camera << " " << depth;
            EXPECT_EQ(ocrfront::frontState().pageScale, c.width / 300);
        }
    }
}

}  // namespace

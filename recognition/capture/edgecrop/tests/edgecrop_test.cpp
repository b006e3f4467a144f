// The auto-crop context: settings, the load's checks and limits, the camera and scanner paths
// against the stages called directly, the save's path and extension rules, refused allocations.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "bit_images.h"
#include "camera_photos.h"
#include "edgecrop3.h"
#include "edgecrop_context.h"
#include "fault_runs.h"
#include "photofix.h"
#include "synthetic_images.h"
#include "warpcrop_smart.h"

namespace {

using vqtest::Pict;

// Writes the image to path in the format (TIFF with the given compression).
void writeImage(const CPict &image, const std::string &path, int16_t format,
                uint16_t compression = 1) {
    // ASSERT in this helper returns from the helper only; the test goes on after a failed write.
    ASSERT_EQ(vqtest::writeImageFile(image, path, format, compression), VI_OK) << path;
}

// The function returns a value, so it has to use EXPECT, since ASSERT needs a void function. The
// borrowed path pointer is cleared before the image outlives the call.
Pict loadImage(const std::string &path) {
    Pict p;
    p->filename = const_cast<char *>(path.c_str());
    EXPECT_EQ(LoadImageFileProc(p.get(), VI_LOAD_AS_STORED, 0), VI_OK) << path;
    p->filename = nullptr;
    return p;
}

// Turns a CPict inside the context into a Pict that samePixels can compare, without disturbing the
// context.
Pict copyOf(const CPict &image) {
    Pict p;
    EXPECT_EQ(VICopyCPictToCPict(&image, p.get()), VI_OK);
    return p;
}

// The mode-6 enhancement with the quality estimate's cells, as the context runs it.
Pict estimatedEnhancement(const CPict &source) {
    uint16_t p1 = 0, p2 = 0, p3 = 0;
    int16_t p4 = 0;
    estimate_image_quality(&source, &p1, &p2, &p3, &p4);
    // The same signed to unsigned conversion as in the context, needed for the pixels to match.
    uint16_t cell4 = static_cast<uint16_t>(p4);
    Pict out;
    EXPECT_EQ(CameraImageEnhancementForOCRWithCB(&source, out.get(), nullptr, 6, &p1, &p2, &p3,
                                                 &cell4),
              PF_OK);
    return out;
}

// The view is fixed, so the photo's true corners come back with the image and can be compared with
// the found ones.
vqtest::CameraCardPhoto tiltedPhoto(int32_t width = 1280, int32_t height = 960) {
    vqtest::CameraView view;
    view.width = width;
    view.height = height;
    view.tiltX = 12;
    view.tiltY = -10;
    view.turn = 4;
    return vqtest::makeCardPhoto(view);
}

// A context owned by the test, released at the end.
struct Context {
    EdgeCropContext *c = nullptr;
    Context() { EXPECT_EQ(VkEC_InitEdgeCrop(&c), EC_OK); }
    ~Context() { VkEC_FreeImage(&c); }
    // Looks at the pixel pointers only; sizes or settings left in the records don't count.
    bool holdsNoImage() const {
        return c->source.data == nullptr && c->result.data == nullptr;
    }
};

TEST(EdgeCropStatus, ConvertsEveryStatus) {
    struct Case {
        int32_t in, out;
    };
    // The first eleven pairs are translated codes, the rest must pass unchanged, among them
    // negative ones without a case and the successes 0 and 1.
    const Case cases[] = {{-132, -255}, {-131, -7}, {-130, -7}, {-129, -7}, {-127, -7},
                          {-126, -7},   {-122, -7}, {-120, -7}, {-123, -6}, {-121, -5},
                          {-111, -2},   {-110, -110}, {-128, -128}, {-141, -141}, {-4, -4},
                          {-125, -125}, {1, 1}, {0, 0}};
    for (const Case &k : cases) EXPECT_EQ(cap::convertImageLibError(k.in), k.out) << k.in;
}

TEST(EdgeCropSettings, SettersGettersAndNullContexts) {
    Context ctx;
    // A fresh context crops and enhances camera photos with correct form 0.
    EXPECT_EQ(VkEC_GetCardImageProcess(ctx.c), 0);
    EXPECT_EQ(VkEC_GetCardImageDeviceType(ctx.c), 1);
    EXPECT_EQ(VkEC_GetCameraCardImageCorrectForm(ctx.c), 0);
    struct Case {
        const char *what;
        int32_t (*set)(EdgeCropContext *, int32_t);
        int32_t (*get)(const EdgeCropContext *);
        int32_t good, bad1, bad2;
    };
    // Each good value differs from the default, so reading it back proves that the setter stored
    // it. The bad values are outside the accepted range, such as -1 and 3 for the process.
    const Case cases[] = {
        {"process", VkEC_SetCardImageProcess, VkEC_GetCardImageProcess, 2, -1, 3},
        {"device", VkEC_SetCardImageDeviceType, VkEC_GetCardImageDeviceType, 2, 0, 3},
        {"form", VkEC_SetCameraCardImageCorrectForm, VkEC_GetCameraCardImageCorrectForm, 1, 2,
         -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.set(ctx.c, k.good), EC_OK);
        EXPECT_EQ(k.get(ctx.c), k.good);
        EXPECT_EQ(k.set(ctx.c, k.bad1), EC_BAD_ARGUMENT);
        EXPECT_EQ(k.set(ctx.c, k.bad2), EC_BAD_ARGUMENT);
        // A refused value must leave the earlier one in place.
        EXPECT_EQ(k.get(ctx.c), k.good);
        EXPECT_EQ(k.set(nullptr, k.good), EC_NO_CONTEXT);
        EXPECT_EQ(k.get(nullptr), EC_NO_CONTEXT);
    }
    int32_t x[4], y[4];
    // No such file is needed: the context is checked before the path, so the answer is
    // EC_NO_CONTEXT and not EC_BAD_ARGUMENT.
    EXPECT_EQ(VkEC_DetectionCropPoint(nullptr, "a.png", x, y), EC_NO_CONTEXT);
    EXPECT_EQ(VkEC_DoEdgeCropEx(nullptr, "a.png", x, y), EC_NO_CONTEXT);
    EXPECT_EQ(VkEC_DoEdgeCrop(nullptr, "a.png"), EC_NO_CONTEXT);
    EXPECT_EQ(VkEC_SaveImageFile(nullptr, "a.png"), EC_NO_CONTEXT);
    EXPECT_EQ(VkEC_InitEdgeCrop(nullptr), EC_BAD_ARGUMENT);

    // A null handle and a handle to null are both accepted and do nothing.
    VkEC_FreeImage(nullptr);
    EdgeCropContext *none = nullptr;
    VkEC_FreeImage(&none);
    EXPECT_EQ(none, nullptr);
    EdgeCropContext *own = nullptr;
    ASSERT_EQ(VkEC_InitEdgeCrop(&own), EC_OK);
    ASSERT_NE(own, nullptr);
    VkEC_FreeImage(&own);
    EXPECT_EQ(own, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST(EdgeCropSettings, InitRefusedLeavesPointer) {
    // The variable's own address serves as a non-null marker that no allocation can return, so any
    // write to the handle in a refused run shows up.
    EdgeCropContext *sentinel = reinterpret_cast<EdgeCropContext *>(&sentinel);
    EdgeCropContext *handle = sentinel;
    const int16_t status = vqtest::runUntilNoRefusal(
        4, 1, [&] { return static_cast<int16_t>(VkEC_InitEdgeCrop(&handle)); },
        [&](int16_t s, long) {
            EXPECT_EQ(s, EC_NO_MEMORY);
            EXPECT_EQ(handle, sentinel);
        });
    EXPECT_EQ(status, EC_OK);
    // The last run succeeded and replaced the marker with a real context, which has to be
    // released.
    VkEC_FreeImage(&handle);
}
#endif

TEST(EdgeCropLoad, BadFilesAndArguments) {
    Context ctx;
    const std::string photo = vqtest::scratchPath("scan.png");
    writeImage(*vqtest::makeScannedCard(200, 120, {10, 10, 10, 10}, vqtest::ScanForm::Grey),
               photo, VI_FORMAT_PNG);
    // Scanner and crop only: the shortest route to a filled result, which the refused calls below
    // must then leave alone.
    ASSERT_EQ(VkEC_SetCardImageDeviceType(ctx.c, 2), EC_OK);
    ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, 2), EC_OK);
    ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, photo.c_str()), EC_OK);
    ASSERT_NE(ctx.c->result.data, nullptr);

    // Argument checks leave the context as it was.
    const std::string folder = vqtest::scratchPath("folder");
    // A directory exists but is not a regular file, so it has to be refused in the same way as a
    // missing path.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    int32_t x[4], y[4];
    for (const std::string &bad : {vqtest::scratchPath("missing.png"), folder}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(VkEC_DoEdgeCrop(ctx.c, bad.c_str()), EC_BAD_ARGUMENT);
        EXPECT_EQ(VkEC_DetectionCropPoint(ctx.c, bad.c_str(), x, y), EC_BAD_ARGUMENT);
        EXPECT_NE(ctx.c->result.data, nullptr);
    }
    EXPECT_EQ(VkEC_DoEdgeCrop(ctx.c, nullptr), EC_BAD_ARGUMENT);
    // The path is valid here, so the refusal comes from the null array alone.
    EXPECT_EQ(VkEC_DetectionCropPoint(ctx.c, photo.c_str(), nullptr, y), EC_BAD_ARGUMENT);
    EXPECT_EQ(VkEC_DetectionCropPoint(ctx.c, photo.c_str(), x, nullptr), EC_BAD_ARGUMENT);
    EXPECT_NE(ctx.c->result.data, nullptr);

    // Files that fail the probe or the load leave no image.
    const std::string text = vqtest::scratchPath("notes.txt");
    ASSERT_TRUE(vqtest::writeTextFile(text));
    const std::string jpeg = vqtest::scratchPath("card.jpg");
    writeImage(*vqtest::makeScannedCard(300, 200, {}, vqtest::ScanForm::Colour), jpeg,
               VI_FORMAT_JPEG);
    const std::string cut = vqtest::scratchPath("cut.jpg");
    // Half of a JPEG still has its header, so the probe passes and the load fails. The text file
    // already fails at the probe, hence the two different statuses below.
    ASSERT_TRUE(vqtest::writeTruncatedCopy(jpeg, cut, 0.5));
    struct Case {
        std::string path;
        int32_t status;
    };
    for (const Case &k : {Case{text, EC_UNSUPPORTED}, Case{cut, EC_LOAD_FAILED}}) {
        SCOPED_TRACE(k.path);
        // A good crop comes before each failing call, so the empty context afterwards shows that
        // the old images were dropped and not that there were none.
        ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, photo.c_str()), EC_OK);
        EXPECT_EQ(VkEC_DoEdgeCrop(ctx.c, k.path.c_str()), k.status);
        EXPECT_TRUE(ctx.holdsNoImage());
        ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, photo.c_str()), EC_OK);
        EXPECT_EQ(VkEC_DetectionCropPoint(ctx.c, k.path.c_str(), x, y), k.status);
        EXPECT_TRUE(ctx.holdsNoImage());
    }
}

TEST(EdgeCropLoad, SideLimit) {
    Context ctx;
    // With the camera as default device, process 1 sends 1-bit images straight to the copy, so no
    // corner search gets in the way of the size check.
    ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, 1), EC_OK);
    // 1-bit images stay small on disk with Group 4.
    for (const auto &[w, h] : {std::pair{10121, 8}, std::pair{8, 10121}}) {
        const std::string path = vqtest::scratchPath("big.tif");
        ASSERT_EQ(vqtest::writeBitsFile(w, h, path), VI_OK);
        ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, path.c_str()), EC_TOO_LARGE) << w << "x" << h;
        EXPECT_TRUE(ctx.holdsNoImage());
    }
    const std::string path = vqtest::scratchPath("edge.tif");
    ASSERT_EQ(vqtest::writeBitsFile(EC_MAX_SIDE, EC_MAX_SIDE, path), VI_OK);
    const Pict edge = loadImage(path);
    ASSERT_EQ(edge->width, EC_MAX_SIDE);
    ASSERT_EQ(edge->height, EC_MAX_SIDE);
    // A blank image would match another blank one; some set bits make the comparison below mean
    // something.
    ASSERT_GT(vqtest::countBits(*edge), 0);
    ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, path.c_str()), EC_OK);
    EXPECT_TRUE(vqtest::sameBits(ctx.c->result, *edge));
    // The 1-bit route empties the source after copying it.
    EXPECT_EQ(ctx.c->source.data, nullptr);
}

TEST(EdgeCropCamera, EnhanceOnlyAndCropAndDetect) {
    const vqtest::CameraCardPhoto photo = tiltedPhoto();
    const std::string path = vqtest::scratchPath("photo.jpg");
    writeImage(*photo.image, path, VI_FORMAT_JPEG);
    // JPEG loses detail, so expected images are computed from the reloaded file and not from the
    // generated photo.
    const Pict loaded = loadImage(path);

    Context ctx;
    // Process 1: the photo enhanced as it is.
    ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, 1), EC_OK);
    ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, path.c_str()), EC_OK);
    EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->result)), estimatedEnhancement(*loaded)));
    // Nothing was searched or cropped, so the corners keep the zeros set by the load.
    EXPECT_EQ(ctx.c->cornerX[0], 0);
    // Enhancing leaves the loaded photo in the source.
    EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->source)), loaded));

    // Detection: the true corners, no image held.
    int32_t x[4], y[4];
    ASSERT_EQ(VkEC_DetectionCropPoint(ctx.c, path.c_str(), x, y), EC_OK);
    EXPECT_TRUE(ctx.holdsNoImage());
    // One percent of the longer side: 12.8 pixels for a photo 1280 wide.
    const double tolerance = 0.01 * std::max(loaded->width, loaded->height);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(std::abs(x[i] - photo.X[i]), tolerance) << i;
        EXPECT_LE(std::abs(y[i] - photo.Y[i]), tolerance) << i;
    }

    // Process 0: the search, the card crop, the estimate and mode 6, as called directly.
    int32_t sx[4], sy[4];
    // 0.0 matches the context's default correct form, which is passed to the search as a double.
    ASSERT_EQ(searchTransformCoordinatesSmart(loaded.get(), sx, sy, nullptr, 0.0), 1);
    Pict card;
    ASSERT_EQ(perspectiveDistortionCorrectionAndCrop(loaded.get(), card.get(), sx, sy,
                                                     WC_CROP_CARD, nullptr),
              WC_OK);
    // The crop hands its input's file name on to its output, so the card is detached from it here.
    card->filename = nullptr;
    const Pict expected = estimatedEnhancement(*card);
    ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, 0), EC_OK);
    ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, path.c_str()), EC_OK);
    EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->result)), expected));
    // In process 0 the crop has replaced the photo in the source.
    EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->source)), card));
    const double ratio = static_cast<double>(ctx.c->result.width) / ctx.c->result.height;
    // 91 / 55 is about 1.655, so with 3 percent of slack the card's ratio may lie between about
    // 1.605 and 1.704.
    EXPECT_NEAR(ratio / (91.0 / 55.0), 1.0, 0.03);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx.c->cornerX[i], sx[i]);

    // Only x given: searched as if none were.
    ASSERT_EQ(VkEC_DoEdgeCropEx(ctx.c, path.c_str(), x, nullptr), EC_OK);
    EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->result)), expected));

    // Given corners skip the search: process 2 gives the crop at those corners.
    const int32_t gx[4] = {200, 1080, 1120, 160}, gy[4] = {180, 220, 800, 760};
    Pict atGiven;
    ASSERT_EQ(perspectiveDistortionCorrectionAndCrop(loaded.get(), atGiven.get(), gx, gy,
                                                     WC_CROP_CARD, nullptr),
              WC_OK);
    atGiven->filename = nullptr;
    ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, 2), EC_OK);
    ASSERT_EQ(VkEC_DoEdgeCropEx(ctx.c, path.c_str(), gx, gy), EC_OK);
    EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->result)), atGiven));
    // The third given corner shows that the context recorded the caller's values.
    EXPECT_EQ(ctx.c->cornerY[2], 800);
}

TEST(EdgeCropCamera, BlankAndOneBitPhotos) {
    Context ctx;
    const std::string blank = vqtest::scratchPath("blank.png");
    writeImage(*vqtest::uniformPaper(320, 240, {200, 200, 200}), blank, VI_FORMAT_PNG);
    // The load succeeds and only the search comes back empty-handed, so the loaded paper has to be
    // released on that path too.
    EXPECT_EQ(VkEC_DoEdgeCrop(ctx.c, blank.c_str()), EC_NO_CARD);
    EXPECT_TRUE(ctx.holdsNoImage());
    int32_t x[4], y[4];
    EXPECT_EQ(VkEC_DetectionCropPoint(ctx.c, blank.c_str(), x, y), EC_NO_CARD);
    EXPECT_TRUE(ctx.holdsNoImage());

    Pict bits = vqtest::makeScannedCard(300, 200, {}, vqtest::ScanForm::Bits);
    const std::string onebit = vqtest::scratchPath("bits.png");
    writeImage(*bits, onebit, VI_FORMAT_PNG);
    // The default process 0 has to crop first, and a 1-bit photo fails there before the plain copy
    // in enhance is reached.
    EXPECT_EQ(VkEC_DoEdgeCrop(ctx.c, onebit.c_str()), EC_BAD_PARAMETER);
    EXPECT_TRUE(ctx.holdsNoImage());
    // Without the crop stage the same file goes through unchanged.
    ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, 1), EC_OK);
    ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, onebit.c_str()), EC_OK);
    EXPECT_TRUE(vqtest::sameBits(ctx.c->result, *bits));
}

TEST(EdgeCropScanner, MarginsCutThenEnhanced) {
    Context ctx;
    ASSERT_EQ(VkEC_SetCardImageDeviceType(ctx.c, 2), EC_OK);
    // The bands are top, bottom, left, right: first each side alone, then all four, so a cut that
    // mixes up two sides can't pass.
    const vqtest::ScanBands sides[] = {{12, 0, 0, 0}, {0, 14, 0, 0}, {0, 0, 16, 0},
                                       {0, 0, 0, 18}, {9, 11, 13, 15}};
    for (const vqtest::ScanBands &bands : sides) {
        // Packs the four bands into one number for the failure message: 9, 11, 13, 15 reads
        // 9111315.
        SCOPED_TRACE(bands.top * 1000000 + bands.bottom * 10000 + bands.left * 100 + bands.right);
        Pict scan = vqtest::makeScannedCard(320, 200, bands, vqtest::ScanForm::Colour);
        const std::string path = vqtest::scratchPath("scan.bmp");
        writeImage(*scan, path, VI_FORMAT_BMP);
        const Pict loaded = loadImage(path);
        Pict cut;
        ASSERT_EQ(eliminateBlackMargin(loaded.get(), cut.get()), WC_OK);
        cut->filename = nullptr;
        // With the last set of bands, 320 - 13 - 15 leaves 292 columns and 200 - 9 - 11 leaves 180
        // rows.
        EXPECT_EQ(cut->width, 320 - bands.left - bands.right);
        EXPECT_EQ(cut->height, 200 - bands.top - bands.bottom);
        Pict enhanced;
        ASSERT_EQ(CameraImageEnhancementWithCB(cut.get(), enhanced.get(), nullptr, 4), PF_OK);

        ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, 2), EC_OK);
        ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, path.c_str()), EC_OK);
        EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->result)), cut));
        ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, 0), EC_OK);
        ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, path.c_str()), EC_OK);
        EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->result)), enhanced));
        // After process 0 the source holds the cut scan, the input of the enhancement.
        EXPECT_TRUE(vqtest::samePixels(Pict(copyOf(ctx.c->source)), cut));
    }

    // A 1-bit scan: cut, then copied unchanged.
    Pict bits = vqtest::makeScannedCard(320, 200, {10, 10, 12, 12}, vqtest::ScanForm::Bits);
    const std::string path = vqtest::scratchPath("bits.tif");
    writeImage(*bits, path, VI_FORMAT_TIFF, 4);
    Pict cut;
    ASSERT_EQ(eliminateBlackMargin(bits.get(), cut.get()), WC_OK);
    // The loop left the context in process 0, so this run cuts the margins and then takes the
    // 1-bit copy in enhance.
    ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, path.c_str()), EC_OK);
    EXPECT_EQ(ctx.c->result.depth, 1);
    EXPECT_TRUE(vqtest::sameBits(ctx.c->result, *cut));
    // Guards the comparison above: had neither cut removed anything, the two images would still be
    // equal.
    EXPECT_LT(ctx.c->result.width, 320);
}

TEST(EdgeCropSave, PathsExtensionsAndFormats) {
    // The slash belongs to the directory, so a file in the root has a directory of length 1;
    // length 0 is kept for a bare name.
    const cap::SavePathParts root = cap::splitSavePath("/card.png");
    EXPECT_EQ(root.directoryLength, 1);
    EXPECT_STREQ(root.name, "card.png");
    const cap::SavePathParts bare = cap::splitSavePath("card.png");
    EXPECT_EQ(bare.directoryLength, 0);
    EXPECT_STREQ(bare.name, "card.png");

    Context ctx;
    ASSERT_EQ(VkEC_SetCardImageDeviceType(ctx.c, 2), EC_OK);
    const std::string scan = vqtest::scratchPath("scan.png");
    writeImage(*vqtest::makeScannedCard(200, 120, {8, 8, 8, 8}, vqtest::ScanForm::Colour), scan,
               VI_FORMAT_PNG);
    // Process 0 on a colour scan leaves both source and result filled, which the checks on refused
    // paths rely on.
    ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, scan.c_str()), EC_OK);

    // Refused paths keep the images.
    const std::string longName(600, 'a');
    // In order: mixed case, a missing directory, no extension, an unknown extension, and a name of
    // 604 characters against the limit of 512.
    const std::string refused[] = {vqtest::scratchPath("card.Png"),
                                   vqtest::scratchPath("nowhere/card.png"),
                                   vqtest::scratchPath("card"), vqtest::scratchPath("card.gif"),
                                   longName + ".png"};
    for (const std::string &p : refused) {
        EXPECT_EQ(VkEC_SaveImageFile(ctx.c, p.c_str()), EC_BAD_ARGUMENT) << p;
        EXPECT_NE(ctx.c->result.data, nullptr);
        EXPECT_NE(ctx.c->source.data, nullptr);
    }
    EXPECT_EQ(VkEC_SaveImageFile(ctx.c, nullptr), EC_BAD_ARGUMENT);

    struct Case {
        const char *name;
        int16_t format;
    };
    // The numbers are the format codes that LookImageInfo reports for the written files, so the
    // check rests on the file's content and not on its name.
    const Case cases[] = {{"out.png", 7}, {"out.JPEG", 4}, {"out.jpg", 4}, {"out.tiff", 2},
                          {"out.TIF", 2}, {"out.bmp", 3},  {"out.BMP", 3}, {"out.PNG", 7}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A save empties the context, so each name needs its own crop.
        ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, scan.c_str()), EC_OK);
        const std::string out = vqtest::scratchPath(k.name);
        ASSERT_EQ(VkEC_SaveImageFile(ctx.c, out.c_str()), EC_OK);
        EXPECT_TRUE(ctx.holdsNoImage());
        Pict probe;
        probe->filename = const_cast<char *>(out.c_str());
        EXPECT_EQ(LookImageInfo(probe.get()), k.format);
        if (k.format == VI_FORMAT_TIFF) {
            // The scan is in colour, so its TIFF has to use LZW.
            EXPECT_EQ(probe->compression, 5);
        }
        probe->filename = nullptr;
        // Saved once: nothing left to write.
        EXPECT_EQ(VkEC_SaveImageFile(ctx.c, out.c_str()), EC_BAD_PARAMETER);
    }

    // A bare name after a 1-bit result: Group 4 in the current directory.
    const std::string bits = vqtest::scratchPath("bits.tif");
    writeImage(*vqtest::makeScannedCard(200, 120, {8, 8, 8, 8}, vqtest::ScanForm::Bits), bits,
               VI_FORMAT_TIFF, 4);
    const std::string folder = vqtest::scratchPath("here");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    char previous[4096];
    // The current directory belongs to the whole process, so it is remembered here and restored
    // below.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // The scan is opened after the directory change, so its path must not depend on the current
    // directory.
    ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, bits.c_str()), EC_OK);
    const int32_t saved = VkEC_SaveImageFile(ctx.c, "card.tif");
    // The directory is restored before the save's status is asserted, because a failed ASSERT
    // leaves the test at once.
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(saved, EC_OK);
    const std::string written = folder + "/card.tif";
    Pict probe;
    probe->filename = const_cast<char *>(written.c_str());
    EXPECT_EQ(LookImageInfo(probe.get()), VI_FORMAT_TIFF);
    EXPECT_EQ(probe->compression, 4);
    EXPECT_EQ(probe->faxopts, 1);
    probe->filename = nullptr;
}

#ifdef VQ_FAULT_INJECTION
TEST(EdgeCropFaults, RefusedAllocationsLeaveNoImage) {
    const vqtest::CameraCardPhoto photo = tiltedPhoto(480, 360);
    const std::string path = vqtest::scratchPath("photo.png");
    writeImage(*photo.image, path, VI_FORMAT_PNG);
    const std::string scan = vqtest::scratchPath("scan.png");
    writeImage(*vqtest::makeScannedCard(200, 120, {8, 8, 8, 8}, vqtest::ScanForm::Colour), scan,
               VI_FORMAT_PNG);
    struct Case {
        int32_t device, process;
        const std::string *file;
    };
    // Camera with crop and enhancement, camera with enhancement only, and scanner with crop and
    // enhancement.
    const Case cases[] = {{1, 0, &path}, {1, 1, &path}, {2, 0, &scan}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.device * 10 + k.process);
        Context ctx;
        ASSERT_EQ(VkEC_SetCardImageDeviceType(ctx.c, k.device), EC_OK);
        ASSERT_EQ(VkEC_SetCardImageProcess(ctx.c, k.process), EC_OK);
        const int16_t status = vqtest::runUntilNoRefusal(
            40, 97,
            [&] { return static_cast<int16_t>(VkEC_DoEdgeCrop(ctx.c, k.file->c_str())); },
            [&](int16_t s, long n) {
                // Three statuses can report missing memory: the load turns every failure into
                // EC_LOAD_FAILED, and PF_RESTORE_NO_MEMORY has no case in the conversion and comes
                // through as it is.
                EXPECT_TRUE(s == EC_NO_MEMORY || s == EC_LOAD_FAILED || s == PF_RESTORE_NO_MEMORY)
                    << s << " at " << n;
                EXPECT_TRUE(ctx.holdsNoImage()) << n;
            });
        EXPECT_EQ(status, EC_OK);
    }

    Context ctx;
    int32_t x[4], y[4];
    const int16_t found = vqtest::runUntilNoRefusal(
        40, 97,
        [&] { return static_cast<int16_t>(VkEC_DetectionCropPoint(ctx.c, path.c_str(), x, y)); },
        [&](int16_t s, long n) {
            // Detection never enhances, so the enhancement's own memory status is not accepted
            // here.
            EXPECT_TRUE(s == EC_NO_MEMORY || s == EC_LOAD_FAILED) << s << " at " << n;
            EXPECT_TRUE(ctx.holdsNoImage()) << n;
        });
    EXPECT_EQ(found, EC_OK);
}

TEST(EdgeCropFaults, RefusedAllocationsDuringTheSaveLeaveNoImage) {
    const std::string scan = vqtest::scratchPath("scan.png");
    writeImage(*vqtest::makeScannedCard(200, 120, {8, 8, 8, 8}, vqtest::ScanForm::Colour), scan,
               VI_FORMAT_PNG);
    Context ctx;
    ASSERT_EQ(VkEC_SetCardImageDeviceType(ctx.c, 2), EC_OK);
    // Sums the refused runs over all formats: if a writer's first clean run is at failAt 3, runs
    // 0, 1 and 2 were refused and 3 is added.
    long refusedRuns = 0;
    for (const char *name : {"out.png", "out.jpg", "out.tif", "out.bmp"}) {
        SCOPED_TRACE(name);
        const std::string out = vqtest::scratchPath(name);
        // The failure point moves one allocation further on each pass, and the loop ends with the
        // first save that meets no refusal.
        for (long failAt = 0;; ++failAt) {
            ASSERT_EQ(VkEC_DoEdgeCrop(ctx.c, scan.c_str()), EC_OK);
            // Armed only after the crop, so the count covers the save's allocations alone.
            vktalloc9FailAfter(failAt);
            const int32_t status = VkEC_SaveImageFile(ctx.c, out.c_str());
            // The count is read before the injection is switched off with -1, which the next pass
            // needs for its crop to succeed.
            const long refused = vktalloc9FailedCount();
            vktalloc9FailAfter(-1);
            // Checked on refused and clean runs alike, since the save empties the context either
            // way.
            EXPECT_TRUE(ctx.holdsNoImage()) << failAt;
            if (refused == 0) {
                EXPECT_EQ(status, EC_OK);
                refusedRuns += failAt;
                break;
            }
            EXPECT_TRUE(status == EC_NO_MEMORY || status == EC_UNSUPPORTED)
                << status << " at " << failAt;
        }
    }
    // Some writers allocate through the codec's own allocator; at least one meets refusals.
    EXPECT_GT(refusedRuns, 0);
}
#endif

}  // namespace

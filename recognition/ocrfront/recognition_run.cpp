/*
 * recognition_run.cpp: one card image file recognised into the cell structure.
 *
 *   doOCR, runRecognition, getOCRResultRotate, getOCRResultSkew
 *
 * The image is loaded and kept twice (the working input and the colour copy for saving); a
 * black-and-white copy serves only to find the skew and the orientation; the input is turned
 * upright (a grey or colour page sampled smoothly, page_turn.h; a low-resolution one doubled,
 * page_enlarge.h), binarised again and handed to the stages of the engine build of the
 * language, from the layout to post-correction. The stages are reached through the build's
 * record (front_state.h).
 */
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "vkt_data_errors.h"
#include "front_state.h"
#include "ocrfront14.h"
#include "page_enlarge.h"
#include "page_sharpen.h"
#include "page_turn.h"

namespace ocrfront {

namespace {

const EngineBuild &runBuild() {
    return services().builds[static_cast<int>(frontState().runBuild)];
}

bool hasPixels(const CPict &p) {
    return p.data != nullptr;
}

bool fileExists(const char *path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void setResolution(CPict &p, int16_t resolution) {
    p.xres = resolution;
    p.yres = resolution;
    p.res = resolution;
}

/* dst takes over the record src (pixels and palette); src is left initialised and empty. */
void takeOver(CPict &dst, CPict &src) {
    char *filename = dst.filename;
    ClearCPictInfo(&dst);
    dst = src;
    dst.filename = filename;
    InitCPictInfo(&src);
}

/* The code of a failed local-mean binarisation. */
int cameraFailure(int status) {
    return status == -101 || status == -102 || status == -103 ? OCR_ERR_OTHER
                                                              : mapEngineStatus(status);
}

/*
 * The white-on-black regions of image reversed: an output with pixels replaces image; a
 * failure (0 or less) empties both.
 */
void reverseRegions(CPict &image) {
    CPict out = image;
    out.filename = nullptr;
    out.data = nullptr;
    out.palette = nullptr;
    out.palnum = 0;
    const int status = CLAutoReverseBW(&image, &out);
    if (status <= 0) {
        ClearCPictInfo(&out);
        ClearCPictInfo(&image);
    } else if (hasPixels(out)) {
        takeOver(image, out);
    } else {
        ClearCPictInfo(&out);
    }
}

/* How a grey page is prepared for its binarisation. */
enum class Preparation {
    OwnSize,  /* a page read at its own size: sharpened when it is blurred */
    SkewCopy, /* the skew and orientation copy of a page that is read doubled */
    Doubled   /* the page read doubled */
};

/* The mask a page read doubled takes (doubledPageMaskSigma of the doubled page in twice); 0
 * when it takes none or cannot be doubled. twice keeps the doubled page. */
double doubledMask(const CPict &page, CPict &twice) {
    if (doublePage(&page, &twice) != VI_OK) {
        ClearCPictInfo(&twice);
        return 0;
    }
    return doubledPageMaskSigma(measurePageBlur(&twice));
}

/* The grey page to binarise, made in sharpened or twice, or page itself:
 *   OwnSize: page sharpened when it is blurred (page_sharpen.h);
 *   Doubled: page doubled (page_enlarge.h) and sharpened by the mask its measured blur asks for
 *     (a page that cannot be doubled is prepared as OwnSize);
 *   SkewCopy: page at its own size sharpened by that same mask, which on a page photographed
 *     or blurred by a source pixel or more is twice as wide as the native page's: the skew
 *     and orientation measures read the smoothed, less noisy strokes. */
const CPict &preparedGray(const CPict &page, Preparation how, CPict &sharpened, CPict &twice) {
    if (how != Preparation::OwnSize) {
        const double sigma = doubledMask(page, twice);
        if (how == Preparation::Doubled && hasPixels(twice)) {
            if (sigma > 0) sharpenPage(&twice, sigma);  // a mask that cannot be made: as it is
            return twice;
        }
        const bool doubled = hasPixels(twice);
        ClearCPictInfo(&twice);
        if (doubled) {
            if (sigma > 0 && VICopyCPictToCPict(&page, &sharpened) == 1 &&
                sharpenPage(&sharpened, sigma) == VI_OK) {
                return sharpened;
            }
            ClearCPictInfo(&sharpened);
            return page;
        }
    }
    if (isBlurredPage(measurePageBlur(&page)) && VICopyCPictToCPict(&page, &sharpened) == 1 &&
        sharpenPage(&sharpened) == VI_OK) {
        return sharpened;
    }
    ClearCPictInfo(&sharpened);
    return page;
}

/* The scanner-mode binarisation of a grey page, prepared by preparedGray: the two-pass card
 * binarisation, else (a 0 of it) the card threshold alone. *doubled tells whether the page
 * binarised was doubled. */
int binarizeGray(const CPict &page, CPict &bw, Preparation how = Preparation::OwnSize,
                 bool *doubled = nullptr) {
    CPict sharpened, twice;
    InitCPictInfo(&sharpened);
    InitCPictInfo(&twice);
    const CPict &gray = preparedGray(page, how, sharpened, twice);
    if (doubled != nullptr) *doubled = &gray == &twice;
    int status = CLMakeBinDataFromGrayscaleData2(&gray, &bw, 0);
    if (status == 0) {
        ClearCPictInfo(&bw);
        status = CLMakeBinDataFromGrayscaleData(&gray, &bw, 0);
    }
    ClearCPictInfo(&twice);
    ClearCPictInfo(&sharpened);
    return status;
}

/* Whether the scanner mode reads this grey or colour page doubled (page_enlarge.h): its
 * resolution and language, and twice its longer side within the front end's limit. */
bool readsDoubled(const CPict &page) {
    const OCROptions &o = frontState().options;
    return o.cameraMode != 1 && enlargesPage(o.resolution, o.language) &&
           2 * static_cast<int64_t>(std::max(page.width, page.height)) <= OCR_MAX_IMAGE_SIDE;
}

/* The input turned by the skew: a grey or colour page sampled bilinearly before it is
 * binarised (page_turn.h), a 1-bit or other palette one by the image library's turn. */
void turnInput(CPict &input, double angle) {
    if (!turnsSmoothly(&input) || turnPageSmoothly(&input, angle) != VI_OK) {
        VISimpleRotation(&input, angle);
    }
}

/* The release after a failed layout or recognition stage. */
void layoutCleanUp() {
    OCRFrontState &s = frontState();
    releasePyramid(s.page);
    clearCellsOfRun();
    releasePyramid(s.working);
    ClearCPictInfo(&s.input);
    ClearCPictInfo(&s.color);
}

/* The black-and-white copy for skew and orientation, from the temporary copy (in the scanner
 * mode a grey or colour page is only read: the input itself). Such a page binarised at the
 * run's resolution is also kept in pageBinary: while the input is not turned, the binarisation
 * after the turn would give the same image (not for a page read doubled, which is binarised
 * again at twice its size). */
int makeWorkingCopy(CPict &temp, CPict &pageBinary) {
    OCRFrontState &s = frontState();
    const int depth = temp.depth;
    if (s.options.cameraMode == 1) {
        if (depth == 8 || depth == 24) {
            const int status = runBuild().localMeanDifferBinarize(&temp, &s.bw);
            if (status != 1) {
                ClearCPictInfo(&s.bw);
                ClearCPictInfo(&s.input);
                ClearCPictInfo(&temp);
                ClearCPictInfo(&s.color);
                return cameraFailure(status);
            }
        } else {
            takeOver(s.bw, temp);
        }
    } else if (depth == 24 || depth == 8) {
        CPict gray;
        InitCPictInfo(&gray);
        int status = depth == 8 ? 1 : Convert24BitColorImageTo8BitGrayscaleImage(&temp, &gray);
        const bool doubled = readsDoubled(temp);
        if (status == 1) {
            status = binarizeGray(depth == 8 ? temp : gray, s.bw,
                                  doubled ? Preparation::SkewCopy : Preparation::OwnSize);
        }
        ClearCPictInfo(&gray);
        const auto resolution = s.options.resolution;
        if (status != 1) {
            ClearCPictInfo(&s.bw);
        } else if (!doubled && temp.xres == resolution && temp.yres == resolution &&
                   temp.res == resolution && VICopyCPictToCPict(&s.bw, &pageBinary) != 1) {
            ClearCPictInfo(&pageBinary);
        }
    } else if (depth == 1) {
        takeOver(s.bw, temp);
    }
    return OCR_OK;
}

/* Turns input by a skew the card measure gave with this status (CLAutoRotate): a usable angle
 * the layout turns (2), or one beyond that turn (4) up to kLargestPageSkew; any other angle is
 * set to 0. Whether the input was turned (the rotation leaves the image alone within 0.101
 * degrees of upright). */
bool straightenBySkew(CPict &input, int status, double &skew) {
    const bool large = status == 4 && std::fabs(skew) <= kLargestPageSkew;
    if (status == 0 || status == 2 || large) {
        turnInput(input, skew);
        return !(-0.101 < skew && skew < 0.101);
    }
    skew = 0;
    return false;
}

/* The skew of a page whose lines the card measure could not find before the orientation turned
 * it by rotation (90, 180 or 270): lines that ran down the page run across it once it is upright.
 * bw, the black-and-white page the orientation read, is turned alike and measured again; a
 * usable angle turns input (straightenBySkew) and becomes skew (turns by a right angle and by a
 * small angle give the same picture in either order). Whether input was turned. */
bool skewOfTurnedPage(CPict &bw, int rotation, CPict &input, double &skew) {
    int status = 0;
    if (rotation == 90) {
        status = Make270DegreeRotatedImage(&bw);
    } else if (rotation == 180) {
        status = Make180DegreeRotatedImage(&bw);
    } else if (rotation == 270) {
        status = Make90DegreeRotatedImage(&bw);
    }
    if (status <= 0 || !hasPixels(bw)) return false;
    uint8_t direction = 0;
    double angle = 0;
    const int measured = runBuild().autoRotate(&angle, &bw, &direction);
    if (measured != 2 && measured != 4) return false;
    const bool turned = straightenBySkew(input, measured, angle);
    skew = angle;
    return turned;
}

}  // namespace

/*
 * runRecognition
 * Notes:
 *   1. When the two-pass card binarisation of the grey page gives 0, the page binarised by the
 *      card threshold goes on to the layout.
 *   2. The grey-conversion and binarisation failures of the scanner mode return the image
 *      library's status as it is.
 *   3. pageBinary, when it holds pixels, is the scanner-mode binarisation of the input as
 *      loaded: it is taken over in place of binarising again while the input is not turned.
 */
int runRecognition(CPict &pageBinary) {
    OCRFrontState &s = frontState();
    const EngineBuild &b = runBuild();
    const auto resolution = static_cast<int16_t>(s.options.resolution);

    bool turned = false;
    bool skewUnmeasured = false;
    setResolution(s.bw, resolution);
    if (s.options.skew == 1) {
        const int status = b.autoRotate(&s.skew, &s.bw, &s.mode.letterDir);
        skewUnmeasured = status == 0;
        turned = straightenBySkew(s.input, status, s.skew);
    }
    if (s.options.autoRotate == 1) {
        s.rotation = 0;
        if (b.autoRotate90(&s.bw, &s.rotation) <= 0) {
            s.rotation = 0;
        } else {
            int quarterTurn = 1;
            if (s.rotation == 90) {
                quarterTurn = Make270DegreeRotatedImage(&s.input);
            } else if (s.rotation == 180) {
                quarterTurn = Make180DegreeRotatedImage(&s.input);
            } else if (s.rotation == 270) {
                quarterTurn = Make90DegreeRotatedImage(&s.input);
            }
            turned = turned || s.rotation != 0;
            if (quarterTurn <= 0) {
                s.rotation = 0;
            } else if (skewUnmeasured && s.rotation != 0) {
                turned = skewOfTurnedPage(s.bw, s.rotation, s.input, s.skew) || turned;
            }
        }
    }
    ClearCPictInfo(&s.bw);

    setResolution(s.input, resolution);
    const int depth = s.input.depth;
    const bool enlarge = readsDoubled(s.input);
    if (s.options.cameraMode == 1 && (depth == 8 || depth == 24)) {
        const int status = b.localMeanDifferBinarize(&s.input, &s.bw);
        ClearCPictInfo(&s.input);
        if (status != 1) {
            ClearCPictInfo(&s.bw);
            ClearCPictInfo(&s.color);
            return cameraFailure(status);
        }
        takeOver(s.input, s.bw);
    } else if (s.options.cameraMode != 1 && (depth == 8 || depth == 24) && !turned && !enlarge &&
               hasPixels(pageBinary)) {
        takeOver(s.input, pageBinary);
    } else if (s.options.cameraMode != 1 && (depth == 8 || depth == 24)) {
        if (depth == 24) {
            const int status = Convert24BitColorImageTo8BitGrayscaleImage(&s.input, &s.bw);
            ClearCPictInfo(&s.input);
            if (status != 1) {
                ClearCPictInfo(&s.bw);
                return status;
            }
            takeOver(s.input, s.bw);
        }
        bool doubled = false;
        const int status = binarizeGray(
            s.input, s.bw, enlarge ? Preparation::Doubled : Preparation::OwnSize, &doubled);
        if (doubled) s.pageScale = 2;
        if (status != 1) {
            ClearCPictInfo(&s.input);
            ClearCPictInfo(&s.bw);
            ClearCPictInfo(&s.color);
            return status;
        }
        takeOver(s.input, s.bw);
    }
    if (hasPixels(s.input) && s.options.autoReverseBW == 1) reverseRegions(s.input);

    b.initImageInfo(&s.page, s.input.xres);
    int status = VICopyCPictToCPict(&s.input, &s.page.pict[0]);
    if (status != 1) {
        ClearCPictInfo(&s.input);
        ClearCPictInfo(&s.color);
        return mapEngineStatus(status);
    }
    CPict &page = s.page.pict[0];
    setResolution(page, page.xres == 0 ? 600 : page.xres);
    if (b.makeShrinkImageAll(&s.page) == ENG_ERR_MEMORY) {
        releasePyramid(s.page);
        ClearCPictInfo(&s.input);
        ClearCPictInfo(&s.color);
        return OCR_ERR_MEMORY;
    }
    if (b.cardLayoutAll(&s.cells, &s.page) != 1) {
        layoutCleanUp();
        return OCR_ERR_LAYOUT;
    }

    b.initImageInfo(&s.working, page.xres);
    CPict &text = s.working.pict[0];
    text = page;
    text.filename = nullptr;
    text.data = nullptr;
    text.palette = nullptr;
    text.palnum = 0;
    if (CreateNewImageToCPictInfo(&text) != 1) {
        layoutCleanUp();
        return OCR_ERR_MEMORY;
    }
    b.extractLines(&s.page, &s.ruledLines);
    if (b.getLayoutfldFromUserfld(&s.cells, &s.page, &s.working, s.ruledLines) != 1) {
        layoutCleanUp();
        return OCR_ERR_LAYOUT;
    }
    const int language = s.options.language;
    const int16_t recognitionLanguage = language == 3 ? 1 : language == 4 ? 4 : language;
    if (b.getLayoutfldRecog(&s.cells, &s.page, &s.working, &s.mode, recognitionLanguage) != 1) {
        layoutCleanUp();
        return OCR_ERR_RECOGNITION;
    }
    if (language == 1) {
        services().selectFldAll(&s.cells.layoutFld, 1);
        b.postCorrect(s.cells.layoutFld, 1);
    } else if (language == 3 || language == 4) {
        b.postCorrect(s.cells.layoutFld, language);
    }
    s.resultPresent = true;
    s.resultLanguage = static_cast<int16_t>(language);
    return OCR_OK;
}

}  // namespace ocrfront

using namespace ocrfront;

/*
 * doOCR
 * Notes:
 *   1. A load that fails returns its mapped status at once.
 *   2. Every record an earlier run left (a failed run releases only what its failing step
 *      names) is released before the new run initialises it.
 */
int doOCR(const char *path) {
    vktClearDataFileError();
    const int switched = runEngineSwitch();
    if (switched != OCR_OK) return switched;
    OCRFrontState &s = frontState();
    if (path == nullptr || !fileExists(path)) return OCR_ERR_PARAM;
    if (!s.initialised) return OCR_ERR_NOT_INITIALISED;
    if (s.resultPresent) clearOCR();
    clearCellsOfRun();
    releasePyramid(s.page);
    releasePyramid(s.working);
    s.runBuild = buildOfLanguage(s.options.language);
    s.resultPresent = false;

    s.skew = 0;
    s.rotation = 0;
    s.pageScale = 1;
    for (CPict *p : {&s.input, &s.color, &s.bw}) {
        p->filename = nullptr;
        ClearCPictInfo(p);
        InitCPictInfo(p);
    }
    std::snprintf(s.path, sizeof s.path, "%s", path);
    s.input.filename = s.path;
    int status = LookImageInfo(&s.input);
    if (status <= 0) {
        ClearCPictInfo(&s.input);
        return status == 0 ? OCR_ERR_FORMAT : mapEngineStatus(status);
    }
    if (s.input.width > OCR_MAX_IMAGE_SIDE || s.input.height > OCR_MAX_IMAGE_SIDE) {
        ClearCPictInfo(&s.input);
        return OCR_ERR_TOO_LARGE;
    }
    status = LoadImageFileProc(&s.input, 0, 0);
    if (status != 1) {
        ClearCPictInfo(&s.input);
        return mapEngineStatus(status);
    }
    s.input.filename = nullptr;

    // The scanner mode only reads a grey or colour page to binarise it: no temporary copy.
    const bool readOnly = s.options.cameraMode != 1 && (s.input.depth == 8 || s.input.depth == 24);
    CPict temp;
    InitCPictInfo(&temp);
    status = VICopyCPictToCPict(&s.input, &s.color);
    if (status == 1 && !readOnly) status = VICopyCPictToCPict(&s.input, &temp);
    if (status != 1) {
        ClearCPictInfo(&temp);
        ClearCPictInfo(&s.color);
        ClearCPictInfo(&s.input);
        return mapEngineStatus(status);
    }
    CPict pageBinary;
    InitCPictInfo(&pageBinary);
    const int code = makeWorkingCopy(readOnly ? s.input : temp, pageBinary);
    ClearCPictInfo(&temp);
    if (code != OCR_OK) {
        ClearCPictInfo(&pageBinary);
        return code;
    }
    if (hasPixels(s.bw) && s.options.autoReverseBW == 1) reverseRegions(s.bw);
    const int result = runRecognition(pageBinary);
    ClearCPictInfo(&pageBinary);
    return result;
}

int getOCRResultRotate(void) {
    return frontState().rotation;
}

double getOCRResultSkew(void) {
    return frontState().skew;
}

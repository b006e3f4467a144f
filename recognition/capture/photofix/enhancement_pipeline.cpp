// The enhancement entries: the mode switch, the stage plans run over two alternating working
// images, and the result written back at the source's depth.
#include <cstdint>

#include "blur_restoration.h"
#include "operation_entries.h"
#include "photofix.h"
#include "photofix_stages.h"
#include "photofix_state.h"
#include "stage_images.h"

namespace cap {

namespace {

// Shading-correction variants (correctShading).
constexpr int kShadingPlain = 1;
constexpr int kShadingEdges = 2;
constexpr int kToneCurveOnly = 4;
constexpr int kShadingSoft = 5;

// Mean brightness above which the level stage is left out.
constexpr uint16_t kLevelStageBrightest = 180;

// The callback is installed for the time of one call and cleared on every way out.
class CallbackScope {
public:
    explicit CallbackScope(CancelCallback callback) { photofixState().callback = callback; }
    ~CallbackScope() { photofixState().callback = nullptr; }
    CallbackScope(const CallbackScope &) = delete;
    CallbackScope &operator=(const CallbackScope &) = delete;
};

// The two working images: each stage reads the current one and writes the other, which is
// emptied first; both are released at the end.
class WorkingImages {
public:
    WorkingImages() {
        InitCPictInfo(&images_[0]);
        InitCPictInfo(&images_[1]);
    }
    ~WorkingImages() {
        ClearCPictInfo(&images_[0]);
        ClearCPictInfo(&images_[1]);
    }
    WorkingImages(const WorkingImages &) = delete;
    WorkingImages &operator=(const WorkingImages &) = delete;

    CPict *current() { return &images_[current_]; }

    // Runs stage(current, other); on success other becomes the current image. The blur
    // restoration's success (0) counts as 1.
    template <class Stage>
    int16_t run(Stage stage) {
        CPict *out = &images_[1 - current_];
        ClearCPictInfo(out);
        int16_t status = stage(current(), out);
        if (status != PF_OK) return status;
        current_ = 1 - current_;
        return PF_OK;
    }

private:
    CPict images_[2];
    int current_ = 0;
};

struct Cells {
    uint16_t level = 0, smooth = 0, restore = 0, brightness = 0;
};

int16_t levelStage(const CPict *in, CPict *out) {
    return applyLevelStage(in, out);
}

int16_t plainCopy(const CPict *in, CPict *out) {
    return copyStageImage(in, out);
}

auto shading(int variant) {
    return [variant](const CPict *in, CPict *out) { return correctShading(in, out, variant); };
}

int16_t stretch(const CPict *in, CPict *out) {
    return stretchContrast(in, out, 1.0);
}

int16_t sharpen(const CPict *in, CPict *out) {
    return sharpenThresholded(in, out, 1.0, 2.0, 2.0);
}

int16_t smooth(const CPict *in, CPict *out) {
    return smoothGaussian(in, out, 1.0, 1.0);
}

int16_t restore(const CPict *in, CPict *out) {
    const int16_t status = restoreBlurStandard(in, out);
    return status == PF_RESTORE_OK ? int16_t{PF_OK} : status;
}

// The stages of a fixed mode (1 to 4).
int16_t runFixedPlan(WorkingImages &work, int mode) {
    int16_t status;
    switch (mode) {
    case 3:
        return work.run(stretch);
    case 4:
        if ((status = work.run(levelStage)) != PF_OK) return status;
        return work.run(shading(kToneCurveOnly));
    default:
        if ((status = work.run(levelStage)) != PF_OK) return status;
        status = work.run(shading(mode == 2 ? kShadingEdges : kShadingPlain));
        if (status != PF_OK) return status;
        return work.run(sharpen);
    }
}

// The stages the cells ask for (modes 5 and 6).
int16_t runCellPlan(WorkingImages &work, const Cells &cells) {
    if (cells.level == 3) return work.run(stretch);
    int16_t status = cells.brightness <= kLevelStageBrightest ? work.run(levelStage)
                                                              : work.run(plainCopy);
    if (status != PF_OK) return status;
    if (cells.level == 4) {
        if ((status = work.run(shading(kToneCurveOnly))) != PF_OK) return status;
        return cells.smooth == 1 ? work.run(smooth) : int16_t{PF_OK};
    }
    if ((status = work.run(shading(kShadingSoft))) != PF_OK) return status;
    if (cells.smooth == 1) return work.run(smooth);
    if (cells.restore == 1) return work.run(restore);
    return PF_OK;
}

bool cellsInRange(const Cells &c) {
    return c.brightness <= 255 && c.restore <= 1 && c.smooth <= 1 && c.level <= 5 &&
           c.level != 1 && c.level != 2;
}

// The result at the source's depth, written into dst after its former contents are released
// (its file name, the caller's, is kept). A 24-bit result is handed over whole: dst takes the
// working image's record and buffer, the same image a copy would give, without copying.
int16_t writeResult(const CPict *src, CPict *result, CPict *dst) {
    ClearCPictInfo(dst);
    if (src->depth != 8) {
        char *filename = dst->filename;
        *dst = *result;
        dst->filename = filename;
        InitCPictInfo(result);
        return PF_OK;
    }
    if (src->palette != nullptr && src->palnum > 0)
        return Convert24BitColorImageTo8BitColorImage(result, dst);
    return Convert24BitColorImageTo8BitGrayscaleImage(result, dst);
}

int16_t runPipeline(const CPict *src, CPict *dst, int mode, uint16_t *p1, uint16_t *p2,
                    uint16_t *p3, uint16_t *p4) {
    if (dst == nullptr || !p1 || !p2 || !p3 || !p4) return PF_BAD_PARAMETER;
    int16_t status = CheckCPictParameter(src);
    if (status != PF_OK) return status;
    if (src->depth < 8) return PF_BAD_PARAMETER;

    // The 24-bit working image.
    WorkingImages work;
    status = src->depth == 8 ? Convert8BitImageTo24BitImage(src, work.current())
                             : VICopyCPictToCPict(src, work.current());
    if (status != PF_OK) return status;

    Cells cells;
    if (mode == 5) {
        int16_t brightness = 0;
        estimate_image_quality(work.current(), &cells.level, &cells.smooth, &cells.restore,
                               &brightness);
        cells.brightness = static_cast<uint16_t>(brightness);
    } else if (mode == 6) {
        cells = {*p1, *p2, *p3, *p4};
        if (!cellsInRange(cells)) return PF_BAD_PARAMETER;
    }
    status = mode == 5 || mode == 6 ? runCellPlan(work, cells) : runFixedPlan(work, mode);
    if (status != PF_OK) return status;

    status = writeResult(src, work.current(), dst);
    if (status != PF_OK) return status;

    if (mode == 5 || mode == 6) {
        *p1 = cells.level == 0 ? 5 : cells.level;
        *p2 = cells.smooth == 1 ? 1 : 0;
        *p3 = cells.restore == 1 && cells.level != 4 ? 1 : 0;
        *p4 = cells.brightness;
    } else {
        *p1 = 5;
        *p2 = *p3 = *p4 = 0;
    }
    return PF_OK;
}

}  // namespace

}  // namespace cap

extern "C" int16_t CameraImageEnhancementForOCRWithCB(const CPict *src, CPict *dst,
                                                      CancelCallback callback, int16_t mode,
                                                      uint16_t *p1, uint16_t *p2, uint16_t *p3,
                                                      uint16_t *p4) {
    cap::CallbackScope scope(callback);
    if (mode == 0) return VICopyCPictToCPict(src, dst);
    const int plan = mode >= 2 && mode <= 6 ? mode : 1;
    return cap::runPipeline(src, dst, plan, p1, p2, p3, p4);
}

extern "C" int16_t CameraImageEnhancementWithCB(const CPict *src, CPict *dst,
                                                CancelCallback callback, int16_t mode) {
    uint16_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    return CameraImageEnhancementForOCRWithCB(src, dst, callback, mode, &p1, &p2, &p3, &p4);
}

/*
 * image_save.cpp: saving image files.
 *
 *   Whole record   SaveImageFileProc
 *   A rectangle    SaveRegionImageFileProc
 */
#include "format_codecs.h"
#include "vktimgio.h"

/*
 * SaveImageFileProc
 *   in:  pict, a valid record with filename, format and the format's options
 *   Return: 1 when written; the status of CheckCPictParameter; -132 no file name; format 0
 *           (built in memory) and 6 (read-only light TIFF) write nothing and give 1; -131 any
 *           other format without a writer; otherwise the writer's status
 */
int16_t SaveImageFileProc(const CPict *pict) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->filename == nullptr) return VI_ERR_PARAM;
    if (pict->format == VI_FORMAT_NONE || pict->format == VI_FORMAT_LIGHTTIFF) return VI_OK;
    const vi::FormatCodec *codec = vi::findFormatCodec(pict->format);
    if (codec == nullptr || codec->write == nullptr) return VI_ERR_UNSUPPORTED;
    return codec->write(pict);
}

/*
 * SaveRegionImageFileProc
 *   in:     src, a valid record
 *   in/out: rect, ordered and clamped to src
 *   in/out: target with filename, format and options; cut into, saved, then cleared (its
 *           filename kept)
 *   Return: the save status; the status of CheckCPictParameter or of the cut-out; -132 no
 *           target, file name or rectangle
 */
int16_t SaveRegionImageFileProc(const CPict *src, VIRect *rect, CPict *target) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (target == nullptr || target->filename == nullptr || rect == nullptr) return VI_ERR_PARAM;
    status = MakeSubPictImageFromPict(src, rect, target);
    if (status != VI_OK) return status;
    status = SaveImageFileProc(target);
    ClearCPictInfo(target);
    return status;
}

/*
 * jpeg_errors.cpp: libjpeg error exit and warning hook.
 *
 *   vi::initJpegErrors
 */
#include "jpeg_errors.h"

#include <jerror.h>

namespace {

vi::JpegErrors *errorsOf(j_common_ptr cinfo) {
    return reinterpret_cast<vi::JpegErrors *>(cinfo->err);
}

// Jumps back into the reader or writer instead of ending the process.
void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(errorsOf(cinfo)->jump, 1);
}

// libjpeg's own message handling, plus a note when the data ended early.
void noteWarning(j_common_ptr cinfo, int level) {
    vi::JpegErrors *errors = errorsOf(cinfo);
    errors->defaultEmit(cinfo, level);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) errors->dataEnded = true;
}

}  // namespace

namespace vi {

jpeg_error_mgr *initJpegErrors(JpegErrors &errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOnError;
    errors.defaultEmit = errors.manager.emit_message;
    errors.manager.emit_message = noteWarning;
    errors.dataEnded = false;
    return &errors.manager;
}

}  // namespace vi

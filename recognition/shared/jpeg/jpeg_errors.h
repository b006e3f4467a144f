/*
 * jpeg_errors.h: libjpeg's error handling for the JPEG reader and writer.
 *
 * A libjpeg error jumps back to the setjmp of the JpegErrors record (the function that called
 * setjmp must still be running, and holds no object with a destructor). Warnings keep libjpeg's
 * own output; the one that says the data ended early is also noted, so a truncated file can be
 * refused instead of being completed with made-up rows.
 */
#ifndef VKTIMGIO_JPEG_ERRORS_H
#define VKTIMGIO_JPEG_ERRORS_H

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vi {

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back its address
    std::jmp_buf jump;
    void (*defaultEmit)(j_common_ptr, int);
    bool dataEnded;  // libjpeg ran out of data
};

// Prepares errors and returns the manager to store in a libjpeg object's err field.
jpeg_error_mgr *initJpegErrors(JpegErrors &errors);

}  // namespace vi

#endif

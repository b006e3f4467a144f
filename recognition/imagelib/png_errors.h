/*
 * png_errors.h: libpng's error and warning handlers of the PNG reader and writer.
 *
 *   vi::pngErrorJump, vi::pngWarningIgnored
 *
 * An error jumps back to the setjmp of png_jmpbuf of the structure in use, where the caller
 * turns it into -120; warnings are dropped.
 */
#ifndef VKTIMGIO_PNG_ERRORS_H
#define VKTIMGIO_PNG_ERRORS_H

#include <png.h>

namespace vi {

[[noreturn]] inline void pngErrorJump(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

inline void pngWarningIgnored(png_structp, png_const_charp) {}

}  // namespace vi

#endif

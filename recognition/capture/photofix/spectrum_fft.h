/*
 * spectrum_fft.h: the radix-2 FFT of libPhotofix and the power spectrum picture of a window
 * (internal).
 *
 *   Transforms   fft1 (one sequence), fft2 (a square array), fft2Columns (data by columns)
 *   Picture      makePowerSpectrumImage
 *
 * The transforms work in place on separate real and imaginary arrays; the inverse divides by
 * n. Their faults go to the standard error stream as one line each and leave the data untouched.
 */
#ifndef PHOTOFIX_SPECTRUM_FFT_H
#define PHOTOFIX_SPECTRUM_FFT_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// n values in place; bits is log2(n), or 0 or less to have it computed. Return: 0, -2 (n below
// 2), -3 (n not a power of two, or bits not its logarithm).
int16_t fft1(double *re, double *im, int32_t n, int32_t bits, bool inverse);

// An n x n array, rows stride values apart: every column, then every row. Return: 0, -2, -3,
// -4 (first work row not allocated), -5 (second work row not allocated).
int16_t fft2(double *re, double *im, int32_t n, int32_t stride, bool inverse);

// Square data held as one array per column (width arrays of height values): gathered, run
// through fft2 with n = width and stride = height, scattered back. Return: 0, -101 (no memory)
// or the failure of fft2.
int16_t fft2Columns(double **reColumns, double **imColumns, int32_t width, int32_t height,
                    bool inverse);

// The 8-bit picture of the window's power spectrum in decibels, zero frequency at (W/2, H/2),
// levels scaled to the largest. The window is 8-bit grey and square with a power-of-two side
// of at least 2; spectrum an empty record. Return: 1, -132, -111.
int16_t makePowerSpectrumImage(const CPict *window, CPict *spectrum);

}  // namespace cap

#endif

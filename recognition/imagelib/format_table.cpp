/*
 * format_table.cpp: the table of file-format readers and writers.
 *
 *   vi::findFormatCodec
 *
 * One row per format code. A format that is only written (the DIB, the source-text dumps) keeps
 * null probe and reader entries: its probe is skipped and loading it gives -131.
 */
#include "format_codecs.h"

namespace vi {

namespace {

constexpr FormatCodec kCodecs[] = {
    {VI_FORMAT_SUNRASTER, sunProbe, sunRead, sunWrite},
    {VI_FORMAT_TIFF, tiffProbe, tiffRead, tiffWrite},
    {VI_FORMAT_BMP, bmpProbe, bmpRead, bmpWrite},
    {VI_FORMAT_JPEG, jpegProbe, jpegRead, jpegWrite},
    {VI_FORMAT_DIB, nullptr, nullptr, dibWrite},
    {VI_FORMAT_PNG, pngProbe, pngRead, pngWrite},
    {VI_FORMAT_BITDUMP, nullptr, nullptr, bitDumpWrite},
    {VI_FORMAT_BYTEDUMP, nullptr, nullptr, byteDumpWrite},
};

}  // namespace

const FormatCodec *findFormatCodec(int16_t format) {
    for (const FormatCodec &codec : kCodecs) {
        if (codec.format == format) return &codec;
    }
    return nullptr;
}

}  // namespace vi

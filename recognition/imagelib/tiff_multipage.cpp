/*
 * tiff_multipage.cpp: writing multipage TIFF files.
 *
 *   One page into a copy         SaveMultiPageTiffFileProc
 *   Pages from a list of files   SaveMultiPageTiffFileFromFilelist
 *   Process-wide file            MTIFFOpen, AppendToMultiPageTiffFileFromCPict, MTIFFClose
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "record_helpers.h"
#include "tiff_internal.h"

namespace {

// The process-wide multipage file of MTIFFOpen; null while none is open.
TIFF *gMultiPageFile = nullptr;

void closeTiff(TIFF *&tif) {
    if (tif != nullptr) TIFFClose(tif);
    tif = nullptr;
}

// Writes the record as a page and its directory: 1 or -122.
int16_t writePageWithDirectory(TIFF *out, const CPict *pict) {
    if (vi::writeTiffPage(out, pict) != VI_OK) return VI_ERR_WRITE;
    return TIFFWriteDirectory(out) ? VI_OK : VI_ERR_WRITE;
}

}  // namespace

/*
 * SaveMultiPageTiffFileProc
 *   in:     path of the file to write
 *   in/out: pict, a valid record whose filename names the existing multipage file (it may not
 *           exist) and whose page says where the record goes
 *   in:     writeMode: 1 replaces page `page`, any other value inserts the record before it
 *   Return: 1; the status of CheckCPictParameter; -132 null filename; -121 empty filename or
 *           output not created; -122 a page or directory not written
 * Notes:
 *   1. Copied pages pass through the reader as stored and keep their compression (a
 *      JPEG-compressed page is decoded and compressed again). Copying stops at a source page
 *      that cannot be read; the record then follows as the last page if it was not written.
 */
int16_t SaveMultiPageTiffFileProc(const char *path, CPict *pict, int16_t writeMode) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->filename == nullptr) return VI_ERR_PARAM;
    if (pict->filename[0] == '\0') return VI_ERR_OPEN;
    TIFF *source = vi::openTiff(pict->filename, "r");
    TIFF *out = vi::openTiff(path, "w");
    if (out == nullptr) {
        closeTiff(source);
        return VI_ERR_OPEN;
    }
    CPict work;
    InitCPictInfo(&work);
    bool written = false;
    bool more = source != nullptr;
    status = VI_OK;
    for (int32_t i = 1; more && status == VI_OK; ++i) {
        if (i == pict->page) {
            status = writePageWithDirectory(out, pict);
            written = true;
            if (writeMode == 1) more = TIFFReadDirectory(source) != 0;
            continue;
        }
        if (vi::readTiffPage(source, &work, 0) != VI_OK) break;
        status = vi::writeTiffPage(out, &work) == VI_OK ? VI_OK : VI_ERR_WRITE;
        vi::releasePixels(&work);
        more = TIFFReadDirectory(source) != 0;
        if (status == VI_OK && !TIFFWriteDirectory(out)) status = VI_ERR_WRITE;
    }
    if (status == VI_OK && !written) status = writePageWithDirectory(out, pict);
    if (status == VI_OK) TIFFFlushData(out);
    ClearCPictInfo(&work);
    closeTiff(source);
    closeTiff(out);
    return status;
}

/*
 * SaveMultiPageTiffFileFromFilelist
 *   in:  settings: filename = the output path, compression and faxopts for every page
 *   in:  names of the image files (any readable format), count (below 1: the first name)
 *   out: work, the record each file is loaded into (cleared on success)
 *   Return: the last page's status (1); -121 empty output name or output not created; -132
 *           null settings or names; -111; a load's or page's status; -122 directory not
 *           written
 */
int16_t SaveMultiPageTiffFileFromFilelist(const CPict *settings, char **names, int32_t count,
                                          CPict *work) {
    if (settings == nullptr || work == nullptr) return VI_ERR_PARAM;
    InitCPictInfo(work);
    if (settings->filename == nullptr || settings->filename[0] == '\0') return VI_ERR_OPEN;
    if (names == nullptr) return VI_ERR_PARAM;
    TIFF *out = vi::openTiff(settings->filename, "w");
    if (out == nullptr) return VI_ERR_OPEN;
    const int32_t pages = std::max<int32_t>(count, 1);
    int16_t status = VI_OK;
    for (int32_t i = 0; i < pages && status == VI_OK; ++i) {
        ClearCPictInfo(work);
        const char *name = names[i] != nullptr ? names[i] : "";
        work->filename = static_cast<char *>(std::calloc(std::strlen(name) + 1, 1));
        if (work->filename == nullptr) {
            status = VI_ERR_MEMORY;
            break;
        }
        std::strcpy(work->filename, name);
        status = LoadImageFileProc(work, 0, 0);
        std::free(work->filename);
        work->filename = nullptr;
        if (status != VI_OK) break;
        work->compression = settings->compression;
        work->faxopts = settings->faxopts;
        status = vi::writeTiffPage(out, work);
        if (status == VI_OK && i + 1 < pages && !TIFFWriteDirectory(out)) status = VI_ERR_WRITE;
    }
    closeTiff(out);
    if (status == VI_OK) ClearCPictInfo(work);
    return status;
}

/*
 * MTIFFOpen
 *   in:  path of the multipage file to append to (created when missing)
 *   Return: 1; -132 null path; -121 not opened
 * Notes:
 *   1. A file still open from an earlier MTIFFOpen is closed first.
 */
int16_t MTIFFOpen(const char *path) {
    if (path == nullptr) return VI_ERR_PARAM;
    closeTiff(gMultiPageFile);
    gMultiPageFile = vi::openTiff(path, "a");
    return gMultiPageFile != nullptr ? VI_OK : VI_ERR_OPEN;
}

/*
 * AppendToMultiPageTiffFileFromCPict
 *   in:  pict, the page to append to the file of MTIFFOpen
 *   Return: 1; -121 no file open; -132 no record; the page's status; -122 the directory not
 *           written
 * Notes:
 *   1. Any failure closes the file and forgets it.
 */
int16_t AppendToMultiPageTiffFileFromCPict(const CPict *pict) {
    if (gMultiPageFile == nullptr) return VI_ERR_OPEN;
    if (pict == nullptr) return VI_ERR_PARAM;
    int16_t status = vi::writeTiffPage(gMultiPageFile, pict);
    if (status == VI_OK && !TIFFWriteDirectory(gMultiPageFile)) status = VI_ERR_WRITE;
    if (status != VI_OK) closeTiff(gMultiPageFile);
    return status;
}

/* MTIFFClose: closes the file of MTIFFOpen when one is open. */
void MTIFFClose(void) {
    closeTiff(gMultiPageFile);
}

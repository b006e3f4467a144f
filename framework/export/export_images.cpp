/*
 * export_images.cpp: a card's images and memo files in the image folder of an export.
 *
 *   Paths             imageFolderPath
 *   Writing           writeImage
 *
 * Each file is written whole under a temporary name in the image folder and then moved over
 * its own name, so a reader never sees half a file; a file that cannot be written is logged
 * and leaves its export path empty, so no line names a file that is not there.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "vq/zq_export_file_writer.h"
#include "vq/zq_file.h"
#include "vq/zq_guid.h"
#include "vq/zq_image.h"
#include "vq/zq_log.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

/* Writes the bytes to the path through a temporary file; false when any step fails. */
bool writeAtomically(const std::string &path, const Bytes &bytes) {
    const std::string temporary = path + "." + ZQGuid::createNewId() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

/* The path of the file when its bytes were written, else nothing (the failure logged). */
OptionalText writtenPath(const std::string &path, const std::optional<Bytes> &bytes) {
    if (bytes && writeAtomically(path, *bytes)) return path;
    ZQLog::error("エクスポート画像の書き込みに失敗", path);
    return std::string();
}

}  // namespace

std::string ZQExportFileWriter::imageFolderPath(const std::string &path) {
    fs::path folder(path);
    // Only the last component has an extension; a name that begins with "." has none.
    if (folder.has_filename() && folder.has_extension()) folder.replace_extension();
    return folder.string();
}

void ZQExportFileWriter::writeImage(ZQNameCardData &card, const ImageHold &frontImage,
                                    const ImageHold &backImage, const SerialNumber &) {
    const std::string folder = imageFolderPath(fileName_);
    if (!ZQFile::existsDir(folder)) ZQFile::createDir(folder);
    card.setExportFrontImagePath(std::string());
    card.setExportBackImagePath(std::string());
    card.setExportFreeHandMemoImagePath(std::string());
    card.setExportFreeHandMemoDataPath(std::string());

    char base[32];
    std::snprintf(base, sizeof base, "%05lld", static_cast<long long>(card.number()));
    const std::string stem = (fs::path(folder) / base).string();

    if (frontImage) {
        card.setExportFrontImagePath(
            writtenPath(stem + ".jpg", ZQImage::dataFromImage(frontImage)));
    }
    if (card.hasBackImage() && backImage) {
        card.setExportBackImagePath(
            writtenPath(stem + "_back.jpg", ZQImage::dataFromImage(backImage)));
    }
    const ZQNameCardData::MemoHold memo = card.freeHandMemoData();
    if (card.hasFreeHandMemo() && memo) {
        const ImageHold background = memo->backgroundImageForExport();
        auto drawn =
            std::make_shared<const platform::raster::Image>(memo->toImage(background.get()));
        card.setExportFreeHandMemoImagePath(
            writtenPath(stem + "_memo.jpg", ZQImage::dataFromImage(drawn)));
        card.setExportFreeHandMemoDataPath(writtenPath(stem + "_memo.dat", memo->binaryData()));
    }
}

}  // namespace vq

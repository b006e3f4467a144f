/*
 * zq_olmera_file_names.cpp: the names of an older device's database files.
 *
 *   File names        getPasswordFileName, getBackupFilePath, getNameCardFileName,
 *                     getBackupFileName
 */
#include "file_paths.h"
#include "vq/zq_olmera_records.h"

namespace vq {

std::string ZQOlmera2FileNameUtil::getPasswordFileName(const std::string &text) {
    return text + "_Sets.db";
}

// The inner call adds the folder and the outer one the file, so the path ends in budb, then
// budb.db.
std::string ZQOlmera2FileNameUtil::getBackupFilePath(const std::string &folder) {
    return paths::appendComponent(paths::appendComponent(folder, "budb"), "budb.db");
}

// For example, text "X", box id "2" and number 5 give "X_2_DB5.db".
std::string ZQOlmera2FileNameUtil::getNameCardFileName(const std::string &text,
                                                       const std::string &boxId, int64_t number) {
    return text + "_" + boxId + "_DB" + std::to_string(number) + ".db";
}

// Same pattern without the box id: "X" and 5 give "X_DB5.db", so the two forms differ only by that
// middle part.
std::string ZQOlmera2FileNameUtil::getBackupFileName(const std::string &text, int64_t number) {
    return text + "_DB" + std::to_string(number) + ".db";
}

}  // namespace vq

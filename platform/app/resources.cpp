/*
 * resources.cpp: the program's resources folder and its images.
 *
 *   Resources         resourcesFolder, registerImagesIn, pathForResource
 *
 * Every program of the suite finds its resources the same way: the folder the environment
 * names (VQ3_RESOURCES), else share/<program file name> beside the folder of the executable
 * (build/bin/VQ-3Setup reads build/share/VQ-3Setup), where the build copies them.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/app.h"

namespace platform::app {

std::string resourcesFolder() {
    if (const char *chosen = std::getenv("VQ3_RESOURCES"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    std::filesystem::path program(programPath());
    if (program.empty()) return {};
    return (program.parent_path().parent_path() / "share" / program.filename()).string();
}

int registerImagesIn(const std::string &folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(folder) / "images", error);
    if (error) return 0;
    int count = 0;
    for (const auto &entry : entries) {
        const std::filesystem::path &path = entry.path();
        if (path.extension() != ".png" || !entry.is_regular_file(error)) continue;
        std::ifstream file(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
        if (!file.good() && !file.eof()) continue;
        registerImage(path.stem().string(), std::move(bytes));
        ++count;
    }
    return count;
}

std::optional<std::string> pathForResource(const std::string &name, const std::string &type) {
    std::string folder = resourcesFolder();
    if (folder.empty()) return std::nullopt;
    std::filesystem::path path = std::filesystem::path(folder) / (name + "." + type);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return std::nullopt;
    }
    return path.string();
}

}  // namespace platform::app

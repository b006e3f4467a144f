/*
 * vq3-zip: folders packed into password archives and unpacked again (ZQZip).
 *
 *   vq3-zip zip ARCHIVE FOLDER          packs the folder into a new archive
 *   vq3-zip unzip ARCHIVE DESTINATION   unpacks the archive below the destination
 *   vq3-zip check ARCHIVE               whether the password opens the archive
 *
 * The password is the first line of standard input, never an argument, which other users
 * could read in the process list; an empty line or no input means no password. Progress goes
 * to standard error. Exit status 0 on success (check: the password opens the archive), 1 on
 * failure, printed with its reason ("failed: cannot read the folder ..."), 2 for a wrong
 * command line.
 */
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "vq/zq_zip.h"

namespace {

int usage() {
    std::fputs(
        "usage: vq3-zip zip ARCHIVE FOLDER\n"
        "       vq3-zip unzip ARCHIVE DESTINATION\n"
        "       vq3-zip check ARCHIVE\n"
        "The password is read from the first line of standard input.\n",
        stderr);
    return 2;
}

std::optional<std::string> readPassword() {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return std::nullopt;
    return line;
}

void progress(double percent) {
    std::fprintf(stderr, "%.0f%%\n", percent);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    const std::string archive = argv[2];
    if (command == "check" && argc == 3) {
        const bool opens = vq::ZQZip::checkZipPassword(archive, readPassword());
        if (opens) {
            std::puts("the password opens the archive");
            return 0;
        }
        std::printf("the password does not open the archive: %s\n",
                    vq::ZQZip::lastFailure().c_str());
        return 1;
    }
    if (argc != 4) return usage();
    const std::string folder = argv[3];
    bool ok = false;
    if (command == "zip") {
        ok = vq::ZQZip::zip(archive, readPassword(), folder, progress);
    } else if (command == "unzip") {
        ok = vq::ZQZip::unzip(archive, readPassword(), folder, progress);
    } else {
        return usage();
    }
    if (ok) {
        std::puts("done");
        return 0;
    }
    std::printf("failed: %s\n", vq::ZQZip::lastFailure().c_str());
    return 1;
}

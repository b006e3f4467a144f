/*
 * vq3-csv: a CSV file read as the framework reads it (ZQCSV).
 *
 *   vq3-csv FILE     the encoding detected, then each row as one quoted CSV line
 *
 * Output is UTF-8: "encoding: NAME" on the first line, then the rows; a field holding a line
 * break keeps it inside its quotes. Exit status 0 on success, 1 when the file cannot be read,
 * 2 for a wrong command line.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vq/zq_csv.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: vq3-csv FILE\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    std::optional<std::vector<vq::ZQCSV::Row>> rows = vq::ZQCSV::parse(path);
    std::ifstream in(path, std::ios::binary);
    if (!rows || !in) {
        std::fprintf(stderr, "vq3-csv: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    std::printf("encoding: %s\n", vq::ZQCSV::encodingName(vq::ZQCSV::detectEncoding(data)).c_str());
    for (const vq::ZQCSV::Row &row : *rows) {
        plist::Array fields(row.begin(), row.end());
        std::printf("%s\n", vq::ZQCSV::format(fields).c_str());
    }
    return 0;
}

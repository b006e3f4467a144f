// Writes the seeds of fuzz_name_statistics: name-position models made by the data-file writer.
//
//   name_statistics_write_seeds FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/dictionary_writers.h"
#include "datafiles/statistics_writers.h"

namespace {

// Gives every position, size and neighbour cell set here the same pair, names and 100, so no cell
// stands out from its group. The relative cells stay at 95 and 100 whatever names is.
datafiles::NameStatistics uniform(int names) {
    datafiles::NameStatistics m;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) m.setPosition(x, y, names, 100);
    }
    for (int s = 0; s < 60; ++s) m.setSize(s, names, 100);
    for (int r = 0; r < 30; ++r) m.setRelative(r, 95, 100);
    for (int a = 0; a < 12; ++a) {
        for (int b = 0; b < 12; ++b) m.setNeighbour(a, b, names, 100);
    }
    return m;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: name_statistics_write_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    // Only three cells are set; the others keep what the default constructor gives them.
    datafiles::NameStatistics sparse;
    sparse.setPosition(3, 3, 40, 100);
    sparse.setSize(20, 30, 100);
    sparse.setNeighbour(11, 11, 5, 100);
    // The writes are chained, so the first failure skips the rest and main ends with 1.
    const bool ok =
        datafiles::writeDataFile(folder + "/uniform.data",
                                 datafiles::nameStatisticsBytes(uniform(50))) &&
        datafiles::writeDataFile(folder + "/few_names.data",
                                 datafiles::nameStatisticsBytes(uniform(4))) &&
        datafiles::writeDataFile(folder + "/sparse.data", datafiles::nameStatisticsBytes(sparse));
    std::vector<uint8_t> shortFile = datafiles::nameStatisticsBytes(uniform(50));
    // Keeps the first 20000 bytes of a full model to make a file that ends early. A model smaller
    // than that would be padded with zeros instead.
    shortFile.resize(20000);
    if (!ok || !datafiles::writeDataFile(folder + "/short.data", shortFile)) {
        std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

// Writes the seeds of fuzz_company_pairs: character-pair models made by the data-file writer.
//
//   company_pairs_write_seeds FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/dictionary_writers.h"
#include "datafiles/pair_model_writer.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: company_pairs_write_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    // The pairs follow the first line of the fuzz target's card, where 0x8A94, 0x8EAE, 0x89EF,
    // 0x8ED0 and 0x8341 can be read in a row.
    datafiles::CharacterPairs legal;  // 株式会社 and its neighbours
    for (uint16_t c : {0x8A94, 0x8EAE, 0x89EF, 0x8ED0}) legal.add(c, 500);
    // On that card 0x9680 is listed ahead of 0x8A94; here it gets 5 against 500 and no pair.
    legal.add(0x9680, 5);
    legal.pair(0x8A94, 0x8EAE, 6000);
    legal.pair(0x8EAE, 0x89EF, 6000);
    legal.pair(0x89EF, 0x8ED0, 6000);
    legal.pair(0x8ED0, 0x8341, 10);
    datafiles::CharacterPairs kana;  // katakana, Latin letters and digits
    for (uint16_t c : {0x8341, 0x8340, 0x815B, 0x88EA, 0x8281, 0x8260, 0x824F, 0x8145}) {
        kana.add(c, 50);
    }
    // Both readings of the same two card positions get a pair: 9000 for the first-listed
    // candidates, 7000 for the second-listed.
    kana.pair(0x8341, 0x815B, 9000);
    kana.pair(0x8340, 0x88EA, 7000);
    kana.pair(0x8260, 0x824F, 30);
    // The first failed write stops the chain, leaving later seeds unwritten.
    const bool ok =
        datafiles::writeDataFile(folder + "/legal_form.data",
                                 datafiles::characterPairBytes(legal)) &&
        datafiles::writeDataFile(folder + "/kana.data", datafiles::characterPairBytes(kana)) &&
        datafiles::writeDataFile(folder + "/empty.data", datafiles::characterPairBytes({}));
    if (!ok) {
        std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

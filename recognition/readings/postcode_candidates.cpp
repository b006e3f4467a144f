/*
 * postcode_candidates.cpp: the postcode candidates of an address.
 *
 *   readZipCodes, buildPostcodeCandidates, VKT_GetZip
 *
 * Each town code of the address gives up to 20 postcodes from "zip.dic"; they are collected in
 * the order of the codes, a later code's postcodes only when not collected already, and sorted
 * by a selection sort on their bytes.
 */
#include <cstring>

#include "zip_internal.h"

namespace wqzip {

int readZipCodes(int32_t townCode, char *out) {
    ZipContext &c = context();
    if (c.buffer == nullptr) return 0;
    return wqdic::lookupPostcodes(c.reader, c.zip, townCode, out);
}

/*
 * buildPostcodeCandidates
 * Notes:
 *   1. The postcodes of the first town code are taken as they come; those of every later code
 *      are compared with all candidates collected so far.
 *   2. Selection sort: for each position the smallest of the rest (the first of equal ones) is
 *      swapped in.
 */
int buildPostcodeCandidates(ZIP_CAND *out) {
    ZipContext &c = context();
    if (c.townCodeCount == 0) return 0;
    int total = 0;
    for (int k = 0; k < c.townCodeCount; ++k) {
        char codes[wqdic::kReadingsLimits.maxPostcodes * wqdic::kPostcodeText];
        const int n = readZipCodes(c.townCodes[k], codes);
        for (int j = 0; j < n; ++j) {
            const char *text = codes + j * wqdic::kPostcodeText;
            bool known = false;
            for (int i = 0; k > 0 && i < total && !known; ++i) {
                known = std::memcmp(out[i].code, text, sizeof out[i].code) == 0;
            }
            if (known) continue;
            std::memcpy(out[total].code, text, sizeof out[total].code);
            if (++total == WQZIP_MAX_CANDS) return total;
        }
    }
    for (int i = 0; i + 1 < total; ++i) {
        int smallest = i;
        for (int j = i + 1; j < total; ++j) {
            if (std::memcmp(out[j].code, out[smallest].code, sizeof out[j].code) < 0) smallest = j;
        }
        if (smallest != i) {
            ZIP_CAND swap = out[i];
            out[i] = out[smallest];
            out[smallest] = swap;
        }
    }
    return total;
}

}  // namespace wqzip

int VKT_GetZip(const char *address, ZIP_CAND *out) {
    using namespace wqzip;
    if (context().buffer == nullptr || address == nullptr || out == nullptr) return 0;
    collectPostcodeKeys(address);
    return buildPostcodeCandidates(out);
}

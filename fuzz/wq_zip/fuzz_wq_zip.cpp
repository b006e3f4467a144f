// Fuzz target: the postcode library over fuzzed "words.dic" and "zip.dic": the postcode
// candidates and the split of an address (address_input.h gives the input's form).
#include <cstdint>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "address_input.h"
#include "zip_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vqfuzz::AddressInput in;
    const std::string &folder = vqfuzz::scratchFolder("fuzz_wq_zip");
    if (!vqfuzz::parseAddressInput(data, size, in) || folder.empty()) return 0;
    if (!vqfuzz::writeScratch(folder + "/words.dic", in.words.data(), in.words.size()) ||
        !vqfuzz::writeScratch(folder + "/zip.dic", in.postcodes.data(), in.postcodes.size())) {
        return 0;
    }
    if (InitZipdll(folder.c_str()) == WQZIP_OK) {
        std::vector<ZIP_CAND> candidates(WQZIP_MAX_CANDS);
        VKT_GetZip(in.address.c_str(), candidates.data());
        std::string labels(in.address.size() + 1, '\0');
        VCgetAddress(in.address.c_str(), labels.data());
    }
    TerminateZipdll();
    return 0;
}

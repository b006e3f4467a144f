// Fuzz target: the address side of the name-reading library over fuzzed address dictionaries
// and block-word file (address_input.h gives the form), the input's address read as positions
// of one candidate (mode 0, block words as hyphens) and of two (mode 1, block words kept), and
// the addresses of a postcode made of its first codes.
#include <cstdint>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "address_input.h"
#include "nmrd_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vqfuzz::AddressInput in;
    if (!vqfuzz::parseAddressInput(data, size, in) || in.text.empty()) return 0;
    const std::string &folder = vqfuzz::scratchFolder("fuzz_nmrd_address");
    if (folder.empty()) return 0;
    static const uint8_t none = 0;
    for (int i = 0; i < vqfuzz::kAddressFiles; ++i) {
        const auto &file = in.files[i];
        if (!vqfuzz::writeScratch(folder + "/" + vqfuzz::kAddressFileNames[i],
                                  file.empty() ? &none : file.data(), file.size())) {
            return 0;
        }
    }
    if (!vqfuzz::writeScratch(folder + "/NMRDruby_b.dic", &none, 0)) return 0;
    if (NMRDlib_init(folder.c_str()) != NMRD_OK) {
        NMRDlib_close();
        return 0;
    }
    std::vector<uint8_t> text;
    for (uint16_t c : in.text) {
        text.push_back(static_cast<uint8_t>(c >> 8));
        text.push_back(static_cast<uint8_t>(c));
    }
    AddressResult result;
    const int count = static_cast<int>(in.text.size());
    std::vector<uint8_t> once = text;
    NMRDProcessAddressForString(once.data(), count, 1, 0, &result, 1);
    NMRDProcessAddressForString(text.data(), count / 2, 2, 1, &result, 0);
    // The address's first seven codes as a postcode's digits.
    if (count >= 7) {
        char digits[8] = {};
        for (int i = 0; i < 7; ++i) digits[i] = static_cast<char>('0' + in.text[i] % 10);
        nmrd::PostcodeAddress found[3];
        nmrd::lookupAddressesOfPostcode(digits, found, 3);
    }
    NMRDlib_close();
    return 0;
}

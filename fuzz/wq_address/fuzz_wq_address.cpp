// Fuzz target: the reader of "jyuusho.dic". The input is a 9-byte address code followed by the
// file; the names of the code and of the next two towns (the cache's paths) and its postcodes
// are looked up.
#include <cstdint>
#include <string>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "address_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &folder = vqfuzz::scratchFolder("fuzz_wq_address");
    if (size < 9 || folder.empty()) return 0;
    std::string code(reinterpret_cast<const char *>(data), 9);
    if (!vqfuzz::writeScratch(folder + "/jyuusho.dic", data + 9, size - 9)) return 0;
    if (wqaddress::openAddressInfoDic(folder.c_str()) == 1) {
        char p[wqaddress::kAddressNameBytes], c[wqaddress::kAddressNameBytes],
            t[wqaddress::kAddressNameBytes];
        int pl = 0, cl = 0, tl = 0;
        for (int step = 0; step < 3; ++step) {
            wqaddress::getAddressNames(code.c_str(), p, &pl, c, &cl, t, &tl);
            /* The next town, then one two further on. */
            if (code[8] >= '0' && code[8] <= '6') code[8] = static_cast<char>(code[8] + step + 1);
        }
        char oldPostcode[wqaddress::kPostcodeBytes], newPostcode[wqaddress::kPostcodeBytes];
        wqaddress::getPostcodesOfAddressCode(code.c_str(), oldPostcode, newPostcode);
    }
    wqaddress::closeAddressInfoDic();
    return 0;
}

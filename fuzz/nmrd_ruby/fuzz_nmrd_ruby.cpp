// Fuzz target: the name readings over a fuzzed "NMRDruby_b.dic", with the input's text as a
// name of step 1 and again as positions of two candidates.
#include <cstdint>
#include <string>

#include "../postal_input.h"
#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "nmrd_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vqfuzz::PostalInput in;
    if (!vqfuzz::parsePostalInput(data, size, in) || in.text.empty()) return 0;
    const std::string &folder = vqfuzz::scratchFolder("fuzz_nmrd_ruby");
    if (folder.empty() || !vqfuzz::writeScratch(folder + "/NMRDruby_b.dic", in.file, in.fileSize)) {
        return 0;
    }
    if (NMRDruby_init(folder.c_str()) != NMRD_OK) return 0;
    std::vector<uint8_t> text;
    for (uint16_t c : in.text) {
        text.push_back(static_cast<uint8_t>(c >> 8));
        text.push_back(static_cast<uint8_t>(c));
    }
    NameRubyResult result;
    const int count = static_cast<int>(in.text.size());
    NMRDProcessNameForString(text.data(), count, 1, 0, &result);
    NMRDProcessNameForString(text.data(), count / 2, 2, 0, &result);
    NMRDruby_close();
    return 0;
}

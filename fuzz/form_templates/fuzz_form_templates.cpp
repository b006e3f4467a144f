// Fuzz target: the input is split into a form-template index file and one template file
// ("@X000000") in a scratch folder, and the index's flags and up to three of its templates
// are read back. The input starts with the index's length as a little-endian 32-bit value (a
// length past the end takes what is left); the rest is the template file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "form_templates.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

const std::string &folder() {
    static const std::string path = [] {
        initNodePools();
        return vqfuzz::scratchFolder("fuzz_form_templates");
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    const std::string &base = folder();
    const size_t indexLength =
        std::min<size_t>(static_cast<size_t>(data[0]) | data[1] << 8 | data[2] << 16 |
                             static_cast<size_t>(data[3]) << 24,
                         size - 4);
    if (!vqfuzz::writeScratch(base + "/index.dat", data + 4, indexLength)) return 0;
    if (!vqfuzz::writeScratch(base + "/@X000000", data + 4 + indexLength, size - 4 - indexLength))
        return 0;

    eng::FormTemplateDb db{};
    std::snprintf(db.folder, sizeof db.folder, "%s", base.c_str());
    std::snprintf(db.indexPath, sizeof db.indexPath, "%s/index.dat", base.c_str());
    FILE *index = nullptr;
    uint8_t *flags = nullptr;
    int32_t count = 0;
    if (eng::loadTemplateIndexFlags(&index, &db, &flags, &count) != ENG_OK) return 0;
    if (count < 0 || count > eng::kFormTemplateCapacity) __builtin_trap();
    for (int32_t t = 0; t < std::min(count, 3); ++t) {
        std::string path;
        const int built = eng::buildTemplatePathFromIndex(&path, &db, t, index);
        if (built == ENG_OK && path.find("..") != std::string::npos) __builtin_trap();
        FLD *fields = nullptr;
        RuledLinePair lines{nullptr, nullptr};
        const int status = eng::loadFormTemplate(&fields, &lines, t, &db, db.name, nullptr, index);
        if (status != ENG_OK && status != ENG_ERR_OPEN && status != ENG_ERR_READ &&
            status != ENG_ERR_MEMORY)
            __builtin_trap();
        freeFldList(&fields);
        freeRuledLineList(&lines.horizontal);
        freeRuledLineList(&lines.vertical);
    }
    engineFree(flags);
    std::fclose(index);
    return 0;
}

/*
 * nmrd_setup.cpp: the name-reading library's state, start and stop, and its allocation.
 *
 *   nmrd::state, nmrd::nmrdCalloc, nmrd::nmrdRealloc, nmrd::nmrdFree
 *   NMRDruby_init, NMRDruby_close
 *
 * The library allocates through the recognition stack's allocator (vktalloc9), whose refusals
 * the tests use.
 */
#include <cstring>
#include <string>

#include "nmrd_internal.h"
#include "vktalloc9.h"

namespace nmrd {

NmrdState &state() {
    static NmrdState s;
    return s;
}

void *nmrdCalloc(size_t count, size_t size) {
    if (count == 0 || size == 0) return nullptr;
    return CALLOC(count, size);
}

void *nmrdRealloc(void *block, size_t size) {
    return REALLOC(block, size);
}

void nmrdFree(void *block) {
    FREE(block, 0);
}

}  // namespace nmrd

namespace {

// The longest dictionary path.
constexpr size_t kMaxPath = 1024;

}  // namespace

int NMRDruby_init(const char *folder) {
    if (folder == nullptr) return NMRD_ERR_OPEN;
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += "NMRDruby_b.dic";
    if (path.size() > kMaxPath) return NMRD_ERR_OPEN;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return NMRD_ERR_OPEN;
    nmrd::NmrdState &s = nmrd::state();
    if (s.rubyDic != nullptr) std::fclose(s.rubyDic);
    s.rubyDic = file;
    s.open = 1;
    return NMRD_OK;
}

int NMRDruby_close(void) {
    nmrd::NmrdState &s = nmrd::state();
    if (s.rubyDic != nullptr) std::fclose(s.rubyDic);
    s.rubyDic = nullptr;
    s.open = 0;
    return 0;
}

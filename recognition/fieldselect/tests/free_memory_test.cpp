// The image library and field selection both export VIFreeMemory. Loaded into one process with
// dlopen, each library keeps its own, and each frees blocks the other's allocation family
// handed out (the image library's ICALLOC, field selection's CALLOC): both release through
// libvktalloc9. The program links neither library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using Free = void (*)(void *);
using Alloc = void *(*)(unsigned long, unsigned long);

void *openLibrary(const char *path) {
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    return handle;
}

TEST(FreeMemory, EachLibraryFreesTheOthersBlocks) {
    void *alloc = openLibrary(VQ_ALLOC_SO);
    void *image = openLibrary(VQ_IMAGELIB_SO);
    void *select = openLibrary(VQ_SELECT_SO);
    ASSERT_TRUE(alloc && image && select);
    const auto imageFree = reinterpret_cast<Free>(dlsym(image, "VIFreeMemory"));
    const auto selectFree = reinterpret_cast<Free>(dlsym(select, "VIFreeMemory"));
    const auto calloc = reinterpret_cast<Alloc>(dlsym(alloc, "CALLOC"));
    const auto icalloc = reinterpret_cast<Alloc>(dlsym(alloc, "ICALLOC"));
    ASSERT_TRUE(imageFree && selectFree && calloc && icalloc);
    // Each library's own definition.
    Dl_info imageInfo{}, selectInfo{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(imageFree), &imageInfo), 0);
    ASSERT_NE(dladdr(reinterpret_cast<void *>(selectFree), &selectInfo), 0);
    EXPECT_NE(imageFree, selectFree);
    EXPECT_NE(std::strstr(imageInfo.dli_fname, "libvktimgio"), nullptr) << imageInfo.dli_fname;
    EXPECT_NE(std::strstr(selectInfo.dli_fname, "libWQselect9"), nullptr) << selectInfo.dli_fname;

    for (Free release : {imageFree, selectFree}) {
        for (Alloc make : {calloc, icalloc}) {
            void *block = make(16, 4);
            ASSERT_NE(block, nullptr);
            std::memset(block, 0x5A, 64);
            release(block);  // the sanitizers see a matching release, and no leak
        }
        release(nullptr);
    }
    dlclose(select);
    dlclose(image);
    dlclose(alloc);
}

}  // namespace

// libedgecrop3 as a program loads it: its twelve context operations are there, and its own
// helpers cannot be bound from outside.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(EdgeCropExports, OnlyTheContextOperationsAreVisible) {
    void *library = dlopen(VQ_EDGECROP_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name :
         {"VkEC_InitEdgeCrop", "VkEC_FreeImage", "VkEC_SetCardImageProcess",
          "VkEC_GetCardImageProcess", "VkEC_SetCardImageDeviceType", "VkEC_GetCardImageDeviceType",
          "VkEC_SetCameraCardImageCorrectForm", "VkEC_GetCameraCardImageCorrectForm",
          "VkEC_DetectionCropPoint", "VkEC_DoEdgeCropEx", "VkEC_DoEdgeCrop",
          "VkEC_SaveImageFile"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    for (const char *name : {"_ZN3cap20convertImageLibErrorEi",
                             "_ZN3cap13splitSavePathEPKc"}) {
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    }
    dlclose(library);
}

}  // namespace

// libwarpcrop_smart as a program loads it: its two exports are there, and none of the helpers
// it carries (the perspective helpers, the Otsu levels) can be bound from outside.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(WarpcropExports, OnlyTheExportsAreVisible) {
    void *library = dlopen(VQ_WARPCROP_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : {"perspectiveDistortionCorrectionAndCrop", "eliminateBlackMargin"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    for (const char *name : {"calcOtsuThresholdOfGray", "calcOtsuThreshold",
                             "_ZN13engine_common28solvePerspectiveCoefficientsEPKiS1_S1_S1_Pd",
                             "_ZN13engine_common25applyPerspectiveTransformEPKdPdS2_dd",
                             "_ZN13engine_common24interpolateGray8BilinearEPK5CPictPKhdd",
                             "_ZN3cap22checkCardQuadrilateralEPKiS1_d"}) {
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    }
    dlclose(library);
}

}  // namespace

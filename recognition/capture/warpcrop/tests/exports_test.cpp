// libwarpcrop_smart as a program loads it: its two exports are there, and none of the helpers
// it carries (the perspective helpers, the Otsu levels, the random source, the edge-line tools)
// can be bound from outside.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(WarpcropExports, OnlyTheExportsAreVisible) {
    void *library = dlopen(VQ_WARPCROP_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : {"searchTransformCoordinatesSmart",
                             "perspectiveDistortionCorrectionAndCrop", "eliminateBlackMargin"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    for (const char *name : {"calcOtsuThresholdOfGray", "calcOtsuThreshold",
                             "_ZN13engine_common28solvePerspectiveCoefficientsEPKiS1_S1_S1_Pd",
                             "_ZN13engine_common25applyPerspectiveTransformEPKdPdS2_dd",
                             "_ZN13engine_common24interpolateGray8BilinearEPK5CPictPKhdd",
                             "_ZN3cap22checkCardQuadrilateralEPKiS1_d",
                             "_ZN13engine_common15seedRandomStateEPNS_11RandomStateEj",
                             "_ZN13engine_common10drawRandomEPNS_11RandomStateE",
                             "_ZN13engine_common17refillRandomStateEPNS_11RandomStateE",
                             "_ZN3cap23findDominantLineByHoughEPdPK7VIPointiPS1_iiddd",
                             "_ZN3cap15findBorderLinesEPK5CPictiPNS_8EdgeLineEPiS4_S5_"}) {
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    }
    dlclose(library);
}

}  // namespace

// The large-box passes as the whole-page tests watch them: linked with the linker's --wrap of
// the four names, so every call from the layout comes here, is recorded, and goes on to the
// real pass unless the test scripts it (layout_double.h).
#include <algorithm>

#include "common_boxes.h"
#include "layout_double.h"

extern "C" {
int __real_classifyLargeRegions(LayoutContext *ctx);
int __real_deleteCharBoxesInPictureRegions(LayoutContext *ctx);
int __real_mergeAndMarkPictureBoxes(COMP_BOX *list, LayoutContext *ctx);
int __real_deleteTextCoveredLargeBoxes(LayoutContext *ctx);

int __wrap_classifyLargeRegions(LayoutContext *ctx) {
    auto &d = layoutdouble::state();
    d.calls.emplace_back("classifyLargeRegions");
    layoutdouble::GroupingCall call{};
    std::copy(ctx->labelRect, ctx->labelRect + 4, call.labelRect.begin());
    call.lines = countBoxList(ctx->compList);
    if (ctx->compList != nullptr) {
        for (COMP_BOX *l = ctx->compList->next; l != ctx->compList; l = l->next) {
            call.characters += countBoxList(l->memberList);
        }
    }
    d.groupings.push_back(call);
    return d.largeRegions ? d.largeRegions(ctx) : __real_classifyLargeRegions(ctx);
}
int __wrap_deleteCharBoxesInPictureRegions(LayoutContext *ctx) {
    auto &d = layoutdouble::state();
    d.calls.emplace_back("deleteCharBoxesInPictureRegions");
    return d.pictureRegionsResult != 1 ? d.pictureRegionsResult
                                       : __real_deleteCharBoxesInPictureRegions(ctx);
}
int __wrap_mergeAndMarkPictureBoxes(COMP_BOX *list, LayoutContext *ctx) {
    auto &d = layoutdouble::state();
    d.calls.emplace_back("mergeAndMarkPictureBoxes");
    return d.markPicturesResult != 1 ? d.markPicturesResult
                                     : __real_mergeAndMarkPictureBoxes(list, ctx);
}
int __wrap_deleteTextCoveredLargeBoxes(LayoutContext *ctx) {
    layoutdouble::state().calls.emplace_back("deleteTextCoveredLargeBoxes");
    return __real_deleteTextCoveredLargeBoxes(ctx);
}
}

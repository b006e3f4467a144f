// The whole-card layout on composed cards: user fields, their roles and what one call leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "card_regions.h"
#include "fault_runs.h"
#include "layout_fixture.h"
#include "page_composer.h"
#include "pool_stats.h"

namespace {

using enginetest::PoolScope;

struct Field {
    int32_t left, top, right, bottom;
    int formStyle, charKind, letterDir;
};

std::vector<Field> fieldsOf(const FLD *head) {
    std::vector<Field> out;
    if (head == nullptr) return out;
    for (const FLD *f = head->Np; f != head; f = f->Np)
        out.push_back({f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3], f->mode.formStyle,
                       f->mode.charKind, f->mode.letterDir});
    return out;
}

// Runs the layout on a page; the fields written (the list freed).
struct Layout {
    int status = 0;
    std::vector<Field> fields;
};
Layout layOut(vqtest::Pict &page) {
    ImageInfo info{};
    info.pict[0] = *page.get();
    FLD *user = nullptr;
    Layout run;
    run.status = CardLayoutAll(&user, &info, nullptr, nullptr);
    run.fields = fieldsOf(user);
    freeFldList(&user);
    return run;
}

TEST(CardLayout, Smoke) {
    PoolScope pools;
    vqtest::PageComposer c(1063, 638, 300);
    c.blockRow(8, 100, 100, 40, 40, 50);
    c.blockRow(12, 100, 400, 25, 25, 32);
    c.blockRow(12, 100, 440, 25, 25, 32);
    c.blockRow(12, 100, 480, 25, 25, 32);
    vqtest::Pict page = c.render();
    Layout run = layOut(page);
    printf("status %d\n", run.status);
    for (auto &f : run.fields)
        printf("(%d %d %d %d) fs %d ck %d ld %d\n", f.left, f.top, f.right, f.bottom, f.formStyle, f.charKind, f.letterDir);
}

}  // namespace

// Pages in an ImageInfo and the text fields of a layout, for the region and user-field tests.
#ifndef ENOMEN_REGION_TEST_SUPPORT_H
#define ENOMEN_REGION_TEST_SUPPORT_H

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "page_composer.h"

namespace regiontest {

// A page as the first image of an ImageInfo; the images made from it (the 1/8 halving) are
// released with it.
class PageInfo {
public:
    explicit PageInfo(vqtest::Pict page) : page_(std::move(page)) {
        for (CPict &p : info_.pict) InitCPictInfo(&p);
        info_.pict[0] = *page_.get();
    }
    ~PageInfo() {
        for (int i = 1; i < 5; ++i) ClearCPictInfo(&info_.pict[i]);
    }
    PageInfo(PageInfo &&other) noexcept : page_(std::move(other.page_)), info_(other.info_) {
        info_.pict[0] = *page_.get();
        for (int i = 1; i < 5; ++i) InitCPictInfo(&other.info_.pict[i]);
    }
    PageInfo(const PageInfo &) = delete;
    PageInfo &operator=(const PageInfo &) = delete;

    CPict *page() { return &info_.pict[0]; }
    ImageInfo *info() { return &info_; }

private:
    vqtest::Pict page_;
    ImageInfo info_{};
};

inline vqtest::PageBox unite(const std::vector<vqtest::PageBox> &boxes) {
    vqtest::PageBox u{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const auto &b : boxes) {
        u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
             std::max(u.bottom, b.bottom)};
    }
    return u;
}

inline vqtest::PageBox boxOf(const int32_t *r) {
    return {r[0], r[1], r[2], r[3]};
}

// Whether outer holds inner.
inline bool holds(const vqtest::PageBox &outer, const vqtest::PageBox &inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct TextField {
    vqtest::PageBox box;
    std::vector<vqtest::PageBox> lines;
    int areaType;
};

// The fields of a layoutFld list with the boxes of their lines, in list order.
inline std::vector<TextField> fieldsOf(const FLD *list) {
    std::vector<TextField> out;
    if (list == nullptr) return out;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        TextField t{boxOf(f->Fbox), {}, f->mode.areaType};
        if (f->Lp != nullptr) {
            for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                t.lines.push_back(boxOf(l->box));
            }
        }
        out.push_back(t);
    }
    return out;
}

// The text fields (area code 100) of a layoutFld list.
inline std::vector<TextField> textFields(const FLD *list) {
    std::vector<TextField> out;
    for (const TextField &f : fieldsOf(list)) {
        if (f.areaType == 100) out.push_back(f);
    }
    return out;
}

}  // namespace regiontest

#endif

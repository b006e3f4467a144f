// What the ruled-line tests share: a page's ImageInfo over a test page, pools for the test and
// the parameters scaled to the page.
#ifndef ENOMEN_RULED_LINE_FIXTURE_H
#define ENOMEN_RULED_LINE_FIXTURE_H

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "test_lists.h"

namespace linetest {

// An ImageInfo whose page (record 0) is the test page's pixels, shared, not owned; the other
// records are the info's own and released at the end.
class PageInfo {
public:
    explicit PageInfo(vqtest::Pict page) : page_(std::move(page)) {
        InitImageInfo(&info, page_->res);
        info.pict[0] = *page_.get();
    }
    ~PageInfo() {
        info.pict[0].data = nullptr;
        info.pict[0].palette = nullptr;
        clearImageInfoPicts(&info);
    }
    PageInfo(const PageInfo &) = delete;
    PageInfo &operator=(const PageInfo &) = delete;

    CPict *page() { return &info.pict[0]; }
    ImageInfo info;

private:
    vqtest::Pict page_;
};

// Pools for the test and the ruled-line parameters of the resolution.
struct LineScope {
    explicit LineScope(int16_t dpi) { scaleRuledLineParams(dpi); }
    enginetest::PoolScope pools;
};

// A box list freed at the end of a test.
struct BoxScope {
    COMP_BOX *list = nullptr;
    ~BoxScope() { freeBoxList(&list); }
};

// Both lists of a pair freed at the end of a test.
struct PairScope {
    RuledLinePair pair{nullptr, nullptr};
    ~PairScope() { enginetest::freeLinePair(pair); }
};

inline std::vector<enginetest::LineRow> rows(const RULED_LINE *head) {
    return enginetest::linesOf(head);
}

}  // namespace linetest

#endif

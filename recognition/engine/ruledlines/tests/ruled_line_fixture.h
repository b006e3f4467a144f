// What the ruled-line tests share: a page's ImageInfo over a test page, pools for the test and
// the parameters scaled to the page.
#ifndef ENOMEN_RULED_LINE_FIXTURE_H
#define ENOMEN_RULED_LINE_FIXTURE_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "ruled_line_cards.h"
#include "test_lists.h"
#include "base/bits_stage.h"
#include "ruledlines/ruledlines_stage.h"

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

// The found lines against the rules drawn: a message for every line lying on no rule (with
// once, also for a second line on a rule already matched) and for every rule no line lies on;
// empty when they match.
inline std::vector<std::string> unmatchedRules(const RuledLinePair &found,
                                               const std::vector<DrawnRule> &rules, bool once) {
    std::vector<std::string> messages;
    std::vector<bool> hit(rules.size(), false);
    for (const bool horizontal : {true, false}) {
        for (const enginetest::LineRow &l : rows(horizontal ? found.horizontal : found.vertical)) {
            bool matched = false;
            for (size_t i = 0; i < rules.size(); ++i) {
                const DrawnRule &r = rules[i];
                if (r.horizontal != horizontal || !onRule(r, l.x0, l.y0, l.x1, l.y1)) continue;
                matched = matched || !(once && hit[i]);
                hit[i] = true;
            }
            if (!matched) {
                std::ostringstream m;
                m << (horizontal ? "h " : "v ") << l << " lies on no rule drawn";
                messages.push_back(m.str());
            }
        }
    }
    for (size_t i = 0; i < rules.size(); ++i) {
        if (hit[i]) continue;
        std::ostringstream m;
        m << (rules[i].horizontal ? "h" : "v") << " rule " << rules[i].from << ".." << rules[i].to
          << " at " << rules[i].at << " is not found";
        messages.push_back(m.str());
    }
    return messages;
}

}  // namespace linetest

#endif

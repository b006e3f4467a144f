// item_checks.h: what the tests of the item rules check on an item list: the segment
// invariants, and the items as short rows; and the rows of the cards they describe.
#ifndef ENOMEN_ITEM_CHECKS_H
#define ENOMEN_ITEM_CHECKS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "correction_kit.h"
#include "correction/items_stage.h"

namespace correctiontest {

// Every segment's characters run from first to last along its line and count them; every
// character of a segment belongs to no other segment.
inline testing::AssertionResult segmentsConsistent(const FLD_ITEM *items) {
    std::vector<const RECG *> seen;
    for (const FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->segments == nullptr) continue;
        for (const ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->first == nullptr || s->line == nullptr || s->line->Rrp == nullptr) {
                return testing::AssertionFailure() << "segment without characters";
            }
            int n = 1;
            const RECG *r = s->first;
            seen.push_back(r);
            while (r != s->last) {
                r = r->Np;
                if (r == s->line->Rrp || r == nullptr) {
                    return testing::AssertionFailure() << "last not reached from first";
                }
                seen.push_back(r);
                ++n;
            }
            if (n != s->count) {
                return testing::AssertionFailure() << "count " << s->count << " for " << n;
            }
        }
    }
    for (size_t a = 0; a < seen.size(); ++a) {
        for (size_t b = a + 1; b < seen.size(); ++b) {
            if (seen[a] == seen[b]) return testing::AssertionFailure() << "character twice";
        }
    }
    return testing::AssertionSuccess();
}

// "kind:step:text/text" per item (segments separated by "/"), items by " ".
inline std::string itemRows(const FLD_ITEM *items) {
    std::string out;
    for (const FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (!out.empty()) out += ' ';
        out += static_cast<char>(i->kind);
        out += ':' + std::to_string(i->step) + ':';
        if (i->segments == nullptr) continue;
        for (const ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s != i->segments->next) out += '/';
            const RECG *r = s->first;
            for (int k = 0; k < s->count; ++k, r = r->Np) out += utf8(r->code[0]);
        }
    }
    return out;
}

// An item list built from a card and freed with it.
class ItemList {
public:
    explicit ItemList(FLD *list) { status_ = buildItemList(list, &items_); }
    ~ItemList() { freeItemList(&items_); }
    ItemList(const ItemList &) = delete;
    ItemList &operator=(const ItemList &) = delete;
    FLD_ITEM *get() const { return items_; }
    int status() const { return status_; }

private:
    FLD_ITEM *items_ = nullptr;
    int status_ = 0;
};

// The head of an item test's card: a card of 2000 x 1200 with one horizontal field over it.
inline const std::string kHead = "card 2000 1200\nfield 0 0 1999 1199 dir=h\n";

// A line across the card from top y, 30 high unless its bottom is given.
inline std::string line(int y, int bottom = -1) {
    return "line 0 " + std::to_string(y) + " 1999 " + std::to_string(bottom < 0 ? y + 29 : bottom) +
           "\n";
}

// Characters 20 x 30 at a pitch of `pitch` from x on top y, all of one kind and step.
inline std::string run(const std::string &utf8Text, int x, int y, char kind, int step,
                       int pitch = 22) {
    std::string out;
    for (size_t i = 0; i < utf8Text.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8Text[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(x + 19) + " " + std::to_string(y + 29) + " " +
               utf8Text.substr(i, len) + ":100 kind=" + kind + " step=" + std::to_string(step) +
               "\n";
        x += pitch;
        i += len;
    }
    return out;
}

}  // namespace correctiontest

#endif

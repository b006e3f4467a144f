// A described card with the item array field selection builds from it, and the RECG and
// SEL_CHAR of a character by line and position (walk order), for the stage tests.
#ifndef WQS_TESTS_CARD_ITEMS_H
#define WQS_TESTS_CARD_ITEMS_H

#include <string>

#include "described_cards.h"
#include "sel_records.h"

namespace wqtest {

class ItemCard {
public:
    explicit ItemCard(const std::string &description) : card_(description) {
        if (card_.ok()) ok_ = wqs::buildSelItems(card_.fields(), &items_, &count_) == 1;
    }
    ~ItemCard() {
        if (items_ != nullptr) wqs::freeSelItems(items_, count_);
    }
    ItemCard(const ItemCard &) = delete;
    ItemCard &operator=(const ItemCard &) = delete;

    bool ok() const { return ok_; }
    std::string error() const { return card_.error(); }
    FLD *head() const { return card_.fields(); }
    wqs::SEL_ITEM *items() const { return items_; }
    int count() const { return count_; }
    // The RECG of character j of line i (walk order).
    RECG *recg(int i, int j) const {
        int line = 0;
        RECG *found = nullptr;
        wqs::forEachItemLine(card_.fields(), [&](FLD *, LINE_FLD *l) {
            int c = 0;
            if (line++ != i) return;
            wqs::forEachItemRecg(l, [&](RECG *r) {
                if (c++ == j) found = r;
            });
        });
        return found;
    }
    wqs::SEL_CHAR &selChar(int i, int j) const { return items_[i].line->chars[j]; }

private:
    vqtest::DescribedCard card_;
    wqs::SEL_ITEM *items_ = nullptr;
    int count_ = 0;
    bool ok_ = false;
};

}  // namespace wqtest

#endif

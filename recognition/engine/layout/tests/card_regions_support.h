// Box sets and region lists from tables of rectangles, for the whole-card layout's tests.
#ifndef ENOMEN_CARD_REGIONS_SUPPORT_H
#define ENOMEN_CARD_REGIONS_SUPPORT_H

#include <array>
#include <initializer_list>
#include <vector>

#include "card_regions.h"
#include "test_lists.h"

namespace layouttest {

using Rect = std::array<int32_t, 4>;

// A box set of the rows (measured), freed at the end.
struct SetOf {
    explicit SetOf(std::initializer_list<enginetest::BoxRow> rows) {
        enginetest::addBoxes(&set.boxes, rows);
        updateBoxSetStats(&set);
    }
    ~SetOf() { freeBoxSet(&set); }
    SetOf(const SetOf &) = delete;
    SetOf &operator=(const SetOf &) = delete;
    BoxSet set{};
};

// The rectangles of a band list.
inline std::vector<Rect> bandsOf(const COMP_BOX *head) {
    std::vector<Rect> out;
    for (const auto &b : enginetest::boxesOf(head))
        out.push_back({b.left, b.top, b.right, b.bottom});
    return out;
}

// One region to append: its rectangle (the bounds of its boxes when left empty), direction,
// role and boxes.
struct RegionRow {
    Rect rect;
    int16_t direction;
    std::vector<enginetest::BoxRow> boxes;
    int16_t role = ROLE_TEXT;
};

// A region list, freed at the end; ids 0, 1, ... in order.
struct Regions {
    explicit Regions(std::initializer_list<RegionRow> rows) {
        for (const auto &row : rows) add(row);
    }
    ~Regions() { freeRegionList(&head); }
    Regions(const Regions &) = delete;
    Regions &operator=(const Regions &) = delete;

    LayoutRegion *add(const RegionRow &row) {
        LayoutRegion *r = appendRegion(&head);
        for (const auto &b : row.boxes) enginetest::addBox(&r->boxes.boxes, b);
        updateBoxSetStats(&r->boxes);
        if (row.rect == Rect{0, 0, 0, 0})
            getBoxListBounds(r->boxes.boxes, r->rect);
        else
            std::copy(row.rect.begin(), row.rect.end(), r->rect);
        r->direction = row.direction;
        r->role = row.role;
        r->id = countRegions(head) - 1;
        return r;
    }
    std::vector<LayoutRegion *> nodes() const {
        std::vector<LayoutRegion *> out;
        if (head != nullptr)
            for (LayoutRegion *r = head->next; r != head; r = r->next) out.push_back(r);
        return out;
    }
    std::vector<Rect> rects() const {
        std::vector<Rect> out;
        for (const LayoutRegion *r : nodes())
            out.push_back({r->rect[0], r->rect[1], r->rect[2], r->rect[3]});
        return out;
    }

    LayoutRegion *head = nullptr;
};

// count boxes of w x h in a row from (left, top), pitch apart.
inline std::vector<enginetest::BoxRow> boxRow(int count, int left, int top, int w, int h,
                                              int pitch) {
    std::vector<enginetest::BoxRow> out;
    for (int i = 0; i < count; ++i)
        out.push_back({left + i * pitch, top, left + i * pitch + w - 1, top + h - 1});
    return out;
}
// The same downwards.
inline std::vector<enginetest::BoxRow> boxColumn(int count, int left, int top, int w, int h,
                                                 int pitch) {
    std::vector<enginetest::BoxRow> out;
    for (int i = 0; i < count; ++i)
        out.push_back({left, top + i * pitch, left + w - 1, top + i * pitch + h - 1});
    return out;
}
inline std::vector<enginetest::BoxRow> joined(
    std::initializer_list<std::vector<enginetest::BoxRow>> parts) {
    std::vector<enginetest::BoxRow> out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace layouttest

#endif

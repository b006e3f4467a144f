/*
 * card_layout.cpp: the whole-card layout, the card's regions written as user fields.
 *
 *   Entry           CardLayoutAll, resetCardLayoutState
 *   Roles           markCornerRegions, markTopLeftCorner, markTopRightCorner,
 *                   splitLargeCornerBox, markMostBoxesRegion, markPictureRegions,
 *                   markLeftEdgeRegion, markElongatedRegions, markLargestCharRegion
 *   Output          writeRegionFields, SetUnRecogField, ClearUnRecogField
 *
 * Every call rebuilds the page box set and the regions and frees them before it returns
 * (also after a failure), so nothing of one card outlives it but the resolution.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "card_regions.h"
#include "common_boxes.h"
#include "enomen.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

// The midpoint is halved as an integer, so edges 10 and 15 give 12.
int32_t cxOf(const LayoutRegion *r) {
    return (r->rect[0] + r->rect[2]) / 2;
}
int32_t cyOf(const LayoutRegion *r) {
    return (r->rect[1] + r->rect[3]) / 2;
}
// The parameter is 64 bits wide, so page sizes and pixel differences are widened before they are
// multiplied.
int64_t sq(int64_t v) {
    return v * v;
}

// CardLayoutAll calls this at its start and on each way out once work has begun, as the page set
// and the regions live in the shared cardLayout.
void releaseCard() {
    freeBoxSet(&cardLayout.pageSet);
    freeRegionList(&cardLayout.regions);
}

// Makes a picture region of one box, linked just before s, id one above the others'.
bool cornerBoxRegion(LayoutRegion *head, LayoutRegion *s, const COMP_BOX *box) {
    // Starting from -1 makes the new id 0 if no region had a higher one; otherwise it is one past
    // the highest in use.
    int32_t top = -1;
    for (const LayoutRegion *r = head->next; r != head; r = r->next) top = std::max(top, r->id);
    auto *node = static_cast<LayoutRegion *>(engineCalloc(1, sizeof(LayoutRegion)));
    if (node == nullptr) return false;
    COMP_BOX *copy = appendBoxNode(&node->boxes.boxes);
    if (copy == nullptr) {
        engineFree(node);
        return false;
    }
    // The box is copied, not moved, so the caller still has to take the original out of its own
    // list.
    std::copy(box->box, box->box + 4, copy->box);
    copy->kind = box->kind;
    copy->group = box->group;
    copy->pixelCount = box->pixelCount;
    copy->dir = box->dir;
    node->role = ROLE_PICTURE;
    node->id = top + 1;
    node->boxes.count = 1;
    std::copy(box->box, box->box + 4, node->rect);
    // With a single box the typical size is that box's own; edges 10 and 29 give a width of 20.
    node->boxes.typWidth = box->box[2] - box->box[0] + 1;
    node->boxes.typHeight = box->box[3] - box->box[1] + 1;
    // Linking before s keeps the new region out of the way of a forward walk that already stands
    // on s.
    node->prev = s->prev;
    node->next = s;
    s->prev->next = node;
    s->prev = node;
    return true;
}

int64_t boxArea(const COMP_BOX *b) {
    return int64_t{b->box[2] - b->box[0] + 1} * (b->box[3] - b->box[1] + 1);
}

// One corner: the region nearest the corner by dist, when one of its boxes lies near it.
template <typename RegionDist, typename BoxDist, typename Far>
void markCorner(LayoutRegion *head, const CPict *page, RegionDist regionDist, BoxDist boxDist,
                Far far) {
    // All distances here are squared. The squared page diagonal is the starting maximum, so an
    // equally near later region does not replace the first one found.
    const int64_t c = sq(page->width) + sq(page->height);
    LayoutRegion *s = nullptr;
    int64_t best = c;
    for (LayoutRegion *r = head->next; r != head; r = r->next) {
        if (regionDist(r) < best) {
            best = regionDist(r);
            s = r;
        }
    }
    if (s == nullptr || far(s)) return;
    int64_t e = c;
    const COMP_BOX *list = s->boxes.boxes;
    if (list != nullptr)
        for (const COMP_BOX *b = list->next; b != list; b = b->next) e = std::min(e, boxDist(b));
    // On a 1000 x 600 page c is 1360000, so some box must lie within about 368 pixels of the
    // corner. A region without boxes leaves e at c and stops here.
    if (e >= c / 10) return;
    // A region of several boxes may mix a picture with text and goes to the split; a lone box is
    // judged by its area against the mean of all regions.
    if (countBoxList(list) > 1) {
        splitLargeCornerBox(head, s, page->res);
    } else if (list != nullptr && list->next != list &&
               16 * int64_t{meanRegionBoxArea16(head)} < boxArea(list->next)) {
        s->role = ROLE_PICTURE;
    }
}

}  // namespace

// Besides dropping the card's data, this puts back the resolution default and removes the page
// region classifier, which CardLayoutAll itself does not touch.
void resetCardLayoutState(void) {
    releaseCard();
    cardLayout.pageSet = BoxSet{};
    cardLayout.dpiHundreds = 4;
    cardLayout.refused = 0;
    setPageRegionClassifier(nullptr);
}

// The region counts as far only when it starts beyond a quarter of the page in both directions; on
// a 1000 x 600 page a start at (300, 100) still qualifies.
void markTopLeftCorner(LayoutRegion *head, const CPict *page) {
    const int32_t W = page->width, H = page->height;
    markCorner(
        head, page, [](const LayoutRegion *r) { return sq(r->rect[0]) + sq(r->rect[1]); },
        [](const COMP_BOX *b) { return sq(b->box[0]) + sq(b->box[1]); },
        [&](const LayoutRegion *s) { return s->rect[0] > W / 4 && s->rect[1] > H / 4; });
}

// Mirror of the top left case: the horizontal distance runs from the region's right edge to the
// page width.
void markTopRightCorner(LayoutRegion *head, const CPict *page) {
    const int32_t W = page->width, H = page->height;
    markCorner(
        head, page, [&](const LayoutRegion *r) { return sq(W - r->rect[2]) + sq(r->rect[1]); },
        [&](const COMP_BOX *b) { return sq(W - b->box[2]) + sq(b->box[1]); },
        [&](const LayoutRegion *s) { return s->rect[2] < (3 * W) / 4 && s->rect[1] > H / 4; });
}

// The left corner goes first, and any picture region its split adds is already in the list when
// the right corner is searched.
void markCornerRegions(LayoutRegion *head, const CPict *page) {
    if (countRegions(head) < 2) return;
    markTopLeftCorner(head, page);
    markTopRightCorner(head, page);
}

// The region must have a box list, which markCorner ensures by calling only for more than one box.
// Large means width plus height of at least 20 mm, 236 pixels at 300 dpi.
void splitLargeCornerBox(LayoutRegion *head, LayoutRegion *s, int16_t dpi) {
    const int32_t a20 = (dpi * 200) / 254;
    COMP_BOX *list = s->boxes.boxes;
    auto large = [&](const COMP_BOX *b) {
        return (b->box[2] - b->box[0] + 1) + (b->box[3] - b->box[1] + 1) >= a20;
    };
    COMP_BOX *big = nullptr;
    for (COMP_BOX *b = list->next; b != list; b = b->next)
        if (large(b) && (big == nullptr || boxArea(b) > boxArea(big))) big = b;
    // Without a large box, the region becomes a picture only if its boxes are tiny and it is less
    // than five of them high; at 300 dpi a typical height of 6 needs a region under 30.
    if (big == nullptr) {
        if (s->boxes.typHeight < dpi / 40 && rectHeight(s->rect) < 5 * s->boxes.typHeight)
            s->role = ROLE_PICTURE;
        return;
    }
    // Measured without the large box: it stays only when it is not much larger than the rest.
    COMP_BOX *before = big->prev;
    big->prev->next = big->next;
    big->next->prev = big->prev;
    updateBoxSetStats(&s->boxes);
    // With typical boxes of 30 x 30 the limit is 14400: a 120 x 120 box is put back, a 130 x 120
    // box is split off.
    if (16 * int64_t{s->boxes.typWidth} * s->boxes.typHeight >= boxArea(big)) {
        // The box returns to its old place, so the list order is unchanged. before->next must be
        // read before it is overwritten, and the statistics are then redone with the box included.
        big->prev = before;
        big->next = before->next;
        before->next->prev = big;
        before->next = big;
        updateBoxSetStats(&s->boxes);
        return;
    }
    // The rectangle is saved because the box is freed before the boxes inside it are deleted.
    const int32_t rect[4] = {big->box[0], big->box[1], big->box[2], big->box[3]};
    const bool made = cornerBoxRegion(head, s, big);
    // This function returns nothing, so a failed allocation is recorded in refused, which
    // CardLayoutAll checks before it writes any field.
    if (!made) cardLayout.refused = 1;
    // The unlinked box still points into the region's list; linked to itself, it is freed alone
    // and its former neighbours are left untouched.
    big->prev = big->next = big;
    freeBoxList(&big);
    if (!made) return;
    deleteBoxesInsideRect(&s->boxes, rect);
    // Any other large box also becomes a picture region, here without the area test. It is deleted
    // only after its copy exists.
    for (COMP_BOX *b = list->next; b != list; b = b->next) {
        if (!large(b)) continue;
        if (!cornerBoxRegion(head, s, b)) {
            cardLayout.refused = 1;
            break;
        }
        b = deleteBoxNode(b);
    }
    // Deleting boxes has made the count, bounds, statistics and direction stale, so they are taken
    // again; the statistics follow only when bounds were found.
    s->boxes.count = countBoxList(list);
    if (getBoxListBounds(list, s->rect)) updateBoxSetStats(&s->boxes);
    s->direction = regionDirectionOrUnknown(s);
}

// Single-box regions and those that already have another role do not compete; on equal counts the
// earlier region wins.
void markMostBoxesRegion(LayoutRegion *head, const CPict *page) {
    if (head == nullptr) return;
    LayoutRegion *most = nullptr;
    for (LayoutRegion *r = head->next; r != head; r = r->next) {
        if (r->boxes.count == 1 || r->role != ROLE_TEXT) continue;
        if (most == nullptr || r->boxes.count > most->boxes.count) most = r;
    }
    if (most == nullptr) return;
    // A horizontal region must be centred in the lower third of the page, any other in the left
    // third; at height 600 the centre must lie below 400.
    if ((most->direction == REGION_HORIZONTAL && cyOf(most) > (page->height / 3) * 2) ||
        (most->direction != REGION_HORIZONTAL && cxOf(most) < page->width / 3))
        most->role = ROLE_MOST_BOXES;
}

void markLeftEdgeRegion(LayoutRegion *head, const CPict *page) {
    const int16_t d = page->res;
    // A page wider than high gives the horizontal side two votes in advance, so three other
    // regions against none are needed to end the search.
    int32_t horizontal = page->height < page->width ? 2 : 0, others = 0;
    LayoutRegion *s = nullptr;
    for (LayoutRegion *r = head->next; r != head; r = r->next) {
        if (r->direction == REGION_HORIZONTAL)
            ++horizontal;
        else
            ++others;
        if (s == nullptr || r->rect[0] < s->rect[0]) s = r;
    }
    if (others > horizontal || s == nullptr) return;
    if (s->rect[0] > page->width / 4 || (s->boxes.typHeight + s->boxes.typWidth) / 2 < d / 5)
        return;
    // The strip covers the region's columns over the full page height; any other region touching
    // it rules the mark out.
    const int32_t strip[4] = {s->rect[0], 0, s->rect[2], page->height - 1};
    for (const LayoutRegion *r = head->next; r != head; r = r->next)
        if (r != s && rectsOverlap(r->rect, strip)) return;
    s->role = ROLE_PICTURE;
}

void markPictureRegions(LayoutRegion *head, const CPict *page) {
    if (countRegions(head) < 2) return;
    const int16_t d = page->res;
    const int32_t b = d / 5;
    markLeftEdgeRegion(head, page);
    for (LayoutRegion *s = head->next; s != head; s = s->next) {
        const int32_t w = rectWidth(s->rect), h = rectHeight(s->rect);
        if (w < 2 * b && h < 2 * b) continue;
        const int32_t e = (s->boxes.typHeight + s->boxes.typWidth) / 2;
        // At 300 dpi, regions with a typical size between 6 and 60 are taken as ordinary
        // characters and skipped.
        if (d / 50 < e && e < b) continue;
        if (w * 5 < h || h * 5 < w) continue;
        const COMP_BOX *list = s->boxes.boxes;
        if (list == nullptr) continue;
        for (const COMP_BOX *x = list->next; x != list; x = x->next) {
            // One box with a span of at least 1.6 b, 96 pixels at 300 dpi, is enough to make the
            // whole region a picture.
            if (x->box[2] - x->box[0] >= (160 * b) / 100 ||
                x->box[3] - x->box[1] >= (160 * b) / 100) {
                s->role = ROLE_PICTURE;
                break;
            }
        }
    }
    // This second walk also covers regions skipped above. At 300 dpi it marks typical boxes under
    // 3 wide that are over 60 or under 3 high, and those over 60 wide and under 3 high.
    for (LayoutRegion *s = head->next; s != head; s = s->next) {
        if (s->boxes.typWidth < d / 100) {
            if (s->boxes.typHeight > b || s->boxes.typHeight < d / 100) s->role = ROLE_PICTURE;
        } else if (s->boxes.typWidth > b && s->boxes.typHeight < d / 100) {
            s->role = ROLE_PICTURE;
        }
    }
}

// The role is set whatever it was before. With a typical height of 50, a width of 9 is marked and
// 10 is not.
void markElongatedRegions(LayoutRegion *head) {
    if (countRegions(head) < 2) return;
    for (LayoutRegion *r = head->next; r != head; r = r->next)
        if (r->boxes.typWidth < r->boxes.typHeight / 5 ||
            r->boxes.typHeight < r->boxes.typWidth / 5)
            r->role = ROLE_PICTURE;
}

// The threshold goes in as a lower limit and comes out as the largest area found, even when the
// position test then refuses the role. Untouched means no region exceeded the limit.
void markLargestCharRegion(LayoutRegion *head, const CPict *page, int32_t *threshold) {
    if (countRegions(head) < 2) return;
    int64_t a = std::max<int64_t>(meanRegionBoxArea16(head), *threshold);
    LayoutRegion *found = nullptr;
    for (LayoutRegion *r = head->next; r != head; r = r->next) {
        if (r->boxes.count == 1 || r->role != ROLE_TEXT) continue;
        const int64_t area = int64_t{r->boxes.typWidth} * r->boxes.typHeight;
        if (area > a) {
            a = area;
            *threshold = static_cast<int32_t>(area);
            found = r;
        }
    }
    if (found == nullptr) return;
    // The position test is the opposite of the one in markMostBoxesRegion: above the lower third,
    // or right of the left third.
    if ((found->direction == REGION_HORIZONTAL && cyOf(found) < (page->height / 3) * 2) ||
        (found->direction != REGION_HORIZONTAL && cxOf(found) > page->width / 3))
        found->role = ROLE_LARGEST_CHARS;
}

int writeRegionFields(FLD **list, const LayoutRegion *head, CPict *page) {
    if (head == nullptr || head->next == head) return 0;
    // The old fields are freed only once there is a region to write, so a return of 0 leaves the
    // caller's list as it was.
    freeFldList(list);
    const int16_t dpi = page->res;
    // The margin is whole pixels: 1 at 300 dpi, 2 at 400, none below 200.
    const int32_t m = dpi / 200;
    CPict field;
    std::memset(&field, 0, sizeof field);
    field.data = page->data;
    field.width = page->width;
    field.cje = page->cje;
    field.height = page->height;
    field.xres = page->xres;
    field.yres = page->yres;
    field.res = page->res;
    fmode mode;
    CLInitFMode(&mode);
    for (const LayoutRegion *r = head->next; r != head; r = r->next) {
        if (r->boxes.count == 0) continue;
        switch (r->role) {
            case ROLE_PICTURE:
                mode.formStyle = 254;
                mode.charKind = 20;
                mode.letterDir = static_cast<uint8_t>(r->direction);
                break;
            case ROLE_LARGEST_CHARS:
                mode.formStyle = 2;
                mode.charKind = 21;
                mode.letterDir = static_cast<uint8_t>(r->direction);
                break;
            case ROLE_MOST_BOXES:
                mode.formStyle = 2;
                if (r->direction == REGION_HORIZONTAL) {
                    mode.charKind = 31;
                    mode.letterDir = 0;
                } else if (r->direction == REGION_VERTICAL) {
                    mode.charKind = 32;
                    mode.letterDir = 1;
                } else {
                    mode.letterDir = static_cast<uint8_t>(r->direction);
                }
                break;
            default:
                mode.formStyle = 2;
                mode.charKind = 20;
                mode.letterDir = static_cast<uint8_t>(r->direction);
                break;
        }
        int32_t right = r->rect[2], bottom = r->rect[3];
        // The margin is added at the far end along the letter direction only: right for 0, bottom
        // for any other value.
        if (mode.letterDir == 0)
            right += m;
        else
            bottom += m;
        // Only -111 stops the writing; the fields made so far then stay in the list, unnumbered.
        if (setOneField(list, r->rect[0], r->rect[1], right, bottom, &mode, &field) == -111)
            return ENG_ERR_MEMORY;
    }
    numberFldList(*list);
    return 1;
}

// Steps run in a fixed order: boxes, runs, regions, early roles, splitting, picture roles,
// merging, final roles, output. Leftovers are released even before the arguments are checked, and
// failures before the output leave userFld alone.
int CardLayoutAll(FLD **userFld, ImageInfo *info, const int32_t *rect, FLD *excluded) {
    releaseCard();
    cardLayout.pageSet = BoxSet{};
    cardLayout.refused = 0;
    if (userFld == nullptr || info == nullptr) return 0;
    CPict *page = &info->pict[0];
    const int16_t dpi = page->res;
    cardLayout.dpiHundreds = static_cast<int16_t>(dpi / 100);
    // Every length of the stage follows the resolution: without one there is no layout.
    if (dpi <= 0) return 0;

    // Each step runs only if the one before returned 1; any other status is passed to the caller
    // after the release.
    int status = buildPageBoxSet(page, rect, excluded);
    if (status == 1) status = groupPageBoxesIntoHRuns(page);
    if (status == 1) status = groupPageBoxesIntoVRuns(page);
    if (status != 1) {
        releaseCard();
        return status;
    }
    LayoutRegion **regions = &cardLayout.regions;
    buildLayoutRegions(&cardLayout.pageSet, regions, page);
    if (*regions == nullptr || (*regions)->next == *regions) {
        releaseCard();
        return cardLayout.refused ? -111 : 0;
    }

    markCornerRegions(*regions, page);
    markMostBoxesRegion(*regions, page);
    status = splitRegionsRepeatedly(regions, page);
    if (status < 0) {
        releaseCard();
        return status;
    }
    markPictureRegions(*regions, page);

    int32_t n = mergeRegionsPass(*regions, page);
    // Merging repeats until a pass no longer lowers the count: 9, 6, 6 stops after the third pass.
    // A result of 0 or less ends the layout.
    while (n > 0) {
        const int32_t again = mergeRegionsPass(*regions, page);
        if (again <= 0) {
            releaseCard();
            return cardLayout.refused ? -111 : again;
        }
        if (again >= n) break;
        n = again;
    }
    if (n <= 0) {
        releaseCard();
        return cardLayout.refused ? -111 : n;
    }

    markElongatedRegions(*regions);
    int32_t largest = 0;
    markLargestCharRegion(*regions, page, &largest);
    // Halving lets a second region of nearly the same size be marked: with areas 2400 and 1500 and
    // a mean of 800, the first call marks 2400 and the second, from 1200, finds 1500.
    largest /= 2;
    markLargestCharRegion(*regions, page, &largest);

    // This catches a refusal that the steps above could not return, before the caller's list is
    // changed.
    if (cardLayout.refused) {
        releaseCard();
        return ENG_ERR_MEMORY;
    }
    status = writeRegionFields(userFld, *regions, page);
    releaseCard();
    return status;
}

// The coordinates are narrowed to 16 bits, so they must lie between -32768 and 32767.
int SetUnRecogField(FLD **list, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return appendFldRect(list, static_cast<int16_t>(left), static_cast<int16_t>(top),
                         static_cast<int16_t>(right), static_cast<int16_t>(bottom));
}

// It takes the pointer's address so that the caller's list can be set to null after the free.
void ClearUnRecogField(FLD **list) {
    if (list == nullptr) return;
    freeFldList(list);
    *list = nullptr;
}

/*
 * median_cut.cpp: the median cut of a colour histogram into at most 256 boxes.
 *
 *   vi::medianCut
 *
 * Boxes live in a list in which a box split in two is followed directly by its second half;
 * their order gives the palette indices. Every pass over a box touches only the histogram
 * cells inside it.
 */
#include "median_cut.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "record_helpers.h"

namespace {

constexpr int kMaxBoxes = 256;
constexpr int kLevels = 64;

struct Box {
    int32_t count;    // pixels inside
    int16_t low[3];   // lowest level on the red, green and blue axis
    int16_t high[3];  // highest level, inclusive
    int next;         // the following box in the list, -1 at the end

    int side(int axis) const { return high[axis] - low[axis] + 1; }
    int longestSide() const { return std::max({side(0), side(1), side(2)}); }
};

using Slices = std::array<int64_t, kLevels>;

// The pixels of each level's slice of the box along an axis (all cells of that level within
// the box's ranges on the other two axes).
Slices project(const uint32_t *histogram, const Box &box, int axis) {
    Slices out{};
    for (int r = box.low[0]; r <= box.high[0]; ++r) {
        for (int g = box.low[1]; g <= box.high[1]; ++g) {
            const uint32_t *cells = histogram + r * 4096 + g * 64;
            if (axis == 2) {
                for (int b = box.low[2]; b <= box.high[2]; ++b) out[b] += cells[b];
                continue;
            }
            int64_t sum = 0;
            for (int b = box.low[2]; b <= box.high[2]; ++b) sum += cells[b];
            out[axis == 0 ? r : g] += sum;
        }
    }
    return out;
}

// Moves each bound, red first, then green, then blue, past the levels whose slices are empty.
void shrink(const uint32_t *histogram, Box &box) {
    for (int axis = 0; axis < 3; ++axis) {
        const Slices slices = project(histogram, box, axis);
        while (box.low[axis] < box.high[axis] && slices[box.low[axis]] == 0) ++box.low[axis];
        while (box.high[axis] > box.low[axis] && slices[box.high[axis]] == 0) --box.high[axis];
    }
}

// The axis to split along: the longest side; green wins a tie with red, blue every tie.
int splitAxis(const Box &box) {
    const int r = box.side(0), g = box.side(1), b = box.side(2);
    if (r > g && r > b) return 0;
    if (g >= r && g > b) return 1;
    return 2;
}

// Splits boxes[i] where its running pixel count first reaches half; the second part becomes
// boxes[added], linked after it. Both parts are shrunk.
void split(const uint32_t *histogram, Box *boxes, int i, int added) {
    Box &box = boxes[i];
    const int axis = splitAxis(box);
    const Slices slices = project(histogram, box, axis);
    const int64_t half = box.count / 2;
    int64_t running = 0;
    Box second = box;
    for (int level = box.low[axis]; level <= box.high[axis]; ++level) {
        const int64_t before = running;
        running += slices[level];
        if (running < half) continue;
        const bool first = level == box.low[axis];
        const int16_t keepTo = static_cast<int16_t>(first ? level : level - 1);
        const int64_t kept = first ? running : before;
        second.low[axis] = static_cast<int16_t>(keepTo + 1);
        second.count = static_cast<int32_t>(box.count - kept);
        box.high[axis] = keepTo;
        box.count = static_cast<int32_t>(kept);
        break;
    }
    second.next = box.next;
    box.next = added;
    boxes[added] = second;
    shrink(histogram, box);
    shrink(histogram, boxes[added]);
}

// The box to split next, or -1 when splitting stops.
int chooseBox(const Box *boxes, int used) {
    if (used == 1) {
        const Box &only = boxes[0];
        return only.count > 1 && only.longestSide() > 1 ? 0 : -1;
    }
    int best = -1;
    for (int i = 0; i != -1; i = boxes[i].next) {
        if (boxes[i].longestSide() >= 3 && (best < 0 || boxes[i].count > boxes[best].count)) {
            best = i;
        }
    }
    if (best < 0 || boxes[best].count <= 1) return -1;
    return best;
}

// The mean level of an axis times 4, or the level times 4 for a box one level thick.
int16_t meanValue(const uint32_t *histogram, const Box &box, int axis) {
    if (box.low[axis] == box.high[axis]) return static_cast<int16_t>(box.low[axis] * 4);
    const Slices slices = project(histogram, box, axis);
    int64_t weighted = 0;
    for (int level = box.low[axis]; level <= box.high[axis]; ++level) {
        weighted += level * slices[level];
    }
    return static_cast<int16_t>(4 * (box.count > 0 ? weighted / box.count : 0));
}

}  // namespace

namespace vi {

int16_t medianCut(const uint32_t *histogram, int32_t pixels, PaletteEntry **palette, int16_t *count,
                  unsigned char *cellMap) {
    std::array<Box, kMaxBoxes> boxes{};
    boxes[0] = Box{pixels, {0, 0, 0}, {kLevels - 1, kLevels - 1, kLevels - 1}, -1};
    shrink(histogram, boxes[0]);
    int used = 1;
    while (used < kMaxBoxes) {
        const int chosen = chooseBox(boxes.data(), used);
        if (chosen < 0) break;
        split(histogram, boxes.data(), chosen, used);
        ++used;
    }

    auto *entries = static_cast<PaletteEntry *>(imageCalloc(used, sizeof(PaletteEntry)));
    if (entries == nullptr) return VI_ERR_MEMORY;
    if (cellMap != nullptr) std::memset(cellMap, 0, kColorCells);
    int index = 0;
    for (int i = 0; i != -1; i = boxes[i].next, ++index) {
        const Box &box = boxes[i];
        entries[index] = PaletteEntry{meanValue(histogram, box, 0), meanValue(histogram, box, 1),
                                      meanValue(histogram, box, 2)};
        if (cellMap == nullptr) continue;
        for (int r = box.low[0]; r <= box.high[0]; ++r) {
            for (int g = box.low[1]; g <= box.high[1]; ++g) {
                std::memset(cellMap + r * 4096 + g * 64 + box.low[2], index, box.side(2));
            }
        }
    }
    *palette = entries;
    *count = static_cast<int16_t>(used);
    return VI_OK;
}

}  // namespace vi

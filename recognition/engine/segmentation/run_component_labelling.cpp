/*
 * run_component_labelling.cpp: the 4-connected black components of one rectangle of the 1-bit
 * page, kept as runs so that their pixels can be drawn again exactly.
 *
 *   Labelling    labelRunComponentsInRect
 *   Copying      copyComponentsOutside, fillBitRun
 *   Releasing    freeRunComponentList, freeRunComponent
 *
 * A row's black runs are chained into strips (one run a row, continued only while a strip and a
 * run touch one another alone); touching strips are joined under one label, and each label
 * becomes one RL_COMP of runComponentList. Finished strips are moved out of the active part of
 * the strip list, so each run is compared with the strips of the previous row only.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bit_rows.h"
#include "enomen.h"
#include "page_clip.h"
#include "segmentation/segmentation_stage.h"
#include "base/char_records_stage.h"
#include "segmentation/build_forms.h"

namespace {

template <class T>
T *newNode() {
    return static_cast<T *>(CALLOC(1, sizeof(T)));
}

template <class T>
T *newHead() {
    T *head = newNode<T>();
    if (head != nullptr) head->prev = head->next = head;
    return head;
}

template <class T>
void linkAfter(T *position, T *node) {
    node->prev = position;
    node->next = position->next;
    position->next->prev = node;
    position->next = node;
}

template <class T>
void unlink(T *node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

struct Run {
    int32_t x0, x1;
};

bool overlaps(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    return a1 >= b0 && b1 >= a0;
}

bool overlaps(const RL_RUN *a, const Run &b) {
    return overlaps(a->x0, a->x1, b.x0, b.x1);
}

const RL_RUN *lastRun(const RL_STRIP *strip) {
    return strip->runs->prev;
}

/* Appends a run to the end of the strip's run list: false when memory runs out. */
bool appendRun(RL_STRIP *strip, const Run &run) {
    RL_RUN *node = newNode<RL_RUN>();
    if (node == nullptr) return false;
    node->x0 = run.x0;
    node->x1 = run.x1;
    linkAfter(strip->runs->prev, node);
    return true;
}

void freeStrip(RL_STRIP *strip) {
    if (strip->runs != nullptr) {
        RL_RUN *run = strip->runs->next;
        while (run != strip->runs) {
            RL_RUN *next = run->next;
            FREE(run, sizeof *run);
            run = next;
        }
        FREE(strip->runs, sizeof *strip->runs);
    }
    FREE(strip, sizeof *strip);
}

/* A new strip of one run on row y at the end of the list (its head made first when needed):
 * false when memory runs out. */
bool appendStrip(RL_STRIP **list, const Run &run, int32_t y) {
    if (*list == nullptr && (*list = newHead<RL_STRIP>()) == nullptr) return false;
    RL_STRIP *strip = newNode<RL_STRIP>();
    if (strip == nullptr) return false;
    strip->runs = newHead<RL_RUN>();
    if (strip->runs == nullptr || !appendRun(strip, run)) {
        freeStrip(strip);
        return false;
    }
    strip->left = run.x0;
    strip->right = run.x1;
    strip->top = strip->bottom = y;
    linkAfter((*list)->prev, strip);
    return true;
}

/* Whether a strip lying wholly above another touches it: the lower one starts on the row after
 * the upper one ends and their facing runs overlap. */
bool stripsTouch(const RL_STRIP *upper, const RL_STRIP *lower) {
    if (lower->top != upper->bottom + 1) return false;
    const RL_RUN *a = lastRun(upper);
    const RL_RUN *b = lower->runs->next;
    return overlaps(a->x0, a->x1, b->x0, b->x1);
}

/*
 * In the labelling: the strips of the rectangle's rows, in the list behind *list.
 * false when memory runs out.
 */
bool buildStrips(const uint8_t *bits, int32_t cje, const eng::PageClip &clip, Run *runs,
                 RL_STRIP **list) {
    RL_STRIP *boundary = nullptr; /* the last closed strip, or the head */
    for (int32_t y = clip.top; y <= clip.bottom; ++y) {
        const uint8_t *row = bits + static_cast<size_t>(y) * cje;
        int32_t k = 0;
        engine_common::forEachBlackRun(row, clip.left, clip.right, [&](int32_t x0, int32_t x1) {
            runs[k++] = {x0, x1};
        });
        for (int32_t l = 0; l < k; ++l) {
            const Run &run = runs[l];
            RL_STRIP *touching = nullptr;
            int touchCount = 0;
            if (*list != nullptr) {
                if (boundary == nullptr) boundary = *list;
                for (RL_STRIP *s = boundary->next; s != *list;) {
                    RL_STRIP *next = s->next;
                    if (s->bottom < y - 1) {
                        unlink(s);
                        linkAfter(boundary, s);
                        boundary = s;
                    } else if (s->bottom == y - 1 && overlaps(lastRun(s), run)) {
                        ++touchCount;
                        touching = s;
                    }
                    s = next;
                }
            }
            bool take = false;
            if (touchCount == 1) {
                const RL_RUN *last = lastRun(touching);
                if (k == 1) {
                    take = true;
                } else if (l == 0) {
                    take = !overlaps(last, runs[1]);
                } else {
                    take =
                        !overlaps(last, runs[l - 1]) && !(l < k - 1 && overlaps(last, runs[l + 1]));
                }
            }
            if (take) {
                if (!appendRun(touching, run)) return false;
                touching->bottom = y;
                touching->left = std::min(touching->left, run.x0);
                touching->right = std::max(touching->right, run.x1);
            } else if (!appendStrip(list, run, y)) {
                return false;
            }
        }
    }
    return true;
}

/* The labels of the touching strips, sorted by top and left. Relabelling a
 * class means every strip holding its label takes the new one; a label names one class at a
 * time, so the classes are kept as a union-find whose root carries the class's label. */
class StripLabels {
public:
    uint32_t current(uint32_t label) {
        while (parent_[label] != label) {
            parent_[label] = parent_[parent_[label]];
            label = parent_[label];
        }
        return label;
    }
    uint32_t fresh() {
        parent_.push_back(static_cast<uint32_t>(parent_.size()));
        return parent_.back();
    }
    /* Every strip of class `from` takes label `to`. */
    void relabel(uint32_t from, uint32_t to) { parent_[from] = to; }

private:
    std::vector<uint32_t> parent_{0};
};

void labelStrips(std::vector<RL_STRIP *> &strips) {
    std::stable_sort(strips.begin(), strips.end(), [](const RL_STRIP *a, const RL_STRIP *b) {
        return a->top != b->top ? a->top < b->top : a->left < b->left;
    });
    StripLabels labels;
    const size_t n = strips.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        RL_STRIP *c = strips[i];
        uint32_t m = c->label != 0 ? labels.current(c->label) : 0;
        for (size_t j = i + 1; j < n && strips[j]->top <= c->bottom + 1; ++j) {
            RL_STRIP *d = strips[j];
            if (!stripsTouch(c, d)) continue;
            const uint32_t o = d->label != 0 ? labels.current(d->label) : 0;
            if (m != 0) {
                if (o == 0) {
                    d->label = m;
                } else if (o != m) {
                    labels.relabel(o, m);
                }
            } else if (o != 0) {
                c->label = o;
                m = o;
            } else {
                m = labels.fresh();
                c->label = d->label = m;
            }
        }
        if (m == 0) c->label = labels.fresh();
    }
    for (RL_STRIP *s : strips) {
        if (s->label != 0) s->label = labels.current(s->label);
    }
}

/* The strips, sorted by label, moved into components. false when memory runs out (the
 * components made so far stay in runComponentList). */
bool buildComponents(const std::vector<RL_STRIP *> &strips) {
    const size_t n = strips.size();
    for (size_t i = 0; i < n;) {
        if (runComponentList == nullptr && (runComponentList = newHead<RL_COMP>()) == nullptr) {
            return false;
        }
        RL_COMP *comp = newNode<RL_COMP>();
        if (comp == nullptr) return false;
        comp->strips = newHead<RL_STRIP>();
        if (comp->strips == nullptr) {
            FREE(comp, sizeof *comp);
            return false;
        }
        linkAfter(runComponentList->prev, comp);
        const uint32_t label = strips[i]->label;
        const RL_STRIP *first = strips[i];
        comp->left = first->left;
        comp->top = first->top;
        comp->right = first->right;
        comp->bottom = first->bottom;
        size_t j = i;
        do {
            RL_STRIP *s = strips[j];
            unlink(s);
            linkAfter(comp->strips->prev, s);
            s->label = 0;
            comp->left = std::min(comp->left, s->left);
            comp->top = std::min(comp->top, s->top);
            comp->right = std::max(comp->right, s->right);
            comp->bottom = std::max(comp->bottom, s->bottom);
            ++j;
        } while (label != 0 && j < n && strips[j]->label == label);
        i = j;
    }
    return true;
}

}  // namespace

/*
 * labelRunComponentsInRect
 *   See enomen_segmentation.h.
 * Notes:
 *   1. The height argument clips the rectangle's rows (and cje its columns), so a rectangle
 *      reaching past the page reads nothing outside it.
 *   2. The order of the components is that of their labels: components labelled earlier (by
 *      their topmost, then leftmost strip) come first; a last strip that no earlier strip
 *      touched comes first of all.
 */
int labelRunComponentsInRect(const uint8_t *bits, int32_t cje, int32_t height,
                             const int32_t *rect) {
    if (bits == nullptr || rect == nullptr || cje <= 0 || height <= 0) {
        runComponentList = nullptr;
        return ENG_OK;
    }
    CPict page{};
    page.cje = cje;
    page.height = height;
    const eng::PageClip clip = eng::clipToPage(&page, rect);
    if (clip.empty()) {
        runComponentList = nullptr;
        return ENG_OK;
    }
    const int32_t capacity = (clip.right - clip.left) / 2 + 1;
    Run *runs = static_cast<Run *>(MALLOC(static_cast<unsigned long>(capacity) * sizeof(Run)));
    if (runs == nullptr) return ENG_NOTHING;
    runComponentList = nullptr;

    RL_STRIP *list = nullptr;
    const bool built = buildStrips(bits, cje, clip, runs, &list);
    FREE(runs, static_cast<unsigned long>(capacity) * sizeof(Run));
    if (!built) {
        if (list != nullptr) freeRunComponent(list);
        return ENG_NOTHING;
    }
    if (list == nullptr) return ENG_OK;

    std::vector<RL_STRIP *> strips;
    for (RL_STRIP *s = list->next; s != list; s = s->next) strips.push_back(s);
    labelStrips(strips);
    std::stable_sort(strips.begin(), strips.end(),
                     [](const RL_STRIP *a, const RL_STRIP *b) { return a->label < b->label; });
    const bool complete = buildComponents(strips);
    freeRunComponent(list); /* the head, and any strip left when memory ran out */
    return complete ? ENG_OK : ENG_NOTHING;
}

/*
 * copyComponentsOutside
 *   See enomen_segmentation.h.
 * Notes:
 *   1. A component lies inside an exclusion rectangle when its box does (edges included); a
 *      component one pixel larger than the rectangle is copied.
 */
int copyComponentsOutside(const uint8_t *bits, int32_t cje, int32_t height, const int32_t *rect,
                          CPict *out, const int32_t *excludeA, const int32_t *excludeB) {
    return eng::copyComponentsOutsideBy(labelRunComponentsInRect, bits, cje, height, rect, out,
                                        excludeA, excludeB);
}

int eng::copyComponentsOutsideBy(RunLabelling label, const uint8_t *bits, int32_t cje,
                                 int32_t height, const int32_t *rect, CPict *out,
                                 const int32_t *excludeA, const int32_t *excludeB) {
    if (label(bits, cje, height, rect) != ENG_OK) {
        freeRunComponentList(runComponentList);
        runComponentList = nullptr;
        return ENG_NOTHING;
    }
    if (runComponentList == nullptr) return ENG_NO_CHARACTER;

    CPict page{};
    page.cje = cje;
    page.height = height;
    const eng::PageClip clip = eng::clipToPage(&page, rect);
    const int32_t originX = clip.left & ~7;
    auto inside = [](const RL_COMP *c, const int32_t *r) {
        return r != nullptr && c->left >= r[0] && c->right <= r[2] && c->top >= r[1] &&
               c->bottom <= r[3];
    };
    for (RL_COMP *c = runComponentList->next; c != runComponentList; c = c->next) {
        if (inside(c, excludeA) || inside(c, excludeB)) c->excluded = 1;
    }
    for (RL_COMP *c = runComponentList->next; c != runComponentList; c = c->next) {
        if (c->excluded != 0) continue;
        for (RL_STRIP *s = c->strips->next; s != c->strips; s = s->next) {
            int32_t row = s->top - clip.top;
            for (RL_RUN *r = s->runs->next; r != s->runs; r = r->next) {
                fillBitRun(out, originX, row++, r);
            }
        }
    }
    freeRunComponentList(runComponentList);
    runComponentList = nullptr;
    return ENG_OK;
}

/*
 * fillBitRun
 *   in/out: image, 1 bit; row `row` receives the run's columns, shifted left by originX
 *   in:     run, x0 .. x1 inclusive
 * Notes:
 *   1. originX is a multiple of 8 at or left of x0; nothing is written outside the image's
 *      rows and bytes, nor for a null run.
 */
void fillBitRun(CPict *image, int32_t originX, int32_t row, const RL_RUN *run) {
    if (run == nullptr) return;
    engine_common::setRunBits(image, originX, row, run->x0, run->x1);
}

void freeRunComponent(RL_STRIP *head) {
    if (head == nullptr) return;
    RL_STRIP *s = head->next;
    while (s != head) {
        RL_STRIP *next = s->next;
        freeStrip(s);
        s = next;
    }
    FREE(head, sizeof *head);
}

void freeRunComponentList(RL_COMP *head) {
    if (head == nullptr) return;
    RL_COMP *c = head->next;
    while (c != head) {
        RL_COMP *next = c->next;
        freeRunComponent(c->strips);
        FREE(c, sizeof *c);
        c = next;
    }
    FREE(head, sizeof *head);
}

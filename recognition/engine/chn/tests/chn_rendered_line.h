// A line of text rendered with platform/fonts into a text field of one line, for the Chinese
// build's line tests: the line's components (labelComponentBoxes) as its boxes, the field's
// sizes from the rendering, cut into characters by the build's segmentation.
#ifndef CHNTEST_CHN_RENDERED_LINE_H
#define CHNTEST_CHN_RENDERED_LINE_H

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "enomen.h"
#include "platform/fonts.h"
#include "base/boxes_stage.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/segmentation_stage.h"

namespace chntest {

// A white 1-bit page of a given size (400 dots per inch).
struct TestPage {
    std::vector<uint8_t> bytes;
    CPict pict{};
    TestPage(int32_t width, int32_t height) {
        pict.cje = (width + 31) / 32 * 4;
        bytes.assign(static_cast<size_t>(pict.cje) * height, 0);
        pict.data = bytes.data();
        pict.width = width;
        pict.height = height;
        pict.depth = 1;
        pict.res = pict.xres = pict.yres = 400;
    }
    void ink(int32_t x, int32_t y) {
        bytes[static_cast<size_t>(y) * pict.cje + x / 8] |= static_cast<uint8_t>(0x80 >> x % 8);
    }
    void fill(int32_t l, int32_t t, int32_t r, int32_t b) {
        for (int32_t y = t; y <= b; ++y)
            for (int32_t x = l; x <= r; ++x) ink(x, y);
    }
    // A hollow square of the side with strokes 4 pixels wide, its top-left corner at (l, t).
    void hollowSquare(int32_t l, int32_t t, int32_t side = 40) {
        fill(l, t, l + side - 1, t + 3);
        fill(l, t + side - 4, l + side - 1, t + side - 1);
        fill(l, t, l + 3, t + side - 1);
        fill(l + side - 4, t, l + side - 1, t + side - 1);
    }
    // Ten hollow 40 x 40 squares in two rows of five, 100 pixels apart from (40, 40).
    void tenSquares() {
        for (int i = 0; i < 10; ++i) hollowSquare(40 + (i % 5) * 100, 40 + (i / 5) * 100);
    }
};

// The field of one line. The library must be started (its pools hold the records).
class RenderedField {
public:
    static constexpr int32_t kMargin = 40;

    // The text in the family at px pixels per em, horizontal or vertical, with every pair of
    // neighbours touching when touch is set; nothing when the face is not installed or the
    // page cannot be labelled.
    static std::unique_ptr<RenderedField> make(const char *family, const std::string &text,
                                               int32_t px, bool vertical = false,
                                               bool touch = false) {
        const auto face = platform::fonts::Face::fromFamily(family);
        if (!face || face->family() != family) return nullptr;
        const auto bitmap = face->render(text, px,
                                         vertical ? platform::fonts::Direction::Vertical
                                                  : platform::fonts::Direction::Horizontal,
                                         4, 0, touch);
        if (!bitmap) return nullptr;
        auto field = std::unique_ptr<RenderedField>(
            new RenderedField(bitmap->width + 2 * kMargin, bitmap->height + 2 * kMargin));
        int32_t ink[4] = {0x7FFFFFFF, 0x7FFFFFFF, -1, -1};
        for (int32_t y = 0; y < bitmap->height; ++y) {
            for (int32_t x = 0; x < bitmap->width; ++x) {
                if (!bitmap->at(x, y)) continue;
                field->page.ink(x + kMargin, y + kMargin);
                ink[0] = std::min(ink[0], x + kMargin);
                ink[1] = std::min(ink[1], y + kMargin);
                ink[2] = std::max(ink[2], x + kMargin);
                ink[3] = std::max(ink[3], y + kMargin);
            }
        }
        if (ink[2] < 0) return nullptr;
        for (const auto &g : bitmap->glyphs) {
            if (g.empty()) continue;
            field->glyphs.push_back(
                {g.left + kMargin, g.top + kMargin, g.right + kMargin, g.bottom + kMargin});
        }
        std::memcpy(field->ink_, ink, sizeof field->ink_);
        field->px_ = px;
        field->vertical_ = vertical;
        if (!field->label() || !field->rebuild()) return nullptr;
        return field;
    }
    ~RenderedField() { freeFldList(&list_); }

    // The field made anew from the line's components (the former one freed): true when made.
    bool rebuild() {
        freeFldList(&list_);
        return build();
    }

    // The build's segmentation of the field, with the segmentation parameters for the page's
    // resolution as the field recognition sets them: 1 or the first failing status.
    int cut() {
        resetHCharSegParams(1, page.pict.res);
        resetVCharSegParams(1, page.pict.res);
        return fld->mode.letterDir == 0 ? prepareAndCutHFld(fld, &page.pict)
                                        : prepareAndCutVFld(fld, &page.pict);
    }
    LINE_FLD *line() const { return fld->Lp->Np; }
    // The first codes of the line's result chain.
    std::vector<uint16_t> resultCodes() const {
        std::vector<uint16_t> out;
        const RECG *head = line()->Rrp;
        for (const RECG *r = head != nullptr ? head->Np : nullptr; r != nullptr && r != head;
             r = r->Np) {
            out.push_back(r->code[0]);
        }
        return out;
    }

    // The rendered characters' ink boxes on the page (characters without ink left out), and
    // the boxes of the line's result chain.
    std::vector<std::array<int32_t, 4>> glyphs;
    std::vector<std::array<int32_t, 4>> resultBoxes() const {
        std::vector<std::array<int32_t, 4>> out;
        const RECG *head = line()->Rrp;
        for (const RECG *r = head != nullptr ? head->Np : nullptr; r != nullptr && r != head;
             r = r->Np) {
            out.push_back({r->box[0], r->box[1], r->box[2], r->box[3]});
        }
        return out;
    }

    TestPage page;
    FLD *fld = nullptr;

private:
    RenderedField(int32_t width, int32_t height) : page(width, height) {}

    // The line's components in reading order (by left edge, or by top edge in a vertical line).
    bool label() {
        COMP_BOX *boxes = nullptr;
        if (labelComponentBoxes(&boxes, &page.pict, ink_, 1, 0, 100000, 1) != 1) return false;
        for (COMP_BOX *b = boxes != nullptr ? boxes->next : nullptr; b != nullptr && b != boxes;
             b = b->next) {
            components_.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
        }
        freeBoxList(&boxes);
        const size_t along = vertical_ ? 1 : 0;
        std::stable_sort(components_.begin(), components_.end(),
                         [&](const auto &a, const auto &b) { return a[along] < b[along]; });
        return !components_.empty();
    }

    bool build() {
        fld = appendFld(&list_);
        if (fld == nullptr) return false;
        fmodeInit(&fld->mode);
        fld->mode.letterDir = vertical_ ? 1 : 0;
        fld->mode.areaType = 100;
        fld->mode.formStyle = 2;
        for (int i = 0; i < 4; ++i) fld->Fbox[i] = ink_[i] + (i < 2 ? -4 : 4);
        // The field's sizes from the rendering: characters an em square, a tenth of an em
        // apart, the line as thick as its ink.
        fld->rectW = fld->rectH = static_cast<int16_t>(px_);
        fld->interW = static_cast<int16_t>(std::max(1, px_ / 10));
        fld->lineH =
            static_cast<int16_t>(vertical_ ? ink_[2] - ink_[0] + 1 : ink_[3] - ink_[1] + 1);
        LINE_FLD *line = appendLineFld(&fld->Lp);
        if (line == nullptr) return false;
        std::memcpy(line->box, ink_, sizeof line->box);
        for (const auto &b : components_) {
            RECG *r = appendRecg(&line->Rp);
            if (r == nullptr) return false;
            std::memcpy(r->box, b.data(), sizeof r->box);
            r->PASS = -1;
        }
        return true;
    }

    int32_t ink_[4] = {};
    int32_t px_ = 0;
    bool vertical_ = false;
    std::vector<std::array<int32_t, 4>> components_;
    FLD *list_ = nullptr;
};

}  // namespace chntest

#endif

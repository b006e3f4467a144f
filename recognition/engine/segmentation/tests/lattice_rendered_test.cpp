// The lattice path on the build's ci data folder: Latin text rendered in DejaVu Sans, its
// component boxes prepared and cut by recogLineByLattice, read along the best path and put
// right by the five candidate rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lattice_double.h"
#include "platform/fonts.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = DICGEN_CI_FOLDER;

// Full-width codes of ASCII text.
std::vector<uint16_t> fullWidth(const std::string &text) {
    std::vector<uint16_t> codes;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') codes.push_back(static_cast<uint16_t>(0x8281 + (c - 'a')));
        if (c >= 'A' && c <= 'Z') codes.push_back(static_cast<uint16_t>(0x8260 + (c - 'A')));
        if (c >= '0' && c <= '9') codes.push_back(static_cast<uint16_t>(0x824F + (c - '0')));
        if (c == '.') codes.push_back(0x8144);
        if (c == '-') codes.push_back(0x817C);
    }
    return codes;
}

class RenderedLattice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10english.lin")) {
            GTEST_SKIP() << "the build made no data folder";
        }
        face_ = platform::fonts::Face::fromFamily("DejaVu Sans");
        if (!face_) GTEST_SKIP() << "DejaVu Sans is not installed";
        ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
        lattice::state() = lattice::Double{};
        lattice::state().real = true;
    }
    void TearDown() override {
        if (face_) TerminateRecgLibrary();
    }

    // The text at 36 pixels, each character drawn separately at its pen position, the last one
    // spacing pixels further (negative: closer than the font sets it).
    vqtest::Pict render(const std::string &text, int32_t spacing) {
        constexpr int32_t kPixels = 36, kMargin = 8;
        struct Placed {
            platform::fonts::TextBitmap bitmap;
            int32_t originX;
            int32_t pen;
        };
        std::vector<Placed> placed;
        int32_t pen = kMargin;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (i + 1 == text.size()) pen += spacing;
            const auto coverage = face_->renderCoverage(static_cast<char32_t>(c), kPixels);
            const int32_t advance = coverage ? coverage->advance : kPixels / 3;
            if (c != ' ') {
                auto bitmap = face_->render(std::string(1, c), kPixels);
                const int32_t left = coverage ? coverage->left : 0;
                placed.push_back({*bitmap, 4 - std::min(0, left), pen});
            }
            pen += advance;
        }
        int32_t height = 0;
        for (const Placed &p : placed) height = std::max(height, p.bitmap.height);
        auto page = lattice::page(pen + 2 * kMargin, height);
        for (const Placed &p : placed) {
            for (int32_t y = 0; y < p.bitmap.height; ++y) {
                for (int32_t x = 0; x < p.bitmap.width; ++x) {
                    if (!p.bitmap.at(x, y)) continue;
                    const int32_t X = p.pen + x - p.originX;
                    page.row(y)[X / 8] |= static_cast<unsigned char>(0x80 >> (X % 8));
                }
            }
        }
        return page;
    }

    // The page's black components as the line's boxes, in left-edge order.
    void boxesOf(vqtest::Pict &page, lattice::Line &l) {
        const int32_t rect[4] = {0, 0, page->cje * 8 - 1, page->height - 1};
        ASSERT_EQ(labelRunComponentsInRect(page->data, page->cje, page->height, rect), 1);
        RL_COMP *comps = runComponentList;
        runComponentList = nullptr;
        ASSERT_NE(comps, nullptr);
        for (RL_COMP *c = comps->next; c != comps; c = c->next) {
            l.add({c->left, c->top, c->right, c->bottom}, {0}, {0x7FFF});
        }
        freeRunComponentList(comps);
        sortRecgByLeft(l.head());
        updateLineFldBox(&l.line);
    }

    // recogLineByLattice, the alternatives left unread, then the best path; with rules, the
    // line measured again and the five rules over the result. The result's codes.
    std::vector<uint16_t> read(vqtest::Pict &page, lattice::Line &l, bool rules) {
        EXPECT_EQ(recogLineByLattice(&l.line, nullptr, page.get()), 1);
        RECG *head = l.head();


        for (RECG *r = head->Np; r != head; r = r->Np) {
            for (RECG *a = r->Dp; a != nullptr && a != head && r->PASS != SEG_PASS_MERGED;
                 a = a->Dp) {
                if (a->code[0] == 0) EXPECT_EQ(recogCharBoxEng(page.get(), a, &l.line), 1);
            }
        }
        EXPECT_EQ(measureLatinLine(&l.line, head, head->Np), 1);
        RECG *result = nullptr;
        EXPECT_EQ(buildBestPathChainEng(page.get(), &l.line, head, &result), 1);
        l.line.Rrp = result;
        if (result == nullptr) return {};
        if (rules) {
            EXPECT_EQ(measureLatinLine(&l.line, result, result->Np), 1);
            rulePunctuationByPosition(page.get(), &l.line, result, result->Np);
            ruleDashAndStrokeGlyph(page.get(), &l.line, result, result->Np);
            ruleCaseByTopLine(page.get(), &l.line, result, result->Np);
            ruleCandByCode(page.get(), &l.line, result, result->Np);
            ruleMergeMarks(page.get(), &l.line, result);
        }
        std::vector<uint16_t> codes;
        for (const RECG *r = result->Np; r != result; r = r->Np) codes.push_back(r->code[0]);
        return codes;
    }

    std::optional<platform::fonts::Face> face_;
};

TEST_F(RenderedLattice, TouchingLettersAreCutIntoTheirLetters) {
    // On this data folder a touching "rn" reads as m at 438, a reliable reading the lattice
    // leaves whole, and "fi" is a box narrower than it is high, which the walk passes over at
    // its first step: only "rm" is a box the lattice cuts.
    for (const std::string pair : {"rm"}) {
        SCOPED_TRACE(pair);
        // After a word that sizes the line, the pair set one pixel closer than the font does,
        // and closer still until its letters touch (at 36 pixels they meet at -3).
        const std::string text = "bake " + pair;
        auto apart = render(text, 0);
        lattice::Line separate;
        boxesOf(apart, separate);
        int32_t spacing = -1;
        vqtest::Pict page;
        auto l = std::make_unique<lattice::Line>();
        for (;; --spacing) {
            ASSERT_GE(spacing, -4) << "the letters never touch";
            page = render(text, spacing);
            l = std::make_unique<lattice::Line>();
            boxesOf(page, *l);
            if (countRecg(l->head()) < countRecg(separate.head())) break;
        }
        EXPECT_EQ(read(page, *l, false), fullWidth(text)) << "spacing " << spacing;
    }
}

TEST_F(RenderedLattice, NamesAndNumbersComeOutWithTheirCaseAndPunctuation) {
    for (const char *text : {"Yamada Taro", "TEL.03-5412"}) {
        SCOPED_TRACE(text);
        auto page = render(text, 0);
        lattice::Line l;
        boxesOf(page, l);
        EXPECT_EQ(read(page, l, true), fullWidth(text));
    }
}

}  // namespace

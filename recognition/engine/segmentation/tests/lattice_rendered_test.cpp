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
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

namespace fs = std::filesystem;
using Box = lattice::Box;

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

    // The text at 36 pixels, each character drawn separately at its pen position: spacing
    // pixels further apart than the font sets them (negative: closer), and the last one
    // pairSpacing pixels further still.
    vqtest::Pict render(const std::string &text, int32_t spacing, int32_t pairSpacing = 0) {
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
            if (i > 0) pen += spacing;
            if (i + 1 == text.size()) pen += pairSpacing;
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
                if (a->code[0] == 0) {
                    EXPECT_EQ(recogCharBoxEng(page.get(), a, &l.line), 1);
                }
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

TEST_F(RenderedLattice, PairsSetOnePixelCloserReadAsTheirLetters) {
    // One pixel closer than the font sets them, the letters of each pair still stand apart at
    // 36 pixels (r and n two columns, f and i one), and the path reads them as they are.
    for (const std::string pair : {"rn", "fi", "rm"}) {
        SCOPED_TRACE(pair);
        const std::string text = "bake " + pair;
        auto apart = render(text, 0);
        lattice::Line separate;
        boxesOf(apart, separate);
        auto page = render(text, -1);
        lattice::Line l;
        boxesOf(page, l);
        ASSERT_EQ(countRecg(l.head()), countRecg(separate.head()));
        EXPECT_EQ(read(page, l, false), fullWidth(text));
    }
}

// "bake " and a pair whose second letter is moved closer pixel by pixel until the pair's
// letters touch: -3 for r with n or m in DejaVu Sans.
class TouchingPair : public RenderedLattice {
protected:
    void TearDown() override {
        line_.reset(); /* its records go back to the pools before the library ends */
        RenderedLattice::TearDown();
    }
    void touch(const std::string &pair) {
        const std::string text = "bake " + pair;
        auto apart = render(text, 0);
        lattice::Line separate;
        boxesOf(apart, separate);
        for (int32_t closer = -1; closer >= -4; --closer) {
            page_ = render(text, 0, closer);
            line_ = std::make_unique<lattice::Line>();
            boxesOf(page_, *line_);
            if (countRecg(line_->head()) < countRecg(separate.head())) return;
        }
        FAIL() << "the letters never touch";
    }
    // The pair's box after the read: the line's last record.
    const RECG *pairBox() { return line_->head()->Bp; }
    static int32_t width(const RECG *r) { return r->box[2] - r->box[0] + 1; }
    static int32_t height(const RECG *r) { return r->box[3] - r->box[1] + 1; }

    vqtest::Pict page_;
    std::unique_ptr<lattice::Line> line_;
};

TEST_F(TouchingPair, RmReadPoorlyIsCutIntoItsLetters) {
    // The box of "rm" reads as m above the reliable distance: the walk cuts it into r and m.
    ASSERT_NO_FATAL_FAILURE(touch("rm"));
    EXPECT_EQ(read(page_, *line_, false), fullWidth("bake rm"));
    EXPECT_EQ(pairBox()->PASS, SEG_PASS_LATTICE_PIECE);
    EXPECT_EQ(pairBox()->Bp->PASS, SEG_PASS_LATTICE_PIECE);
}

TEST_F(TouchingPair, RnReadWellAsMStaysWhole) {
    // The box of "rn" reads as m well under the reliable distance and is no wider than twice
    // its height, so the lattice does not work it (its best pieces, r and n, each read worse
    // than the whole box, and would not be kept either). It comes out as m.
    ASSERT_NO_FATAL_FAILURE(touch("rn"));
    EXPECT_EQ(read(page_, *line_, false), fullWidth("bake m"));
    const RECG *box = pairBox();
    EXPECT_EQ(box->code[0], 0x828D);
    EXPECT_LT(box->dist[0], line_->line.lineWord[LINE_RELIABLE_DIST]);
    EXPECT_LE(width(box), 2 * height(box));
    EXPECT_NE(box->PASS, SEG_PASS_LATTICE_PIECE);
    // Every cut the walk could take (both pieces at least a third of a lowercase width) gives
    // two pieces that read worse than the box.
    int32_t *cuts = nullptr;
    int32_t count = 0;
    ASSERT_EQ(findCutCandidatesInRectEng(&cuts, &count, page_.get(), box->box, 0), 1);
    const int32_t minPiece = latinLineGeometry.lowercaseWidth / 3;
    int tried = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (cuts[i] - box->box[0] < minPiece || box->box[2] - cuts[i] < minPiece) continue;
        for (const Box side : {Box{box->box[0], box->box[1], cuts[i], box->box[3]},
                               Box{cuts[i] + 1, box->box[1], box->box[2], box->box[3]}}) {
            RECG piece{};
            std::copy(side.begin(), side.end(), piece.box);
            ASSERT_EQ(shrinkRectTopBottomToInk(piece.box, page_.get()), 1);
            ASSERT_EQ(recogCharBoxEng(page_.get(), &piece, &line_->line), 1);
            EXPECT_GE(piece.dist[0], box->dist[0]) << "cut at " << cuts[i];
            ++tried;
        }
    }
    FREE(cuts, 0);
    EXPECT_GT(tried, 0);
}

TEST_F(TouchingPair, PoorlyReadPairsAreCutIntoTheirLetters) {
    // Pairs whose touching letters read poorly as one character, in training faces and in
    // faces the classifiers never saw (Lato, FreeSans, FreeSerif): the box is densely inked and
    // no wider than a letter (fl, ll, fi) or not much wider (ta, ri), and the stem of an i is
    // narrower than a third of a letter, yet the lattice cuts it and the pieces read as the two
    // letters.
    struct Case {
        const char *face;
        const char *pair;
    };
    const Case cases[] = {
        {"DejaVu Sans", "ta"}, {"DejaVu Sans", "fi"},  {"DejaVu Sans", "ri"},
        {"DejaVu Sans", "fl"}, {"DejaVu Serif", "ll"}, {"DejaVu Serif", "fi"},
        {"Roboto", "fl"},      {"Open Sans", "ta"},    {"Lato", "ta"},
        {"Lato", "fl"},        {"Lato", "fi"},         {"FreeSerif", "fl"},
        {"FreeSans", "ri"},
    };
    int tried = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.pair);
        auto face = platform::fonts::Face::fromFamily(c.face);
        if (!face) continue;
        face_ = face;
        ASSERT_NO_FATAL_FAILURE(touch(c.pair));
        EXPECT_EQ(read(page_, *line_, true), fullWidth(std::string("bake ") + c.pair));
        int pieces = 0;
        for (const RECG *r = line_->head()->Np; r != line_->head(); r = r->Np) {
            pieces += r->PASS == SEG_PASS_LATTICE_PIECE ? 1 : 0;
        }
        EXPECT_GE(pieces, 2);
        ++tried;
    }
    EXPECT_GT(tried, 0);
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

// The Latin classifier's c and e within a twentieth of each other: the main classifier, reading
// the glyph drawn, settles the pair; a wider lead of the Latin first stays as it is.
TEST_F(RenderedLattice, CloseLowerCaseLettersAreSettledByTheMainClassifier) {
    constexpr uint16_t kC = 0x8283, kE = 0x8285;
    struct Case {
        const char *name;
        int16_t second;  // the Latin distance of e, c standing first at 1420
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {"close", 1443, {kC, kE}},
        {"a lead of more than a twentieth", 1500, {kC, kC}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lattice::Scope scope;
        lattice::state().fallback = {{kC, kE}, {1420, c.second}};
        auto page = render("ce", 6);
        lattice::Line l;
        boxesOf(page, l);
        std::vector<uint16_t> codes;
        for (RECG *r = l.head()->Np; r != l.head(); r = r->Np) {
            ASSERT_EQ(
                recogBoxWithCache(page.get(), r, nullptr, nullptr, &latticeKeptRecgList, nullptr),
                1);
            codes.push_back(r->code[0]);
        }
        EXPECT_EQ(codes, c.expected);
    }
}

}  // namespace

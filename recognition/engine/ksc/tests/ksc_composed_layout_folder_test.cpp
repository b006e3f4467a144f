// The Korean layout road on composed Korean cards, with the generated Korean folder (in-sample:
// its classifier is trained on the two faces): the steps vq3-ksc layout runs (the page pyramid,
// CardLayoutAll_KSC, ExtractLines_KSC, CLGetLayoutfldFromUserfld_KSC) on cards set in Noto Sans
// CJK KR and Noto Serif CJK KR at 300 and 600 dpi, in horizontal, vertical and mixed writing,
// with two lines set close together, an underlined line and a logo (and a ruled table, see
// below). Each card is checked against what it was composed of: one field per block, each line
// of a block a LINE_FLD of that field holding the line's ink, every ink component of a character
// inside a character box of its line and of no other line, each table cell a field on its grid
// position, the logo a picture field, and the text-only image holding the text and not the logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "page_composer.h"

namespace {

using vqtest::PageBox;
using vqtest::PageComposer;

class KscComposedLayout : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitRecgLibrary_KSC(DICGEN_CI_FOLDER_KRN), ENG_OK); }
    void TearDown() override { TerminateRecgLibrary_KSC(); }
};

enum class Writing { Horizontal, Vertical, Mixed };

// What a card was composed of: its blocks (each a list of lines with their characters), the
// cells of its table (row by row) and its logo.
struct TruthLine {
    PageBox box;
    std::vector<PageBox> characters;
};
struct Card {
    vqtest::Pict page;
    vqtest::Pict textLayer;  // the text alone, for its ink components
    std::vector<std::vector<TruthLine>> blocks;
    std::vector<std::vector<PageBox>> cells;  // the inner rectangles of the table's cells
    PageBox logo{0, 0, -1, -1};
    bool ok = true;
};

void addBlock(Card &card, const std::optional<vqtest::DrawnText> &drawn) {
    if (!drawn) {
        card.ok = false;
        return;
    }
    card.blocks.push_back({{drawn->box, drawn->characters}});
}

// A card of 90 x 54 mm with a logo in the top right corner and lines of card text: in
// horizontal writing a company line, a title line, a name line, an underlined telephone line
// and a two-line address set at 1.3 times its size (with table, also a ruled 2 x 2 table with a
// word in every cell); in vertical writing three columns; in mixed writing two lines beside a
// column. Every line is a block of its own: the whole-card layout cuts a card into regions at
// its white rows, the lines of the address too, and every region becomes one field.
Card composeCard(const std::string &family, int16_t dpi, Writing writing, bool table = false) {
    PageComposer c(dpi * 90 * 10 / 254, dpi * 54 * 10 / 254, dpi);
    Card card;
    const int32_t size = c.mm(3.6);
    card.logo = c.logo(c.mm(74), c.mm(4), c.mm(12), c.mm(8));
    if (writing == Writing::Horizontal) {
        addBlock(card, c.text(family, "주식회사 한국전자", c.mm(6), c.mm(5), c.mm(4.2)));
        addBlock(card, c.text(family, "영업부 과장", c.mm(6), c.mm(14), size));
        addBlock(card, c.text(family, "김대한", c.mm(6), c.mm(21), size));
        addBlock(card, c.text(family, "서울특별시 강남구", c.mm(40), c.mm(14), size));
        addBlock(card, c.text(family, "테헤란로 123", c.mm(40), c.mm(14) + size * 13 / 10, size));
        const auto under = c.text(family, "전화 02-1234-5678", c.mm(6), c.mm(31), size);
        addBlock(card, under);
        if (under) c.underline(under->box, c.mm(0.8), std::max(2, c.mm(0.25)));
        if (table) {
            const vqtest::DrawnTable drawn = c.table(c.mm(44), c.mm(30), {c.mm(20), c.mm(20)},
                                                     {c.mm(9), c.mm(9)}, std::max(2, c.mm(0.3)));
            card.cells = drawn.cells;
            const char *words[2][2] = {{"부서", "직위"}, {"영업", "과장"}};
            for (int r = 0; r < 2; ++r) {
                for (int k = 0; k < 2; ++k) {
                    const PageBox &cell = drawn.cells[r][k];
                    addBlock(card, c.text(family, words[r][k], cell.left + c.mm(3),
                                          cell.top + c.mm(1.5), size));
                }
            }
        }
    } else if (writing == Writing::Vertical) {
        addBlock(card, c.text(family, "주식회사 한국", c.mm(60), c.mm(6), size, true));
        addBlock(card, c.text(family, "영업부 김대한", c.mm(48), c.mm(6), size, true));
        addBlock(card, c.text(family, "서울특별시", c.mm(20), c.mm(6), size, true));
    } else {
        addBlock(card, c.text(family, "주식회사 한국전자", c.mm(6), c.mm(5), size));
        addBlock(card, c.text(family, "영업부 과장", c.mm(6), c.mm(14), size));
        addBlock(card, c.text(family, "서울특별시 강남구", c.mm(60), c.mm(16), size, true));
    }
    card.page = c.render();
    card.textLayer = c.render(vqtest::kTextLayer);
    return card;
}

// The road of vq3-ksc layout on a page: the cells' lists, the text-only image. The exports that
// are aliases of engine bodies (InitImageInfo_KSC, CardLayoutAll_KSC, ...) are reached by the
// engine's names in the static archive.
struct Road {
    explicit Road(const CPict &source) {
        InitCellStruct(&cells);
        InitImageInfo(&page, source.res);
        InitCPictInfo(&text);
        status = VICopyCPictToCPict(&source, &page.pict[0]) == VI_OK ? 1 : -1;
        if (status == 1) status = make_shrink_image_all(&page);
        if (status == 1) status = CardLayoutAll(&cells.userFld, &page, nullptr, nullptr);
        RuledLinePair *lines = nullptr;
        if (status == 1) status = ExtractLines_KSC(&page, &lines);
        if (status == 1) status = VICopyCPictToCPict(&source, &text) == VI_OK ? 1 : -1;
        if (status == 1) {
            std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
            status = CLGetLayoutfldFromUserfld_KSC(&cells, &page, &text, lines, nullptr);
        }
    }
    ~Road() {
        ClearCellStruct(&cells);
        ClearCPictInfo(&text);
        ClearCPictInfo(&page.pict[0]);
        ClearImageInfo(&page);
    }
    Road(const Road &) = delete;
    Road &operator=(const Road &) = delete;

    CellStruct cells{};
    ImageInfo page{};
    CPict text;
    int status = 0;
};

PageBox boxOf(const int32_t *r) {
    return {r[0], r[1], r[2], r[3]};
}
bool holds(const PageBox &outer, const PageBox &inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
PageBox grown(const PageBox &b, int32_t d) {
    return {b.left - d, b.top - d, b.right + d, b.bottom + d};
}
bool meets(const PageBox &a, const PageBox &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
std::string text(const PageBox &b) {
    std::ostringstream out;
    out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
    return out.str();
}

// The 8-connected ink components of the page inside box.
std::vector<PageBox> componentsIn(const CPict &page, const PageBox &box) {
    const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<PageBox> out;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (seen[y * w + x] || !vqtest::bitAt(page, box.left + x, box.top + y)) continue;
            PageBox c{box.left + x, box.top + y, box.left + x, box.top + y};
            std::vector<std::pair<int32_t, int32_t>> stack = {{x, y}};
            seen[y * w + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                c = {std::min(c.left, box.left + px), std::min(c.top, box.top + py),
                     std::max(c.right, box.left + px), std::max(c.bottom, box.top + py)};
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx]) continue;
                        if (!vqtest::bitAt(page, box.left + nx, box.top + ny)) continue;
                        seen[ny * w + nx] = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
            out.push_back(c);
        }
    }
    return out;
}

struct LaidLine {
    PageBox box;
    std::vector<PageBox> chars;
};
struct LaidField {
    PageBox box;
    int areaType;
    int32_t row, col;
    std::vector<LaidLine> lines;
};

std::vector<LaidField> laidFields(const FLD *list) {
    std::vector<LaidField> out;
    if (list == nullptr) return out;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        LaidField field{boxOf(f->Fbox), f->mode.areaType, f->row, f->col, {}};
        if (f->Lp != nullptr) {
            for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                LaidLine line{boxOf(l->box), {}};
                if (l->Rp != nullptr) {
                    for (const RECG *r = l->Rp->Np; r != l->Rp; r = r->Np)
                        line.chars.push_back(boxOf(r->box));
                }
                field.lines.push_back(line);
            }
        }
        out.push_back(field);
        for (const LaidField &sub : laidFields(f->subfld)) out.push_back(sub);
    }
    return out;
}

// The shortfalls of a laid-out card against its composition, one a line ("" when none).
std::string shortfalls(const Card &card, const Road &road) {
    std::ostringstream out;
    if (road.status != 1) out << "road status " << road.status << "\n";
    const std::vector<LaidField> fields = laidFields(road.cells.layoutFld);
    // One field per block: the text fields and table cells holding a line of the block (a
    // table field, 102, only gathers its cells).
    for (size_t b = 0; b < card.blocks.size(); ++b) {
        std::vector<size_t> holders;
        for (size_t f = 0; f < fields.size(); ++f) {
            for (const TruthLine &t : card.blocks[b]) {
                if (holds(fields[f].box, t.box) && fields[f].areaType != 101 &&
                    fields[f].areaType != 102) {
                    holders.push_back(f);
                    break;
                }
            }
        }
        if (holders.size() != 1) {
            out << "block " << b << " " << text(card.blocks[b][0].box) << ": " << holders.size()
                << " fields\n";
            continue;
        }
        const LaidField &field = fields[holders[0]];
        for (const TruthLine &t : card.blocks[b]) {
            // The line: the LINE_FLD of the field meeting the truth line's ink.
            std::vector<const LaidLine *> lines;
            for (const LaidLine &l : field.lines)
                if (meets(l.box, t.box)) lines.push_back(&l);
            if (lines.size() != 1) {
                out << "line " << text(t.box) << ": " << lines.size() << " LINE_FLDs\n";
                continue;
            }
            if (!holds(lines[0]->box, t.box)) {
                out << "line " << text(t.box) << " not inside its LINE_FLD " << text(lines[0]->box)
                    << "\n";
            }
            // Every ink component of its characters inside a character box of this line and
            // of no other line.
            for (const PageBox &ch : t.characters) {
                for (const PageBox &comp : componentsIn(*card.textLayer, ch)) {
                    int own = 0, other = 0;
                    for (const LaidLine &l : field.lines) {
                        for (const PageBox &r : l.chars) {
                            if (!holds(r, comp)) continue;
                            (&l == lines[0] ? own : other) += 1;
                        }
                    }
                    for (const LaidField &f : fields) {
                        if (&f == &field) continue;
                        for (const LaidLine &l : f.lines)
                            for (const PageBox &r : l.chars)
                                other += holds(r, comp) ? 1 : 0;
                    }
                    if (own != 1 || other != 0) {
                        out << "component " << text(comp) << " of line " << text(t.box) << ": "
                            << own << " own, " << other << " other\n";
                    }
                }
            }
        }
    }
    // Table cells: a field inside each cell, on the cell's grid position (rows and columns
    // counted from the top-left cell's).
    int32_t row0 = 0, col0 = 0;
    if (!card.cells.empty()) {
        const PageBox &first = card.cells[0][0];
        for (const LaidField &f : fields) {
            if (f.areaType != 101 && holds(grown(first, 2), f.box)) {
                row0 = f.row;
                col0 = f.col;
            }
        }
    }
    for (size_t r = 0; r < card.cells.size(); ++r) {
        for (size_t k = 0; k < card.cells[r].size(); ++k) {
            const PageBox &cell = card.cells[r][k];
            int inside = 0;
            for (const LaidField &f : fields) {
                if (f.areaType == 101 || !holds(grown(cell, 2), f.box)) {
                    continue;
                }
                ++inside;
                if (f.row != row0 + static_cast<int32_t>(r) ||
                    f.col != col0 + static_cast<int32_t>(k)) {
                    out << "cell " << r << "," << k << ": field at row " << f.row << " col "
                        << f.col << "\n";
                }
            }
            if (inside != 1) out << "cell " << r << "," << k << ": " << inside << " fields\n";
        }
    }
    // The logo: a picture field holding it, and none of its ink in the text-only image.
    int pictures = 0;
    for (const LaidField &f : fields)
        pictures += f.areaType == 101 && holds(f.box, card.logo) ? 1 : 0;
    if (pictures != 1) out << "logo: " << pictures << " picture fields\n";
    long logoInk = 0, textInk = 0, textKept = 0;
    for (int32_t y = card.logo.top; y <= card.logo.bottom; ++y)
        for (int32_t x = card.logo.left; x <= card.logo.right; ++x)
            logoInk += vqtest::bitAt(road.text, x, y);
    for (const auto &block : card.blocks) {
        for (const TruthLine &t : block) {
            for (int32_t y = t.box.top; y <= t.box.bottom; ++y) {
                for (int32_t x = t.box.left; x <= t.box.right; ++x) {
                    if (!vqtest::bitAt(*card.textLayer, x, y)) continue;
                    ++textInk;
                    textKept += vqtest::bitAt(road.text, x, y);
                }
            }
        }
    }
    if (logoInk != 0) out << "logo: " << logoInk << " pixels in the text-only image\n";
    if (textKept != textInk) {
        out << "text: " << textKept << " of " << textInk << " inner pixels kept\n";
    }
    return out.str();
}

// The layout as a string, for the message of a failing case.
std::string describe(const Card &card, const Road &road) {
    std::ostringstream out;
    for (const LaidField &f : laidFields(road.cells.layoutFld)) {
        out << "  field " << text(f.box) << " area " << f.areaType << " row " << f.row << " col "
            << f.col << "\n";
        for (const LaidLine &l : f.lines)
            out << "    line " << text(l.box) << ", " << l.chars.size() << " characters\n";
    }
    for (const auto &block : card.blocks)
        for (const TruthLine &t : block) out << "  composed line " << text(t.box) << "\n";
    return out.str();
}

TEST_F(KscComposedLayout, CardsAreLaidOutAsComposed) {
    for (const char *family : {"Noto Sans CJK KR", "Noto Serif CJK KR"}) {
        for (const int16_t dpi : {300, 600}) {
            for (const Writing w : {Writing::Horizontal, Writing::Vertical, Writing::Mixed}) {
                const std::string what = std::string(family) + " " + std::to_string(dpi) + " dpi " +
                                         (w == Writing::Horizontal ? "horizontal"
                                          : w == Writing::Vertical ? "vertical"
                                                                   : "mixed");
                Card card = composeCard(family, dpi, w);
                ASSERT_TRUE(card.ok) << family << " is not installed";
                Road road(*card.page);
                EXPECT_EQ(shortfalls(card, road), "") << what << "\n" << describe(card, road);
            }
        }
    }
}

// A ruled 2 x 2 table beside the telephone line: every cell's word a text field of its own on
// the cell's grid position. The whole-card layout makes the table one picture region (the
// words lie inside the rules' bounding box); the user-field layout lays a picture region that
// the page's ruled lines cross as a grid out as a table.
TEST_F(KscComposedLayout, RuledTableCellsAreTextFieldsOnTheirGrid) {
    for (const int16_t dpi : {300, 600}) {
        Card card = composeCard("Noto Sans CJK KR", dpi, Writing::Horizontal, true);
        ASSERT_TRUE(card.ok) << "Noto Sans CJK KR is not installed";
        Road road(*card.page);
        EXPECT_EQ(shortfalls(card, road), "") << dpi << " dpi\n" << describe(card, road);
    }
}

}  // namespace

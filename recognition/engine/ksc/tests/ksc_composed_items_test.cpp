// Names, addresses, company lines and number items on Korean cards composed at 600 dpi in Noto
// Sans CJK KR, read through the Korean road (language -1: no correction pass runs inside it)
// on the generated Korean folder, then handed by the test to the passes in the order of the
// Korean correction sequence. In-sample: the folder's classifier is trained on that face and the
// city and surname words come from the folder's own lists.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chn_stage.h"
#include "company_items_ksc.h"
#include "correction/correction_stage.h"
#include "correction_kit.h"
#include "enomen.h"
#include "enomen_bits.h"
#include "enomen_kinds.h"
#include "enomen_ksc.h"
#include "enomen_layout.h"
#include "ksc_names.h"
#include "number_items_ksc.h"
#include "page_composer.h"
#include "vktimgio.h"

namespace {

constexpr const char *kFace = "Noto Sans CJK KR";

// One line of a composed card: its text and its size in pixels at 600 dpi.
struct PrintedLine {
    std::string text;
    int32_t size;
};

// The card (91 x 55 mm at 600 dpi), its lines from the top left, 40 pixels apart; none when
// the face is not installed.
std::optional<vqtest::Pict> composeCard(const std::vector<PrintedLine> &lines) {
    vqtest::PageComposer c(2150, 1300, 600);
    int32_t top = 80;
    for (const PrintedLine &line : lines) {
        const auto drawn = c.text(kFace, line.text, 100, top, line.size);
        if (!drawn) return std::nullopt;
        top = drawn->box.bottom + 40;
    }
    return c.render();
}

// The Korean road in the front end's order (quarter turn, page pyramid, layout, ruled lines,
// layout fields, field recognition in the language, post-correction), by the exports' names
// where the build has a body of its own and by the base names of the exports that are aliases
// of the base bodies (the aliases exist in the shared library only); the recognised fields stay
// in the cells for the passes.
class KoreanRoad {
public:
    KoreanRoad(CPict *card, int16_t language) {
        InitCellStruct(&cells);
        fmodeInit(&mode_);
        InitImageInfo(&page, 600);
        InitImageInfo(&working_, 600);
        int16_t angle = 0;
        if (CLAutoRotate90_KSC(card, &angle) == -1) return;
        if (VICopyCPictToCPict(card, &page.pict[0]) != 1 || make_shrink_image_all(&page) != 1 ||
            CardLayoutAll(&cells.userFld, &page, nullptr, nullptr) != 1) {
            return;
        }
        working_.pict[0] = page.pict[0];
        working_.pict[0].filename = nullptr;
        working_.pict[0].data = nullptr;
        working_.pict[0].palette = nullptr;
        working_.pict[0].palnum = 0;
        if (CreateNewImageToCPictInfo(&working_.pict[0]) != 1) return;
        RuledLinePair *lines = nullptr;
        ExtractLines_KSC(&page, &lines);
        ok = CLGetLayoutfldFromUserfld_KSC(&cells, &page, &working_.pict[0], lines, nullptr) == 1 &&
             Get_layoutfld_recog_KSC(&cells, &page, &working_, &mode_, language) == 1 &&
             PostCorrect_KSC(cells.layoutFld) == 1;
    }
    ~KoreanRoad() {
        ClearCellStruct(&cells);
        for (ImageInfo *pyramid : {&working_, &page}) {
            ClearCPictInfo(&pyramid->pict[0]);
            ClearImageInfo(pyramid);
        }
    }
    KoreanRoad(const KoreanRoad &) = delete;
    KoreanRoad &operator=(const KoreanRoad &) = delete;

    FLD *fields() { return cells.layoutFld; }

    bool ok = false;
    CellStruct cells{};
    ImageInfo page{};

private:
    ImageInfo working_{};
    fmode mode_{};
};

// One read line: its characters' codes (the replacement code the passes wrote, else the first
// candidate; UTF-8), kinds and step bytes, blanks left out (the segmentation's spaces between
// words carry no item), and the first candidates as read.
struct ReadLine {
    std::string text, kinds, steps, read;
};
std::vector<ReadLine> readLines(const FLD *list) {
    std::vector<ReadLine> out;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            ReadLine line;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                if (r->candCount < 1 || r->code[0] == 0xA1A1) continue;
                line.text += correctiontest::utf8(r->outCode != 0 ? r->outCode : r->code[0]);
                line.read += correctiontest::utf8(r->code[0]);
                line.kinds += static_cast<char>(kindByte(r));
                line.steps += std::to_string(stepByte(r) % 10);
            }
            out.push_back(line);
        }
    }
    return out;
}

// The read line whose text is text; an empty line (and a failure listing every line) when none
// reads so.
ReadLine lineReading(const std::vector<ReadLine> &lines, const std::string &text) {
    for (const ReadLine &l : lines) {
        if (l.text == text) return l;
    }
    std::string all;
    for (const ReadLine &l : lines) {
        all += "\n  " + l.text + " " + l.kinds + " " + l.steps + " (read " + l.read + ")";
    }
    ADD_FAILURE() << "no line reads " << text << ":" << all;
    return {};
}

// A line the card must read, with the kind and step byte of each of its characters.
struct ExpectedLine {
    std::string text, kinds, steps;
};

// The card read through the road twice: in language -1 with passes then run by the test on the
// read fields, and in language 4 with the road's own correction sequence; each time every
// expected line is read with its kinds and step bytes.
void expectItems(CPict *card, const std::function<void(FLD *, ImageInfo *)> &passes,
                 const std::vector<ExpectedLine> &expected) {
    for (const int16_t language : {-1, 4}) {
        SCOPED_TRACE(language == -1 ? "the passes run by the test" : "the road's sequence");
        KoreanRoad road(card, language);
        ASSERT_TRUE(road.ok);
        if (language == -1) passes(road.fields(), &road.page);
        const std::vector<ReadLine> lines = readLines(road.fields());
        for (const ExpectedLine &e : expected) {
            SCOPED_TRACE(e.text);
            const ReadLine line = lineReading(lines, e.text);
            EXPECT_EQ(line.kinds, e.kinds);
            EXPECT_EQ(line.steps, e.steps);
        }
    }
}

class KscComposedItems : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitRecgLibrary_KSC(DICGEN_CI_FOLDER_KRN), ENG_OK); }
    void TearDown() override { TerminateRecgLibrary_KSC(); }
};

// A holder's name (a surname of the folder's list, a Hangul given name) and an address of a
// province word, a city of the folder's list, a 동 run and a house number, handed to the
// province, city and name passes: the province 'Q', the city and 동 run 'R', the house number
// and the rest of its line 'S', the name 'A' and 'B'; the address and the name each numbered 1.
TEST_F(KscComposedItems, NamesAndAddresses) {
    const struct {
        std::string name, address, addressRead, addressKinds;
    } cards[] = {
        {"김민준", "서울특별시 강남구 역삼동 123-45", "서울특별시강남구역삼동１２３－４５",
         "QQQQQRRRRRRSSSSSS"},
        {"이서연", "부산광역시 해운대구 우동 1408", "부산광역시해운대구우동１４０８",
         "QQQQQRRRRRRSSSS"},
    };
    const auto passes = [](FLD *list, ImageInfo *page) {
        int16_t next =
            static_cast<int16_t>(eng::correctProvinceCityFields_KSC(list, nullptr, nullptr, page));
        EXPECT_EQ(next, 2);
        EXPECT_EQ(eng::correctCityFields_KSC(list, nullptr, nullptr, &next, page), 1);
        EXPECT_EQ(eng::labelPersonNames_KSC(list, eng::surnameTree(), nullptr), 1);
    };
    for (const auto &c : cards) {
        SCOPED_TRACE(c.address);
        std::optional<vqtest::Pict> card = composeCard({{c.name, 100}, {c.address, 60}});
        if (!card) GTEST_SKIP() << kFace << " is not installed";
        expectItems(card->get(), passes,
                    {{c.name, "ABB", "111"},
                     {c.addressRead, c.addressKinds, std::string(c.addressKinds.size(), '1')}});
    }
}

// A company line, a department and title line, a postal label with its code and the telephone,
// facsimile and mobile lines, handed to the postal-code, number, company, title and department
// passes in the sequence's order: the company line 'C' numbered 1; the department 'E' and the
// title 'D'; the label '8' and the two groups with their hyphen 'O'; each keyword its class
// ('1' telephone, '2' facsimile, '4' mobile) and its number the item kind ('U', 'V', 'W'), each
// the first of its class.
TEST_F(KscComposedItems, CompanyAndNumberItems) {
    std::optional<vqtest::Pict> card = composeCard({{"주식회사 한빛테크", 64},
                                                    {"영업부 부장", 50},
                                                    {"김민준", 100},
                                                    {"우편번호 １３５－０８０", 50},
                                                    {"ＴＥＬ ０２－５５５－１２３４", 50},
                                                    {"ＦＡＸ ０２－５５５－１２３５", 50},
                                                    {"휴대폰 ０１０－１２３４－５６７８", 50}});
    if (!card) GTEST_SKIP() << kFace << " is not installed";
    const auto passes = [](FLD *list, ImageInfo *page) {
        fillRecgKindCodes(list);
        eng::correctPostalCodes_KSC(list, page, 0);
        eng::classifyNumberItems_KSC(list, page);
        eng::markCompanyNames_KSC(list);
        eng::markTitles_KSC(list, 0, 0);
        eng::markDepartments_KSC(list);
    };
    expectItems(card->get(), passes,
                {
                    {"주식회사한빛테크", "CCCCCCCC", "11111111"},
                    {"영업부부장", "EEEDD", "11111"},
                    {"우편번호１３５－０８０", "8888OOOOOOO", "11111111111"},
                    {"ＴＥＬ０２－５５５－１２３４", "111UUUUUUUUUUU", "11111111111111"},
                    {"ＦＡＸ０２－５５５－１２３５", "222VVVVVVVVVVV", "11111111111111"},
                    {"휴대폰０１０－１２３４－５６７８", "444WWWWWWWWWWWWW", "1111111111111111"},
                });
}

}  // namespace

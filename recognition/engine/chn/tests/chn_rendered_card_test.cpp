// A card's lines set in Noto Sans CJK SC (one of the generated folder's training faces, so the
// readings are in-sample), each a field of one line on one page, cut and read by the build on
// the generated Chinese folder, then given their item kinds by the dictionary correction's
// postcode, address, company, title and department steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chn_card_road.h"
#include "chn_dictionary_steps.h"
#include "chn_field_driver.h"
#include "correction/correction_stage.h"
#include "chn_line_recognition.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "platform/text.h"

namespace renderedcardtest {

namespace fs = std::filesystem;
const fs::path kFolder = DICGEN_CI_FOLDER_CHN;

// The lines of a card, one field each, on one page.
class RenderedCard {
public:
    static constexpr int32_t kMargin = 40;

    static std::unique_ptr<RenderedCard> make(const char *family,
                                              const std::vector<std::string> &lines, int32_t px) {
        const auto face = platform::fonts::Face::fromFamily(family);
        if (!face || face->family() != family) return nullptr;
        std::vector<platform::fonts::TextBitmap> bitmaps;
        int32_t width = 0, height = kMargin;
        for (const std::string &text : lines) {
            auto bitmap = face->render(text, px, platform::fonts::Direction::Horizontal);
            if (!bitmap) return nullptr;
            width = std::max(width, bitmap->width);
            height += bitmap->height + px;
            bitmaps.push_back(std::move(*bitmap));
        }
        auto card =
            std::unique_ptr<RenderedCard>(new RenderedCard(width + 2 * kMargin, height + kMargin));
        int32_t y = kMargin;
        for (const auto &bitmap : bitmaps) {
            int32_t ink[4] = {0x7FFFFFFF, 0x7FFFFFFF, -1, -1};
            for (int32_t by = 0; by < bitmap.height; ++by) {
                for (int32_t bx = 0; bx < bitmap.width; ++bx) {
                    if (!bitmap.at(bx, by)) continue;
                    card->page.ink(bx + kMargin, by + y);
                    ink[0] = std::min(ink[0], bx + kMargin);
                    ink[1] = std::min(ink[1], by + y);
                    ink[2] = std::max(ink[2], bx + kMargin);
                    ink[3] = std::max(ink[3], by + y);
                }
            }
            if (ink[2] < 0 || !card->addField(ink, px)) return nullptr;
            y += bitmap.height + px;
        }
        return card;
    }
    ~RenderedCard() { freeFldList(&list); }

    // Every field cut by the build's segmentation and read by the classifier line recogniser.
    bool read() {
        resetHCharSegParams(1, page.pict.res);
        resetVCharSegParams(1, page.pict.res);
        for (FLD *f = list->Np; f != list; f = f->Np) {
            if (prepareAndCutHFld(f, &page.pict) != ENG_OK) return false;
            if (recognizeFieldLinesByClassifier(&page.pict, f) != ENG_OK) return false;
        }
        return true;
    }

    chntest::TestPage page;
    FLD *list = nullptr;

private:
    RenderedCard(int32_t width, int32_t height) : page(width, height) {}

    bool addField(const int32_t *ink, int32_t px) {
        COMP_BOX *boxes = nullptr;
        int32_t box[4] = {ink[0], ink[1], ink[2], ink[3]};
        if (labelComponentBoxes(&boxes, &page.pict, box, 1, 0, 100000, 1) != 1) return false;
        std::vector<std::array<int32_t, 4>> components;
        for (COMP_BOX *b = boxes != nullptr ? boxes->next : nullptr; b != nullptr && b != boxes;
             b = b->next) {
            components.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
        }
        freeBoxList(&boxes);
        std::stable_sort(components.begin(), components.end(),
                         [](const auto &a, const auto &b) { return a[0] < b[0]; });
        FLD *fld = appendFld(&list);
        if (fld == nullptr) return false;
        fmodeInit(&fld->mode);
        fld->mode.letterDir = 0;
        fld->mode.areaType = 100;
        fld->mode.formStyle = 2;
        for (int i = 0; i < 4; ++i) fld->Fbox[i] = ink[i] + (i < 2 ? -4 : 4);
        fld->rectW = fld->rectH = static_cast<int16_t>(px);
        fld->interW = static_cast<int16_t>(std::max(1, px / 10));
        fld->lineH = static_cast<int16_t>(ink[3] - ink[1] + 1);
        LINE_FLD *line = appendLineFld(&fld->Lp);
        if (line == nullptr) return false;
        std::memcpy(line->box, ink, sizeof line->box);
        for (const auto &c : components) {
            RECG *r = appendRecg(&line->Rp);
            if (r == nullptr) return false;
            std::memcpy(r->box, c.data(), sizeof r->box);
            r->PASS = -1;
        }
        return true;
    }
};

// A line's characters as text (their replacement codes, else their first codes), and their
// kinds with step bytes.
struct LineItems {
    std::string text, kinds, steps;
};
std::vector<LineItems> itemsOf(const FLD *list) {
    std::vector<LineItems> out;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            LineItems items;
            std::vector<uint8_t> bytes;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp && r->candCount > 0; r = r->Np) {
                const uint16_t code = r->outCode != 0 ? r->outCode : r->code[0];
                bytes.push_back(static_cast<uint8_t>(code >> 8));
                bytes.push_back(static_cast<uint8_t>(code & 0xFF));
                items.kinds += static_cast<char>(kindByte(r));
                items.steps += std::to_string(stepByte(r));
            }
            items.text = platform::text::decode(bytes, platform::text::CodePage::Gbk).value_or("?");
            out.push_back(items);
        }
    }
    return out;
}

// The correction's word steps in the order the dictionary correction runs them (the mail, phone
// label and keyword steps aside).
void runWordSteps(FLD *list, ImageInfo *image) {
    fillRecgKindCodes(list);
    checkPostcodes_CHN(list, image, 1);
    int16_t next =
        static_cast<int16_t>(correctPrefectureAddresses_CHN(list, nullptr, nullptr, image));
    correctCityAddresses_CHN(list, nullptr, nullptr, &next, image);
    markHeadOfficeLines_CHN(list);
    correctCompanyNames_CHN(list);
    correctTitles_CHN(list, image, 1);
    markDepartmentLines_CHN(list, image);
    extendAddressWithBuildingWords_CHN(list);
}

class ChnRenderedCard : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "GBKDic" / "MQU.dic")) {
            GTEST_SKIP() << "the build made no Chinese folder (no data folder: IPAGothic missing)";
        }
        ASSERT_EQ(InitRecgLibrary_CHN(kFolder.c_str()), ENG_OK);
        chntest::resetScript();
    }
    void TearDown() override {
        if (!IsSkipped()) TerminateRecgLibrary_CHN();
    }
};

struct TruthLine {
    const char *text;
    const char *kinds;
    const char *steps;
};

// The lines set at 42 pixels, read and given their kinds (by the word steps, or by the whole
// dictionary correction and item classification): each line's text, kinds and numbers.
void checkCard(const std::vector<TruthLine> &truth, bool wholeRoad = false) {
    std::vector<std::string> lines;
    for (const auto &t : truth) lines.push_back(t.text);
    auto card = RenderedCard::make("Noto Sans CJK SC", lines, 42);
    if (!card) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
    ASSERT_TRUE(card->read());
    ImageInfo image{};
    image.pict[0] = card->page.pict;
    if (wholeRoad) {
        ASSERT_EQ(correctAddressFields_CHN(card->list, &image, 1), 1);
        ASSERT_EQ(classifyFieldItems_CHN(card->list, &image, 1), 0);
    } else {
        runWordSteps(card->list, &image);
    }
    const std::vector<LineItems> items = itemsOf(card->list);
    ASSERT_EQ(items.size(), truth.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(truth[i].text);
        EXPECT_EQ(items[i].text, truth[i].text);
        EXPECT_EQ(items[i].kinds, truth[i].kinds);
        EXPECT_EQ(items[i].steps, truth[i].steps);
    }
}

// In-sample (a training face): company, department, title and two addresses, the second
// found by its city name alone.
TEST_F(ChnRenderedCard, LinesTakeTheirItemKinds) {
    checkCard({
        {"北京华信科技有限公司", "CCCCCCCCCC", "1111111111"},
        {"销售部", "EEE", "111"},
        {"北京市海淀区知春路", "QQQRRRSSS", "111111111"},
        {"总经理", "DDD", "111"},
        {"深圳市南山区科技园路", "RRRRRRSSSS", "2222222222"},
    });
}

// In-sample: the same lines and a telephone line through the dictionary correction and the
// item classification; the department line above the telephone label is text, not the pieces
// of a logo box before it.
TEST_F(ChnRenderedCard, DriversGiveTheCardItsItems) {
    checkCard(
        {
            {"北京华信科技有限公司", "CCCCCCCCCC", "1111111111"},
            {"销售部", "EEE", "111"},
            {"电话：６２５４３２１０８８", "111UUUUUUUUUU", "1111111111111"},
            {"北京市海淀区知春路", "QQQRRRSSS", "111111111"},
        },
        true);
}

// The postcode: its ０, drawn as the Greek and Cyrillic capital O are, is read as the digit.
TEST_F(ChnRenderedCard, PostcodeLineTakesItsKinds) {
    checkCard({{"邮编１０００８０", "88OOOOOO", "11111111"}});
}

}  // namespace renderedcardtest

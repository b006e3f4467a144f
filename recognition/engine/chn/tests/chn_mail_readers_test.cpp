// The Chinese mail step's merged bracket box read by the reader of the classifier mode: the CJK
// classifier with a classifier mode, the dictionary path with mode 0 (both readers scripted,
// chn_reader_script.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chn_folder.h"
#include "chn_items.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "chn_stage.h"
#include "correction/correction_services.h"
#include "correction_kit.h"
#include "enomen.h"
#include "enomen_chn.h"

namespace mailreaders {

class ChnMailBracketReaders : public testing::Test {
protected:
    void SetUp() override {
        chntest::resetScript();
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        eng::resetCorrectionServices();
        image_.pict[0] = page_.pict;
    }
    void TearDown() override {
        TerminateRecgLibrary_CHN();
        chntest::resetScript();
    }
    chntest::ChnFolder folder_{"mail_readers_CHN"};
    chntest::TestPage page_{400, 100};
    ImageInfo image_{};
};

TEST_F(ChnMailBracketReaders, MergedBoxReadByTheModesReader) {
    // Ｅｍａｉｌ　ａ（ｂ＠ｃ．ｃｎ, characters 20 x 30 with gaps of 4; the bracket (index 7) and
    // its neighbour read as one box.
    const std::string text = "Ｅｍａｉｌ　ａ（ｂ＠ｃ．ｃｎ";
    std::string description = "card 400 100\nfield 0 0 399 99 dir=h\nline 0 0 399 29\n";
    int x = 0;
    for (size_t i = 0; i < text.size(); i += 3, x += 24) {
        description += "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " +
                       text.substr(i, 3) + ":100 〓:2000 kind=7\n";
    }
    const chntest::Box merged = {7 * 24, 0, 8 * 24 + 19, 29};
    const struct {
        int32_t mode;
        char reader;
    } cases[] = {{100, 'C'}, {0, 'D'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(eng::setClassifierMode(c.mode), ENG_OK);
        chntest::resetScript();
        chntest::script().byBox[merged] = chntest::Reading{{0xA3FA}, {50}};
        vqtest::DescribedCard card(description);
        ASSERT_NE(card.fields(), nullptr);
        for (LINE_FLD *l = card.fields()->Np->Lp->Np; l != card.fields()->Np->Lp; l = l->Np) {
            l->lineWord[0] = 20;
            l->lineWord[3] = 4;
        }
        int16_t number = 1;
        EXPECT_EQ(eng::correctMailUrlByLabelWords_CHN(card.fields(), &image_, &number, 1), 1);
        EXPECT_EQ(correctiontest::text(card.fields()), "Ｅｍａｉｌ　ａｚ＠ｃ．ｃｎ");
        EXPECT_EQ(chntest::callsOf(c.reader), std::vector<chntest::Box>{merged});
    }
}

}  // namespace mailreaders

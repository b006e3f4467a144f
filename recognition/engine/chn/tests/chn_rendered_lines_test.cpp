// Lines set in Noto Sans CJK SC, each a field of one line cut by the build's segmentation and
// read by the classifier line recogniser on the generated Chinese folder (the ci folder's
// "_CHN" twin). The readers are the real ones (chn_reader_script.h logs their calls).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chn_line_recognition.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFolder = DICGEN_CI_FOLDER_CHN;

// The GB codes of UTF-8 text, ASCII as its full-width forms.
std::vector<uint16_t> gbCodes(const std::string &text) {
    std::vector<uint16_t> out;
    const auto units = platform::text::toUtf16(text);
    if (!units) return out;
    for (char16_t u : *units) {
        if (u > 0x20 && u < 0x7F) u = static_cast<char16_t>(u + 0xFEE0);
        const auto utf8 = platform::text::fromUtf16(std::u16string(1, u));
        const auto bytes = utf8 ? platform::text::encode(*utf8, platform::text::CodePage::Gbk)
                                : std::nullopt;
        out.push_back(bytes && bytes->size() == 2
                          ? static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1])
                          : 0);
    }
    return out;
}

class ChnRenderedLines : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "GBKDic" / "MQU.dic")) {
            GTEST_SKIP() << "the build made no Chinese folder (no data folder: IPAGothic missing)";
        }
        chntest::resetScript();
        eng::recognitionCacheCounts() = {};
        ASSERT_EQ(InitRecgLibrary_CHN(kFolder.c_str()), ENG_OK);
    }
    void TearDown() override {
        if (!IsSkipped()) TerminateRecgLibrary_CHN();
    }
    // The line's codes after cutting and classifier recognition; empty when the face is missing.
    std::vector<uint16_t> read(const std::string &text, int32_t px, bool vertical,
                               std::string *trace) {
        auto field = chntest::RenderedField::make("Noto Sans CJK SC", text, px, vertical);
        if (!field) return {};
        chntest::resetScript();
        eng::recognitionCacheCounts() = {};
        EXPECT_EQ(field->cut(), ENG_OK) << chntest::describeLine(field->line());
        EXPECT_EQ(recognizeFieldLinesByClassifier(&field->page.pict, field->fld), ENG_OK);
        *trace = chntest::describeLine(field->line());
        return field->resultCodes();
    }
};

TEST_F(ChnRenderedLines, LinesComeOutWithTheirCodes) {
    const struct {
        const char *text;
        bool vertical;
    } cases[] = {
        {"北京市海淀区中关村大街１号", false},
        {"深圳市南山区科技园路", false},
        {"电话：０１０－８２３４５６７８", false},
        {"北京市海淀区中关村大街１号", true},
        {"深圳市南山区科技园路", true},
    };
    for (const int32_t px : {42, 30, 64}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " " << px << (c.vertical ? " vertical" : ""));
            std::string trace;
            const auto codes = read(c.text, px, c.vertical, &trace);
            if (codes.empty() && trace.empty()) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
            EXPECT_EQ(codes, gbCodes(c.text)) << trace;
        }
    }
}

}  // namespace

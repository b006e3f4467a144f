// The Korean card road of vq3-ksc on Korean cards composed at 600 dpi in Noto Sans CJK KR with
// the generated Korean folder (in-sample: the folder's classifier is trained on that face), run
// as programs under the sanitizers: the road through the exports and the front end's Korean
// road both finish; the truth lines read exactly and the share of truth characters read right
// (edit distance per line, summed) are measured against the composer's truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "page_composer.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::runTool;

constexpr const char *kFace = "Noto Sans CJK KR";

// One card's items, one a line: company, department, title, name, address, telephone,
// facsimile, mobile, mail, web.
struct CardText {
    std::vector<std::string> lines;
};

const CardText kCards[] = {
    {{"주식회사 한빛전자", "영업부", "과장", "김민준", "서울특별시 강남구 테헤란로 123",
      "전화 02-1234-5678", "팩스 02-1234-5679", "휴대폰 010-9876-5432", "kim@hanbit.co.kr",
      "www.hanbit.co.kr"}},
    {{"대한물산 주식회사", "기술연구소", "선임연구원", "이서연", "부산광역시 해운대구 센텀로 45",
      "전화 051-740-2200", "팩스 051-740-2201", "휴대폰 010-3344-7788", "seoyeon@daehan.com",
      "www.daehan.com"}},
    {{"미래소프트", "인사팀", "부장", "박지훈", "대전광역시 유성구 대학로 99",
      "전화 042-861-5500", "팩스 042-861-5501", "휴대폰 010-2468-1357", "park@mirae.kr",
      "www.mirae.kr"}},
};

// The card composed at 600 dpi (91 x 55 mm), saved as a 1-bit BMP; empty when the face is not
// installed.
std::string composeCard(const CardText &card, const std::string &name) {
    vqtest::PageComposer c(2150, 1300, 600);
    int32_t top = 80;
    for (size_t i = 0; i < card.lines.size(); ++i) {
        const int32_t size = i == 3 ? 100 : i == 0 ? 64 : 50;
        const int32_t left = i == 3 ? 140 : 100;
        const auto drawn = c.text(kFace, card.lines[i], left, top, size);
        if (!drawn) return "";
        top = drawn->box.bottom + (i == 2 || i == 3 ? 60 : 34);
    }
    vqtest::Pict page = c.render();
    std::string path = vqtest::scratchPath(name);
    page->filename = path.data();
    page->format = VI_FORMAT_BMP;
    const bool saved = SaveImageFileProc(page.get()) == VI_OK;
    page->filename = nullptr;
    return saved ? path : "";
}

// UTF-8 as code points, spaces (ASCII and ideographic) left out and the full-width forms of
// ASCII taken as ASCII, as the front end's narrowing shows them.
std::u32string normalised(const std::string &utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? lead : lead & (0xFF >> (len + 1));
        for (size_t k = 1; k < len && i + k < utf8.size(); ++k) {
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += len;
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
        if (c != U' ' && c != 0x3000) out += c;
    }
    return out;
}

size_t editDistance(const std::u32string &a, const std::u32string &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The text lines of a card listing: those after "PostCorrect_KSC: 1" up to "N lines", the
// field lines left out.
std::vector<std::string> readLines(const std::string &output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "PostCorrect_KSC: 1") {
            inside = true;
        } else if (inside && line.size() > 6 && line.ends_with(" lines") &&
                   std::all_of(line.begin(), line.end() - 6, ::isdigit)) {
            break;
        } else if (inside && !line.starts_with("field ") && !line.starts_with("  ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool allHangul(const std::u32string &text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char32_t c) {
        return c >= 0xAC00 && c <= 0xD7A3;
    });
}

// What one card's reading scores against its truth: every truth line against the printed line
// nearest to it.
struct Score {
    size_t hangulLines = 0, hangulExact = 0, characters = 0, right = 0;
    std::vector<std::string> misses;  // "truth -> nearest printed line"
};
Score score(const CardText &card, const std::vector<std::string> &printed) {
    Score s;
    for (const std::string &truthLine : card.lines) {
        const std::u32string truth = normalised(truthLine);
        size_t best = truth.size();
        std::string nearest;
        for (const std::string &p : printed) {
            const size_t d = editDistance(truth, normalised(p));
            if (d < best) best = d, nearest = p;
        }
        if (best > 0) s.misses.push_back(truthLine + " -> " + nearest);
        s.characters += truth.size();
        s.right += truth.size() - std::min(best, truth.size());
        if (allHangul(truth)) {
            ++s.hangulLines;
            s.hangulExact += best == 0;
        }
    }
    return s;
}

struct CardRuns {
    std::vector<std::string> paths;
    std::vector<vqtest::ToolRun> runs;
};

// Every card composed and read by vq3-ksc card in language -1.
CardRuns readCards() {
    CardRuns out;
    for (size_t k = 0; k < std::size(kCards); ++k) {
        const std::string path = composeCard(kCards[k], "korean_card" + std::to_string(k) + ".bmp");
        if (path.empty()) return {};
        out.paths.push_back(path);
        out.runs.push_back(runTool(VQ3_KSC_PROGRAM, {"card", DICGEN_CI_FOLDER_KRN, path, "--lang", "-1"}));
    }
    return out;
}

// The road through the exports and the front end's Korean road finish on every card, with
// every stage answering 1 and no sanitizer report; each card prints lines.
TEST(Vq3KscCard, ComposedCardsRunCleanThroughBothRoads) {
    const CardRuns cards = readCards();
    if (cards.paths.empty()) GTEST_SKIP() << kFace << " is not installed";
    for (size_t k = 0; k < cards.runs.size(); ++k) {
        SCOPED_TRACE(cards.paths[k]);
        const vqtest::ToolRun &run = cards.runs[k];
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Get_layoutfld_recog_KSC: 1\n"), std::string::npos) << run.output;
        EXPECT_FALSE(readLines(run.output).empty()) << run.output;
        const auto kinds = runTool(VQ3_KSC_PROGRAM, {"card", DICGEN_CI_FOLDER_KRN, cards.paths[k],
                                                    "--kinds"});
        EXPECT_EQ(kinds.status, 0) << kinds.output;
        EXPECT_NE(kinds.output.find(" kind "), std::string::npos) << kinds.output;
        const auto front = runTool(VQ3_OCR_PROGRAM, {DICGEN_CI_FOLDER, cards.paths[k], "--lang", "4"});
        EXPECT_EQ(front.status, 0) << front.output;
    }
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"card", DICGEN_CI_FOLDER_KRN, cards.paths[0], "--lang",
                                        "1"})
                  .status,
              2);
    // --cands: each character's box and its candidates, the first being the character shown.
    const auto cands =
        runTool(VQ3_KSC_PROGRAM, {"card", DICGEN_CI_FOLDER_KRN, cards.paths[0], "--cands"});
    EXPECT_EQ(cands.status, 0) << cands.output;
    const std::regex row("\n  (\\S+) box -?\\d+ -?\\d+ -?\\d+ -?\\d+ cands \\1:-?\\d+");
    EXPECT_TRUE(std::regex_search(cands.output, row)) << cands.output;
}

// Every truth line of Hangul syllables read exactly and 95 % of the truth characters right
// (in-sample); the figures and every miss are printed.
TEST(Vq3KscCard, ComposedCardsReadTheirTruth) {
    const CardRuns cards = readCards();
    if (cards.paths.empty()) GTEST_SKIP() << kFace << " is not installed";
    Score total;
    for (size_t k = 0; k < cards.runs.size(); ++k) {
        const Score s = score(kCards[k], readLines(cards.runs[k].output));
        total.hangulLines += s.hangulLines;
        total.hangulExact += s.hangulExact;
        total.characters += s.characters;
        total.right += s.right;
        std::printf("card %zu: %zu of %zu Hangul lines exact, %zu of %zu characters right\n", k,
                    s.hangulExact, s.hangulLines, s.right, s.characters);
        for (const std::string &miss : s.misses) std::printf("  %s\n", miss.c_str());
    }
    std::printf("in-sample: %zu of %zu Hangul lines exact, %.1f %% of characters right\n",
                total.hangulExact, total.hangulLines, 100.0 * total.right / total.characters);
    EXPECT_EQ(total.hangulExact, total.hangulLines);
    EXPECT_GE(total.right * 100, total.characters * 95);
}

}  // namespace

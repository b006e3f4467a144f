// The shortest edit script against a brute-force distance, the statistics of its blocks, and a
// known name written over the lines that match it.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "correction_kit.h"
#include "correction/phone_postal_stage.h"
#include "postal_fixture.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;
using correctiontest::utf8;
using postaltest::plain;
using postaltest::sj;

using NameAlignment = CorrectionTest;

// The lines in one horizontal field.
std::string horizontalLinesCard(const std::vector<std::vector<std::string>> &lines) {
    std::string out = postaltest::linesCard(lines);
    const std::string field = "field 0 0 3999 1999\n";
    out.replace(out.find(field), field.size(), "field 0 0 3999 1999 dir=h\n");
    return out;
}

// Insertions and deletions turning a into b, by the longest common subsequence.
int bruteDistance(const std::vector<uint16_t> &a, const std::vector<uint16_t> &b) {
    std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            lcs[i][j] = a[i - 1] == b[j - 1] ? lcs[i - 1][j - 1] + 1
                                             : std::max(lcs[i - 1][j], lcs[i][j - 1]);
        }
    }
    return static_cast<int>(a.size() + b.size()) - 2 * lcs[a.size()][b.size()];
}

struct Sequences {
    std::vector<uint16_t> a, b;  // 1-based: element 0 is 0
    std::vector<uint8_t> matrix;
    std::vector<int32_t> work;
    EditSequence sa{}, sb{};

    Sequences(const std::vector<uint16_t> &x, const std::vector<uint16_t> &y) {
        a.assign(1, 0);
        a.insert(a.end(), x.begin(), x.end());
        b.assign(1, 0);
        b.insert(b.end(), y.begin(), y.end());
        matrix.assign((x.size() + 1) * (y.size() + 1), 0);
        work.assign(x.size() + y.size() + 3, -1);
        sa = {static_cast<int32_t>(x.size()), a.data(), nullptr};
        sb = {static_cast<int32_t>(y.size()), b.data(), nullptr};
    }
    int run() { return findEditPath(&sa, &sb, matrix.data(), work.data()); }
};

TEST_F(NameAlignment, EditPathEqualsBruteForce) {
    std::mt19937 random(71);
    for (int round = 0; round < 1000; ++round) {
        std::uniform_int_distribution<int> length(0, 24), letter(0, round % 2 == 0 ? 2 : 7);
        std::vector<uint16_t> x(length(random)), y(length(random));
        for (auto &c : x) c = static_cast<uint16_t>(0x8260 + letter(random));
        for (auto &c : y) c = static_cast<uint16_t>(0x8260 + letter(random));
        if (x.size() > y.size()) std::swap(x, y);
        Sequences s(x, y);
        const int expected = bruteDistance(x, y);
        ASSERT_EQ(s.run(), expected) << "round " << round;
        // The path recorded in the matrix takes exactly as many steps off the diagonal, and
        // its diagonal steps are equal codes.
        EditStats stats{};
        ASSERT_EQ(measureEditBlocks(&s.sa, &s.sb, s.matrix.data(), &stats), 0);
        ASSERT_EQ(stats.matched, static_cast<int>(x.size() + y.size() - expected) / 2)
            << "round " << round;
    }
}

TEST_F(NameAlignment, BlocksMeasured) {
    // ＡＢＣＤＥＦ against ＸＡＢＹＹＹＹＥＦＺ: leading 0/1, one block of 2 against 4, trailing
    // 0/1.
    auto codes = [](const std::string &t) {
        const auto c = sj(t);
        return std::vector<uint16_t>(c.begin(), c.end());
    };
    Sequences s(codes("ＡＢＣＤＥＦ"), codes("ＸＡＢＹＹＹＹＥＦＺ"));
    EXPECT_EQ(s.run(), 8);
    EditStats stats{};
    ASSERT_EQ(measureEditBlocks(&s.sa, &s.sb, s.matrix.data(), &stats), 0);
    EXPECT_EQ(stats.matched, 4);
    EXPECT_EQ(stats.largestBlockDiff, 2);
    EXPECT_EQ(stats.leadingA, 0);
    EXPECT_EQ(stats.leadingB, 1);
    EXPECT_EQ(stats.trailingA, 0);
    EXPECT_EQ(stats.trailingB, 1);
    EXPECT_EQ(stats.blockSize, 8);
}

// The name 日本郵便株式会社 with its unused first element.
std::vector<uint16_t> officeName() {
    std::vector<uint16_t> text{0};
    for (uint16_t c : sj("日本郵便株式会社")) text.push_back(c);
    text.push_back(0);
    return text;
}

std::string firstCodes(const LINE_FLD *line) {
    std::string out;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) out += utf8(r->code[0]);
    return out;
}

TEST_F(NameAlignment, CloseLinesRewrittenOthersNot) {
    auto built = card(horizontalLinesCard({
        plain("日本郵便杜式会社"),                      // one code wrong
        plain("日本郵便杜式会社日本郵便杜式会社日本"),  // 18 characters: twice the name and more
        plain("日本郵"),                                // under half
        plain("山田太郎商事"),                          // nothing in common
    }));
    ImageInfo image{};
    const auto text = officeName();
    ASSERT_EQ(alignTextWithLines(built->fields(), text.data(), &image), 1);
    const LINE_FLD *line = built->fields()->Np->Lp->Np;
    EXPECT_EQ(firstCodes(line), "日本郵便株式会社");
    EXPECT_EQ(recgAt(built->fields(), 0)->outCode, sj("日")[0]);
    EXPECT_EQ(firstCodes(line->Np), "日本郵便杜式会社日本郵便杜式会社日本");
    EXPECT_EQ(firstCodes(line->Np->Np), "日本郵");
    EXPECT_EQ(firstCodes(line->Np->Np->Np), "山田太郎商事");
    EXPECT_EQ(alignTextWithLines(built->fields(), nullptr, &image), 0);
}

TEST_F(NameAlignment, FinelyCutBlockMergedAndReadAgain) {
    // 株 cut into two halves (木 and 朱): the narrowest pair is merged and read again.
    auto built = card(horizontalLinesCard({plain("日本郵便木朱式会社")}));
    ImageInfo image{};
    // The fourth and fifth boxes of the card: 96..115 and 120..139 (20 wide, 4 apart).
    recogniser().answer({96, 0, 139, 29}, {{{sj("株")[0], 400}}});
    const auto text = officeName();
    ASSERT_EQ(alignTextWithLines(built->fields(), text.data(), &image), 1);
    EXPECT_EQ(firstCodes(built->fields()->Np->Lp->Np), "日本郵便株式会社");
    EXPECT_EQ(recgAt(built->fields(), 4)->box[2], 139);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(NameAlignment, RefusedWorkArraysLeaveTheLines) {
    auto built = card(horizontalLinesCard({plain("日本郵便株式会杜")}));
    ImageInfo image{};
    const auto text = officeName();
    for (long n = 0; n < 4; ++n) {
        vktalloc9FailAfter(n);
        EXPECT_EQ(alignTextWithLines(built->fields(), text.data(), &image), 0) << n;
        vktalloc9FailAfter(-1);
        EXPECT_EQ(firstCodes(built->fields()->Np->Lp->Np), "日本郵便株式会杜") << n;
    }
}
#endif

}  // namespace

// Address block numbering: address groups, place-name runs, telephone blocks and postcodes.
#include <string>

#include "correction_kit.h"
#include "enomen_kinds.h"
#include "correction/phone_postal_stage.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;

using AddressBlocks = CorrectionTest;

// One line per entry "KS" (kind, step) or "KS KS ..." characters; each character 山.
std::string lines(const std::vector<std::string> &rows) {
    // Rows start 40 apart and are 30 high; cells are 20 wide and start every 22. In the first row
    // "Q3 R3" thus gives boxes from x 0 to 19 and from 22 to 41.
    std::string out = "card 2000 2000\nfield 0 0 1999 1999\n";
    int y = 0;
    for (const std::string &row : rows) {
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (size_t i = 0; i < row.size();) {
            const size_t end = row.find(' ', i);
            const std::string cell = row.substr(i, end == std::string::npos ? end : end - i);
            // A cell starting with '_' becomes a full-width space of kind '7'; what follows the
            // '_' is still its step.
            const std::string code = cell[0] == '_' ? "　" : "山";
            const char kind = cell[0] == '_' ? '7' : cell[0];
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + code +
                   " kind=" + kind + " step=" + cell.substr(1) + "\n";
            x += 22;
            // The last cell has to leave here: npos + 1 wraps round to 0, and the loop would start
            // the row again.
            if (end == std::string::npos) break;
            i = end + 1;
        }
        y += 40;
    }
    return out;
}

// The kinds and steps of every character, "KS" joined by spaces.
std::string steps(const FLD *list) {
    // Row breaks leave no mark in the result, so the expected strings run on across lines. The
    // loop ends when recgAt gives null.
    std::string out;
    for (int i = 0; const RECG *r = recgAt(list, i); ++i) {
        if (!out.empty()) out += ' ';
        out += static_cast<char>(kindByte(r)) + std::to_string(stepByte(r));
    }
    return out;
}

// In the fax case U6 comes after V4, so it and V7 keep their steps, while Q9 opens block 2 and U8
// takes that 2. Without an address the telephone steps drop to 0, and M and O runs are counted
// separately.
TEST_F(AddressBlocks, NumberedByBlock) {
    struct Case {
        const char *name;
        std::vector<std::string> rows;
        const char *after;
    } cases[] = {
        {"one address, one phone", {"Q3 R3 S3", "U5 U5"}, "Q1 R1 S1 U5 U5"},
        {"two addresses with phone and fax",
         {"Q5 R5", "U3 U3", "V4 V4", "Q9 S9", "U7", "V6"},
         "Q1 R1 U1 U1 V1 V1 Q2 S2 U2 V2"},
        {"a phone after a fax ends the block",
         {"Q5 R5", "U3", "V4", "U6", "V7", "Q9", "U8"},
         "Q1 R1 U1 V1 U6 V7 Q2 U2"},
        {"no address", {"M5 M5", "U1 U1", "M7", "O4 O4", "M2", "O9"}, "M1 M1 U0 U0 M2 O1 O1 M3 O2"},
        {"places after addresses", {"M4", "Q7 R7", "M4 M4", "Q2", "M9"}, "M1 Q1 R1 M2 M2 Q2 M3"},
    };
    for (const Case &c : cases) {
        auto built = card(lines(c.rows));
        EXPECT_EQ(numberAddressBlocks(built->fields(), 1), 1) << c.name;
        EXPECT_EQ(steps(built->fields()), c.after) << c.name;
    }
}

TEST_F(AddressBlocks, GroupsCounted) {
    // A space between two address words splits the group, except in Latin text; a '8' before
    // a building part does not.
    auto spaced = card(lines({"Q1 _0 R1", "S2"}));
    // With 2 the space is passed over: Q and R make one group, S2 the second. With 1, Q, R and S2
    // count as three.
    EXPECT_EQ(countAddressGroups(spaced->fields(), 2), 2);
    EXPECT_EQ(countAddressGroups(spaced->fields(), 1), 3);
    auto building = card(lines({"S1 80 T1"}));
    EXPECT_EQ(countAddressGroups(building->fields(), 1), 1);
    auto trailing = card(lines({"S1 S1 A0"}));
    EXPECT_EQ(countAddressGroups(trailing->fields(), 1), 1);
    EXPECT_EQ(countAddressGroups(nullptr, 1), 0);
    auto empty = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(numberAddressBlocks(empty->fields(), 1), 0);
}

}  // namespace

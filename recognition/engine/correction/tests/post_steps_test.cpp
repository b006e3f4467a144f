// The post-step sequence of the recognition stage and the address driver: the route each
// language and address mode takes (on a log of the steps over described cards with
// writer-made dictionaries), the statuses that stop the sequence, the certification runs, the
// wide postcode characters of vertical fields and the kana and kanji lines read again.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_state.h"
#include "correction/post_steps_stage.h"
#include "post_step_table.h"
#include "postal_fixture.h"
#include "classifiers/classifiers_stage.h"
#include "correction/correction_stage.h"
#include "layout/rerecog_stage.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;
using postaltest::blankCardImages;
using postaltest::cardOf;
using postaltest::DicFolder;
using postaltest::sj;
using postaltest::writeChiyodaDics;

// One step the sequence or the driver ran: its name, the currentLanguage and the flag it saw,
// and the address number it was handed (-1 when it takes none).
struct StepCall {
    std::string name;
    int language = 0;
    int flag = 0;
    int addressNumber = -1;
};

struct StepLog {
    std::vector<StepCall> calls;
    std::map<std::string, int> forced;  // steps answering a status of their own

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const StepCall &c : calls) out.push_back(c.name);
        return out;
    }
    bool ran(const std::string &name) const {
        for (const StepCall &c : calls) {
            if (c.name == name) return true;
        }
        return false;
    }
    // The index of the first call of name from index from on, or -1.
    int first(const std::string &name, size_t from = 0) const {
        for (size_t i = from; i < calls.size(); ++i) {
            if (calls[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }
};

StepLog &stepLog() {
    static StepLog log;
    return log;
}

// The engine's steps, which the logged ones call.
const eng::PostStepTable &engineSteps() {
    static const eng::PostStepTable steps = [] {
        eng::resetPostStepTable();
        return eng::postStepTable();
    }();
    return steps;
}

template <class T>
int numberOf(T) {
    return -1;
}
int numberOf(int16_t *n) {
    return n != nullptr ? *n : -1;
}

template <class... A>
void record(const char *name, A... args) {
    StepCall call{name, currentLanguage, japaneseAddressFlag, -1};
    const int numbers[] = {-1, numberOf(args)...};
    for (int n : numbers) {
        if (n >= 0) call.addressNumber = n;
    }
    stepLog().calls.push_back(call);
}

// Every step of the record logged, then answered by its forced status or by the engine's step.
#define LOGGED(field)                                                \
    table.field = [](auto... args) {                                 \
        record(#field, args...);                                     \
        const auto forced = stepLog().forced.find(#field);           \
        if (forced != stepLog().forced.end()) return forced->second; \
        return engineSteps().field(args...);                         \
    }

void installLoggedSteps() {
    eng::PostStepTable &table = eng::postStepTable();
    LOGGED(resetRecgKindCodes);
    LOGGED(correctMailUrlFields);
    LOGGED(PostCorrect);
    LOGGED(resolvePictureFlds);
    LOGGED(substituteKeywordRuns);
    LOGGED(correctAddressFields);
    LOGGED(classifyFieldItems);
    LOGGED(classifyFieldItemsBasic);
    LOGGED(splitLatinName);
    LOGGED(fillRecgKindCodes);
    LOGGED(rerecogKanaKanjiLines);
    LOGGED(correctRomanJapaneseAddress);
    LOGGED(correctRomanTownNames);
    LOGGED(resetAddressMarks);
    LOGGED(correctLatinCityFields);
    LOGGED(markLabelledMailUrls);
    LOGGED(markUnlabelledMails);
    LOGGED(mailDomainsNotJapanese);
    LOGGED(rerecogPostalMarks);
    LOGGED(checkPostalCodeAddress);
    LOGGED(resetWideVerticalKindOCodes);
    LOGGED(markPhoneFaxNumbers);
    LOGGED(phoneHasJapanCountryCode);
    LOGGED(correctJapaneseAddressWithPrefecture);
    LOGGED(correctJapaneseAddressNoPrefecture);
    LOGGED(numberAddressBlocks);
    LOGGED(markOfficeWordBeforeAddress);
    LOGGED(markCompanyWords);
    LOGGED(markLatinCompanyForms);
    LOGGED(markLatinOrgWords);
    LOGGED(markTitleRuns);
    LOGGED(markDepartmentRuns);
    LOGGED(markTallestUnassignedLine);
    LOGGED(hasAddressKindChars);
    LOGGED(markTitleLinesLatin);
    LOGGED(markJapanCountryWord);
    LOGGED(matchKeywordWordsStep);
    LOGGED(markBuildingAfterAddress);
    LOGGED(applyRecgReplacementCodes);
    LOGGED(keepAsciiMappableCands);
    LOGGED(convertRecgsToSingleByte);
}
#undef LOGGED

// The driver steps of a run, by the step that only that driver step runs.
std::vector<int> driverSteps(const StepLog &log) {
    static const std::map<std::string, int> kStepOf = {
        {"correctLatinCityFields", 3},
        {"correctRomanJapaneseAddress", 3},
        {"markLabelledMailUrls", 4},
        {"rerecogPostalMarks", 5},
        {"phoneHasJapanCountryCode", 6},
        {"correctJapaneseAddressWithPrefecture", 7},
        {"markLatinCompanyForms", 8},
        {"markLatinOrgWords", 8},
        {"markTitleRuns", 9},
        {"markTallestUnassignedLine", 10},
        {"markTitleLinesLatin", 10},
        {"matchKeywordWordsStep", 11},
        {"markBuildingAfterAddress", 12},
        {"keepAsciiMappableCands", 13},
        {"convertRecgsToSingleByte", 13},
    };
    const int start = log.first("correctAddressFields");
    std::vector<int> steps;
    if (start < 0) return steps;
    const std::string &opening = log.calls[static_cast<size_t>(start) + 1].name;
    if (opening == "fillRecgKindCodes" || opening == "rerecogKanaKanjiLines") steps.push_back(2);
    for (size_t i = static_cast<size_t>(start) + 1; i < log.calls.size(); ++i) {
        if (log.calls[i].name == "classifyFieldItems") break;
        const auto step = kStepOf.find(log.calls[i].name);
        if (step == kStepOf.end()) continue;
        if (steps.empty() || steps.back() < step->second) steps.push_back(step->second);
    }
    return steps;
}

// A Latin card: a name, a company, a title, a street, a telephone number, a mail address.
const std::vector<std::string> kLatinLines = {"Ｔａｒｏ　Ｓｍｉｔｈ",
                                              "Ａｃｍｅ　Ｃｏｒｐｏｒａｔｉｏｎ",
                                              "Ｍａｎａｇｅｒ",
                                              "１２　Ｍａｉｎ　Ｓｔｒｅｅｔ",
                                              "ＴＥＬ　０３－１２３４－５６７８",
                                              "ｔａｒｏ＠ａｃｍｅ．ｃｏｍ"};

// A Japanese card: company, name, postcode and address, telephone.
const std::vector<std::string> kJapaneseLines = {"株式会社山田商事", "山田太郎",
                                                 "〒１００－０００１", "東京都千代田区千代田１－１",
                                                 "ＴＥＬ０３－１２３４－５６７８"};

// The postal and address dictionaries written and opened, the steps logged, the page and text
// images of a card 4000 x 2000 without pixels.
class PostSteps : public correctiontest::CorrectionTest {
protected:
    PostSteps() {
        writeChiyodaDics(folder_, 12, 0, 13001);
        EXPECT_EQ(openPostalDics(folder_.path().c_str()), ENG_OK);
        stepLog() = StepLog();
        engineSteps();
        installLoggedSteps();
        blankCardImages(&page_, &text_);
    }
    ~PostSteps() override {
        eng::resetPostStepTable();
        closePostalDics();
    }

    // The sequence of the recognition stage over a card's list, as the stage starts it.
    int run(FLD *list, int16_t language, int32_t mode) {
        currentLanguage = language;
        japaneseAddressFlag = 0;
        CellStruct cells{};
        cells.layoutFld = list;
        // A head rectangle the run must replace on success.
        for (int32_t &edge : list->Fbox) edge = 7;
        return runPostCorrectionSteps(&cells, &page_, &text_, language, mode);
    }

    ImageInfo page_{}, text_{};

private:
    DicFolder folder_;
};

bool allHalfWidth(const FLD *list) {
    for (int i = 0; const RECG *r = recgAt(list, i); ++i) {
        if ((r->code[0] & 0xFF) != 0 || r->code[0] >= 0x8000) return false;
    }
    return true;
}

bool allFullWidth(const FLD *list) {
    for (int i = 0; const RECG *r = recgAt(list, i); ++i) {
        if (r->code[0] < 0x8140) return false;
    }
    return true;
}

// The steps of the sequence itself (and the driver's closing context post-correction).
const std::set<std::string> kSequence = {"resetRecgKindCodes",       "correctMailUrlFields",
                                         "rerecognizeWithCharKinds", "PostCorrect",
                                         "resolvePictureFlds",       "substituteKeywordRuns",
                                         "correctAddressFields",     "classifyFieldItems",
                                         "rerecogFieldsWithCe",      "classifyFieldItemsBasic"};

TEST_F(PostSteps, EachLanguageTakesItsRoute) {
    // The two re-readings of other stages logged among the steps.
    eng::correctionServices().rerecognizeWithCharKinds = [](CellStruct *, ImageInfo *) {
        record("rerecognizeWithCharKinds");
        return 1;
    };
    eng::correctionServices().rerecogFieldsWithCe = [](FLD *, CPict *) {
        record("rerecogFieldsWithCe");
        return 1;
    };
    struct Case {
        int16_t language;
        int32_t mode;
        const std::vector<std::string> *lines;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {1, 0, &kJapaneseLines, {2, 4, 5, 7, 9, 11, 12}},
        {2, 0, &kLatinLines, {2, 3, 4, 5, 6, 8, 9, 10, 11, 13}},
        {0, 0, &kLatinLines, {2, 3, 4, 5, 7, 8, 9, 11, 12}},
        {2, 2, &kLatinLines, {2, 3, 4, 5, 6, 8, 9, 10, 11, 13}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " mode " << c.mode);
        stepLog() = StepLog();
        auto described = card(cardOf(*c.lines));
        ASSERT_EQ(run(described->fields(), c.language, c.mode), 1);
        EXPECT_EQ(driverSteps(stepLog()), c.steps) << testing::PrintToString(stepLog().names());
        // Every step that runs with the Japanese rules leaves the run's language behind it.
        EXPECT_EQ(currentLanguage, c.language);
        const FLD *head = described->fields();
        EXPECT_EQ(head->Fbox[2], 3999);
        EXPECT_EQ(head->Fbox[3], 1999);
        // The sequence around the driver; only Japanese cards are read by the third
        // classifier and classified again.
        std::vector<std::string> sequence;
        for (const std::string &name : stepLog().names()) {
            if (kSequence.count(name) != 0) sequence.push_back(name);
        }
        std::vector<std::string> expected = {
            "resetRecgKindCodes",    "correctMailUrlFields", "rerecognizeWithCharKinds",
            "PostCorrect",           "resetRecgKindCodes",   "resolvePictureFlds",
            "substituteKeywordRuns", "correctAddressFields", "PostCorrect",
            "classifyFieldItems"};
        if (c.language == 1) {
            expected.push_back("rerecogFieldsWithCe");
            expected.push_back("classifyFieldItemsBasic");
        }
        EXPECT_EQ(sequence, expected);
        // Only a Latin card's name is divided, last of all.
        EXPECT_EQ(stepLog().ran("splitLatinName"), c.language == 2);
        if (c.language == 2) {
            EXPECT_EQ(stepLog().names().back(), "splitLatinName");
        }
    }
}

TEST_F(PostSteps, LatinNameIsFoundAndDividedWhateverTheAddress) {
    // Mode 2 leaves the flag at 0 (the Latin city route takes the full-width spaces out), mode
    // 1 sets it (a romanised Japanese address): the name line is marked in both and divided
    // after the classification.
    for (int32_t mode : {2, 1}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        stepLog() = StepLog();
        // Written horizontally, as the layout leaves a Latin card.
        std::string description = cardOf(kLatinLines);
        description.replace(description.find("\nline"), 0, " dir=h");
        auto described = card(description);
        ASSERT_EQ(run(described->fields(), 2, mode), 1);
        EXPECT_EQ(japaneseAddressFlag, mode == 1 ? 1 : 0);
        const StepLog &log = stepLog();
        EXPECT_TRUE(log.ran("markTallestUnassignedLine"));
        EXPECT_GT(log.first("splitLatinName"), log.first("classifyFieldItems"));
        const LINE_FLD *name = described->fields()->Np->Lp->Np;
        std::string kinds;
        for (const RECG *r = name->Rrp->Np; r != name->Rrp; r = r->Np) {
            kinds += static_cast<char>(kindByte(r));
        }
        EXPECT_EQ(kinds, mode == 1 ? "BBBBLAAAAA" : "BBBBAAAAA");
    }
    // A Japanese card is not divided here.
    stepLog() = StepLog();
    auto japanese = card(cardOf(kJapaneseLines));
    ASSERT_EQ(run(japanese->fields(), 1, 0), 1);
    EXPECT_FALSE(stepLog().ran("splitLatinName"));
}

TEST_F(PostSteps, NoCorrectionOnlyResetsTheKinds) {
    auto described = card(
        "card 4000 2000\nfield 0 0 3999 1999\nline 0 0 3999 29\n"
        "char 0 0 19 29 Ａ:100 kind=C step=2 repl=Ｂ rdist=300\n"
        "char 24 0 43 29 １:100 kind=U step=1 repl=１ rdist=100\n");
    FLD *list = described->fields();
    ASSERT_EQ(run(list, -1, 0), 1);
    EXPECT_EQ(stepLog().names(), std::vector<std::string>{"resetRecgKindCodes"});
    for (int i = 0; i < 2; ++i) {
        const RECG *r = recgAt(list, i);
        EXPECT_EQ(kindByte(r), '7');
        EXPECT_EQ(stepByte(r), 0);
        EXPECT_EQ(r->outCode, 0);
    }
    EXPECT_EQ(list->Fbox[0], 0);
    EXPECT_EQ(list->Fbox[1], 0);
    EXPECT_EQ(list->Fbox[2], 3999);
    EXPECT_EQ(list->Fbox[3], 1999);
    EXPECT_TRUE(recogniser().calls().empty());
}

TEST_F(PostSteps, LatinAddressModeDecidesTheDictionariesAndTheOutputCodes) {
    {
        SCOPED_TRACE("non-Japanese address");
        auto described = card(cardOf(kLatinLines));
        ASSERT_EQ(run(described->fields(), 2, 2), 1);
        for (const char *japanese :
             {"correctRomanJapaneseAddress", "correctRomanTownNames",
              "correctJapaneseAddressWithPrefecture", "correctJapaneseAddressNoPrefecture",
              "markTitleLinesLatin", "markJapanCountryWord"}) {
            EXPECT_FALSE(stepLog().ran(japanese)) << japanese;
        }
        EXPECT_EQ(japaneseAddressFlag, 0);
        EXPECT_TRUE(stepLog().ran("convertRecgsToSingleByte"));
        EXPECT_TRUE(allHalfWidth(described->fields())) << correctiontest::text(described->fields());
    }
    {
        SCOPED_TRACE("Japanese address, no Japanese city in the text");
        stepLog() = StepLog();
        auto described = card(cardOf(kLatinLines));
        ASSERT_EQ(run(described->fields(), 2, 1), 1);
        EXPECT_EQ(japaneseAddressFlag, 1);
        const StepLog &log = stepLog();
        ASSERT_GE(log.first("markLatinCompanyForms"), 0);
        // The company form (Ｃｏｒｐｏｒａｔｉｏｎ) is found first, so the organisation words
        // are not tried.
        EXPECT_FALSE(log.ran("markLatinOrgWords"));
        EXPECT_FALSE(log.ran("correctLatinCityFields"));
        // In the driver the town step and the mail steps run with the Japanese rules, which
        // end with them.
        const size_t driver = static_cast<size_t>(log.first("correctAddressFields"));
        for (const char *japanese :
             {"correctRomanTownNames", "markLabelledMailUrls", "markUnlabelledMails"}) {
            const int at = log.first(japanese, driver);
            ASSERT_GE(at, 0) << japanese;
            EXPECT_EQ(log.calls[static_cast<size_t>(at)].language, 1) << japanese;
        }
        EXPECT_EQ(log.calls[static_cast<size_t>(log.first("mailDomainsNotJapanese"))].language, 2);
        EXPECT_TRUE(log.ran("keepAsciiMappableCands"));
        EXPECT_FALSE(log.ran("convertRecgsToSingleByte"));
        EXPECT_TRUE(allFullWidth(described->fields())) << correctiontest::text(described->fields());
    }
}

// The romanised municipality step of a scripted card: it confirms a city and numbers two
// addresses.
int twoRomanAddresses(FLD *, FILE *, int16_t *number, ImageInfo *, RECG **city) {
    record("correctRomanJapaneseAddress", number);
    *number = static_cast<int16_t>(*number + 2);
    *city = nullptr;
    return 1;
}

TEST_F(PostSteps, MailDomainSwitchGoesBackToLatinCitiesKeepingTheAddressNumber) {
    eng::postStepTable().correctRomanJapaneseAddress = twoRomanAddresses;
    stepLog().forced["mailDomainsNotJapanese"] = 1;
    // An address found: no second romanised try at the end.
    stepLog().forced["hasAddressKindChars"] = 1;
    auto described = card(cardOf(kLatinLines));
    ASSERT_EQ(run(described->fields(), 2, 0), 1);
    const StepLog &log = stepLog();
    const int domains = log.first("mailDomainsNotJapanese");
    ASSERT_GE(domains, 0);
    const std::vector<std::string> expected = {"mailDomainsNotJapanese", "fillRecgKindCodes",
                                               "resetAddressMarks",      "rerecogKanaKanjiLines",
                                               "correctLatinCityFields", "markLabelledMailUrls",
                                               "markUnlabelledMails"};
    for (size_t i = 0; i < expected.size(); ++i) {
        const StepCall &call = log.calls[static_cast<size_t>(domains) + i];
        EXPECT_EQ(call.name, expected[i]);
        if (i >= 5) {
            EXPECT_EQ(call.language, 1) << call.name;
        }
        if (call.name == "correctLatinCityFields") {
            EXPECT_EQ(call.addressNumber, 3);
        }
    }
    EXPECT_EQ(japaneseAddressFlag, 0);
    EXPECT_TRUE(log.ran("convertRecgsToSingleByte"));
}

TEST_F(PostSteps, JapanCountryCodeSwitchReadsTheRomanisedAddressKeepingTheNumber) {
    // The Latin city step numbers one address; the +81 phone then switches to the romanised
    // Japanese address, which goes on from the number reached.
    eng::postStepTable().correctLatinCityFields = [](FLD *, FILE *, int16_t *number, ImageInfo *) {
        record("correctLatinCityFields", number);
        *number = static_cast<int16_t>(*number + 1);
        return 1;
    };
    stepLog().forced["phoneHasJapanCountryCode"] = 1;
    auto described = card(cardOf(kLatinLines));
    ASSERT_EQ(run(described->fields(), 2, 0), 1);
    const StepLog &log = stepLog();
    const int phone = log.first("phoneHasJapanCountryCode");
    ASSERT_GE(phone, 0);
    std::vector<std::string> after;
    for (size_t i = static_cast<size_t>(phone) + 1; i < static_cast<size_t>(phone) + 10; ++i) {
        after.push_back(log.calls[i].name);
    }
    EXPECT_EQ(after,
              (std::vector<std::string>{
                  "fillRecgKindCodes", "resetAddressMarks", "rerecogKanaKanjiLines",
                  "correctRomanJapaneseAddress", "correctRomanTownNames", "markLabelledMailUrls",
                  "markUnlabelledMails", "checkPostalCodeAddress", "markPhoneFaxNumbers"}));
    // The city step before the switch saw no flag; the romanised step after it keeps number 2.
    const int roman = log.first("correctRomanJapaneseAddress");
    int romanAfterSwitch = -1;
    for (size_t i = static_cast<size_t>(phone); i < log.calls.size(); ++i) {
        if (log.calls[i].name == "correctRomanJapaneseAddress") {
            romanAfterSwitch = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GT(romanAfterSwitch, roman);
    EXPECT_EQ(log.calls[static_cast<size_t>(romanAfterSwitch)].addressNumber, 2);
    EXPECT_EQ(log.calls[static_cast<size_t>(romanAfterSwitch) + 1].language, 1);
    EXPECT_EQ(japaneseAddressFlag, 1);
    EXPECT_TRUE(log.ran("keepAsciiMappableCands"));
}

TEST_F(PostSteps, StatusOtherThanOneStopsTheSequence) {
    struct Case {
        const char *step;
        int status;
        const char *notRun;
    };
    const Case cases[] = {
        {"correctMailUrlFields", 0, "PostCorrect"},
        {"PostCorrect", -111, "resolvePictureFlds"},
        {"resolvePictureFlds", 0, "substituteKeywordRuns"},
        {"substituteKeywordRuns", -5, "correctAddressFields"},
        {"correctAddressFields", 0, "classifyFieldItems"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        stepLog() = StepLog();
        stepLog().forced[c.step] = c.status;
        auto described = card(cardOf(kJapaneseLines));
        FLD *list = described->fields();
        EXPECT_EQ(run(list, 1, 0), c.status);
        EXPECT_TRUE(stepLog().ran(c.step));
        EXPECT_FALSE(stepLog().ran(c.notRun));
        EXPECT_FALSE(stepLog().ran("classifyFieldItems"));
        // The page rectangle is given only on success.
        EXPECT_EQ(list->Fbox[2], 7);
        EXPECT_EQ(list->Fbox[3], 7);
    }
}

TEST_F(PostSteps, DriverDoesNotPassOnFailuresOfItsSubSteps) {
    for (const char *step : {"PostCorrect", "markPhoneFaxNumbers", "correctLatinCityFields"}) {
        SCOPED_TRACE(step);
        stepLog() = StepLog();
        stepLog().forced[step] = -111;
        auto described = card(cardOf(kLatinLines));
        currentLanguage = 0;
        EXPECT_EQ(correctAddressFields(described->fields(), &text_, 0, 0), 1);
        EXPECT_TRUE(stepLog().ran(step));
        EXPECT_TRUE(stepLog().ran("matchKeywordWordsStep"));
    }
    // The allocations of the context post-correction fail inside the driver: still 1.
    auto described = card(cardOf(kLatinLines));
    stepLog() = StepLog();
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(correctAddressFields(described->fields(), &text_, 2, 2), 1);
    }
    EXPECT_TRUE(stepLog().ran("convertRecgsToSingleByte"));
}

TEST_F(PostSteps, EmptyListsAndLanguageNone) {
    auto empty = card("card 100 100\n");
    for (FLD *list : {static_cast<FLD *>(nullptr), empty->fields()}) {
        EXPECT_EQ(correctAddressFields(list, &text_, 1, 0), 0);
        EXPECT_EQ(correctMailUrlFields(list, &text_, 1), 0);
        EXPECT_EQ(resetWideVerticalKindOCodes(list), 0);
    }
    EXPECT_EQ(rerecogKanaKanjiLines(nullptr, &text_), 1);
    EXPECT_EQ(substituteKeywordRuns(nullptr, nullptr, 1), 1);
    auto described = card(cardOf(kLatinLines));
    stepLog() = StepLog();
    EXPECT_EQ(correctAddressFields(described->fields(), &text_, -1, 0), 1);
    EXPECT_EQ(correctMailUrlFields(described->fields(), &text_, -1), 1);
    EXPECT_TRUE(stepLog().calls.empty());
}

// ---- Certification runs ----

class KeywordRuns : public correctiontest::CorrectionTest {};

// The kinds of the characters of the first line.
std::string kindsOf(const FLD *list) {
    std::string out;
    for (int i = 0; const RECG *r = recgAt(list, i); ++i) out += static_cast<char>(kindByte(r));
    return out;
}

// One horizontal line of characters 20 x 30 four apart; extra holds further characters (with
// their own boxes) after them.
std::string keywordCard(const std::string &textUtf8, const std::string &extra = "") {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999 dir=h\nline 0 0 3999 29\n";
    int x = 0;
    for (const std::string &c : postaltest::plain(textUtf8)) {
        out +=
            "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c + " kind=7\n";
        x += 24;
    }
    return out + extra;
}

TEST_F(KeywordRuns, CertificationWordsAndRegistrationNumbers) {
    struct Case {
        const char *name;
        std::string description;
        std::string kinds;
    };
    const Case cases[] = {
        {"word ending its line", keywordCard("ＩＳＯ９００１"), "7777777"},
        {"word and a space, then like characters", keywordCard("ＩＳＯ９００１　ＡＢ"),
         "8888888888"},
        {"misread word, then a taller character",
         keywordCard("ｌＳＯ－９００１", "char 200 0 219 49 Ａ:100 kind=7\n"), "888888887"},
        {"then a character close behind", keywordCard("ＩＳＯ１４００１Ｘ"), "888888888"},
        {"registration number alone", keywordCard("ＪＱＡ－ＥＭ１２３４"), "7777777777"},
        {"registration number and one more", keywordCard("ＪＱＡ－ＱＭ１２３４Ｘ"), "88888888888"},
        {"prefix with three digits", keywordCard("ＪＱＡ－ＥＭ１２３Ｘ"), "7777777777"},
        {"word after other text", keywordCard("ＡＢＩＳＯ９００１　"), "7788888888"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto described = card(c.description);
        EXPECT_EQ(substituteKeywordRuns(described->fields(), nullptr, 1), 1);
        EXPECT_EQ(kindsOf(described->fields()), c.kinds);
    }
}

TEST_F(KeywordRuns, SpacingAndSizeEndTheRunAndVerticalFieldsAreLeft) {
    // After the word: a character 40 wide gap (within 2 x 30), one 70 behind (beyond).
    auto spaced = card(keywordCard("ＩＳＯ９００１",
                                   "char 208 0 227 29 Ａ:100 kind=7\n"
                                   "char 298 0 317 29 Ｂ:100 kind=7\n"));
    substituteKeywordRuns(spaced->fields(), nullptr, 2);
    EXPECT_EQ(kindsOf(spaced->fields()), "888888887");

    std::string vertical = keywordCard("ＩＳＯ９００１　");
    vertical.replace(vertical.find("dir=h"), 5, "dir=v");
    auto standing = card(vertical);
    substituteKeywordRuns(standing->fields(), nullptr, 1);
    EXPECT_EQ(kindsOf(standing->fields()), "77777777");
}

// ---- Wide postcode characters of vertical fields ----

TEST_F(KeywordRuns, WideVerticalPostcodeCharactersTakeTheirFirstCandidate) {
    auto described = card(
        "card 1000 2000\nfield 0 0 999 1999 dir=v\nline 0 0 40 400\n"
        "char 0 0 39 19 １:100 ７:300 kind=O repl=７\n"   // wide, a stroke first: kept
        "char 0 30 39 49 ２:100 ７:300 kind=O repl=７\n"  // wide: takes ２
        "char 0 60 19 99 ３:100 ８:300 kind=O repl=８\n"  // tall: kept
        "char 0 110 39 129 ４:100 kind=S repl=５\n"       // not a postcode: kept
        "char 0 140 39 159 ｜:100 kind=O repl=－\n"       // a stroke: kept
        "field 0 0 999 1999 dir=h\nline 0 0 400 40\n"
        "char 0 0 39 19 ６:100 kind=O repl=７\n");  // horizontal field: kept
    EXPECT_EQ(resetWideVerticalKindOCodes(described->fields()), 1);
    const std::vector<std::string> expected = {"７", "２", "８", "５", "－", "７"};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(correctiontest::utf8(recgAt(described->fields(), static_cast<int>(i))->outCode),
                  expected[i])
            << i;
    }
}

// ---- Kana and kanji lines read again ----

TEST_F(KeywordRuns, KanaAndKanjiLinesAreReadAgain) {
    struct Case {
        const char *line;
        bool read;
    };
    const Case cases[] = {
        {"ＡＢＣ山ＤＥＦ", false},  // one kanji between Latin letters
        {"山ＤＥＦ", true},         // the kanji starts the line
        {"ＡＢＣ山", true},         // ... or ends it
        {"ＡＢ山田ＣＤ", true},     // two together
        {"ＡＢＣ１２３", false},    // no kana or kanji
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        recogniser() = correctiontest::ScriptedRecogniser();
        auto described = card(keywordCard(c.line));
        EXPECT_EQ(rerecogKanaKanjiLines(described->fields(), nullptr), 1);
        EXPECT_EQ(recogniser().calls().size(), c.read ? 1u : 0u);
    }
    // Picture fields are left alone.
    recogniser() = correctiontest::ScriptedRecogniser();
    std::string picture = keywordCard("山田");
    picture.replace(picture.find("dir=h"), 5, "dir=h area=101");
    auto logo = card(picture);
    rerecogKanaKanjiLines(logo->fields(), nullptr);
    EXPECT_TRUE(recogniser().calls().empty());
}

}  // namespace

// The scripted engine build of the front end's tests and the writer-made data folders.
#include "scripted_build.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "datafiles/codeconv_writer.h"
#include "datafiles/dictionary_writers.h"
#include "described_cards.h"
#include "dictionary_fixtures.h"
#include "dic_files.h"
#include "front_state.h"
#include "ocrfront14.h"
#include "synthetic_images.h"
#include "wq_ruby.h"
#include "wq_zip.h"
#include "wqselect9.h"

namespace ocrtest {

namespace {

using ocrfront::BuildId;
using ocrfront::EngineBuild;
using ocrfront::FrontServices;

// The scripted functions read this when they are called, not when they are installed, so a test
// may change an answer between two calls. The script and the log are shared by all three builds.
Script gScript;
std::vector<std::string> gLog;

void record(const std::string &entry) {
    gLog.push_back(entry);
}

// Building a std::string from a null pointer is undefined, and initOCR is called with a null
// argument in these tests, so null gets a readable form in the log.
std::string text(const char *s) {
    return s == nullptr ? "(null)" : s;
}

template <BuildId B>
const char *suffix() {
    return B == BuildId::Chinese ? "_CHN" : B == BuildId::Korean ? "_KSC" : "";
}

// The suffix tells the builds apart in the log: the Chinese start is logged as
// InitRecgLibrary_CHN, the Japanese one without a suffix.
template <BuildId B>
std::string named(const char *name) {
    return std::string(name) + suffix<B>();
}

template <BuildId B>
int startStatus() {
    return B == BuildId::Chinese  ? gScript.chineseStart
           : B == BuildId::Korean ? gScript.koreanStart
                                  : gScript.engineStart;
}

// Makes one build whose functions log themselves and then either answer from the script or run the
// real function. The lambdas capture nothing: the build is known from B and the answers from
// gScript.
template <BuildId B>
EngineBuild scriptedBuild() {
    // All three builds begin as a copy of real build 0, so a member not replaced below runs that
    // build's function, for Chinese and Korean too.
    const EngineBuild &real = ocrfront::realServices().builds[0];
    EngineBuild b = real;
    b.initRecgLibrary = [](const char *folder) {
        record(named<B>("InitRecgLibrary") + "(" + text(folder) + ")");
        const int status = startStatus<B>();
        // The node pools are set up only for a start that reports 1; any other status leaves them
        // alone, as a failed start. terminateRecgLibrary frees them again.
        if (status == 1) initNodePools();
        return status;
    };
    b.terminateRecgLibrary = [] {
        record(named<B>("TerminateRecgLibrary"));
        freeAllNodePools();
        return 1;
    };
    b.fmodeInit = [](fmode *mode) {
        record(named<B>("fmodeInit"));
        fmodeInit(mode);
    };
    b.initImageInfo = [](ImageInfo *info, int16_t resolution) {
        record(named<B>("InitImageInfo") + "(" + std::to_string(resolution) + ")");
        InitImageInfo(info, resolution);
    };
    b.makeShrinkImageAll = [](ImageInfo *info) {
        record(named<B>("make_shrink_image_all"));
        return make_shrink_image_all(info);
    };
    b.localMeanDifferBinarize = [](CPict *source, CPict *result) {
        record(named<B>("LocalMeanDifferBinarize"));
        return static_cast<int>(LocalMeanDifferBinarize(source, result));
    };
    b.autoRotate = [](double *angle, CPict *page, uint8_t *) {
        // Logs the depth and whether the page has pixels, so a test can check which image reached
        // this stage.
        record(named<B>("CLAutoRotate") + "(" + std::to_string(page->depth) + " bit, " +
               (page->data != nullptr ? "pixels" : "empty") + ")");
        // Answers are used up from the front, and once the list is empty the fixed status and
        // angle apply. With two entries listed, the third call gets skewStatus and skewAngle.
        if (!gScript.skewAnswers.empty()) {
            const auto answer = gScript.skewAnswers.front();
            gScript.skewAnswers.erase(gScript.skewAnswers.begin());
            *angle = answer.second;
            return answer.first;
        }
        *angle = gScript.skewAngle;
        return gScript.skewStatus;
    };
    b.autoRotate90 = [](CPict *page, int16_t *rotation) {
        record(named<B>("CLAutoRotate90") + "(" + (page->data != nullptr ? "pixels" : "empty") +
               ")");
        *rotation = static_cast<int16_t>(gScript.rotation);
        return gScript.rotateStatus;
    };
    // Leaves the cells untouched: the fields of a scripted card first appear in getLayoutfldRecog.
    b.cardLayoutAll = [](CellStruct *, ImageInfo *page) {
        record(named<B>("CardLayoutAll") + "(" + std::to_string(page->pict[0].depth) + " bit)");
        return gScript.layoutStatus;
    };
    b.extractLines = [](ImageInfo *, RuledLinePair **lines) {
        record(named<B>("ExtractLines"));
        *lines = nullptr;
        // Succeeds with no ruled lines; the pointer is set to null so that the caller is not left
        // with an unset one.
        return 1;
    };
    b.getLayoutfldFromUserfld = [](CellStruct *, ImageInfo *, ImageInfo *working, RuledLinePair *) {
        // The working image's size goes into the log, which shows whether the page was scaled
        // before this stage.
        record(named<B>("CLGetLayoutfldFromUserfld") + "(" +
               std::to_string(working->pict[0].width) + " x " +
               std::to_string(working->pict[0].height) + ")");
        return gScript.layoutFldStatus;
    };
    b.getLayoutfldRecog = [](CellStruct *cells, ImageInfo *, ImageInfo *, fmode *,
                             int16_t language) {
        record(named<B>("Get_layoutfld_recog") + "(" + std::to_string(language) + ")");
        // With no card scripted, the field list stays as the caller passed it.
        if (!gScript.card.empty()) {
            std::string error;
            // Builds new fields at each call and hands them to the cells. A description that
            // cannot be built gives null and a test failure with its error, but the scripted
            // status is still returned.
            cells->layoutFld = vqtest::buildDescribedCard(gScript.card, &error);
            EXPECT_NE(cells->layoutFld, nullptr) << error;
        }
        return gScript.recogStatus;
    };
    b.postCorrect = [](FLD *, int language) {
        record(named<B>("PostCorrect") + "(" + std::to_string(language) + ")");
        return 1;
    };
    b.clearCellStruct = [](CellStruct *cells) {
        record(named<B>("ClearCellStruct"));
        ClearCellStruct(cells);
    };
    return b;
}

// Starts from the real services and wraps them, so the reading, field-selection and postcode
// libraries do real work on the written dictionaries unless a status is scripted.
FrontServices makeScripted() {
    FrontServices s = ocrfront::realServices();
    // The position in builds selects the language's build: 0 Japanese, 1 Chinese, 2 Korean.
    s.builds[0] = scriptedBuild<BuildId::Japanese>();
    s.builds[1] = scriptedBuild<BuildId::Chinese>();
    s.builds[2] = scriptedBuild<BuildId::Korean>();
    s.initRuby = [](const char *dic, const char *user) {
        record("InitRuby(" + text(dic) + ", " + text(user) + ")");
        // The test is whether a status was given, not its value, so a scripted 0 is also returned
        // without starting the library. The two starts below work the same way.
        return gScript.rubyStart ? *gScript.rubyStart : InitRuby(dic, user);
    };
    // The real library is ended even if its start was only scripted.
    s.terminateRuby = [] {
        record("TerminateRuby");
        TerminateRuby();
    };
    s.initWQselectLibrary = [](const char *dic, const char *user) {
        record("InitWQselectLibrary(" + text(dic) + ", " + text(user) + ")");
        return gScript.selectStart ? *gScript.selectStart : InitWQselectLibrary(dic, user);
    };
    s.terminateWQselectLibrary = [] {
        record("TerminateWQselectLibrary");
        TerminateWQselectLibrary();
    };
    s.initZipdll = [](const char *folder) {
        record("InitZipdll(" + text(folder) + ")");
        return gScript.zipStart ? *gScript.zipStart : InitZipdll(folder);
    };
    s.terminateZipdll = [] {
        record("TerminateZipdll");
        return TerminateZipdll();
    };
    // Only logged: the fields go on exactly as the card described them, whatever the mode.
    s.selectFldAll = [](FLD **, int mode) {
        record("WQselectFldAll(" + std::to_string(mode) + ")");
        return 1;
    };
    s.setWinCallSts = [](unsigned int value) {
        record("SetWinCallSts(" + std::to_string(value) + ")");
        return SetWinCallSts(value);
    };
    s.setPostalDicSts = [](unsigned int value) {
        record("SetPostalDicSts(" + std::to_string(value) + ")");
        return SetPostalDicSts(value);
    };
    return s;
}

// One table serves every test, since it holds no answers of its own; it must outlive each test
// because its address is what gets installed.
const FrontServices gScripted = makeScripted();

// ASSERT_TRUE needs a function returning void, which makeDataFolder is not. A failure leaves only
// this helper, and the remaining files are still written.
void writeBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    ASSERT_TRUE(datafiles::writeDataFile(path, bytes)) << path;
}

}  // namespace

Script &script() {
    return gScript;
}

std::vector<std::string> &callLog() {
    return gLog;
}

// Matching is by the start of the entry, so "CLAutoRotate" also finds CLAutoRotate90, and a bare
// name finds the _CHN and _KSC calls. Add "(" to pin one name.
std::vector<std::string> calls(const std::vector<std::string> &prefixes) {
    std::vector<std::string> out;
    for (const std::string &entry : gLog) {
        for (const std::string &p : prefixes) {
            if (entry.compare(0, p.size(), p) == 0) {
                out.push_back(entry);
                // An entry that fits several prefixes is listed once.
                break;
            }
        }
    }
    return out;
}

void installScriptedBuild() {
    // Assigning a new Script drops every answer and card a previous test left behind.
    gScript = Script{};
    gLog.clear();
    ocrfront::setServices(&gScripted);
}

void removeScriptedBuild() {
    ocrfront::setServices(nullptr);
}

std::string makeDataFolder(const std::string &name, bool engine) {
    const std::string folder = wqtest::newFolder(name);
    // Lies inside the data folder, so it is made second.
    const std::string user = wqtest::newFolder(name + "/user");
    // The numbers chain the words: 東京都 ends in 13, which 千代田区 starts from; that ends in 101, which
    // 丸の内 starts from, giving 1000001. The postcode dictionary is keyed by this last number.
    const std::vector<wqtest::Word> words{{"山田", '4'},
                                          {"東京都", '0', 0, 13},
                                          {"千代田区", '1', 13, 101},
                                          {"丸の内", '2', 101, 1000001},
                                          {"一円", '2', 101, 1000000}};
    writeBytes(folder + "/words.dic", wqtest::wordDictionary(words, {wqdic::Layout::Long}));
    // Company form and name are separate entries, so 株式会社見本 is read as かぶしきがいしゃ plus みほん, and the
    // form's part can be left out.
    writeBytes(folder + "/ruby.dic",
               wqtest::readingDictionary({{"山田", '0', "やまだ"},
                                          {"太郎", '1', "たろう"},
                                          {"株式会社", '2', "かぶしきがいしゃ"},
                                          {"見本", '2', "みほん"}}));
    writeBytes(user + "/user_ruby.dic", wqtest::readingDictionary({{"花子", '1', "はなこ"}}));
    constexpr int32_t kClass7 = 300000000;
    // Key 1000001, reached through 丸の内, holds 300000000 + 1000005; the last seven digits are the
    // postcode 100-0005 that the item tests expect.
    writeBytes(folder + "/zip.dic",
               wqtest::postcodeDictionary({{1000001, kClass7 + 1000005}, {1000000, 100000100}}));
    writeBytes(folder + "/codeconv", datafiles::writeCodeConv());
    if (engine) {
        // The writer returns an error text, and an empty one means success.
        EXPECT_EQ(dicfiles::writeEngineFolder(folder, dicfiles::smallDictionary()), "");
    }
    return folder;
}

// The front end is not started here, so a test can change the script or the folder before it calls
// start().
void FrontTest::SetUp() {
    ocrfront::resetFrontState();
    installScriptedBuild();
    folder = makeDataFolder("data");
}

void FrontTest::TearDown() {
    // Must run while the scripted build is still installed, so that the closing calls reach the
    // functions that match the start. Only then are the services put back and the state reset.
    postOCR();
    removeScriptedBuild();
    ocrfront::resetFrontState();
}

int FrontTest::start() {
    return initOCR(folder.c_str(), nullptr);
}

// Only a depth of 8 converts the picture to grey; any other value saves the 24-bit card.
std::string FrontTest::cardFile(const std::string &name, int depth) {
    vqtest::Pict card = vqtest::makeColorCard(300, 200, 300, 7);
    vqtest::Pict converted;
    CPict *image = card.get();
    if (depth == 8) {
        EXPECT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(card.get(), converted.get()), 1);
        image = converted.get();
    }
    const std::string path = vqtest::scratchPath(name);
    image->filename = const_cast<char *>(path.c_str());
    image->format = VI_FORMAT_PNG;
    EXPECT_EQ(SaveImageFileProc(image), 1);
    // The name points into path, which is destroyed before the pictures are, so it is taken out to
    // leave them no dangling pointer.
    image->filename = nullptr;
    return path;
}

std::string FrontTest::item(int number) {
    int length = -1;
    EXPECT_EQ(getOCRResult(number, nullptr, &length), 0) << number;
    // Guards the size below: a failed query leaves -1, which as a size_t would ask for an enormous
    // string.
    if (length < 0) return "<none>";
    // Sized to exactly the reported bytes; the copy adds no terminator at that length, and
    // std::string keeps its own.
    std::string out(static_cast<size_t>(length), '\0');
    EXPECT_EQ(getOCRResult(number, out.data(), &length), 0);
    return out;
}

}  // namespace ocrtest

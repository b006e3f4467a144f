// The front end's tests: a scripted engine build in place of the three real ones, which logs
// every call with its arguments, and data folders made by the data-file writers.
#ifndef OCRFRONT_TESTS_SCRIPTED_BUILD_H
#define OCRFRONT_TESTS_SCRIPTED_BUILD_H

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ocrtest {

// What the scripted stages answer. The starts of the readings, field selection and postcodes
// run the real libraries unless a status is given; the engine starts answer their status.
struct Script {
    // The card the recognition stage leaves in the layout-field list (a description of
    // vq_test_cards); empty: no field.
    std::string card;
    int engineStart = 1;
    int chineseStart = 1;
    int koreanStart = 1;
    std::optional<int> rubyStart, selectStart, zipStart;
    // CLAutoRotate: its status and angle; CLAutoRotate90: its status and rotation.
    int skewStatus = 1;
    double skewAngle = 0;
    // When not empty, each CLAutoRotate takes the first status and angle off this list instead.
    std::vector<std::pair<int, double>> skewAnswers;
    int rotateStatus = 1;
    int rotation = 0;
    int layoutStatus = 1;
    int layoutFldStatus = 1;
    int recogStatus = 1;
};

Script &script();
// Every call of the scripted build and the libraries, one entry a call: "InitRuby(d/, d/user)".
std::vector<std::string> &callLog();
// The calls whose names start with one of the prefixes, in order.
std::vector<std::string> calls(const std::vector<std::string> &prefixes);

// Installs the scripted build with a fresh script and log (and removes it).
void installScriptedBuild();
void removeScriptedBuild();

// A data folder of writer-made dictionaries under the test's HOME: "words.dic" (family names,
// prefectures, cities, towns), "ruby.dic", "zip.dic", "user/user_ruby.dic" and "codeconv"; with
// engine, also the engine's classifier folder (a small dictionary) and the stand-ins of its
// other loaders.
std::string makeDataFolder(const std::string &name, bool engine = false);

// The front end's state reset and the scripted build installed around each test; postOCR at
// the end.
class FrontTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // initOCR on a fresh writer-made folder.
    int start();
    // A colour card (24 bits, 300 x 200) saved as a PNG file; its path.
    std::string cardFile(const std::string &name, int depth = 24);
    // getOCRResult of an item as text (the length first, then exactly that many bytes).
    std::string item(int number);
    std::string folder;
};

}  // namespace ocrtest

#endif

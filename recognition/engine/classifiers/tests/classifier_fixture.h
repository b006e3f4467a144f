// The classifier tests' fixture: the dictionaries and code tables released, the classifier's
// state and the double reset before and after each test; small 1-bit pages drawn from ASCII
// art; a data folder of code-vocabulary files.
#ifndef ENOMEN_CLASSIFIER_FIXTURE_H
#define ENOMEN_CLASSIFIER_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bit_images.h"
#include "classifier_double.h"
#include "code_vocabulary.h"
#include "engine_state.h"
#include "page_composer.h"
#include "template_dics.h"

class ClassifierTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        eng::releaseTemplateDics();
        eng::freeCodeTables();
        eng::frame.folder = nullptr;
        eng::clearClassifierState();
        clsdouble::reset();
    }
};

/* A data folder of this process for the vocabulary files, the engine's folder while it lives
 * (ending in "/"); removed with its files at the end. */
class VocabularyFolder {
public:
    VocabularyFolder() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("vq_vocab_" + std::to_string(getpid()) + "_" + std::to_string(++serial())))
                    .string() +
                "/";
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        use();
    }
    ~VocabularyFolder() {
        if (eng::frame.folder == path_.data()) eng::frame.folder = nullptr;
        std::filesystem::remove_all(path_);
    }
    VocabularyFolder(const VocabularyFolder &) = delete;
    VocabularyFolder &operator=(const VocabularyFolder &) = delete;

    const std::string &path() const { return path_; }
    /* Makes the folder the engine's data folder. */
    void use() const { eng::frame.folder = const_cast<char *>(path_.c_str()); }
    std::string file(const std::string &name) const { return path_ + name; }
    /* Writes a file of the folder as given (bytes, no conversion). */
    void write(const std::string &name, const std::string &bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string &name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    /* Builds the code tables over a sequence file of the given text (the main classifier's
     * templates marked when given): the status of the build. */
    int build(const std::string &sequences = "", eng::TemplateRecord *blue = nullptr,
              int32_t blueCount = 0) const {
        use();
        write("transTbl.lin", sequences);
        return eng::buildCodePropertyTable(file("transTbl.lin").c_str(), blue, blueCount, nullptr,
                                           0, 1);
    }

private:
    static int &serial() {
        static int n = 0;
        return n;
    }
    std::string path_;
};

#endif

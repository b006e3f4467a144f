// Ce model folders for the ce classifier's tests: the three files written with the data-file
// writers into a temporary folder, and a check that no table is loaded.
#ifndef ENOMEN_CE_TEST_MODEL_H
#define ENOMEN_CE_TEST_MODEL_H

#include <functional>
#include <string>
#include <vector>

#include "datafiles/gold_ce_writers.h"

namespace cetest {

class ModelFolder {
public:
    ModelFolder();
    ~ModelFolder();
    ModelFolder(const ModelFolder &) = delete;
    ModelFolder &operator=(const ModelFolder &) = delete;

    // The folder, without a final "/".
    const std::string &path() const { return path_; }
    // Writes the three files of the model (missing values zero).
    void write(const datafiles::CeTemplates &templates, const datafiles::CeDiscriminant &model,
               const std::vector<datafiles::CeCharRecord> &chars) const;
    void writeBytes(const std::string &name, const std::vector<uint8_t> &bytes) const;

private:
    std::string path_;
};

// True when every table of the ce model is null.
bool nothingLoaded();

}  // namespace cetest

#endif

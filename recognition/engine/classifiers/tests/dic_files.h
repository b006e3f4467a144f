// Data folders of the main classifier for the loader's tests: the files of a dictionary built
// in memory (dic_builder.h), a small synthetic dictionary, and a temporary folder holding them
// with the sequence file, a kind set allowing every code and the stand-ins of the other
// loaders of the engine's start.
#ifndef ENOMEN_DIC_FILES_H
#define ENOMEN_DIC_FILES_H

#include <string>
#include <vector>

#include "datafiles/classifier_writers.h"

namespace dicfiles {

// The dictionaries now in memory (eng::dics) as the files that load them again.
datafiles::ClassifierFolder fromDics();

// A small dictionary: 4 red, 4 yellow and 8 green prototypes of pseudo-random features, 12
// coarse templates of 6 codes, fine templates of dimension 4, a small valid pair table.
datafiles::ClassifierFolder smallDictionary();

// Writes into folder what the engine's start needs: the classifier's files, an empty
// "transTbl.lin", a "charkind.20" of every code, an empty Latin dictionary, empty gold and ce
// models and one-byte stand-ins for the files whose loaders only check that they open. Returns the
// classifier writer's failure ("" when written).
std::string writeEngineFolder(const std::string &folder, const datafiles::ClassifierFolder &files);

// A temporary data folder (removed with its files at the end).
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    // The folder with "/" at the end.
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + name; }
    void write(const std::string &name, const std::string &bytes) const;
    void write(const std::string &name, const std::vector<uint8_t> &bytes) const;
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const;
    void remove(const std::string &name) const;

    // writeEngineFolder on the folder.
    void fill(const datafiles::ClassifierFolder &files) const;
    // loadTemplateDics on the folder's files, as the engine's start passes them.
    int load() const;

private:
    std::string path_;
};

}  // namespace dicfiles

#endif

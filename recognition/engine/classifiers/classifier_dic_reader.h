/*
 * classifier_dic_reader.h: a classifier dictionary file read field by field, shared by the
 * classifiers' loaders.
 *
 *   eng::DicReader
 *
 * Every read is checked and the bytes left are known, so a count can be checked against what
 * the file can still hold before anything is allocated for it.
 */
#ifndef ENOMEN_CLASSIFIER_DIC_READER_H
#define ENOMEN_CLASSIFIER_DIC_READER_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace eng {

class DicReader {
public:
    explicit DicReader(const std::string &path) : file_(std::fopen(path.c_str(), "rb")) {
        if (file_ == nullptr) return;
        if (std::fseek(file_, 0, SEEK_END) == 0) left_ = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
        if (left_ < 0) left_ = 0;
    }
    ~DicReader() {
        if (file_ != nullptr) std::fclose(file_);
    }
    DicReader(const DicReader &) = delete;
    DicReader &operator=(const DicReader &) = delete;

    bool opened() const { return file_ != nullptr; }
    /* Whether count records of size bytes can still follow. */
    bool holds(int64_t count, int64_t size) const { return count >= 0 && count * size <= left_; }
    bool read(void *out, size_t bytes) {
        if (bytes == 0) return true;
        if (std::fread(out, 1, bytes, file_) != bytes) return false;
        left_ -= static_cast<long>(bytes);
        return true;
    }
    template <class T>
    bool get(T &value) {
        return read(&value, sizeof value);
    }

private:
    FILE *file_;
    long left_ = 0;
};

}  // namespace eng

#endif

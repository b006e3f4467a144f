// What the form-template tests share: a database in a scratch folder under HOME, removed at
// the end, page records of a given size, and a count of the process's open files.
#ifndef ENOMEN_FORM_TEMPLATE_FIXTURE_H
#define ENOMEN_FORM_TEMPLATE_FIXTURE_H

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "form_templates.h"
#include "ruledlines/ruledlines_stage.h"
#include "synthetic_images.h"

namespace formtest {

// Parameters and weights at their defaults for the test, and again afterwards.
struct ParamScope {
    ParamScope() {
        initFormTemplateParams();
        initFormTemplateOffsets();
    }
    ~ParamScope() {
        initFormTemplateParams();
        initFormTemplateOffsets();
    }
};

// A database whose folder (not made yet) and index lie in a fresh scratch folder.
struct TemplateFolder {
    eng::FormTemplateDb db{};
    std::string root;

    explicit TemplateFolder(const std::string &tag) {
        root = vqtest::scratchPath("form_templates_" + tag + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        setFolder(root + "/db", root + "/index.dat");
        db.currentTemplate = -1;
    }
    ~TemplateFolder() {
        engineFree(db.candidates);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TemplateFolder(const TemplateFolder &) = delete;
    TemplateFolder &operator=(const TemplateFolder &) = delete;

    void setFolder(const std::string &folder, const std::string &index) {
        std::snprintf(db.folder, sizeof db.folder, "%s", folder.c_str());
        std::snprintf(db.indexPath, sizeof db.indexPath, "%s", index.c_str());
    }
    void setName(const char *name) { std::snprintf(db.name, sizeof db.name, "%s", name); }
    std::string templatePath(int t) const {
        char name[16];
        std::snprintf(name, sizeof name, "@X%06d", t);
        return std::string(db.folder) + "/" + name;
    }
};

// A page record without pixels: the features read only its size.
inline CPict pageOfSize(int32_t cje, int32_t height, int16_t dpi) {
    CPict page{};
    page.cje = cje;
    page.width = cje * 8;
    page.height = height;
    page.res = page.xres = page.yres = dpi;
    page.depth = 1;
    return page;
}

// Files open in this process.
inline int openFiles() {
    int n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

inline int32_t le32(const std::vector<uint8_t> &bytes, size_t at) {
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

}  // namespace formtest

#endif

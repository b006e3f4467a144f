// A representative-colour list owned by a test, freed at the end of its scope.
#ifndef IMAGEPREP_TESTS_REPRE_LIST_SCOPE_H
#define IMAGEPREP_TESTS_REPRE_LIST_SCOPE_H

#include <vector>

#include "enomen.h"

namespace vqtest {

struct ListScope {
    repre_info *list = nullptr;
    ListScope() = default;
    ListScope(const ListScope &) = delete;
    ListScope &operator=(const ListScope &) = delete;
    ~ListScope() { free_repre_info(&list); }
    // Copies of the colour nodes, first to last.
    std::vector<repre_color> nodes() const {
        std::vector<repre_color> out;
        if (list == nullptr) return out;
        for (repre_color *n = list->next; n != list; n = n->next) out.push_back(*n);
        return out;
    }
};

}  // namespace vqtest

#endif

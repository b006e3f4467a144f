// Helpers of the engine tests.
#include "test_lists.h"

#include <unistd.h>

#include <regex>

namespace enginetest {

int freeNodes(eng::EnginePool pool) {
    return eng::enginePoolStats(pool).freeNodes;
}

RECG *addRecg(RECG **list, int left, int top, int right, int bottom, uint16_t code) {
    RECG *r = appendRecg(list);
    if (r == nullptr) return nullptr;
    r->box[0] = left;
    r->box[1] = top;
    r->box[2] = right;
    r->box[3] = bottom;
    r->code[0] = code;
    return r;
}

LINE_FLD *addLine(LINE_FLD **list, int left, int top, int right, int bottom) {
    LINE_FLD *l = appendLineFld(list);
    if (l == nullptr) return nullptr;
    l->box[0] = left;
    l->box[1] = top;
    l->box[2] = right;
    l->box[3] = bottom;
    return l;
}

FLD *addFld(FLD **list, int left, int top, int right, int bottom, uint8_t formStyle,
            uint8_t areaType) {
    FLD *f = appendFld(list);
    if (f == nullptr) return nullptr;
    fmodeInit(&f->mode);
    f->mode.formStyle = formStyle;
    f->mode.areaType = areaType;
    f->Fbox[0] = left;
    f->Fbox[1] = top;
    f->Fbox[2] = right;
    f->Fbox[3] = bottom;
    return f;
}

std::vector<int> lefts(const FLD *head) {
    std::vector<int> out;
    if (head == nullptr) return out;
    for (const FLD *f = head->Np; f != head; f = f->Np) out.push_back(f->Fbox[0]);
    return out;
}

std::vector<int> lefts(const RECG *head) {
    std::vector<int> out;
    if (head == nullptr) return out;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.push_back(r->box[0]);
    return out;
}

namespace {

std::string readAll(FILE *file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

std::string masked(const std::string &text) {
    return std::regex_replace(text, std::regex("0x[0-9a-f]+|\\(nil\\)"), "P");
}

}  // namespace

std::string capture(const std::function<void(FILE *)> &dump) {
    FILE *file = std::tmpfile();
    if (file == nullptr) return "";
    dump(file);
    std::fflush(file);
    std::string text = readAll(file);
    std::fclose(file);
    return masked(text);
}

std::string captureStdout(const std::function<void()> &dump) {
    FILE *file = std::tmpfile();
    if (file == nullptr) return "";
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(fileno(file), fileno(stdout));
    dump();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::string text = readAll(file);
    std::fclose(file);
    return masked(text);
}

}  // namespace enginetest

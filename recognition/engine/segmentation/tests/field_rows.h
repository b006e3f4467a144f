// Fields, lines and characters of the field recognition tests written as rows: a character is
// {left, right, code, distance} on its line's top and bottom.
#ifndef FIELD_ROWS_H
#define FIELD_ROWS_H

#include <initializer_list>
#include <ostream>
#include <vector>

#include "enomen.h"
#include "segmentation/segmentation_stage.h"

namespace fieldrows {

// Codes the tests read characters as: 山, 田 and the full-width space.
constexpr uint16_t kYama = 0x8E52, kTa = 0x9363, kSpace = 0x8140;

struct Char {
    int32_t left, right;
    uint16_t code;
    int16_t dist = 500;
};

// One read character of the line's result list at its top and bottom.
inline RECG *addChar(LINE_FLD *line, const Char &c) {
    RECG *r = appendRecg(&line->Rrp);
    if (r == nullptr) return nullptr;
    r->box[0] = c.left;
    r->box[1] = line->box[1];
    r->box[2] = c.right;
    r->box[3] = line->box[3];
    for (int i = 0; i < 10; ++i) {
        r->code[i] = 0x8140;
        r->dist[i] = 0x7FFF;
    }
    r->code[0] = c.code;
    r->dist[0] = c.dist;
    r->candCount = 1;
    r->PASS = 30;
    return r;
}

// A line of the field with its box and read characters (its result list made even when
// empty); expected width and gap as given.
inline LINE_FLD *addReadLine(FLD *fld, int32_t top, int32_t bottom,
                             std::initializer_list<Char> chars, int16_t width = 40,
                             int16_t gap = 10) {
    LINE_FLD *line = appendLineFld(&fld->Lp);
    if (line == nullptr) return nullptr;
    line->box[1] = top;
    line->box[3] = bottom;
    line->box[0] = chars.size() > 0 ? chars.begin()->left : fld->Fbox[0];
    line->box[2] = chars.size() > 0 ? (chars.end() - 1)->right : fld->Fbox[0];
    line->lineWord[LINE_CHAR_W] = width;
    line->lineWord[LINE_CHAR_H] = width;
    line->lineWord[LINE_GAP_W] = gap;
    RECG *head = appendRecg(&line->Rrp);
    if (head == nullptr) return nullptr;
    deleteRecg(head);
    for (const Char &c : chars) addChar(line, c);
    return line;
}

// A horizontal text field with spaces wanted, character width 40 and gap 10.
inline FLD *addTextFld(FLD **list, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       uint8_t areaType = 100) {
    FLD *fld = appendFld(list);
    if (fld == nullptr) return nullptr;
    fmodeInit(&fld->mode);
    fld->mode.letterDir = 0;
    fld->mode.areaType = areaType;
    fld->mode.blancOut = 1;
    fld->Fbox[0] = left;
    fld->Fbox[1] = top;
    fld->Fbox[2] = right;
    fld->Fbox[3] = bottom;
    fld->rectW = fld->rectH = fld->lineH = 40;
    fld->interW = 10;
    return fld;
}

// A record as a row: box left and right, first code and distance.
struct Read {
    int32_t left, top, right, bottom;
    uint16_t code;
    int16_t dist;
    bool operator==(const Read &) const = default;
};

// A row printed as {left,top,right,bottom,0xcode,distance} in test failures.
inline void PrintTo(const Read &r, std::ostream *out) {
    *out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ",0x" << std::hex
         << r.code << std::dec << "," << r.dist << "}";
}

inline std::vector<Read> readsOf(const RECG *head) {
    std::vector<Read> out;
    if (head == nullptr) return out;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        out.push_back({r->box[0], r->box[1], r->box[2], r->box[3], r->code[0], r->dist[0]});
    }
    return out;
}

inline std::vector<uint16_t> codesOf(const RECG *head) {
    std::vector<uint16_t> out;
    if (head == nullptr) return out;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.push_back(r->code[0]);
    return out;
}

}  // namespace fieldrows

#endif

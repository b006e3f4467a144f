// The engine started on a small data folder the writers make (with a pair table of the test's
// choice and, when asked, a character-kind set), and one field of horizontal lines whose
// records a test writes as rows (Row, result_chain_cases.h): box, candidate codes (distances
// 500, 600, ...), PASS.
#ifndef ENOMEN_LINE_RULES_FIXTURE_H
#define ENOMEN_LINE_RULES_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/charkind_writer.h"
#include "dic_files.h"
#include "engine_state.h"
#include "result_chain_cases.h"
#include "enomen.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace linerules {

class LineRulesTest : public ::testing::Test {
protected:
    // Writes the folder with the pair table and starts the engine on it.
    void start(const datafiles::PairTable &pairs = {}) {
        datafiles::ClassifierFolder files = dicfiles::smallDictionary();
        files.pairs = pairs;
        folder_.fill(files);
        ASSERT_EQ(InitRecgLibrary(folder_.path().c_str()), 1);
        started_ = true;
        newField();
    }
    // The field list replaced by one new horizontal field of the default mode.
    void newField() {
        freeFldList(&flds_);
        fld_ = appendFld(&flds_);
        ASSERT_NE(fld_, nullptr);
        fmodeInit(&fld_->mode);
        fld_->mode.letterDir = 0;
    }
    void TearDown() override {
        freeFldList(&flds_);
        if (started_) {
            selectCharKindSet(0);
            TerminateRecgLibrary();
        }
    }
    // Makes kind set 21 of exactly the codes active.
    void onlyCodes(const std::vector<uint16_t> &codes) {
        folder_.write("charkind.21", datafiles::charKindText(codes));
        ASSERT_EQ(selectCharKindSet(21), 1);
    }
    // A line of the field spanning box, with its working list (Rp) or result chain (Rrp).
    LINE_FLD *line(const std::vector<Row> &rows, bool result = false, int top = 0,
                   int bottom = 39) {
        LINE_FLD *l = appendLineFld(&fld_->Lp);
        l->box[0] = 0;
        l->box[1] = top;
        l->box[2] = 2000;
        l->box[3] = bottom;
        l->lineWord[LINE_CHAR_W] = 40;
        l->lineWord[LINE_CHAR_H] = 40;
        l->lineWord[LINE_GAP_W] = 4;
        l->lineWord[LINE_PITCH] = 44;
        l->lineWord[LINE_RELIABLE_DIST] = 1100;
        RECG **list = result ? &l->Rrp : &l->Rp;
        for (const Row &row : rows) {
            RECG *r = appendRecg(list);
            r->box[0] = row.left;
            r->box[1] = row.top;
            r->box[2] = row.right;
            r->box[3] = row.bottom;
            for (int i = 0; i < 10; ++i) {
                const bool given = i < static_cast<int>(row.codes.size());
                r->code[i] = given ? row.codes[static_cast<size_t>(i)] : 0x8140;
                r->dist[i] = static_cast<int16_t>(given ? 500 + 100 * i : 0x7FFF);
            }
            r->candCount = static_cast<int16_t>(row.codes.size());
            r->PASS = row.pass;
        }
        if (rows.empty()) deleteRecg(appendRecg(list)); /* an empty list: its head alone */
        return l;
    }
    // The horizontal state of a line: letterDir 0, sizes 40 x 40, measured from its list.
    void measure(LINE_FLD *l, bool result = false) {
        eng::resetLineRecgState();
        lineRecgState.letterDir = fld_->mode.letterDir;
        setLineStatsFromLine(l);
        RECG *head = result ? l->Rrp : l->Rp;
        measureLineCharSizes(head, head->Np);
    }
    static RECG *at(RECG *head, int n) {
        RECG *r = head->Np;
        for (int i = 0; i < n; ++i) r = r->Np;
        return r;
    }
    static std::vector<uint16_t> firstCodes(const RECG *head) {
        std::vector<uint16_t> codes;
        for (const RECG *r = head->Np; r != head; r = r->Np) codes.push_back(r->code[0]);
        return codes;
    }

    dicfiles::DataFolder folder_;
    FLD *flds_ = nullptr;
    FLD *fld_ = nullptr;
    bool started_ = false;
};

}  // namespace linerules

#endif

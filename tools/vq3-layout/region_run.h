/*
 * region_run.h: the user fields of a black-and-white page as vq3-layout regions prints them
 * (shared with the tool's test, which compares the printed fields with an in-process run).
 *
 *   RegionRun, runRegions, printedFields
 */
#ifndef VQ3_LAYOUT_REGION_RUN_H
#define VQ3_LAYOUT_REGION_RUN_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "enomen.h"

struct RegionRun {
    struct Field {
        int32_t box[4];
        int formStyle, charKind, letterDir;
    };
    int status = 0;  // CardLayoutAll's
    std::vector<Field> fields;
};

// The whole-card layout of page (its pixels are not changed). The engine's node pools must be
// set up.
inline RegionRun runRegions(CPict *page) {
    RegionRun run;
    ImageInfo info{};
    info.pict[0] = *page;
    FLD *user = nullptr;
    run.status = CardLayoutAll(&user, &info, nullptr, nullptr);
    if (user != nullptr) {
        for (const FLD *f = user->Np; f != user; f = f->Np) {
            run.fields.push_back({{f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]},
                                  f->mode.formStyle,
                                  f->mode.charKind,
                                  f->mode.letterDir});
        }
    }
    freeFldList(&user);
    return run;
}

// The lines the tool prints for a run.
inline std::string printedFields(const RegionRun &run) {
    std::string out = "CardLayoutAll: " + std::to_string(run.status) + "\n";
    out += "fields: " + std::to_string(run.fields.size()) + "\n";
    for (const RegionRun::Field &f : run.fields) {
        char line[160];
        std::snprintf(line, sizeof line, "%d %d %d %d formStyle %d charKind %d letterDir %d\n",
                      f.box[0], f.box[1], f.box[2], f.box[3], f.formStyle, f.charKind, f.letterDir);
        out += line;
    }
    return out;
}

#endif

/*
 * vq3-engine: runs the recognition engine's frame by hand.
 *
 *   vq3-engine init DATADIR   starts the engine on a data folder and stops it again,
 *                             printing both statuses
 *   vq3-engine mode FILE      reads a mode file over the default mode record and prints the
 *                             record field by field
 *
 * Exit status: 0 when every status printed is success, 1 otherwise, 2 for a usage error.
 */
#include <cstdio>
#include <cstring>

#include "enomen.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-engine init DATADIR\n"
                 "       vq3-engine mode FILE\n");
    return 2;
}

int runInit(const char *folder) {
    const int started = InitRecgLibrary(folder);
    std::printf("InitRecgLibrary(\"%s\"): %d\n", folder, started);
    const int stopped = TerminateRecgLibrary();
    std::printf("TerminateRecgLibrary(): %d\n", stopped);
    return started == ENG_OK && stopped == ENG_OK ? 0 : 1;
}

void printBytes(const char *name, const uint8_t *bytes, int count) {
    std::printf("%-20s", name);
    for (int i = 0; i < count; ++i) std::printf(" %d", bytes[i]);
    std::printf("\n");
}

void printMode(const fmode &m) {
    const struct {
        const char *name;
        int value;
    } fields[] = {{"region", m.region},
                  {"transaction", m.transaction},
                  {"formStyle", m.formStyle},
                  {"modeSpareA", m.modeSpareA},
                  {"modeFlagA", m.modeFlagA},
                  {"modeFlagB", m.modeFlagB},
                  {"modeSpareB[0]", m.modeSpareB[0]},
                  {"modeSpareB[1]", m.modeSpareB[1]},
                  {"modeFlagC", m.modeFlagC},
                  {"modeSpareC", m.modeSpareC},
                  {"charAuto", m.charAuto},
                  {"modeSpareD", m.modeSpareD},
                  {"charKind", m.charKind},
                  {"modeValueA", m.modeValueA},
                  {"charZoom", m.charZoom},
                  {"letterDir", m.letterDir},
                  {"areaType", m.areaType},
                  {"judgeKeisen", m.judgeKeisen},
                  {"hline", m.hline},
                  {"vline", m.vline},
                  {"modeSpareE", m.modeSpareE},
                  {"cellConnect", m.cellConnect},
                  {"forceConnect", m.forceConnect},
                  {"hdottedSeparate", m.hdottedSeparate},
                  {"vdottedSeparate", m.vdottedSeparate},
                  {"hdottedLine", m.hdottedLine},
                  {"vdottedLine", m.vdottedLine},
                  {"indentSplit", m.indentSplit},
                  {"titleSplit", m.titleSplit},
                  {"blancOut", m.blancOut},
                  {"rubyDelete", m.rubyDelete},
                  {"rubyParenthesis", m.rubyParenthesis},
                  {"keisenDelete", m.keisenDelete},
                  {"modeSpareF", m.modeSpareF},
                  {"oneByte", m.oneByte},
                  {"registerDel", m.registerDel},
                  {"modeSpareG", m.modeSpareG},
                  {"columnN", m.columnN},
                  {"modeValueB", m.modeValueB},
                  {"numericExchange", m.numericExchange},
                  {"punctuationExchange", m.punctuationExchange},
                  {"kindTag", m.kindTag}};
    for (const auto &f : fields) std::printf("%-20s %d\n", f.name, f.value);
    printBytes("modeTailA", m.modeTailA, 2);
    std::printf("%-20s %s\n", "rubyInfo", m.rubyInfo != nullptr ? "set" : "none");
    printBytes("modeTailB", m.modeTailB, 4);
    printBytes("templateLineMode", m.templateLineMode, 3);
    printBytes("modeTailC", m.modeTailC, 7);
}

int runMode(const char *path) {
    fmode mode;
    fmodeInit(&mode);
    const int status = SetFModeFromFile(path, &mode);
    std::printf("SetFModeFromFile(\"%s\"): %d\n", path, status);
    if (status != ENG_OK) return 1;
    printMode(mode);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) return usage();
    if (std::strcmp(argv[1], "init") == 0) return runInit(argv[2]);
    if (std::strcmp(argv[1], "mode") == 0) return runMode(argv[2]);
    return usage();
}

/*
 * vq3-learn: drives a learning dictionary by hand, as the desktop application does.
 *
 *   vq3-learn DATADIR DICT COMMAND [ARGUMENTS] [COMMAND [ARGUMENTS] ...]
 *
 * The tool starts the engine on DATADIR, opens the learning dictionary DICT (its
 * learned-template file, "upt9" by convention; the leaf and image files lie beside it), runs
 * the commands in order on it as the application does in one session, closes the dictionary
 * (which writes its image file, without the deleted entries) and stops the engine. The
 * commands:
 *
 *   list                 one line per entry, "ID 0xCODE STATUS WIDTHxHEIGHT", then
 *                        "entries N available A unused U"
 *   learn IMAGE CODE     learns the character of IMAGE (black and white by the card threshold;
 *                        a 1-bit file as it is) under the Shift_JIS CODE (0x8141 .. 0xEAA5,
 *                        hex with 0x or decimal): "learned ID"
 *   status ID 0|1|2      makes the entry available, unused or deleted: "ID STATUS"
 *   code ID CODE         gives the entry's learned template another code (the entry and its
 *                        image keep theirs): "ID 0xCODE"
 *   rebuild              learns the entries again into a new set, keeping the former files as
 *                        backups, and lists the entries as list does
 *   read IMAGE           recognises the ink box of IMAGE with the dictionary open, as the
 *                        engine reads a character of a card (recogCharBox, horizontal text),
 *                        and prints "count N", one line "RANK 0xCODE DISTANCE" per candidate
 *                        and "learned 1" when the first comes from a learned template (else 0)
 *
 * The reading is an engine stage run by hand, which the library does not export: the tool links
 * the engine's static build. STATUS is printed as "available", "unused" or "deleted". A deleted
 * entry stays in the list until the dictionary is rebuilt or closed: to rebuild without it, give
 * both commands in one run ("status 0 2 rebuild"). Exit status: 0 done; 1 the engine did not start,
 * the dictionary did not open or close, or a command failed (the engine's status is printed to
 * stderr; the commands after it are not run); 2 usage.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "card_page.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

const char kUsage[] =
    "usage: vq3-learn DATADIR DICT COMMAND [ARGUMENTS] [COMMAND [ARGUMENTS] ...]\n"
    "commands: list\n"
    "          learn IMAGE CODE\n"
    "          status ID 0|1|2\n"
    "          code ID CODE\n"
    "          rebuild\n"
    "          read IMAGE\n"
    "(read runs an engine stage by hand: the tool links the engine's static build)\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool parseNumber(const char *text, long low, long high, long *out) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 0);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

const char *statusName(int16_t status) {
    switch (status) {
        case LEARN_AVAILABLE:
            return "available";
        case LEARN_UNUSED:
            return "unused";
        case LEARN_DELETED:
            return "deleted";
        default:
            return "unknown";
    }
}

void printList(LearnStruct *head) {
    for (const LearnStruct *e = head->next; e != nullptr; e = e->next) {
        std::printf("%u 0x%04X %s %dx%d\n", e->id, e->code, statusName(e->status), e->width,
                    e->height);
    }
    std::printf("entries %d available %d unused %d\n", CountRegistNumOfLearnStruct(head),
                CountAvailableNumOfLearnStruct(head), CountUnuseNumOfLearnStruct(head));
}

// Reports a failed step: 1.
int failed(const char *step, int status) {
    std::fprintf(stderr, "vq3-learn: %s status %d\n", step, status);
    return 1;
}

// One command of the command line, checked before the engine starts.
struct Command {
    std::string name;
    const char *image = nullptr;
    long id = 0, value = 0;
};

// The commands of argv[3 ..]: false when one is unknown or its arguments are missing or bad.
bool parseCommands(int argc, char **argv, std::vector<Command> *commands) {
    for (int i = 3; i < argc;) {
        Command c;
        c.name = argv[i++];
        const int left = argc - i;
        bool ok = true;
        if (c.name == "list" || c.name == "rebuild") {
        } else if (c.name == "read" && left >= 1) {
            c.image = argv[i++];
        } else if (c.name == "learn" && left >= 2) {
            c.image = argv[i];
            ok = parseNumber(argv[i + 1], LEARN_FIRST_CODE, LEARN_LAST_CODE, &c.value);
            i += 2;
        } else if (c.name == "status" && left >= 2) {
            ok = parseNumber(argv[i], 0, 0xFFFFFFFFL, &c.id) &&
                 parseNumber(argv[i + 1], 0, 2, &c.value);
            i += 2;
        } else if (c.name == "code" && left >= 2) {
            ok = parseNumber(argv[i], 0, 0xFFFFFFFFL, &c.id) &&
                 parseNumber(argv[i + 1], LEARN_FIRST_CODE, LEARN_LAST_CODE, &c.value);
            i += 2;
        } else {
            ok = false;
        }
        if (!ok) return false;
        commands->push_back(c);
    }
    return !commands->empty();
}

// The command on the open dictionary: its exit status.
int runCommand(const Command &c, const char *dict, LearnStruct *head) {
    const auto id = static_cast<uint32_t>(c.id);
    if (c.name == "list") {
        printList(head);
        return 0;
    }
    if (c.name == "learn") {
        CardPage page("vq3-learn");
        if (!page.load(c.image)) return 1;
        const int status = PcrcgLearn(head, page.get(), static_cast<uint16_t>(c.value));
        if (status != 1) return failed("PcrcgLearn", status);
        LearnStruct *last = head->next;
        while (last->next != nullptr) last = last->next;
        std::printf("learned %u\n", last->id);
        return 0;
    }
    if (c.name == "status") {
        const int status = ChangeLearnStatus(head, id, static_cast<int16_t>(c.value));
        if (status != 1) return failed("ChangeLearnStatus", status);
        std::printf("%u %s\n", id, statusName(static_cast<int16_t>(c.value)));
        return 0;
    }
    if (c.name == "code") {
        const int status = ChangeLearnCode(head, id, static_cast<uint16_t>(c.value));
        if (status != 1) return failed("ChangeLearnCode", status);
        std::printf("%u 0x%04lX\n", id, c.value);
        return 0;
    }
    if (c.name == "rebuild") {
        const int status = ReConstructLearnDic(0, dict, head);
        if (status != 1) return failed("ReConstructLearnDic", status);
        printList(head);
        return 0;
    }
    CardPage page("vq3-learn");
    if (!page.load(c.image)) return 1;
    RECG recg{};
    recg.box[2] = page.get()->width - 1;
    recg.box[3] = page.get()->height - 1;
    shrinkRectTopBottomToInk(recg.box, page.get());
    shrinkRectLeftRightToInk(recg.box, page.get());
    const int status = recogCharBox(page.get(), &recg, nullptr, 1);
    if (status != 1) return failed("recogCharBox", status);
    std::printf("count %d\n", recg.candCount);
    for (int i = 0; i < recg.candCount && i < CAND_MAX; ++i) {
        std::printf("%d 0x%04X %d\n", i + 1, recg.code[i], recg.dist[i]);
    }
    std::printf("learned %d\n", recg.recgWordB & 1);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<Command> commands;
    if (argc < 4 || !parseCommands(argc, argv, &commands)) return usage();
    const int started = InitRecgLibrary(argv[1]);
    if (started != 1) {
        TerminateRecgLibrary();
        return failed("InitRecgLibrary", started);
    }
    LearnStruct head{};
    const int opened = OpenLearnDic(0, argv[2], &head);
    if (opened != 1) {
        ClearLearnStruct(&head);
        TerminateRecgLibrary();
        return failed("OpenLearnDic", opened);
    }
    int result = 0;
    for (const Command &command : commands) {
        result = runCommand(command, argv[2], &head);
        if (result != 0) break;
    }
    const int closed = CloseLearnDic(argv[2], &head);
    if (closed != 1) result = failed("CloseLearnDic", closed);
    ClearLearnStruct(&head);
    TerminateRecgLibrary();
    return result;
}

/*
 * box_databases.cpp: the vq3-olddev commands over the box and PC backup databases.
 *
 *   Arguments         Parsed, parse
 *   Cards             printCard, cardsOf, listCards
 *   Images            imageOf, writeImage
 *   Backups           printBackups, listBackups
 */
#include "box_databases.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "vq/olddevices.h"
#include "vq/zq_exception.h"

namespace olddev {

// The three commands share one route: parse checks the arguments, openReadOnly opens the database,
// and a template prints or fetches rows through the DAO classes of the generation that --gen
// names. Bad arguments end in usage with status 2 before a database is opened. The database work
// runs inside reported, which turns a ZQException into a message and status 1. Results go to
// standard output and complaints to standard error, so a listing can be piped.
const char *const kBoxDatabaseUsage =
    "       vq3-olddev cards DB SERIAL --gen 2|3 [--offset N] [--count N]\n"
    "       vq3-olddev image DB SERIAL CARDID KIND OUT --gen 2|3\n"
    "       vq3-olddev backups DB --gen 2|3\n"
    "  cards      the cards of a box database, unscrambled with the device's serial number\n"
    "  image      one image of a card (KIND image, back, thumb1, thumb6, memo) into OUT\n"
    "  backups    the backups of a PC backup database with their boxes\n";

namespace {

// The positional arguments and the numeric options of a command.
struct Parsed {
    // Keeps the order of the command line, since the commands read these by index.
    std::vector<std::string> positional;
    // Keyed by the name without its dashes; an option given twice keeps the last value.
    std::map<std::string, int64_t> options;
};

// Accepts only text that is a decimal number from end to end. "12x" stops from_chars before the
// end and is refused, a number too large for 64 bits sets the error, and empty text gives nothing.
// A minus sign passes here, so parse refuses negatives itself.
std::optional<int64_t> number(const std::string &text) {
    int64_t value = 0;
    const char *end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

// The arguments split into positional ones and "--name N" options of the allowed names; the
// positional count must be as given and --gen must be 2 or 3.
std::optional<Parsed> parse(const std::vector<std::string> &arguments, size_t positional,
                            const std::vector<std::string> &allowed) {
    Parsed parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // Two leading dashes make an option wherever it stands, so options may come before,
        // between or after the positional arguments, and no positional argument can begin with
        // "--".
        if (argument.rfind("--", 0) != 0) {
            parsed.positional.push_back(argument);
            continue;
        }
        const std::string name = argument.substr(2);
        // An unknown name is refused, and so is an option that stands last, because it has no
        // value to read.
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end() ||
            i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        // Moving i past the value keeps the loop from taking it as positional: in {"DB", "--gen",
        // "2"} the "2" is used up here and only "DB" is counted.
        std::optional<int64_t> value = number(arguments[++i]);
        if (!value || *value < 0) return std::nullopt;
        parsed.options[name] = *value;
    }
    // Checked after the loop because options may stand anywhere. Callers rely on this check: they
    // index the positional list and read options["gen"] without testing either again.
    const auto generation = parsed.options.find("gen");
    if (parsed.positional.size() != positional || generation == parsed.options.end() ||
        (generation->second != 2 && generation->second != 3)) {
        return std::nullopt;
    }
    return parsed;
}

// Returns the bad usage status so that a caller can write "return usage()".
int usage() {
    std::cerr << "usage:\n" << kBoxDatabaseUsage;
    return 2;
}

// Opening read-only makes a missing path fail instead of leaving a new empty database behind. Call
// it inside reported, so that the failure becomes status 1.
std::shared_ptr<vq::ZQSQLite> openReadOnly(const std::string &path) {
    auto db = std::make_shared<vq::ZQSQLite>(path);
    db->openReadOnly();
    return db;
}

// Runs the work; a database failure is reported with the path and gives status 1.
template <typename Work>
int reported(const std::string &path, Work work) {
    // Only ZQException is handled here; other exceptions go on to the caller. Lines printed before
    // a failure stay printed, so status 1 may follow a partial listing.
    try {
        return work();
    } catch (const vq::ZQException &failure) {
        std::cerr << failure.localizedMessage() << " " << path << ": " << failure.detail() << "\n";
        return 1;
    }
}

using Card = vq::ZQNameCardData;
// Pairs each label with a pointer to its getter, so printCard needs one loop for all the text
// fields. The table order is the output order, which the tests compare exactly. Every getter
// listed must be const and return OptionalText.
const std::pair<const char *, vq::OptionalText (Card::*)() const> kFields[] = {
    {"companyName", &Card::companyName},
    {"companyNameKana", &Card::companyNameKana},
    {"name", &Card::name},
    {"nameKana", &Card::nameKana},
    {"department", &Card::department},
    {"title", &Card::title},
    {"zipCode1", &Card::zipCode1},
    {"zipCode2", &Card::zipCode2},
    {"address1", &Card::address1},
    {"address2", &Card::address2},
    {"tel1", &Card::tel1},
    {"tel2", &Card::tel2},
    {"tel3", &Card::tel3},
    {"fax1", &Card::fax1},
    {"fax2", &Card::fax2},
    {"fax3", &Card::fax3},
    {"url1", &Card::url1},
    {"url2", &Card::url2},
    {"mail1", &Card::mail1},
    {"mail2", &Card::mail2},
    {"memo", &Card::memo},
    {"createTime", &Card::createTime},
    {"updateTime", &Card::updateTime},
    {"contactTime", &Card::contactTime},
};

// "card <id>", each text and date that is not empty, then the flags and numbers.
void printCard(const Card &card, int generation) {
    std::cout << "card " << card.nameCardId().value_or("?") << "\n";
    for (const auto &[label, get] : kFields) {
        // A NULL column and an empty string are treated alike: neither gets a line.
        const vq::OptionalText text = (card.*get)();
        if (text && !text->empty()) std::cout << "  " << label << ": " << *text << "\n";
    }
    std::cout << "  star " << card.star() << ", enabled " << card.enabled() << ", back image "
              << card.hasBackImage();
    // Each generation has its own flags, so this branch must follow the DAO that read the card.
    if (generation == 2) {
        std::cout << ", own card " << card.myCard() << ", send " << card.sendTarget() << ", order "
                  << card.displayOrder();
    } else {
        std::cout << ", memo picture " << card.hasFreeHandMemo();
    }
    std::cout << ", angles " << card.frontImageAngle() << "/" << card.backImageAngle() << "\n";
}

// Works with a DAO of either generation that offers cardCount and selectAll.
template <typename Dao>
int printCards(Dao cards, int64_t offset, int64_t count, int generation) {
    // The count is asked for without the page, so it does not follow --offset and --count.
    std::cout << cards.cardCount() << " card(s)\n";
    // selectAll takes the limit first and the offset second, the reverse of this function's own
    // parameters. Both are int64_t, so the compiler would not notice a swap.
    for (const Card &card : cards.selectAll(count, offset)) printCard(card, generation);
    return 0;
}

// The image of the kind, or nothing (no row, a NULL blob, a kind the generation lacks).
template <int Generation>
std::optional<std::vector<uint8_t>> imageOf(std::shared_ptr<vq::ZQSQLite> db,
                                            const std::string &serial, int64_t cardId,
                                            const std::string &kind) {
    using vq::olmera23::BoxImageKind;
    using vq::olmera23::ImageDao;
    // The image kind is a template argument of the DAO, so the text has to be matched branch by
    // branch. A new kind needs a branch here and an entry in the check of writeImage.
    if (kind == "image")
        return ImageDao<Generation, BoxImageKind::Image>(db, serial).selectImage(cardId);
    if (kind == "back")
        return ImageDao<Generation, BoxImageKind::BkImage>(db, serial).selectImage(cardId);
    if (kind == "thumb1")
        return ImageDao<Generation, BoxImageKind::Thumb1>(db, serial).selectImage(cardId);
    if (kind == "thumb6")
        return ImageDao<Generation, BoxImageKind::Thumb6>(db, serial).selectImage(cardId);
    // For the second generation this branch is dropped at compile time, and "memo" falls through
    // to the empty result.
    if constexpr (Generation == 3) {
        if (kind == "memo") return vq::ZQOlmera3TeMemoDao(db, serial).selectImage(cardId);
    }
    return std::nullopt;
}

// MainDao and SubDao must belong to the same generation, since both read the one database.
template <typename MainDao, typename SubDao>
int printBackups(std::shared_ptr<vq::ZQSQLite> db) {
    SubDao boxes(db);
    // The backups are all fetched before printing because their number heads the listing.
    const auto backups = MainDao(db).selectAll();
    std::cout << backups.size() << " backup(s)\n";
    for (const auto &backup : backups) {
        std::cout << "backup " << backup.backupId().value_or(0) << " \""
                  << backup.backupName().value_or("") << "\" type "
                  << backup.backupType().value_or(0) << ", date "
                  << backup.backupDate().value_or("") << ", " << backup.formattedCardCount() << ", "
                  << backup.byteSizeMB() << ", password mark " << backup.passwordMark().value_or(0)
                  << "\n";
        // A backup without an id is looked up as 0, the same number its line shows.
        for (const auto &box : boxes.selectByBackupId(backup.backupId().value_or(0))) {
            std::cout << "  box " << box.boxId().value_or(0) << " \"" << box.boxName().value_or("")
                      << "\", " << box.cardCount().value_or(0) << " card(s), "
                      << box.byteSize().value_or(0) << " bytes";
            // Only box types that have newestRegDate get this column. The test depends on the
            // template's SubDao, so the call is not compiled for a type without it.
            if constexpr (requires { box.newestRegDate(); }) {
                std::cout << ", newest " << box.newestRegDate().value_or("");
            }
            std::cout << "\n";
        }
    }
    return 0;
}

}  // namespace

int listCards(const std::vector<std::string> &arguments) {
    std::optional<Parsed> parsed = parse(arguments, 2, {"gen", "offset", "count"});
    if (!parsed) return usage();
    const std::string &path = parsed->positional[0], &serial = parsed->positional[1];
    const int generation = int(parsed->options["gen"]);
    // parse has refused negative values, so the -1 below can only mean that --count was left out.
    // With --offset 1 --count 1, a database of two cards shows just the second.
    const int64_t offset = parsed->options.count("offset") ? parsed->options["offset"] : 0;
    // Without a count every card from the offset on (SQLite reads a negative limit so).
    const int64_t count = parsed->options.count("count") ? parsed->options["count"] : -1;
    // Capturing by reference is sound because reported runs the lambda before it returns, while
    // parsed still exists.
    return reported(path, [&] {
        std::shared_ptr<vq::ZQSQLite> db = openReadOnly(path);
        return generation == 2
                   ? printCards(vq::ZQOlmera2NameCardsDao(db, serial), offset, count, 2)
                   : printCards(vq::ZQOlmera3NameCardsDao(db, serial), offset, count, 3);
    });
}

int writeImage(const std::vector<std::string> &arguments) {
    std::optional<Parsed> parsed = parse(arguments, 5, {"gen"});
    if (!parsed) return usage();
    const std::vector<std::string> &p = parsed->positional;
    const std::optional<int64_t> cardId = number(p[2]);
    const std::string &kind = p[3];
    const int generation = int(parsed->options["gen"]);
    // Checking the kind before opening the database keeps the statuses apart: "memo" with --gen 2
    // is bad usage and gives 2, while a known kind that the card lacks gives 1.
    const bool known = kind == "image" || kind == "back" || kind == "thumb1" || kind == "thumb6" ||
                       (kind == "memo" && generation == 3);
    if (!cardId || !known) return usage();
    return reported(p[0], [&] {
        std::shared_ptr<vq::ZQSQLite> db = openReadOnly(p[0]);
        const std::optional<std::vector<uint8_t>> image = generation == 2
                                                              ? imageOf<2>(db, p[1], *cardId, kind)
                                                              : imageOf<3>(db, p[1], *cardId, kind);
        // Tested before OUT is opened, so a missing image neither creates the file nor empties an
        // existing one.
        if (!image) {
            std::cerr << "card " << *cardId << " has no " << kind << " in " << p[0] << "\n";
            return 1;
        }
        std::ofstream out(p[4], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(image->data()), std::streamsize(image->size()));
        // The flush pushes buffered bytes out, so a full disk shows up here and not unnoticed in
        // the destructor. A failed open is caught here too, since the stream stays in its failed
        // state.
        if (!out.flush()) {
            std::cerr << "cannot write " << p[4] << "\n";
            return 1;
        }
        std::cout << image->size() << " bytes written to " << p[4] << "\n";
        return 0;
    });
}

// Takes no serial number, as the backup DAOs are built from the database alone.
int listBackups(const std::vector<std::string> &arguments) {
    std::optional<Parsed> parsed = parse(arguments, 1, {"gen"});
    if (!parsed) return usage();
    const std::string &path = parsed->positional[0];
    return reported(path, [&] {
        std::shared_ptr<vq::ZQSQLite> db = openReadOnly(path);
        return parsed->options["gen"] == 2
                   ? printBackups<vq::ZQOlmera2BackupMainDao, vq::ZQOlmera2BackupSubDao>(db)
                   : printBackups<vq::ZQOlmera3BackupMainDao, vq::ZQOlmera3BackupSubDao>(db);
    });
}

}  // namespace olddev

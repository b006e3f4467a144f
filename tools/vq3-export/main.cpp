/*
 * vq3-export: exports the cards of a card database in one of the export layouts.
 *
 *   vq3-export DB STOCK --type N [--device K] [--brisko-v2] OUT
 *
 * N is the export file type: 1 the device's own CSV (its layout chosen by --device: olmera2,
 * brisko, tarvik, olmera3 or the kind's number; --brisko-v2 the Brisko layout of version 2
 * and later), 2 Gmail, 3 Yahoo! JAPAN, 4 Outlook, 5 Windows address book, 7 Nosk14, 8 vCard
 * 2.1, 9 vCard 3.0. The cards are read in the order they were stored and numbered from 1;
 * with their bookmarks, my lists, hand-drawn memo and, for the layouts that use them, their
 * front and back images (the cropped image, else the original). The layouts with image files
 * write them into the folder named like OUT without its extension.
 *
 * STOCK is the stock id the database was written with. Exit status: 0 done, 1 failure (the
 * message on standard error), 2 bad usage.
 */
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vq/database.h"
#include "vq/export_writers.h"
#include "vq/foundation.h"

namespace {

using vq::ZQNameCardDao;
using vq::ZQNameCardData;

const char *kUsage =
    "usage: vq3-export DB STOCK --type N [--device K] [--brisko-v2] OUT\n"
    "  N  1 device CSV (--device olmera2|brisko|tarvik|olmera3 or a number), 2 Gmail,\n"
    "     3 Yahoo! JAPAN, 4 Outlook, 5 Windows address book, 7 Nosk14, 8 vCard 2.1,\n"
    "     9 vCard 3.0\n";

struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

struct Options {
    std::string database, stock, output;
    int32_t type = 0;
    int64_t device = vq::ZQDeviceIds::unknown();
    bool briskoVer2 = false;
};

int64_t integer(const std::string &text, const std::string &what) {
    size_t used = 0;
    int64_t value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception &) {
        used = 0;
    }
    if (used == 0 || used != text.size()) throw UsageError(what + ": not a number: " + text);
    return value;
}

int64_t deviceKind(const std::string &text) {
    const std::pair<const char *, int64_t> kinds[] = {
        {"olmera", vq::ZQDeviceIds::olmera()},   {"olmera2", vq::ZQDeviceIds::olmera2()},
        {"tarvik", vq::ZQDeviceIds::tarvik()},   {"brisko", vq::ZQDeviceIds::brisko()},
        {"olmera3", vq::ZQDeviceIds::olmera3()}, {"femuro", vq::ZQDeviceIds::femuro()},
    };
    for (const auto &[name, kind] : kinds) {
        if (text == name) return kind;
    }
    return integer(text, "--device");
}

Options readOptions(const std::vector<std::string> &arguments) {
    Options options;
    std::vector<std::string> plain;
    bool typed = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--type" || argument == "--device") {
            if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
            const std::string &value = arguments[++i];
            if (argument == "--type") {
                options.type = int32_t(integer(value, "--type"));
                typed = true;
            } else {
                options.device = deviceKind(value);
            }
        } else if (argument == "--brisko-v2") {
            options.briskoVer2 = true;
        } else if (argument.rfind("--", 0) == 0) {
            throw UsageError(argument + ": unknown option");
        } else {
            plain.push_back(argument);
        }
    }
    if (plain.size() != 3 || !typed) throw UsageError("DB, STOCK, --type and OUT are needed");
    options.database = plain[0];
    options.stock = plain[1];
    options.output = plain[2];
    return options;
}

/* The groups of a kind by id. */
std::map<std::string, vq::ZQGroupMasterData> groupsById(vq::ZQGroupMasterDao &groups,
                                                        int32_t kind) {
    std::map<std::string, vq::ZQGroupMasterData> byId;
    for (vq::ZQGroupMasterData &group : groups.selectByGroupKind(kind)) {
        if (group.groupId()) byId.emplace(*group.groupId(), std::move(group));
    }
    return byId;
}

vq::ZQExportFileWriter::ImageHold image(const std::optional<std::vector<uint8_t>> &shown,
                                        const std::optional<std::vector<uint8_t>> &original) {
    const std::optional<std::vector<uint8_t>> &bytes = shown ? shown : original;
    return bytes ? vq::ZQImage::imageFromData(*bytes) : nullptr;
}

int exportCards(const Options &options) {
    std::unique_ptr<vq::ZQExportFileWriter> writer = vq::ZQExportFileWriter::fileWriterWithFilePath(
        options.output, options.type, options.device, options.briskoVer2);
    if (!writer) {
        std::cerr << "vq3-export: no export layout for type " << options.type << " and device kind "
                  << options.device << "\n";
        return 1;
    }
    if (!vq::ZQFile::existsFile(options.database)) {
        std::cerr << "vq3-export: no card database at " << options.database << "\n";
        return 1;
    }
    auto db = std::make_shared<vq::ZQSQLite>(options.database);
    db->open();
    ZQNameCardDao cards(db, options.stock);
    vq::ZQGroupMasterDao groups(db);
    vq::ZQGroupRelationDao relations(db);
    const auto bookmarks = groupsById(groups, 2), myLists = groupsById(groups, 3);
    auto membership = [&relations](const ZQNameCardData &card, int32_t kind,
                                   const std::map<std::string, vq::ZQGroupMasterData> &byId) {
        ZQNameCardData::GroupList list;
        for (const std::string &id :
             relations.selectGroupIdsByNameCardId(card.nameCardId(), kind)) {
            auto found = byId.find(id);
            if (found != byId.end()) list.push_back(found->second);
        }
        return list;
    };

    writer->writeHeader(0);
    int64_t number = 0;
    constexpr int64_t kPage = 100;
    for (int64_t offset = 0;; offset += kPage) {
        std::vector<ZQNameCardData> page = cards.selectAll(kPage, offset);
        for (ZQNameCardData &card : page) {
            const std::string id = card.nameCardId().value_or("");
            card.setNumber(++number);
            card.setBookmarkList(membership(card, 2, bookmarks));
            card.setMyListList(membership(card, 3, myLists));
            const std::optional<std::vector<uint8_t>> memo = cards.memoImage(id);
            if (memo && memo->size() == vq::ZQFreeHandMemoConstants::kBlockSize) {
                card.setFreeHandMemoData(std::make_shared<vq::ZQFreeHandMemoData>(*memo));
            }
            vq::ZQExportFileWriter::ImageHold front, back;
            if (writer->supportOutputImage()) {
                front = image(cards.frontImage(id), cards.frontImageOrg(id));
                back = image(cards.backImage(id), cards.backImageOrg(id));
            }
            writer->write(card, front, back, std::nullopt);
        }
        if (int64_t(page.size()) < kPage) break;
    }
    writer->close();
    std::cout << number << " cards written to " << options.output << "\n";
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    try {
        return exportCards(readOptions(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const UsageError &bad) {
        std::cerr << "vq3-export: " << bad.what() << "\n" << kUsage;
        return 2;
    } catch (const vq::ZQException &failure) {
        const std::string &description = failure.localizedDescription();
        std::cerr << "vq3-export: " << description.substr(0, description.find('\n')) << "\n";
        return 1;
    } catch (const std::exception &failure) {
        std::cerr << "vq3-export: " << failure.what() << "\n";
        return 1;
    }
}

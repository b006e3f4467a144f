/*
 * vq3-cards: stores, lists and shows the cards of a card database file.
 *
 *   vq3-cards add DB STOCK key=value...    stores a new card (made with its tables when the
 *                                          file is new) and prints its identifier
 *   vq3-cards list DB STOCK                one line a card: id, creation time, company, name
 *   vq3-cards show DB STOCK ID [png=FILE]  every stored field and the sizes of the images;
 *                                          png= draws the hand-drawn memo into a PNG file
 *
 * STOCK is the stock id that keys the scrambling of the texts and images: a card database
 * reads back only with the stock id it was written with. Exit status: 0 done, 1 failure (the
 * message on standard error), 2 bad usage.
 */
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "card_arguments.h"
#include "vq/database.h"
#include "vq/foundation.h"

namespace {

using vq::ZQNameCardDao;
using Bytes = std::vector<uint8_t>;

const char *kUsage =
    "usage: vq3-cards add DB STOCK key=value... | list DB STOCK | show DB STOCK ID [png=FILE]\n"
    "  add   store a new card: id, the 21 texts (companyName ... memo), createTime,\n"
    "        updateTime, contactTime, deviceId, star, enabled, myCard, sendTarget (1 or 0),\n"
    "        displayOrder, frontImageAngle, backImageAngle, the brisko indexes, and the files\n"
    "        frontImageOrg, frontImage, backImageOrg, backImage, memoFile (a memo block)\n"
    "  list  one line a card: id, creation time, company, name\n"
    "  show  every stored field of the card; png=FILE draws its hand-drawn memo\n";

// A usage fault: exit status 2.
struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

Bytes readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path + ": cannot be read");
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<Bytes> readOptional(const std::optional<std::string> &path) {
    if (!path) return std::nullopt;
    return readFile(*path);
}

int add(const std::shared_ptr<vq::ZQSQLite> &db, ZQNameCardDao &cards,
        const std::vector<std::string> &arguments) {
    vq3cards::CardArguments made;
    try {
        made = vq3cards::readCardArguments(arguments);
    } catch (const std::invalid_argument &bad) {
        throw UsageError(bad.what());
    }
    const std::optional<Bytes> memo = readOptional(made.memo);
    // A memo block must parse; its length is checked by the memo record.
    if (memo) vq::ZQFreeHandMemoData check(*memo);
    const std::optional<Bytes> frontOrg = readOptional(made.frontImageOrg),
                               front = readOptional(made.frontImage),
                               backOrg = readOptional(made.backImageOrg),
                               back = readOptional(made.backImage);
    db->inTransaction([&] {
        cards.insert(made.card, frontOrg, front, backOrg, back);
        if (memo)
            cards.insertNameCardImage(made.card.nameCardId(), memo, ZQNameCardDao::kImageMemo);
    });
    std::cout << *made.card.nameCardId() << "\n";
    return 0;
}

int list(ZQNameCardDao &cards) {
    constexpr int64_t kPage = 100;
    for (int64_t offset = 0;; offset += kPage) {
        std::vector<vq::ZQNameCardData> page = cards.selectAll(kPage, offset);
        for (const vq::ZQNameCardData &card : page) {
            std::cout << card.nameCardId().value_or("") << "\t" << card.createTime().value_or("")
                      << "\t" << card.companyName().value_or("") << "\t" << card.name().value_or("")
                      << "\n";
        }
        if (int64_t(page.size()) < kPage) return 0;
    }
}

int show(ZQNameCardDao &cards, const std::string &id, const std::vector<std::string> &options) {
    std::optional<std::string> png;
    for (const std::string &option : options) {
        if (option.rfind("png=", 0) != 0 || option.size() == 4) {
            throw UsageError(option + ": unknown option");
        }
        png = option.substr(4);
    }
    std::optional<vq::ZQNameCardData> card = cards.selectOne(id);
    if (!card) throw std::runtime_error(id + ": no such card");
    vq3cards::printCard(std::cout, *card);
    const std::pair<const char *, std::optional<Bytes>> images[] = {
        {"frontImageOrg", cards.frontImageOrg(id)}, {"frontImage", cards.frontImage(id)},
        {"backImageOrg", cards.backImageOrg(id)},   {"backImage", cards.backImage(id)},
        {"memoImage", cards.memoImage(id)},
    };
    for (const auto &[key, bytes] : images) {
        std::cout << key << ": " << (bytes ? std::to_string(bytes->size()) + " bytes" : "none")
                  << "\n";
    }
    const std::optional<Bytes> &memoBytes = images[4].second;
    if (memoBytes && memoBytes->size() == vq::ZQFreeHandMemoConstants::kBlockSize) {
        vq::ZQFreeHandMemoData memo(*memoBytes);
        std::cout << "memo strokes: " << memo.lineList().size() << "\n";
        if (png) {
            if (!platform::raster::writePng(memo.toImage(nullptr), *png)) {
                throw std::runtime_error(*png + ": cannot be written");
            }
            std::cout << "memo picture: " << *png << "\n";
        }
    } else if (png) {
        throw std::runtime_error(id + ": no hand-drawn memo to draw");
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() < 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string &command = arguments[0], &path = arguments[1], &stock = arguments[2];
    const std::vector<std::string> rest(arguments.begin() + 3, arguments.end());
    if (!(command == "add" || (command == "list" && rest.empty()) ||
          (command == "show" && !rest.empty()))) {
        std::cerr << kUsage;
        return 2;
    }
    // Only add makes a database; the other commands show what is there.
    if (command != "add" && !vq::ZQFile::existsFile(path)) {
        std::cerr << "vq3-cards: no card database at " << path << "\n";
        return 1;
    }
    try {
        auto db = std::make_shared<vq::ZQSQLite>(path);
        db->open();
        ZQNameCardDao cards(db, stock);
        if (command == "list") return list(cards);
        if (command == "show") return show(cards, rest[0], {rest.begin() + 1, rest.end()});
        db->inTransaction([&] {
            cards.createTable();
            vq::ZQGroupMasterDao(db).createTable();
            vq::ZQGroupRelationDao(db).createTable();
            vq::ZQDatabaseSettingsDao(db).createTable();
        });
        return add(db, cards, rest);
    } catch (const UsageError &bad) {
        std::cerr << "vq3-cards: " << bad.what() << "\n" << kUsage;
        return 2;
    } catch (const vq::ZQException &failure) {
        // The first line of the text: code, message, appendix and SQLite's own message.
        const std::string &description = failure.localizedDescription();
        std::cerr << "vq3-cards: " << description.substr(0, description.find('\n')) << "\n";
        return 1;
    } catch (const std::exception &failure) {
        std::cerr << "vq3-cards: " << failure.what() << "\n";
        return 1;
    }
}

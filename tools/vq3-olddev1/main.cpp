/*
 * vq3-olddev1: the first older card-device generation's files by hand.
 *
 *   vq3-olddev1 nc FOLDER SERIAL             lists the cards of the device in the folder (its
 *                                            files "*SERIAL.nc"): times, names, marks, my
 *                                            lists, bookmarks and memo
 *   vq3-olddev1 nc-image FILE OUT [--back]   writes the card file's front (or back) image; a
 *                                            name ending in .jpg or .jpeg gives JPEG, any
 *                                            other PNG
 *   vq3-olddev1 groups FILE KIND             lists a group file of the kind (2 bookmarks,
 *                                            3 my lists)
 *   vq3-olddev1 backup FILE [--decode DIR]   prints a backup's header (the password only as
 *                                            set or not), and with --decode writes each card's
 *                                            decoded block to DIR/card-NNNN.bin
 *
 * Nothing on the device is written. Exit status: 0 done, 1 failure (a missing or damaged
 * file), 2 bad usage.
 */
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "vq/olddevices.h"
#include "vq/zq_exception.h"
#include "vq/zq_image.h"

namespace {

const char *kUsage =
    "usage: vq3-olddev1 nc FOLDER SERIAL\n"
    "       vq3-olddev1 nc-image FILE OUT [--back]\n"
    "       vq3-olddev1 groups FILE KIND\n"
    "       vq3-olddev1 backup FILE [--decode DIR]\n"
    "  nc         list the cards of the device SERIAL in the folder\n"
    "  nc-image   write a card file's front (or back) image (.jpg/.jpeg: JPEG, else PNG)\n"
    "  groups     list a group file of the kind (2 bookmarks, 3 my lists)\n"
    "  backup     print a backup's header; --decode writes each card's block decoded\n";

// Returns 2, the exit status for bad usage, so a caller can write "return usage()" and have the
// text printed and the status set in one step.
int usage() {
    std::cerr << kUsage;
    return 2;
}

// An absent value prints as "(no text)", while a value that is present but empty prints as
// nothing, so the two stay apart in the output.
std::string text(const std::optional<std::string> &value) {
    return value.value_or("(no text)");
}

// The separator goes in only once something has been joined: groups X and Y give "X, Y", and an
// empty list gives an empty string.
std::string names(const std::vector<vq::ZQGroupMasterData> &groups) {
    std::string joined;
    for (const vq::ZQGroupMasterData &group : groups) {
        if (!joined.empty()) joined += ", ";
        joined += text(group.groupName());
    }
    return joined;
}

const char *yesNo(bool value) {
    return value ? "yes" : "no";
}

// The stream state is read after close, so a failed flush counts as a failure too. If the file
// cannot be opened, the stream is already in a failed state, the write does nothing and the result
// is false.
bool writeBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

// A device with no cards prints "cards: 0" and still returns 0. Read errors are not handled here;
// they pass as exceptions to main, which turns them into status 1.
int listCards(const std::string &folder, const std::string &serial) {
    const std::vector<vq::ZQNameCardData> cards = vq::ZQOlmeraNameCardDao(folder, serial).readAll();
    for (const vq::ZQNameCardData &card : cards) {
        std::cout << "card: " << text(card.nameCardId()) << "\n"
                  << "  company: " << text(card.companyName()) << "\n"
                  << "  company kana: " << text(card.companyNameKana()) << "\n"
                  << "  name: " << text(card.name()) << "\n"
                  << "  name kana: " << text(card.nameKana()) << "\n"
                  << "  created: " << text(card.createTime()) << "\n"
                  << "  updated: " << text(card.updateTime()) << "\n"
                  << "  star: " << yesNo(card.star()) << ", enabled: " << yesNo(card.enabled())
                  << ", back image: " << yesNo(card.hasBackImage()) << "\n"
                  << "  my lists: " << names(card.myListList()) << "\n"
                  << "  bookmarks: " << names(card.bookmarkList()) << "\n"
                  << "  memo: " << text(card.memo()) << "\n";
    }
    std::cout << "cards: " << cards.size() << "\n";
    return 0;
}

// Two arguments select the front image. A third is accepted only when it is exactly "--back" and
// stands last; other shapes give the usage text before the card file is read.
int cardImage(const std::vector<std::string> &arguments) {
    if (arguments.size() != 2 && !(arguments.size() == 3 && arguments[2] == "--back")) {
        return usage();
    }
    const std::string &file = arguments[0], &out = arguments[1];
    const std::filesystem::path path(file);
    // The serial number is left empty because the card is read by its path, not searched for in
    // the folder. For a bare file name the parent path is empty as well.
    const vq::ZQOlmeraNameCardDao dao(path.parent_path().string(), "");
    vq::ZQNameCardData card = dao.read(file);
    // The image readers below receive just the card, not the path, so the id must be set to the
    // file before either of them is called.
    card.setNameCardId(file);
    // The check at the top has already established that a third argument is "--back", so the count
    // alone decides.
    const bool back = arguments.size() == 3;
    const vq::ZQOlmeraNameCardDao::ImageHold image =
        back ? dao.readBackImage(card) : dao.readFrontImage(card);
    // This must come before the encoding and the size line, which both use the image. Nothing has
    // been written to OUT at this point.
    if (!image) {
        std::cerr << file << ": the card has no back image\n";
        return 1;
    }
    // The extension is compared exactly, case included: "a.jpg" gives JPEG, "a.JPG" gives PNG.
    const std::string extension = std::filesystem::path(out).extension().string();
    const bool jpeg = extension == ".jpg" || extension == ".jpeg";
    const std::optional<std::vector<uint8_t>> bytes =
        jpeg ? vq::ZQImage::dataFromImage(image) : vq::ZQImage::pngDataFromImage(image);
    // An encoder that returned no bytes and a file that could not be written end the same way. The
    // order matters: the optional is dereferenced only after it is known to hold a value.
    if (!bytes || !writeBytes(out, *bytes)) {
        std::cerr << out << ": cannot be written\n";
        return 1;
    }
    std::cout << out << ": " << image->width() << " x " << image->height() << "\n";
    return 0;
}

int listGroups(const std::string &file, const std::string &kind) {
    // Admitting only "2" and "3" here means std::stoi below cannot throw; "02" is refused as well.
    if (kind != "2" && kind != "3") return usage();
    const std::vector<vq::ZQGroupMasterData> groups =
        vq::ZQOlmeraGroupMasterDao(file, std::stoi(kind)).readAll();
    for (const vq::ZQGroupMasterData &group : groups) {
        // A group without a display order is shown with 0.
        std::cout << group.displayOrder().value_or(0) << " " << text(group.groupName()) << "\n";
    }
    std::cout << "groups: " << groups.size() << "\n";
    return 0;
}

int backup(const std::vector<std::string> &arguments) {
    if (arguments.size() != 1 && !(arguments.size() == 3 && arguments[1] == "--decode")) {
        return usage();
    }
    // One reader serves the whole function because it keeps a position in the file: read() takes
    // the header, and the readBytes calls further down give only a length, so they must follow it
    // in the order of the size list.
    vq::ZQOlmeraBackupDao dao(arguments[0]);
    const vq::ZQOlmeraBackupData data = dao.read();
    std::string sizes;
    for (int64_t size : data.sizeList()) sizes += (sizes.empty() ? "" : " ") + std::to_string(size);
    // A password that is absent and one that is empty both count as "none". Only this flag reaches
    // the output, not the text itself.
    const bool hasPassword = data.password() && !data.password()->empty();
    std::cout << "type: " << text(data.type()) << "\n"
              << "password: " << (hasPassword ? "set" : "none") << "\n"
              << "original size: " << data.originalFileSize() << "\n"
              << "compressed size: " << data.compressedFileSize() << "\n"
              << "cards: " << data.totalNameCardCount() << "\n"
              << "sizes: " << sizes << "\n"
              << "my lists: " << names(data.myList()) << "\n"
              << "bookmarks: " << names(data.bookmark()) << "\n"
              << "first block at: " << dao.offset() << "\n";
    if (arguments.size() == 1) return 0;

    const std::filesystem::path folder(arguments[2]);
    // Missing parent folders are created too, and an existing folder is no error. A failure throws
    // and ends in main's std::exception handler with status 1.
    std::filesystem::create_directories(folder);
    const vq::ZQHuffmanDecompressModel decoder;
    int status = 0;
    for (size_t i = 0; i < data.sizeList().size(); ++i) {
        char name[32];
        // Numbering starts at 1 and is padded to at least four digits: card-0001.bin, then
        // card-10000.bin after card-9999.bin. Even a 20-digit number needs 30 bytes with its
        // terminator, so the buffer holds it.
        std::snprintf(name, sizeof name, "card-%04zu.bin", i + 1);
        // Reading stays outside the try block: a block that cannot be read ends the run through
        // main. Since the bytes are taken before decoding, a block that fails to decode still
        // leaves the reader at the next one.
        const std::vector<uint8_t> window = dao.readBytes(data.sizeList()[i]);
        try {
            const std::vector<uint8_t> card = decoder.execute(window);
            // A failed write stops the run at once, unlike a failed decode.
            if (!writeBytes((folder / name).string(), card)) {
                std::cerr << (folder / name).string() << ": cannot be written\n";
                return 1;
            }
            std::cout << "decoded: " << name << " " << card.size() << " bytes\n";
        } catch (const vq::ZQException &failure) {
            std::cerr << name << ": " << failure.localizedMessage() << "\n";
            // The loop goes on with the remaining cards, and the failure is kept for the exit
            // status.
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return usage();
    const std::string command = arguments[0];
    arguments.erase(arguments.begin());
    try {
        // A known command with the wrong number of arguments matches none of these lines and falls
        // through to the usage text at the end; nc-image checks its own arguments.
        if (command == "nc" && arguments.size() == 2) return listCards(arguments[0], arguments[1]);
        if (command == "nc-image") return cardImage(arguments);
        if (command == "groups" && arguments.size() == 2) {
            return listGroups(arguments[0], arguments[1]);
        }
        if (command == "backup" && !arguments.empty()) return backup(arguments);
    } catch (const vq::ZQException &failure) {
        // The handlers run from the specific types to std::exception, so each failure is printed
        // with the details its type offers; all three return 1.
        std::cerr << "[" << failure.errorCode() << "]" << failure.localizedMessage() << " ("
                  << failure.appendix() << ")\n";
        return 1;
    } catch (const platform::Exception &failure) {
        std::cerr << failure.name() << ": " << failure.reason() << "\n";
        return 1;
    } catch (const std::exception &failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return usage();
}

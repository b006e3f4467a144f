/*
 * vq/zq_zip.h: folders packed into zip archives with a password, and unpacked again.
 *
 *   Password check    checkZipPassword
 *   Packing           zip
 *   Unpacking         unzip, kMaxNestedArchiveDepth
 *   Failures          lastFailure
 *
 * Archives hold one entry per file below the folder, named by the folder's own name, "/" and
 * the file's path inside it, deflated and, with a password, encrypted by the traditional
 * PKWARE encryption; an empty folder is kept by an empty ".DS_Store" entry inside it. Entry
 * dates are the files' modification times (DOS dates, local time) and the upper half of the
 * external attributes holds the files' permissions. Reading also understands WinZip AES
 * entries. Passwords are 7-bit ASCII; an empty password counts as none. No operation raises:
 * each answers whether it succeeded.
 */
#ifndef VQ_ZQ_ZIP_H
#define VQ_ZQ_ZIP_H

#include <functional>
#include <optional>
#include <string>

#include "vq/export.h"

namespace vq {

class VQ_API ZQZip {
public:
    /* The progress callback: the percentage of the work done, 0 to 100. */
    using Callback = std::function<void(double)>;

    /* Archives inside archives are unpacked down to this depth; deeper ones stay files. */
    static constexpr int kMaxNestedArchiveDepth = 3;

    /*
     * checkZipPassword: whether the password opens and reads the archive's first file entry.
     *   (1) A password beyond 7-bit ASCII counts as none. An archive without encryption
     *       answers true for any password; one holding only folder entries, false.
     *   (2) Up to 4,096 bytes of the entry are read; an entry read whole must have its CRC
     *       (or AES code) right. A wrong password is refused by the encryption header's check
     *       byte, the AES verifier, a decompression error or that CRC.
     */
    static bool checkZipPassword(const std::string &zipPath,
                                 const std::optional<std::string> &password);

    /*
     * zip: packs the folder's contents into a new archive at zipPath.
     *   (1) The files are walked depth first, the names of each folder in byte order, hidden
     *       files included; links to files are read as the files, links to folders and other
     *       special files add nothing. Each file is read in blocks of 16,384 bytes. The
     *       callback (when given) hears items done x 100 / items after each file and folder.
     *   (2) The archive is written beside zipPath and renamed over it at the end, so a failure
     *       leaves an existing archive as it was and no partial one.
     *   (3) False, writing nothing, when the password is beyond 7-bit ASCII or the folder is
     *       none; false when a file or folder cannot be read or the archive written.
     */
    static bool zip(const std::string &zipPath, const std::optional<std::string> &password,
                    const std::string &directory, const Callback &callback);

    /*
     * unzip: unpacks every entry of the archive below the destination folder.
     *   (1) Names use "/" ("\\" is read as "/"). A name that is absolute, not UTF-8, holds a
     *       ".." component or leads outside the destination through existing folders or links
     *       ends the unpacking with false; nothing is ever written outside the destination.
     *   (2) Each file is written under a temporary name beside its target and renamed over the
     *       target only when its CRC (or AES code) is right, so a wrong password or a damaged
     *       archive never replaces an existing file; otherwise the unpacking ends with false.
     *   (3) Files get the entry's date and, when the attributes hold them, its permissions
     *       masked to 0777. A file ending in ".zip" (any case) is unpacked in its own folder with
     *       the same password and deleted when that succeeds, down to kMaxNestedArchiveDepth;
     *       its failure keeps it and is no failure of the outer archive.
     *   (4) The callback (when given) hears entry number x 100 / entries, in whole percent,
     *       after each entry. At the end every item's date is set once more.
     */
    static bool unzip(const std::string &zipPath, const std::optional<std::string> &password,
                      const std::string &destination, const Callback &callback);

    /*
     * lastFailure: why the last checkZipPassword, zip or unzip of the calling thread answered
     * false ("cannot open the archive ...", "wrong password or damaged entry ...", a file that
     * cannot be read); empty after a success.
     */
    static std::string lastFailure();
};

}  // namespace vq

#endif

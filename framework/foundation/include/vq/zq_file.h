/*
 * vq/zq_file.h: files and folders.
 *
 *   Creating          createFile, createDir
 *   Moving, copying   rename, autoRename, copyFrom
 *   Setting aside     setAside, restoreAside
 *   Deleting          eraseFile, eraseDir, removeFile, removeDir
 *   Tests             existsFile, existsDir, isDir, isAlias, isSamePathX
 *   Attributes        sizeOfFile, createTime, updateTime, fileSystemSize, fileSystemFreeSize
 *   Listings          listItemAtPath, fileSystemEntries
 *   Type identifiers  UTIfromFilename, UTIfromFilenameExtension
 *
 * Creating, moving, copying and deleting raise ZQException (code 1 "ファイル作成に失敗" or
 * "ファイルコピーに失敗", 2 "ファイルの移動に失敗", 3 "ファイル削除に失敗", with the path as
 * appendix and the system's error text as description). Listings never raise: a folder that
 * cannot be read is logged ("ファイル一覧の取得に失敗。path=...") and lists nothing. Attribute
 * queries answer 0 or nothing when the item cannot be read.
 *
 * In builds with VQ_FAULT_INJECTION a test can make eraseFile, eraseDir, setAside and
 * restoreAside fail on purpose (setFailureHook): tests run as root, which no permission bit
 * stops.
 */
#ifndef VQ_ZQ_FILE_H
#define VQ_ZQ_FILE_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vq/export.h"
#include "vq/zq_date.h"
#include "vq/zq_exception.h"

namespace vq {

class VQ_API ZQFile {
public:
    /* createFile: an empty file at the path (an existing file becomes empty). Code 1. */
    static void createFile(const std::string &path);

    /* createDir: the folder with every missing parent; an existing folder is no failure.
     * Code 1. */
    static void createDir(const std::string &path);

    /*
     * rename: moves a file or folder to the destination, replacing what is there.
     *   (1) An existing destination is first moved aside to a unique name in its folder; the
     *       source is moved in (copied and deleted across file systems); then the set-aside
     *       item is erased. When the move fails, the set-aside item is moved back and code 2
     *       is raised: the destination is never lost before the new item is in place.
     *   (2) Moving an item onto itself does nothing.
     */
    static void rename(const std::string &source, const std::string &destination);

    /*
     * autoRename: the first free path for the item's name in the folder: the name itself,
     * else "base(n).ext" (or "name(n)" for a folder or a name without extension) for n from
     * 2 to 9999. Nothing when all are taken, or when the item's name is empty, "." or "..".
     */
    static std::optional<std::string> autoRename(const std::string &path,
                                                 const std::string &folder);

    /*
     * setAside: moves the item at the path (a file, a folder or a link, which is not followed)
     * to a free name in its own folder, ".<name>.replaced-<pid>-<n>", the names rename gives
     * the items it moves aside; answers that path, or nothing when nothing is at the path.
     * Code 2 when the move fails.
     */
    static std::optional<std::string> setAside(const std::string &path);

    /*
     * restoreAside: moves the set-aside item back to the path without replacing anything.
     * False, both items kept, when something has taken the path meanwhile; code 2 when the
     * move fails otherwise.
     */
    static bool restoreAside(const std::string &aside, const std::string &path);

#ifdef VQ_FAULT_INJECTION
    /* FailureHook: asked with the operation's name ("eraseFile", "eraseDir", "setAside",
     * "restoreAside") and the path; yes makes the operation raise its usual exception. */
    using FailureHook = std::function<bool(std::string_view operation, const std::string &path)>;

    /* setFailureHook: the hook of every later operation; an empty one removes it. */
    static void setFailureHook(FailureHook hook);
#endif

    /* eraseFile: deletes the file at the path if one is there (a folder is left). Code 3. */
    static void eraseFile(const std::string &path);

    /* eraseDir: deletes the folder with its contents if one is there (a file is left). Code 3. */
    static void eraseDir(const std::string &path);

    /* removeFile, removeDir: eraseFile, eraseDir. */
    static void removeFile(const std::string &path);
    static void removeDir(const std::string &path);

    /* existsFile: something that is not a folder is at the path (links followed). */
    static bool existsFile(const std::string &path);

    /* existsDir: a folder is at the path (links followed). */
    static bool existsDir(const std::string &path);

    /* sizeOfFile: the item's size in bytes (a link's own); 0 when it cannot be read. */
    static uint64_t sizeOfFile(const std::string &path);

    /* listItemAtPath: the full paths of the folder's direct entries, hidden ones included, in
     * the file system's order. */
    static std::vector<std::string> listItemAtPath(const std::string &folder);

    /*
     * listItemAtPath: the direct entries whose name begins with the prefix and ends with the
     * suffix, both compared in upper case; every entry when both are empty. With
     * includeSubDirectories the matches of each sub-folder follow, depth first.
     */
    static std::vector<std::string> listItemAtPath(const std::string &folder,
                                                   const std::string &prefix,
                                                   const std::string &suffix);
    static std::vector<std::string> listItemAtPath(const std::string &folder,
                                                   const std::string &prefix,
                                                   const std::string &suffix,
                                                   bool includeSubDirectories);

    /* fileSystemEntries: the full paths of every entry below the folder at every depth, but
     * those whose path below the folder begins with "." (links are not followed). */
    static std::vector<std::string> fileSystemEntries(const std::string &folder);

    /* isDir: a folder that is not a symbolic link. isAlias: the path itself is a link. */
    static bool isDir(const std::string &path);
    static bool isAlias(const std::string &path);

    /* createTime, updateTime: the item's creation (its birth time where the file system keeps
     * one, else its modification) and modification times. */
    static std::optional<Date> createTime(const std::string &path);
    static std::optional<Date> updateTime(const std::string &path);

    /* fileSystemSize, fileSystemFreeSize: bytes of the file system holding the path, and the
     * bytes free to the user. */
    static std::optional<uint64_t> fileSystemSize(const std::string &path);
    static std::optional<uint64_t> fileSystemFreeSize(const std::string &path);

    /*
     * copyFrom: copies a file, or a folder with its contents, to the destination.
     *   (1) A folder: the destination folder is made when missing and every entry whose name
     *       does not begin with "." is copied into it, at every depth.
     *   (2) Anything else (a hidden file given itself included): copied to a new name beside
     *       the destination, then renamed over it, so the old destination stays whole until
     *       the copy is complete. A link is copied as a link. Code 1.
     */
    static void copyFrom(const std::string &source, const std::string &destination);

    /* isSamePathX: the paths are equal once "~" is expanded, empty and "." parts dropped and
     * ".." resolved. */
    static bool isSamePathX(const std::string &x, const std::string &y);

    /* UTIfromFilename: the type identifier of the name's extension. UTIfromFilenameExtension:
     * that of an extension ("jpg" gives "public.jpeg"; unknown ones "public.data"). */
    static std::string UTIfromFilename(const std::string &fileName);
    static std::string UTIfromFilenameExtension(const std::string &extension);
};

}  // namespace vq

#endif

/*
 * help_address.h: the address of the help page.
 *
 *   Addresses         fileUrl, helpPageAddress
 *   Links             opensOutside
 */
#ifndef HELPVIEWER_HELP_ADDRESS_H
#define HELPVIEWER_HELP_ADDRESS_H

#include <optional>
#include <string>

namespace helpviewer {

/* The help page in the resources folder. */
inline constexpr const char *kHelpPage = "help/index.html";

/*
 * fileUrl: the file address of an absolute path: "file://" and the path with every byte other
 * than letters, digits, "-", ".", "_", "~" and "/" written as %XX (upper-case hex).
 */
std::string fileUrl(const std::string &path);

/*
 * helpPageAddress: the address of help/index.html in the resources folder (made absolute),
 * with "#" and the fragment joined as they stand when the fragment is not empty; nothing when
 * no plain file is there.
 */
std::optional<std::string> helpPageAddress(const std::string &resourcesFolder,
                                           const std::optional<std::string> &fragment);

/* opensOutside: whether a new-window link may go to the desktop's handler: its scheme is
 * http, https or mailto (in any case). */
bool opensOutside(const std::string &url);

}  // namespace helpviewer

#endif

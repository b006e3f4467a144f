/*
 * platform/bundles.h: the information of application bundles.
 *
 *   Bundles           bundleInfo, bundleInfoText
 *
 * A bundle is a folder laid out as the desktop application is shipped: its information
 * dictionary in "Contents/Info.plist" (a property list, XML or binary), its program in
 * "Contents/MacOS". Apart from the program services of platform/app.h, as it needs the
 * property-list layer (target vq_platform_bundles).
 */
#ifndef PLATFORM_BUNDLES_H
#define PLATFORM_BUNDLES_H

#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/plist.h"

namespace platform::app {

/*
 * bundleInfo: the information dictionary of the bundle, "<bundle>/Contents/Info.plist";
 * nothing when it is missing, cannot be read or is not a dictionary.
 */
VQ_PLATFORM_API std::optional<plist::Dict> bundleInfo(const std::string &bundle);

/*
 * bundleInfoText: the text under the key of the bundle's information dictionary
 * ("CFBundleVersion", "CFBundleIdentifier", "CFBundleExecutable"); nothing when there is no
 * dictionary or the entry is missing or not a text.
 */
VQ_PLATFORM_API std::optional<std::string> bundleInfoText(const std::string &bundle,
                                                          std::string_view key);

}  // namespace platform::app

#endif

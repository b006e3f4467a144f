/*
 * manifest.h: the data folder's manifest, the SHA-256 of each of its files.
 *
 *   kManifestName, writeManifest, verifyManifest, ManifestCheck
 *
 * build writes "SHA256SUMS" into the folder it makes, in the form sha256sum writes and checks
 * ("<64 hexadecimal digits>  <name>", one line a file, names in byte order): every regular
 * file of the folder but the manifest itself. The engine never reads it, so starting on a
 * folder stays fast; verify reads every file again and says which ones differ, the damage a
 * start cannot see (a changed byte that leaves a file's structure whole).
 */
#ifndef DICGEN_MANIFEST_H
#define DICGEN_MANIFEST_H

#include <string>
#include <vector>

namespace dicgen {

constexpr const char *kManifestName = "SHA256SUMS";

/* writeManifest: writes the folder's manifest; empty, or why it could not be written. */
std::string writeManifest(const std::string &folder);

/* What verifyManifest found: one line per file that differs, and the files it read. */
struct ManifestCheck {
    std::string error;                /* no manifest, or one that cannot be read */
    std::vector<std::string> differs; /* "quorv10green.lin: changed" and the like */
    size_t checked = 0;
};

/*
 * verifyManifest: the folder's files against its manifest: a file changed, missing, or not
 * listed (a regular file of the folder the manifest does not name) each give a line.
 */
ManifestCheck verifyManifest(const std::string &folder);

}  // namespace dicgen

#endif

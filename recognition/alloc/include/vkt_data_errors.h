/*
 * vkt_data_errors.h: why the last data file of the recognition stack was refused.
 *
 *   vktSetDataFileError, vktDataFileError, vktClearDataFileError
 *
 * The readers of the engine's data files (templates, dictionaries, tables, models) answer the
 * statuses their callers expect (-121, -123, -128 and the like), which name no file. Beside the
 * status a reader that refuses a file records one line here, the file's name and the reason
 * ("quorv10green.lin: 204800 bytes, its links name record 2047 of 1024"), so the front end and
 * the tools can say which file of a data folder is damaged. The text lives in this library
 * because every recognition library links it: one text for the whole process.
 */
#ifndef VKT_DATA_ERRORS_H
#define VKT_DATA_ERRORS_H

#include "vktalloc9.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Records the reason (cut at 511 bytes); a later refusal replaces it. */
VKTALLOC9_API void vktSetDataFileError(const char *text);
/* The last reason recorded since the last clear; "" when none. The text stays valid until the
 * next set or clear. */
VKTALLOC9_API const char *vktDataFileError(void);
/* Forgets the reason (a start over a new data folder begins with none). */
VKTALLOC9_API void vktClearDataFileError(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <string>

/* The file name of a path (what follows its last '/'), as the reasons name files. */
inline std::string vktFileNameOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/* The common reason of a reader's status: -121 "missing or cannot be opened", -123 "shorter than
 * it declares", -128 "a size or range out of bounds", -110/-111 "no memory to read it", else
 * "refused (status N)". */
inline std::string vktStatusReason(int status) {
    switch (status) {
        case -121:
            return "missing or cannot be opened";
        case -123:
            return "shorter than it declares";
        case -128:
            return "a size or range out of bounds";
        case -110:
        case -111:
            return "no memory to read it";
        default:
            return "refused (status " + std::to_string(status) + ")";
    }
}

/* Records "<file name of path>: <reason>" and answers status, for "return refuse(...)". */
inline int vktRefuseDataFile(const std::string &path, const std::string &reason, int status) {
    vktSetDataFileError((vktFileNameOf(path) + ": " + reason).c_str());
    return status;
}
#endif

#endif

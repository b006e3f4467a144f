/*
 * vq/zq_daemon_program.h: the daemon program vq-3_daemon.
 *
 *   The program       runDaemonProgram
 *   Test settings     kDaemonOverridesVariable, applyDaemonOverrides
 *
 * The daemon takes no arguments. For tests and for running it against the simulated scanner,
 * the environment variable VQ3_DAEMON_OVERRIDES may name a property-list file (XML or binary)
 * whose root dictionary changes the daemon's timings, broadcast targets and search port:
 *
 *   "tarvik", "controller", "networkSearch",  dictionaries of the ZQDaemonTimings fields of
 *   "olderDeviceWatch"                        that group by name: waits in milliseconds,
 *                                             counts as integers
 *   "broadcastAddresses"                      list of dotted addresses searched in place of
 *                                             the interfaces' broadcast addresses
 *   "searchPort"                              the UDP port of the search telegram
 *
 * Without the variable the daemon's own values hold.
 */
#ifndef VQ_ZQ_DAEMON_PROGRAM_H
#define VQ_ZQ_DAEMON_PROGRAM_H

#include <string>

#include "platform/plist.h"

namespace vq {

/* The environment variable naming the overrides file. */
inline constexpr const char *kDaemonOverridesVariable = "VQ3_DAEMON_OVERRIDES";

/*
 * runDaemonProgram: the daemon from start to end; returns its exit status: 0, or 1 when the
 * system database cannot be opened (logged "システムデータベースの初期化に失敗").
 *   (1) SIGPIPE is ignored, the log points at "daemon.log", the overrides are applied, the
 *       system database is opened and the device manager initialised (the service, the
 *       older-device watch and the scanner monitor with its searches). When the service starts,
 *       its requests are served until terminateDaemonProgram; when it does not (another daemon
 *       runs), nothing else is started. Then the database is closed.
 */
int runDaemonProgram();

/*
 * applyDaemonOverrides: applies an overrides dictionary (see above) to ZQDaemonTimings and the
 * network search.
 *   Returns false, applying nothing, when the value is no dictionary, a key is unknown or a
 *   value is of the wrong type or negative; the reason is logged ("デーモン設定上書きが不正"
 *   with the key).
 */
bool applyDaemonOverrides(const plist::Value &overrides);

}  // namespace vq

#endif

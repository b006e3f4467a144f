/*
 * platform/process.h: starting programs without a shell.
 *
 *   Starting          spawnDetached, spawnAfterDelay
 *   Running           runAndCapture, CapturedRun
 *   With rights       runAsAdministrator, AdministratorRun, kAdministratorCaptureLimit
 *   Applications      ApplicationLauncher, launchApplication, setApplicationLauncher,
 *                     bundleProgram (target vq_platform_launcher)
 *   Addresses         UrlOpener, openUrl, setUrlOpener
 *
 * A program is always started from its path and a list of arguments (posix_spawn, or exec
 * after fork), never from a command text: no argument is ever read by a shell. The program's
 * first argument (argv[0]) is its path; the arguments given follow it.
 */
#ifndef PLATFORM_PROCESS_H
#define PLATFORM_PROCESS_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"

namespace platform::process {

/*
 * spawnDetached: starts the program with the caller's environment, working folder and
 * standard streams, and returns at once.
 *   (1) Throws std::system_error when the program cannot be started (missing, not executable).
 *   (2) The exit status is collected in the background and never read, so no finished child
 *       lingers in the process table.
 */
VQ_PLATFORM_API void spawnDetached(const std::string &program,
                                   const std::vector<std::string> &arguments);

/* What a captured run gives back. */
struct CapturedRun {
    std::vector<uint8_t> output; /* every byte the program wrote to its standard output */
    int status = 0;              /* its wait status, as waitpid reports it */
};

/*
 * runAndCapture: runs the program to its end in the given working folder (the caller's when
 * empty), with its standard output read through a pipe and its standard error inherited.
 *   (1) Throws std::system_error when the program cannot be started (a missing working folder
 *       included).
 */
VQ_PLATFORM_API CapturedRun runAndCapture(const std::string &program,
                                          const std::vector<std::string> &arguments,
                                          const std::string &workingFolder);

/* The most bytes an administrator run keeps of each of its two output streams. */
inline constexpr size_t kAdministratorCaptureLimit = 1024 * 1024;

/* What an administrator run gives back. */
struct AdministratorRun {
    std::string output;      /* the first kAdministratorCaptureLimit bytes of standard output */
    std::string errorOutput; /* the same of standard error */
    int status = 0;          /* the wait status of pkexec, as waitpid reports it */
};

/*
 * runAsAdministrator: runs a shell script with administrator rights through pkexec and waits
 * for its end: "<pkexec> /bin/sh <script> <argument>...", each one argv element, so no shell
 * reads the script's path or its arguments as a command text.
 *   pkexec     the path of the pkexec program (it asks polkit for the user's authorisation)
 *   (1) pkexec gets the caller's environment (it keeps only what it deems safe) and an empty
 *       standard input, in a session of its own: with no controlling terminal no password is
 *       ever asked on a terminal, only through the desktop's authentication dialog.
 *   (2) Both output streams are read until the program ends; bytes past the limit are read
 *       and dropped, so a script that writes much never blocks.
 *   (3) pkexec's own statuses: 126 the authorisation dialog was dismissed, 127 not authorised
 *       or no dialog could be shown; else the script's exit status.
 *   (4) Throws std::system_error when pkexec cannot be started.
 */
VQ_PLATFORM_API AdministratorRun runAsAdministrator(const std::string &pkexec,
                                                    const std::string &script,
                                                    const std::vector<std::string> &arguments);

/*
 * spawnAfterDelay: starts the program after the delay, from a helper process that outlives the
 * caller, so a program can stop and be started again.
 *   (1) The helper is a fork of the caller that keeps only the standard streams open, leaves
 *       the caller's session, waits and then replaces itself with the program.
 *   (2) Throws std::system_error when the program is not an executable file or the helper
 *       cannot be made; a failure of the later start is not reported.
 */
VQ_PLATFORM_API void spawnAfterDelay(const std::string &program,
                                     const std::vector<std::string> &arguments,
                                     std::chrono::milliseconds delay);

/*
 * ApplicationLauncher: what starts the desktop application for the daemon and the installer.
 * The process has one; by default it starts the program (bundleProgram of the path) with
 * spawnDetached, and tests put a launcher of their own in place to record what would have been
 * started.
 */
class VQ_PLATFORM_API ApplicationLauncher {
public:
    virtual ~ApplicationLauncher();

    /*
     * launch: starts the application with the arguments and returns at once.
     *   application   the path of the program file, or of an application bundle
     *   arguments     each one reaches the program as one argument, unread by any shell
     *   Throws std::system_error when the application cannot be started.
     */
    virtual void launch(const std::string &application,
                        const std::vector<std::string> &arguments) = 0;
};

/*
 * bundleProgram: the program that starting the application runs: a path that is no folder
 * as it stands; for a folder, the application bundle's "Contents/MacOS/<CFBundleExecutable>"
 * (read from its "Contents/Info.plist").
 *   (1) Throws std::system_error for a folder without the information dictionary or without
 *       that entry (or one that is no plain file name), and when the named program is
 *       missing or is no file.
 */
VQ_PLATFORM_API std::string bundleProgram(const std::string &application);

/*
 * launchApplication: starts the application through the process's launcher.
 *   (1) Throws what the launcher throws: std::system_error from the default one.
 */
VQ_PLATFORM_API void launchApplication(const std::string &application,
                                       const std::vector<std::string> &arguments);

/*
 * setApplicationLauncher: the launcher of every later launchApplication; null puts the default
 * back.
 */
VQ_PLATFORM_API void setApplicationLauncher(std::shared_ptr<ApplicationLauncher> launcher);

/*
 * UrlOpener: what hands an address to the desktop's default handler (the browser, the mail
 * program). The process has one; by default it runs xdg-open with the address as its one
 * argument (spawnDetached), and tests put an opener of their own in place to record what would
 * have been opened.
 */
class VQ_PLATFORM_API UrlOpener {
public:
    virtual ~UrlOpener();
    /* open: hands the address on and returns at once; throws std::system_error when the
     * handler cannot be started. */
    virtual void open(const std::string &url) = 0;
};

/*
 * openUrl: opens the address through the process's opener.
 *   (1) Throws std::system_error (EINVAL) for an empty address or one that begins with "-",
 *       which the handler would take for an option; else what the opener throws.
 */
VQ_PLATFORM_API void openUrl(const std::string &url);

/* setUrlOpener: the opener of every later openUrl; null puts the default back. */
VQ_PLATFORM_API void setUrlOpener(std::shared_ptr<UrlOpener> opener);

}  // namespace platform::process

#endif

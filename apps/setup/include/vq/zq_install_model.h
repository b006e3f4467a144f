/*
 * vq/zq_install_model.h: the installer's worker.
 *
 *   Checks            isInstalled, isApplicationInstalled, canUpgrade
 *   Install           doInstallApplication, installArguments, systemFlag
 *   Uninstall         doUninstall, removeDatabase
 *   Scripts           runProcessAsAdministrator
 *   The daemon        terminateDaemonProgram
 *   Places            installedApplicationPath, carriedApplicationPath
 *
 * The model keeps no state of its own: every operation reads the file system afresh, so the
 * wizard makes a fresh instance for each use and calls it on a background thread. Its places
 * and timings are a ZQSetupSettings record (the process's record by default); the scripts and
 * the carried application are resources of the installer (platform::app::pathForResource):
 * "install_script.sh", "uninstall_script.sh" and "VQ-3.app".
 *
 * Result codes of the install, the uninstall and the script runs: 1 success, 2 failure (the
 * error page), -1 the administrator authorisation was dismissed (the cancel page).
 *
 * The scripts run through pkexec with a fixed argument list: "/bin/sh", the script, then its
 * arguments, each one argv element, never a command text. Before anything runs the script
 * must be a regular file (not a link) in the installer's resources folder, owned by the user
 * or by root, and neither it nor that folder writable by group or others; else the run gives
 * 2 and runs nothing. A script must not exit with 126, which reads as a dismissed dialog.
 *
 * The user's data is lost only once the uninstall script has succeeded: removeDatabase sets
 * each folder it would erase aside (ZQFile::setAside) with its questions and sheets as they
 * are; doUninstall then runs the script, and erases the set-aside folders only when it
 * answers 1. On -1, 2 or the user's stop every folder goes back under its own name.
 */
#ifndef VQ_ZQ_INSTALL_MODEL_H
#define VQ_ZQ_INSTALL_MODEL_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vq/zq_setup_settings.h"

namespace vq {

namespace setup {
struct SetAside;
}

class ZQInstallModel {
public:
    /* The result codes. */
    static constexpr intptr_t kSuccess = 1;
    static constexpr intptr_t kFailure = 2;
    static constexpr intptr_t kCancelled = -1;

    /* ZQInstallModel: a model of the process's settings (ZQSetupSettings::current). */
    ZQInstallModel();
    /* ZQInstallModel: a model of the settings given. */
    explicit ZQInstallModel(ZQSetupSettings settings);
    /* The wizard's tests put a model of scripted outcomes in place (the four operations the
     * wizard calls are virtual for that). */
    virtual ~ZQInstallModel() = default;

    /* isInstalled: isApplicationInstalled. */
    virtual bool isInstalled() const;

    /* isApplicationInstalled: a folder (links followed) is at the installed application's
     * path, the settings' applicationsFolder joined with "VQ-3.app". */
    bool isApplicationInstalled() const;

    /*
     * canUpgrade: whether the installer carries a newer build of the installed application.
     *   (1) NO when the application is not installed, or the carried bundle is missing or has
     *       no "CFBundleVersion" text.
     *   (2) An installed bundle without a readable version counts as older: YES.
     *   (3) Otherwise YES only when the carried version orders after the installed one as
     *       bytes of the UTF-8 texts, not as numbers: 1.10 orders before 1.9.
     */
    virtual bool canUpgrade() const;

    /*
     * doInstallApplication: stops the daemon and runs the install script with the arguments
     * of installArguments. A missing script gives 2 (logged) and runs nothing.
     */
    virtual intptr_t doInstallApplication(bool application, bool daemon, bool tarvikDriver) const;

    /*
     * installArguments: the five arguments of the install script: the script's folder, "1" or
     * "0" for the application, the daemon and the USB driver, and the system flag; nothing
     * when the installer carries no install script.
     */
    std::optional<std::vector<std::string>> installArguments(bool application, bool daemon,
                                                             bool tarvikDriver) const;

    /*
     * systemFlag: "1" when the "ProductVersion" of the system's version property list
     * (the settings' systemVersionFile) is 10.9 or later (major above 10, or 10 with a minor
     * above 8), else "0"; "0" too when the file or the entry cannot be read.
     */
    std::string systemFlag() const;

    /*
     * doUninstall: stops the daemon, sets the user's data aside (removeDatabase's steps), runs
     * the uninstall script with one argument, the script's folder, and then erases what was
     * set aside.
     *   (1) A stop of the user during the data removal (2) is answered at once: every folder
     *       goes back and the script does not run.
     *   (2) A script answering -1 or 2 puts every folder back; that answer stands.
     *   (3) After a script answering 1, a folder that cannot be erased goes back under its own
     *       name; for the system folder and the card folder the removal-failure sheet decides
     *       ("はい" goes on, "いいえ" gives 2 and puts the folders not yet erased back), for the
     *       other two nothing is shown.
     */
    virtual intptr_t doUninstall() const;

    /*
     * removeDatabase: the data removal on its own: the steps of doUninstall without the
     * daemon's stop and the script: 1 when it went through (what was chosen is erased), 2
     * when the user stopped (everything back in place).
     *   The steps, in order: the system folder ("~/Library/Application Support/TORVANE/VQ-3";
     *   a failure asks whether to go on); the folder in "~/Library/Application Support" named
     *   by the carried bundle's "CFBundleIdentifier" (only a reverse-DNS name of letters,
     *   digits and "-"; anything else skips the step, logged); "VQ-3 Mobile" beside the system
     *   folder; and, while the application is installed and "VQ-3" in "~/Documents" exists,
     *   the card-data question, its confirmation and that folder. A link in a folder's place
     *   is removed as a link; its target is left alone.
     */
    intptr_t removeDatabase() const;

    /*
     * runProcessAsAdministrator: runs the script through pkexec (settings' pkexecPath) with
     * the arguments.
     *   output             (out, may be null) the script's standard output on success
     *   errorDescription   (out, may be null) why it failed
     *   Returns 1 when it exits with 0; -1 for pkexec's 126 (the dialog was dismissed; "The
     *   administrator password is required to do this."); 2 for any other end (127: not
     *   authorised or no dialog; a signal; the script's own failure), with its standard error
     *   as the description; 2 with the system's message when pkexec cannot be started; 2,
     *   logged, when the script fails the checks above.
     */
    intptr_t runProcessAsAdministrator(const std::string &scriptPath,
                                       const std::vector<std::string> &arguments,
                                       std::string *output, std::string *errorDescription) const;

    /*
     * terminateDaemonProgram: asks a running daemon to stop and returns once it has ended its
     * connection, or after the settings' daemonStopTimeout; no daemon, and every failure of
     * the call, are ignored. It does not wait for the process to end.
     */
    void terminateDaemonProgram() const;

    /* installedApplicationPath: the installed bundle's path. */
    std::string installedApplicationPath() const;
    /* carriedApplicationPath: the bundle the installer carries; nothing when it has none. */
    std::optional<std::string> carriedApplicationPath() const;

    const ZQSetupSettings &settings() const { return settings_; }

private:
    intptr_t setAsideData(std::vector<setup::SetAside> &pending) const;
    intptr_t eraseSetAside(std::vector<setup::SetAside> &pending) const;
    std::optional<std::string> identifierFolder() const;

    ZQSetupSettings settings_;
};

}  // namespace vq

#endif

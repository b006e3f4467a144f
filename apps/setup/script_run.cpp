/*
 * script_run.cpp: the install and uninstall scripts run with administrator rights.
 *
 *   Checks            scriptRefusal, folderRefusal
 *   The run           runProcessAsAdministrator
 *
 * Whatever the script holds runs as root, so it must be the installer's own: a regular file in
 * the resources folder that nobody but its owner (the user or root) could have changed.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/app.h"
#include "platform/process.h"
#include "setup_places.h"
#include "vq/zq_install_model.h"
#include "vq/zq_log.h"

namespace vq {
namespace {

constexpr const char *kPasswordRequired = "The administrator password is required to do this.";

// Why an item's owner or mode makes it unsafe; empty when it is safe.
std::string modeRefusal(const struct stat &info, const char *what) {
    // An owner can rewrite an item or loosen its mode at will, so a third user's item is refused
    // however strict its mode bits look.
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
        return std::string(what) + " is owned by another user";
    }
    // Either bit is enough to refuse: 0775 fails by the group bit and 0757 by the others bit,
    // while 0755 passes.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return std::string(what) + " is writable by group or others";
    }
    return {};
}

}  // namespace

std::string setup::scriptRefusal(const std::string &scriptPath) {
    struct stat info {};
    // lstat examines the path itself; stat would follow a link, and the link test below could then
    // never succeed.
    if (scriptPath.empty() || ::lstat(scriptPath.c_str(), &info) != 0) {
        return "the script is missing";
    }
    if (S_ISLNK(info.st_mode)) return "the script is a symbolic link";
    if (!S_ISREG(info.st_mode)) return "the script is not a regular file";
    if (std::string refusal = modeRefusal(info, "the script"); !refusal.empty()) return refusal;

    std::string resources = platform::app::resourcesFolder();
    std::error_code error;
    // Both folders are resolved before the comparison, so a resources path that runs through a
    // link still matches. If this first call fails, expected stays empty and the second call is
    // skipped, which keeps the error for the test below.
    std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::filesystem::path(scriptFolder(scriptPath)), error);
    std::filesystem::path expected =
        error ? std::filesystem::path()
              : std::filesystem::weakly_canonical(std::filesystem::path(resources), error);
    if (resources.empty() || error || folder != expected) {
        return "the script is not in the installer's resources folder";
    }
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
        return "the resources folder cannot be read";
    }
    // Whoever can write in a folder can exchange the files in it, whatever their own modes, so the
    // folder must pass the same test as the script.
    return modeRefusal(folderInfo, "the resources folder");
}

intptr_t ZQInstallModel::runProcessAsAdministrator(const std::string &scriptPath,
                                                   const std::vector<std::string> &arguments,
                                                   std::string *output,
                                                   std::string *errorDescription) const {
    if (errorDescription != nullptr) errorDescription->clear();
    // The checks come before pkexec is started, so a refused script never brings up a password
    // dialog.
    if (std::string refusal = setup::scriptRefusal(scriptPath); !refusal.empty()) {
        ZQLog::error("スクリプトの実行を中止。path=" + scriptPath, refusal);
        if (errorDescription != nullptr) *errorDescription = refusal;
        return kFailure;
    }
    platform::process::AdministratorRun run;
    try {
        run = platform::process::runAsAdministrator(settings_.pkexecPath, scriptPath, arguments);
    } catch (const std::system_error &failure) {
        // The log gets the exception's whole text, the caller only the system's message for the
        // error code.
        ZQLog::error("スクリプトの実行に失敗。path=" + scriptPath, failure.what());
        if (errorDescription != nullptr) *errorDescription = failure.code().message();
        return kFailure;
    }
    // WEXITSTATUS has a meaning only after a normal exit. A script killed by a signal therefore
    // fails both tests and ends as kFailure.
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
        if (output != nullptr) *output = std::move(run.output);
        return kSuccess;
    }
    // pkexec exits with 126 when its dialog is dismissed, which is reported as a cancellation and
    // not logged. Its 127, for a missing authorisation, falls through to kFailure.
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 126) {
        if (errorDescription != nullptr) *errorDescription = kPasswordRequired;
        return kCancelled;
    }
    ZQLog::error("スクリプトの実行に失敗。path=" + scriptPath, run.errorOutput);
    if (errorDescription != nullptr) *errorDescription = std::move(run.errorOutput);
    return kFailure;
}

}  // namespace vq

/*
 * zq_install_model.cpp: the installer's checks, the install, and the daemon's stop.
 *
 *   Places            installedApplicationPath, carriedApplicationPath, scriptFolder
 *   Checks            isInstalled, isApplicationInstalled, canUpgrade
 *   Install           systemFlag, intValue, installArguments, doInstallApplication
 *   The daemon        terminateDaemonProgram
 */
#include <climits>
#include <filesystem>

#include "platform/app.h"
#include "platform/bundles.h"
#include "platform/plist.h"
#include "setup_places.h"
#include "vq/zq_daemon_ipc_client.h"
#include "vq/zq_file.h"
#include "vq/zq_install_model.h"
#include "vq/zq_log.h"

namespace vq {
namespace {

// The integer value of a text as the platform's text classes read it: blanks skipped, an
// optional sign, the leading decimal digits; 0 without digits; saturated at the int range.
int intValue(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The install script's arguments: its folder, the three flags and the system flag.
std::vector<std::string> argumentsFor(const std::string &script, bool application, bool daemon,
                                      bool tarvikDriver, std::string systemFlag) {
    return {setup::scriptFolder(script), application ? "1" : "0", daemon ? "1" : "0",
            tarvikDriver ? "1" : "0", std::move(systemFlag)};
}

}  // namespace

std::string setup::scriptFolder(const std::string &scriptPath) {
    return std::filesystem::path(scriptPath).parent_path().string();
}

ZQInstallModel::ZQInstallModel() : settings_(ZQSetupSettings::current()) {}

ZQInstallModel::ZQInstallModel(ZQSetupSettings settings) : settings_(std::move(settings)) {}

std::string ZQInstallModel::installedApplicationPath() const {
    std::string folder = settings_.applicationsFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + std::string(ZQSetupConstants::ZQSetupApplicationFileName);
}

std::optional<std::string> ZQInstallModel::carriedApplicationPath() const {
    return platform::app::pathForResource(std::string(ZQSetupConstants::ZQSetupApplicationName),
                                          "app");
}

bool ZQInstallModel::isInstalled() const {
    return isApplicationInstalled();
}

bool ZQInstallModel::isApplicationInstalled() const {
    return ZQFile::existsDir(installedApplicationPath());
}

bool ZQInstallModel::canUpgrade() const {
    if (!isApplicationInstalled()) return false;
    std::optional<std::string> carried = carriedApplicationPath();
    if (!carried) return false;
    std::optional<std::string> newVersion =
        platform::app::bundleInfoText(*carried, "CFBundleVersion");
    if (!newVersion) return false;
    std::optional<std::string> installedVersion =
        platform::app::bundleInfoText(installedApplicationPath(), "CFBundleVersion");
    // An installed build whose version cannot be read is taken as older than any.
    if (!installedVersion) return true;
    // std::string orders as unsigned bytes: the literal order of the UTF-8 texts.
    return *newVersion > *installedVersion;
}

std::string ZQInstallModel::systemFlag() const {
    std::optional<plist::Value> list = plist::readFile(settings_.systemVersionFile);
    const plist::Value *entry = list ? list->get("ProductVersion") : nullptr;
    if (entry == nullptr || entry->string() == nullptr) return "0";
    const std::string &version = *entry->string();
    size_t dot = version.find('.');
    int major = intValue(std::string_view(version).substr(0, dot));
    int minor = 0;
    if (dot != std::string::npos) {
        std::string_view rest = std::string_view(version).substr(dot + 1);
        minor = intValue(rest.substr(0, rest.find('.')));
    }
    return major > 10 || (major == 10 && minor > 8) ? "1" : "0";
}

std::optional<std::vector<std::string>> ZQInstallModel::installArguments(bool application,
                                                                         bool daemon,
                                                                         bool tarvikDriver) const {
    std::optional<std::string> script = platform::app::pathForResource("install_script", "sh");
    if (!script) return std::nullopt;
    return argumentsFor(*script, application, daemon, tarvikDriver, systemFlag());
}

intptr_t ZQInstallModel::doInstallApplication(bool application, bool daemon,
                                              bool tarvikDriver) const {
    terminateDaemonProgram();
    std::optional<std::string> script = platform::app::pathForResource("install_script", "sh");
    if (!script) {
        ZQLog::error("インストールスクリプトが見つからない", platform::app::resourcesFolder());
        return kFailure;
    }
    std::string output;
    std::string errorDescription;
    return runProcessAsAdministrator(
        *script, argumentsFor(*script, application, daemon, tarvikDriver, systemFlag()), &output,
        &errorDescription);
}

void ZQInstallModel::terminateDaemonProgram() const {
    ZQDaemonIpcClient client;
    client.setReplyTimeout(settings_.daemonStopTimeout);
    try {
        // The call returns when the daemon, having given up its name, closes the connection;
        // with no daemon under the name it fails at once.
        client.terminateDaemonProgram();
    } catch (const ZQDaemonIpcError &) {
    } catch (const ZQException &) {
    }
}

}  // namespace vq

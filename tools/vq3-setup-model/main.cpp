/*
 * vq3-setup-model: the installer's worker run by hand, over the installer's settings
 * (VQ3_SETUP_SETTINGS) and resources folder (VQ3_RESOURCES).
 *
 *   status        whether the application is installed, the installed and the carried
 *                 versions, canUpgrade, and the flow the installer would take
 *   install-args  the five arguments the install script would get, one a line
 *   stop-daemon   stops a running daemon
 *
 * Exit status 0, 1 when the settings file or the install script cannot be found, 2 for bad
 * usage.
 */
#include <iostream>
#include <optional>
#include <string>

#include "platform/bundles.h"
#include "vq/zq_install_model.h"

namespace {

int usage() {
    std::cerr << "usage: vq3-setup-model status | install-args | stop-daemon\n"
                 "  places from the property list VQ3_SETUP_SETTINGS names, the scripts and\n"
                 "  the carried VQ-3.app from the resources folder (VQ3_RESOURCES)\n";
    return 2;
}

std::string versionOf(const std::optional<std::string> &bundle) {
    std::optional<std::string> version =
        bundle ? platform::app::bundleInfoText(*bundle, "CFBundleVersion") : std::nullopt;
    return version ? *version : "(none)";
}

// The flow of the installer's launch check: not installed, install; installed and older than
// the carried build, upgrade; else uninstall.
int status(const vq::ZQInstallModel &model) {
    const bool installed = model.isInstalled();
    const bool upgrade = installed && model.canUpgrade();
    std::cout << "installed: " << (installed ? "yes" : "no") << "\n"
              << "installedVersion: "
              << (installed ? versionOf(model.installedApplicationPath()) : "(none)") << "\n"
              << "carriedVersion: " << versionOf(model.carriedApplicationPath()) << "\n"
              << "canUpgrade: " << (upgrade ? "yes" : "no") << "\n"
              << "flow: "
              << (!installed ? "install"
                  : upgrade  ? "upgrade"
                             : "uninstall")
              << "\n";
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) return usage();
    const std::string command = argv[1];
    if (command != "status" && command != "install-args" && command != "stop-daemon") {
        return usage();
    }
    if (!vq::ZQSetupSettings::loadFromEnvironment()) {
        std::cerr << "vq3-setup-model: cannot read the settings file "
                  << std::getenv(vq::kSetupSettingsVariable) << "\n";
        return 1;
    }
    vq::ZQInstallModel model;
    if (command == "status") return status(model);
    if (command == "install-args") {
        std::optional<std::vector<std::string>> arguments =
            model.installArguments(true, true, true);
        if (!arguments) {
            std::cerr << "vq3-setup-model: no install_script.sh in the resources folder\n";
            return 1;
        }
        for (const std::string &argument : *arguments) std::cout << argument << "\n";
        return 0;
    }
    model.terminateDaemonProgram();
    std::cout << "stopped\n";
    return 0;
}

/*
 * application_launcher.cpp: starting the desktop application through a replaceable launcher.
 *
 *   The launcher      ApplicationLauncher, setApplicationLauncher
 *   Bundles           bundleProgram
 *   Launching         launchApplication
 */
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/bundles.h"
#include "platform/guarded.h"
#include "platform/process.h"

namespace platform::process {
namespace {

bool isFolder(const std::string &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The default: the program started without a shell, left to run on its own; a bundle starts
// the program its information dictionary names.
class SpawningLauncher : public ApplicationLauncher {
public:
    void launch(const std::string &application,
                const std::vector<std::string> &arguments) override {
        spawnDetached(bundleProgram(application), arguments);
    }
};

// The launcher put in place by a test; null for the default.
Guarded<std::shared_ptr<ApplicationLauncher>> &replacement() {
    static Guarded<std::shared_ptr<ApplicationLauncher>> launcher;
    return launcher;
}

}  // namespace

ApplicationLauncher::~ApplicationLauncher() = default;

std::string bundleProgram(const std::string &application) {
    if (!isFolder(application)) return application;
    // A folder starts only as a bundle: its "Contents/Info.plist" names the program, which
    // lies in its "Contents/MacOS". A name that would leave that folder names no program.
    std::optional<std::string> executable = app::bundleInfoText(application, "CFBundleExecutable");
    if (!executable || executable->empty() || executable->find('/') != std::string::npos ||
        *executable == "." || *executable == "..") {
        throw std::system_error(ENOEXEC, std::generic_category(),
                                "no program named in the bundle " + application);
    }
    std::string program = application;
    if (program.back() != '/') program += '/';
    program += "Contents/MacOS/" + *executable;
    struct stat status {};
    if (::stat(program.c_str(), &status) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot start " + program);
    }
    if (!S_ISREG(status.st_mode)) {
        throw std::system_error(ENOEXEC, std::generic_category(), "cannot start " + program);
    }
    return program;
}

void launchApplication(const std::string &application, const std::vector<std::string> &arguments) {
    std::shared_ptr<ApplicationLauncher> launcher = replacement().get();
    if (launcher) {
        launcher->launch(application, arguments);
        return;
    }
    SpawningLauncher().launch(application, arguments);
}

void setApplicationLauncher(std::shared_ptr<ApplicationLauncher> launcher) {
    replacement().set(std::move(launcher));
}

}  // namespace platform::process

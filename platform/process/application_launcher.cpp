/*
 * application_launcher.cpp: starting the desktop application through a replaceable launcher.
 *
 *   The launcher      ApplicationLauncher, setApplicationLauncher
 *   Launching         launchApplication
 */
#include "platform/guarded.h"
#include "platform/process.h"

namespace platform::process {
namespace {

// The default: the program started without a shell, left to run on its own.
class SpawningLauncher : public ApplicationLauncher {
public:
    void launch(const std::string &application,
                const std::vector<std::string> &arguments) override {
        spawnDetached(application, arguments);
    }
};

// The launcher put in place by a test; null for the default.
Guarded<std::shared_ptr<ApplicationLauncher>> &replacement() {
    static Guarded<std::shared_ptr<ApplicationLauncher>> launcher;
    return launcher;
}

}  // namespace

ApplicationLauncher::~ApplicationLauncher() = default;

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

/*
 * VQ-3Setup: the installer, a wizard in one skinned window that installs, upgrades or
 * uninstalls the desktop application, the daemon and the USB driver. Its places and timings
 * come from the file VQ3_SETUP_SETTINGS names (the installer's own values without it); its
 * scripts, texts and skin images from its resources folder (VQ3_RESOURCES, else
 * share/VQ-3Setup beside the bin folder). It ends with status 0 when the wizard quits.
 */
#include <cstdio>

#include "platform/app.h"
#include "platform/ui_application.h"
#include "platform/ui_gtk.h"
#include "vq/zq_setup_settings.h"
#include "zq_setup_window_controller.h"

int main() {
    std::shared_ptr<platform::ui::Backend> backend = platform::ui::gtk::createBackend();
    if (!backend) {
        std::fprintf(stderr, "VQ-3Setup: no display to show the installer on\n");
        return 1;
    }
    vq::ZQSetupSettings::loadFromEnvironment();
    platform::ui::Application &application = platform::ui::Application::shared();
    application.start(backend);
    platform::app::registerImagesIn(platform::app::resourcesFolder());
    {
        vq::ZQAppDelegate delegate;
        delegate.window()->makeKeyAndOrderFront();
        delegate.applicationDidFinishLaunching();
        application.run();
        application.reset();
    }
    return 0;
}

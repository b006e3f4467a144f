/*
 * VQ-3HelpViewer [/Fragment:ANCHOR]: shows the help (help/index.html of the program's
 * resources) in one skinned window, at the anchor when one is named. Links that ask for a new
 * window go to the desktop's default handler; closing the window ends the program.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app_delegate.h"
#include "platform/app.h"
#include "platform/ui_application.h"
#include "platform/ui_gtk.h"
#include "platform/ui_webkit.h"

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    std::shared_ptr<platform::ui::Backend> backend = platform::ui::gtk::createBackend();
    if (!backend) {
        std::fprintf(stderr, "VQ-3HelpViewer: no display to show the help on\n");
        return 1;
    }
    platform::ui::gtk::useWebKit();
    platform::ui::Application &application = platform::ui::Application::shared();
    application.start(backend);
    platform::app::registerImagesIn(platform::app::resourcesFolder());
    {
        helpviewer::AppDelegate delegate;
        delegate.window()->makeKeyAndOrderFront();
        delegate.applicationDidFinishLaunching(arguments);
        application.run();
        application.reset();
    }
    return 0;
}

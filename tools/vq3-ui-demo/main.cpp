/*
 * vq3-ui-demo: the skinned window and the message boxes by hand.
 *
 *   alerts          opens a skinned window (GTK) and asks each kind of alert and sheet in
 *                   turn, first from the main thread, then from a worker thread, printing each
 *                   answer; ends after the last one
 *   render OUT.png  draws the same window offscreen into a PNG file
 *   gallery         opens a window (GTK) with every skinned control in its states, drawn from
 *                   the skin images of the program's resources; ends when it is closed
 *   gallery --render OUT.png
 *                   draws the gallery offscreen into a PNG file, the "Hover" button hovered;
 *                   names the images the resources lacked and then exits with 1
 *   table           opens a window (GTK) with a skinned table of 300 cards (a check-all
 *                   column, two sortable columns, a link column) in a skinned scroll view;
 *                   prints begin-edit (Return, Enter, F2), delete and link clicks; ends when
 *                   it is closed
 *   table --render OUT.png
 *                   draws the table offscreen into a PNG file, row 2 selected
 */
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gallery.h"
#include "table_demo.h"
#include "platform/app.h"
#include "platform/ui.h"
#include "platform/ui_gtk.h"
#include "vq/widgets.h"
#include "vq/zq_app.h"

namespace {

namespace ui = platform::ui;

int usage() {
    std::fprintf(
        stderr,
        "usage: vq3-ui-demo alerts          ask every alert and sheet on a skinned window\n"
        "       vq3-ui-demo render OUT.png  draw the skinned window offscreen\n"
        "       vq3-ui-demo gallery [--render OUT.png]\n"
        "                                   every skinned control, live or offscreen\n"
        "       vq3-ui-demo table [--render OUT.png]\n"
        "                                   a skinned table of 300 cards, live or offscreen\n");
    return 2;
}

// The skinned window: the two-line frame over the skin's background.
std::shared_ptr<vq::ZQWindow> skinnedWindow() {
    auto window = std::make_shared<vq::ZQWindow>(ui::Rect{100, 100, 360, 240}, ui::Window::kTitled);
    window->setTitle("VQ-3");
    window->setBackgroundColor(vq::ZQColor::backgroundColor());
    window->setContentView(std::make_shared<vq::ZQWindowFrameView>());
    return window;
}

struct Question {
    const char *name;
    std::function<int32_t(ui::Window *)> ask;
};

std::vector<Question> questions() {
    const std::string text = "Asked %@ (%@).";
    return {
        {"ZQAlert information",
         [=](ui::Window *) {
             return vq::ZQAlert::information("VQ-3", "Information", "OK", "Cancel", "Other", text,
                                             {"as information", "style 1"});
         }},
        {"ZQAlert question",
         [=](ui::Window *) {
             return vq::ZQAlert::question("VQ-3", "Question", "Yes", "No", std::nullopt, text,
                                          {"as a question", "style 0"});
         }},
        {"ZQAlert warn",
         [=](ui::Window *) {
             return vq::ZQAlert::warn("VQ-3", "Warning", std::nullopt, std::nullopt, std::nullopt,
                                      text, {"as a warning", "style 0"});
         }},
        {"ZQAlert error",
         [=](ui::Window *) {
             return vq::ZQAlert::error("VQ-3", "Error", "OK", "Retry", "Other", text,
                                       {"as an error", "style 2"});
         }},
        {"ZQSheet information",
         [=](ui::Window *window) {
             return vq::ZQSheet::information("VQ-3", "Information", window, "OK", "Cancel",
                                             std::nullopt, text, {"as a sheet", "style 1"});
         }},
        {"ZQSheet question",
         [=](ui::Window *window) {
             return vq::ZQSheet::question("VQ-3", "Question", window, "No", "Yes", std::nullopt,
                                          text, {"as a sheet", "style 0"});
         }},
        {"ZQSheet error",
         [=](ui::Window *window) {
             return vq::ZQSheet::error("VQ-3", "Error", window, "OK", std::nullopt, "Other", text,
                                       {"as a sheet", "style 2"});
         }},
    };
}

void askAll(const char *thread, ui::Window *window) {
    for (const Question &question : questions()) {
        int32_t answer = question.ask(window);
        std::printf("%s: %s -> %d\n", thread, question.name, int(answer));
        std::fflush(stdout);
    }
}

int runAlerts() {
    std::shared_ptr<ui::Backend> backend = ui::gtk::createBackend();
    if (!backend) {
        std::fprintf(stderr, "vq3-ui-demo: cannot open the display\n");
        return 1;
    }
    ui::Application &application = ui::Application::shared();
    application.start(backend);
    auto window = skinnedWindow();
    window->makeKeyAndOrderFront();
    std::thread worker;
    application.post([&] {
        askAll("main", window.get());
        worker = std::thread([&] {
            askAll("worker", window.get());
            vq::ZQApp::terminate();
        });
    });
    application.run();
    if (worker.joinable()) worker.join();
    application.reset();
    return 0;
}

int runRender(const char *path) {
    auto backend = ui::OffscreenBackend::create();
    ui::Application &application = ui::Application::shared();
    application.start(backend);
    auto window = skinnedWindow();
    window->orderFront();
    bool written = backend->writePng(*window, path);
    application.reset();
    if (!written) {
        std::fprintf(stderr, "vq3-ui-demo: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

// Ends the run loop when the gallery window closes.
struct EndOnClose : ui::WindowDelegate {
    void windowWillClose(ui::Window &) override { ui::Application::shared().terminate(); }
};

void registerSkin() {
    std::string resources = platform::app::resourcesFolder();
    if (!resources.empty()) platform::app::registerImagesIn(resources);
}

// Makes a window after the application started, holding what it needs in `keep`.
using OpenWindow = std::function<std::shared_ptr<ui::Window>(std::shared_ptr<void> &keep)>;

// Shows the window live (GTK) with the skin of the resources until it is closed.
int runLive(const OpenWindow &open) {
    std::shared_ptr<ui::Backend> backend = ui::gtk::createBackend();
    if (!backend) {
        std::fprintf(stderr, "vq3-ui-demo: cannot open the display\n");
        return 1;
    }
    ui::Application &application = ui::Application::shared();
    application.start(backend);
    registerSkin();
    EndOnClose delegate;
    {
        std::shared_ptr<void> keep;
        std::shared_ptr<ui::Window> window = open(keep);
        window->setDelegate(&delegate);
        window->makeKeyAndOrderFront();
        application.run();
        window->setDelegate(nullptr);
    }
    application.reset();
    return 0;
}

// Draws the window offscreen with the skin of the resources into the PNG file; `ready` runs
// on the shown window first. False (told) when the file cannot be written.
bool renderOffscreen(const char *path, const OpenWindow &open,
                     const std::function<void(ui::Window &)> &ready) {
    auto backend = ui::OffscreenBackend::create();
    ui::Application &application = ui::Application::shared();
    application.start(backend);
    registerSkin();
    bool written = false;
    {
        std::shared_ptr<void> keep;
        std::shared_ptr<ui::Window> window = open(keep);
        window->makeKeyAndOrderFront();
        if (ready) ready(*window);
        written = backend->writePng(*window, path);
    }
    application.reset();
    if (!written) std::fprintf(stderr, "vq3-ui-demo: cannot write %s\n", path);
    return written;
}

std::shared_ptr<ui::Window> openGallery(bool animate) {
    return demo::galleryWindow(animate);
}

int renderGallery(const char *path) {
    const bool written = renderOffscreen(
        path, [](std::shared_ptr<void> &) { return openGallery(false); },
        [](ui::Window &window) {
            window.sendEvent(ui::Event::mouse(ui::EventType::MouseMoved, demo::hoverPoint()));
        });
    if (!written) return 1;
    std::vector<std::string> missing = ui::missingImageNames();
    for (const std::string &name : missing) std::printf("missing image: %s\n", name.c_str());
    return missing.empty() ? 0 : 1;
}

void sayLine(const std::string &line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The demo table, its first responder the table; row 2 selected when asked.
std::shared_ptr<ui::Window> openTable(std::shared_ptr<void> &keep, bool selectRow) {
    std::shared_ptr<demo::TableDemo> table = demo::makeTableDemo(300, sayLine);
    table->window->makeFirstResponder(table->table.get());
    if (selectRow) table->table->selectRowIndexes({2}, false);
    keep = table;
    return table->window;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "table") == 0) {
        return runLive([](std::shared_ptr<void> &keep) { return openTable(keep, false); });
    }
    if (argc == 4 && std::strcmp(argv[1], "table") == 0 && std::strcmp(argv[2], "--render") == 0) {
        return renderOffscreen(
                   argv[3], [](std::shared_ptr<void> &keep) { return openTable(keep, true); }, {})
                   ? 0
                   : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "alerts") == 0) return runAlerts();
    if (argc == 3 && std::strcmp(argv[1], "render") == 0) return runRender(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "gallery") == 0) {
        return runLive([](std::shared_ptr<void> &) { return openGallery(true); });
    }
    if (argc == 4 && std::strcmp(argv[1], "gallery") == 0 &&
        std::strcmp(argv[2], "--render") == 0) {
        return renderGallery(argv[3]);
    }
    return usage();
}

/*
 * app_delegate.cpp: the viewer's start and its window, built in code.
 *
 *   Arguments         fragmentArgument
 *   The window        makeHelpWindow
 *   The delegate      AppDelegate, applicationDidFinishLaunching
 */
#include "app_delegate.h"

namespace helpviewer {

// Builds the help window in code and starts the viewer on its page. Constructing the delegate runs
// makeHelpWindow, which nests the views, hands them to the controller as outlets and only then
// lets it dress the window. Once launched, the delegate picks the anchor out of the arguments and
// passes it to the controller, with nothing passed as an anchor when no argument carries the
// prefix.
std::optional<std::string> fragmentArgument(const std::vector<std::string> &arguments) {
    const std::string prefix = kFragmentPrefix;
    for (const std::string &argument : arguments) {
        if (argument.compare(0, prefix.size(), prefix) == 0) return argument.substr(prefix.size());
    }
    return std::nullopt;
}

std::shared_ptr<ZQHelpWindowController> makeHelpWindow() {
    auto window = std::make_shared<vq::ZQWindow>(ui::Rect{120, 80, kWindowWidth, kWindowHeight},
                                                 ui::Window::kBorderless);
    window->setTitle("VQ-3 Help");
    auto frame =
        std::make_shared<vq::ZQWindowFrameView>(ui::Rect{0, 0, kWindowWidth, kWindowHeight});
    window->setContentView(frame);

    // The base view fills what the frame's two one-point lines leave.
    const double inner = 2;
    // The base view is 800 - 4 = 796 by 600 - 4 = 596, and the children below are placed in its
    // coordinates.
    const double width = kWindowWidth - 2 * inner, height = kWindowHeight - 2 * inner;
    auto base = std::make_shared<vq::ZQColorView>(ui::Rect{inner, inner, width, height});
    frame->addSubview(base);

    auto label = std::make_shared<ui::TextField>(ui::Rect{10, 5, width - 50, kTitleHeight - 8});
    label->setEditable(false);
    label->textCell().setDrawsBackground(false);
    label->textCell().setTextColor(ui::Color::white());
    base->addSubview(label);

    auto close = std::make_shared<vq::ZQImageButton>(ui::Rect{width - 26, 4, 20, 20});
    base->addSubview(close);

    // The page takes the 596 - 28 = 568 points below the title strip.
    auto web =
        std::make_shared<ui::WebView>(ui::Rect{0, kTitleHeight, width, height - kTitleHeight});
    base->addSubview(web);

    auto controller = std::make_shared<ZQHelpWindowController>();
    controller->setWindow(window);
    // The controller locks its outlets on use, so they are weak: the window's view tree has to
    // keep these views alive.
    controller->baseView = base;
    controller->closeButton = close;
    controller->windowTitleLabel = label;
    controller->webView = web;
    close->setTarget(controller);
    close->setAction(kCloseButtonAction);
    // The window and outlets must be set by now, since windowDidLoad skins through them and shows
    // the title.
    controller->awakeFromNib();
    controller->setWindowTitle(std::string("VQ-3 Help"));
    controller->windowDidLoad();
    return controller;
}

AppDelegate::AppDelegate() : windowController_(makeHelpWindow()) {
    window_ = windowController_->window();
}

void AppDelegate::applicationDidFinishLaunching(const std::vector<std::string> &arguments) {
    windowController_->setFragment(fragmentArgument(arguments));
}

}  // namespace helpviewer

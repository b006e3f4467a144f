/*
 * zq_setup_view_controller.cpp: the base page and the model's factory.
 *
 *   The model         setInstallModelFactory, makeInstallModel, setupWorkersRunning
 *   Texts             resourceText
 *   The base page     ZQSetupViewController: loadView, onCancel, raiseNextEvent,
 *                     raiseNextEventOf, confirmCancel, updateButtonEnabled, runInBackground,
 *                     addLabel
 */
#include "zq_setup_view_controller.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/app.h"
#include "platform/ui_application.h"
#include "vq/zq_alert.h"
#include "vq/zq_log.h"
#include "zq_setup_window_controller.h"

namespace vq {
namespace {

// Guards the function object inside factory(), which may be replaced on one thread while a worker
// copies it. Hold it for every use of factory().
std::mutex factoryLock;
InstallModelFactory &factory() {
    static InstallModelFactory installed;
    return installed;
}

// Atomic because it goes up on the thread that starts a work and down on the worker itself.
std::atomic<int> workersRunning{0};

}  // namespace

void setInstallModelFactory(InstallModelFactory replacement) {
    std::lock_guard hold(factoryLock);
    factory() = std::move(replacement);
}

std::unique_ptr<ZQInstallModel> makeInstallModel() {
    InstallModelFactory make;
    {
        // The lock covers only the copy. The factory runs after it is released, so a slow one
        // blocks nobody and one that calls setInstallModelFactory does not deadlock on this
        // non-recursive mutex.
        std::lock_guard hold(factoryLock);
        make = factory();
    }
    return make ? make() : std::make_unique<ZQInstallModel>();
}

int setupWorkersRunning() {
    return workersRunning;
}

std::string resourceText(const std::string &name) {
    std::optional<std::string> path = platform::app::pathForResource(name, "txt");
    // A missing resource gives an empty path here, so the optional is not dereferenced before the
    // check below.
    std::ifstream in(path.value_or(std::string()), std::ios::binary);
    if (!path || !in) {
        ZQLog::error("インストーラのテキストがない", name + ".txt");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    // Only line ends at the very end are dropped: "a\n\nb\r\n" becomes "a\n\nb".
    std::string bytes = text.str();
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    return bytes;
}

ZQSetupViewController::ZQSetupViewController(std::string nibName) : nibName_(std::move(nibName)) {}

ZQSetupViewController::~ZQSetupViewController() = default;

void ZQSetupViewController::loadView() {
    // The page's panel: light, so that the layer's controls read well on it.
    auto panel = std::make_shared<ui::Label>(ui::Rect{0, 0, kPageWidth, kPageHeight});
    panel->setBackgroundColor(ui::Color::deviceRGB(0.94, 0.94, 0.94, 1.0));
    view_ = panel;
}

// Needs view_, so an overriding loadView must have the panel in place before it adds labels.
std::shared_ptr<ui::Label> ZQSetupViewController::addLabel(const ui::Rect &frame,
                                                           const std::string &text,
                                                           double pointSize) {
    auto label = std::make_shared<ui::Label>(frame);
    ui::Font font = label->font();
    font.pointSize = pointSize;
    label->setFont(font);
    label->setStringValue(text);
    view_->addSubview(label);
    return label;
}

intptr_t ZQSetupViewController::onCancel() {
    return confirmCancel() ? 1 : -1;
}

void ZQSetupViewController::raiseNextEvent() {
    ui::Application &application = ui::Application::shared();
    if (!application.isMainThread()) {
        // Only a weak reference crosses threads, and the controller is looked up later, on the
        // main thread.
        raiseNextEventOf(weak_from_this());
        return;
    }
    if (std::shared_ptr<ZQSetupWindowController> controller = windowController()) {
        controller->onNextButtonClick(nullptr);
    }
}

void ZQSetupViewController::raiseNextEventOf(std::weak_ptr<ZQSetupViewController> page) {
    // When the post runs on the main thread, raiseNextEvent takes its direct path and does not
    // post again. A page destroyed meanwhile makes it a no-op.
    ui::Application::shared().post([page = std::move(page)] {
        if (std::shared_ptr<ZQSetupViewController> shown = page.lock()) shown->raiseNextEvent();
    });
}

bool ZQSetupViewController::confirmCancel() {
    const std::string title(ZQSetupConstants::ZQSetupApplicationName);
    // Result 1 is the default "いいえ", giving false, so onCancel answers -1 and the page stays. Any
    // other result counts as consent to cancel.
    return ZQSheet::question(title, "VQ-3のインストールを中断してもよろしいですか？",
                             wizardWindow(), std::string("いいえ"), std::string("はい"),
                             std::nullopt, "") != 1;
}

void ZQSetupViewController::updateButtonEnabled() {
    if (std::shared_ptr<ZQSetupWindowController> controller = windowController()) {
        controller->updateButtonEnabled();
    }
}

bool ZQSetupViewController::performAction(const std::string &, ui::Control *) {
    return false;
}

ui::Window *ZQSetupViewController::wizardWindow() const {
    std::shared_ptr<ZQSetupWindowController> controller = windowController();
    // The pointer is borrowed: the local hold on the controller ends at return, so use it only
    // while the controller lives.
    return controller ? controller->window().get() : nullptr;
}

void ZQSetupViewController::runInBackground(std::function<void()> work) {
    // Counted before the thread exists, so setupWorkersRunning already includes this work when the
    // call returns.
    ++workersRunning;
    std::thread([work = std::move(work)] {
        // Nobody joins the thread, so the work must own or share whatever it touches. An exception
        // leaving it would terminate the process.
        work();
        --workersRunning;
    }).detach();
}

}  // namespace vq

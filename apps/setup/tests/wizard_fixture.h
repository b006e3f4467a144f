// The installer wizard's test fixture: the wizard on the offscreen backend in a tree of the
// test's own (SetupTreeTest), with the page texts and skin images of the built program, the
// model scripted (or the real one), the sheets answered from a list, a recording application
// launcher and a stub daemon that records its arguments. The driver presses the wizard's
// buttons and boxes by injected clicks and checks what the window shows after each step.
#ifndef VQ_SETUP_WIZARD_FIXTURE_H
#define VQ_SETUP_WIZARD_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "setup_tree.h"
#include "zq_setup_window_controller.h"

namespace vqtest {

namespace ui = platform::ui;

// What the scripted model answers; an install or uninstall waits while `held`.
struct ModelScript {
    bool installed = false;
    bool upgrade = false;
    intptr_t install = 1;
    intptr_t uninstall = 1;
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    int installs = 0;
    int uninstalls = 0;

    intptr_t work(bool isInstall) {
        std::unique_lock hold(lock);
        changed.wait(hold, [this] { return !held; });
        ++(isInstall ? installs : uninstalls);
        return isInstall ? install : uninstall;
    }
    void hold(bool on) {
        std::lock_guard guard(lock);
        held = on;
        changed.notify_all();
    }
};

class ScriptedModel : public vq::ZQInstallModel {
public:
    explicit ScriptedModel(std::shared_ptr<ModelScript> script) : script_(std::move(script)) {}
    bool isInstalled() const override { return script_->installed; }
    bool canUpgrade() const override { return script_->upgrade; }
    intptr_t doInstallApplication(bool, bool, bool) const override { return script_->work(true); }
    intptr_t doUninstall() const override { return script_->work(false); }

private:
    std::shared_ptr<ModelScript> script_;
};

class RecordingLauncher : public platform::process::ApplicationLauncher {
public:
    void launch(const std::string &application,
                const std::vector<std::string> &arguments) override {
        launches.emplace_back(application, arguments);
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> launches;
};

inline const std::string kBack = "戻る", kNext = "次へ", kCancel = "キャンセル";

struct ButtonState {
    std::string caption;
    bool enabled;
    bool shown;
};

// A page as the window shows it: the page, its title, the three buttons and how many step
// boxes are lit.
struct PageState {
    std::string page;
    std::string title;
    ButtonState prev, next, cancel;
    int lit;
};

// A flow as the window shows it: its title and the step boxes' titles.
struct FlowState {
    std::string windowTitle;
    std::array<std::string, vq::kStepBoxCount> steps;
};

inline const FlowState kInstallFlow{"VQ-3のインストール",
                                    {"はじめに", "使用許諾契約", "利用端末の選択",
                                     "インストールの確認", "インストール", "概要", "", ""}};
inline const FlowState kUpgradeFlow{
    "VQ-3のアップグレード",
    {"はじめに", "インストールの確認", "インストール", "概要", "", "", "", ""}};
inline const FlowState kUninstallFlow{
    "VQ-3のアンインストール",
    {"はじめに", "削除の確認", "アンインストール", "概要", "", "", "", ""}};

// The pages of the flows as they show.
inline const PageState kLaunch{"ZQLaunchViewController", "インストールの準備をしています。",
                               {kBack, false, false},    {kNext, false, false},
                               {kCancel, true, true},    0};
inline const PageState kInstallStart{"ZQInstallStartViewController", "ようこそ VQ-3 インストーラへ",
                                     {kBack, false, true},           {kNext, true, true},
                                     {kCancel, true, true},          1};
inline const PageState kLicense{"ZQLicenseAgreementViewController",
                                "使用許諾契約",
                                {kBack, true, true},
                                {kNext, true, true},
                                {kCancel, true, true},
                                2};
inline const PageState kDevicesNoneTicked{
    "ZQSelectDeviceViewController", "利用端末の選択",      {kBack, true, true},
    {kNext, false, true},           {kCancel, true, true}, 3};
inline const PageState kReadyToInstall{"ZQReadyToInstallViewController",
                                       "インストールの準備が完了しました。",
                                       {kBack, true, true},
                                       {"インストール", true, true},
                                       {kCancel, true, true},
                                       4};
inline const PageState kInstalling{"ZQInstallingViewController", "インストールしています。",
                                   {kBack, false, true},         {kNext, false, true},
                                   {kCancel, false, true},       5};
inline const PageState kInstallComplete{"ZQInstallCompleteViewController",
                                        "インストールが完了しました。",
                                        {kBack, false, true},
                                        {"完了", true, true},
                                        {kCancel, false, true},
                                        6};
inline const PageState kUninstallStart{"ZQUninstallStartViewController",
                                       "ようこそ VQ-3 インストーラへ",
                                       {kBack, false, true},
                                       {kNext, true, true},
                                       {kCancel, true, true},
                                       1};
inline const PageState kReadyToUninstall{"ZQReadyToUninstallViewController",
                                         "アンインストールの準備が完了しました。",
                                         {kBack, true, true},
                                         {"削除", true, true},
                                         {kCancel, true, true},
                                         2};
inline const PageState kUninstalling{"ZQUninstallingViewController", "アンインストールしています。",
                                     {kBack, false, true},           {kNext, false, true},
                                     {kCancel, false, true},         3};
inline const PageState kUninstallComplete{"ZQUninstallCompleteViewController",
                                          "アンインストールが完了しました。",
                                          {kBack, false, true},
                                          {"完了", true, true},
                                          {kCancel, false, true},
                                          4};
inline const PageState kCancelled{"ZQCancelViewController", "インストールを中断しました。",
                                  {kBack, false, true},     {"完了", true, true},
                                  {kCancel, false, true},   0};
inline const PageState kFailed{"ZQErrorViewController", "インストールが失敗しました。",
                               {kBack, false, true},    {"完了", true, true},
                               {kCancel, false, true},  0};

// The state with a lit count of its own (the pages of the upgrade flow come earlier in it).
inline PageState litAt(PageState state, int lit) {
    state.lit = lit;
    return state;
}

class WizardTest : public SetupTreeTest {
protected:
    void SetUp() override {
        SetupTreeTest::SetUp();
#ifdef VQ_TEST_FONTS_CONF
        setenv("FONTCONFIG_FILE", VQ_TEST_FONTS_CONF, 1);
#endif
        // The program's texts and skin images in the tree's resources folder.
        for (const auto &entry : setupfs::directory_iterator(VQ3_SETUP_SHARE)) {
            setupfs::copy(
                entry.path(), resources + "/" + entry.path().filename().string(),
                setupfs::copy_options::recursive | setupfs::copy_options::overwrite_existing);
        }
        platform::app::registerImagesIn(resources);
        settings.launchWait = std::chrono::milliseconds(10);
        vq::ZQSetupSettings::set(settings);
        writeScript(settings.daemonPath,
                    "{ echo \"$#\"; for a; do printf '%s\\n' \"$a\"; done; } > '" + records +
                        "/daemon.part'\n" + "mv '" + records + "/daemon.part' '" + records +
                        "/daemon.args'\n");

        backend = ui::OffscreenBackend::create();
        app().start(backend);
        backend->setAlertResponder([this](const ui::AlertRecord &) -> std::optional<int> {
            if (answers.empty()) {
                ADD_FAILURE() << "a sheet nobody expected";
                return 1;
            }
            int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        script = std::make_shared<ModelScript>();
        useScriptedModel();
        launcher = std::make_shared<RecordingLauncher>();
        platform::process::setApplicationLauncher(launcher);
        delegate = std::make_unique<vq::ZQAppDelegate>();
        delegate->window()->makeKeyAndOrderFront();
    }

    void TearDown() override {
        script->hold(false);
        delegate.reset();
        // The workers end on their own; none may outlive the test's model or settings.
        for (int i = 0; i < 1000 && vq::setupWorkersRunning() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(vq::setupWorkersRunning(), 0);
        vq::setInstallModelFactory({});
        platform::process::setApplicationLauncher(nullptr);
        app().reset();
        platform::app::clearImages();
        ui::clearImageCache();
        SetupTreeTest::TearDown();
    }

    static ui::Application &app() {
        return ui::Application::shared();
    }

    void useScriptedModel() {
        std::shared_ptr<ModelScript> shared = script;
        vq::setInstallModelFactory([shared] { return std::make_unique<ScriptedModel>(shared); });
    }

    vq::ZQSetupWindowController &wizard() const {
        return *delegate->mainWindowController();
    }
    ui::Window &window() const {
        return *delegate->window();
    }

    static bool pumpUntil(const std::function<bool()> &condition) {
        return app().runUntil(condition, std::chrono::seconds(20));
    }

    std::string currentPage() const {
        const auto &page = wizard().currentViewController();
        return page ? page->nibName() : std::string();
    }

    bool waitForPage(const std::string &page) {
        return pumpUntil([&] { return currentPage() == page; });
    }

    // A click of the left mouse button at the middle of the view, as the window gets it.
    void click(ui::View &view) {
        ui::Point middle =
            view.convertPointToView({view.bounds().width / 2, view.bounds().height / 2}, nullptr);
        backend->inject(window(), ui::Event::mouse(ui::EventType::LeftMouseDown, middle));
        backend->inject(window(), ui::Event::mouse(ui::EventType::LeftMouseUp, middle));
        // Two passes deliver the press and its release.
        app().runOnce();
        app().runOnce();
    }

    // Clicks a button that must be shown and enabled.
    void press(ui::Button &button) {
        ASSERT_FALSE(button.isHiddenOrHasHiddenAncestor()) << button.title();
        ASSERT_TRUE(button.isEnabled()) << button.title();
        click(button);
    }
    void next() {
        press(*wizard().nextButton);
    }
    void back() {
        press(*wizard().prevButton);
    }
    void cancel() {
        press(*wizard().cancelButton);
    }

    void expectButton(const ui::Button &button, const ButtonState &state, const char *which) {
        EXPECT_EQ(button.title(), state.caption) << which;
        EXPECT_EQ(button.isEnabled(), state.enabled) << which;
        EXPECT_EQ(button.isHidden(), !state.shown) << which;
    }

    // What the window shows against the flow and the page.
    void expectShown(const FlowState &flow, const PageState &page) {
        SCOPED_TRACE(page.page);
        EXPECT_EQ(currentPage(), page.page);
        EXPECT_EQ(window().title(), flow.windowTitle);
        EXPECT_EQ(wizard().titleLabel->stringValue(), page.title);
        expectButton(*wizard().prevButton, page.prev, "back");
        expectButton(*wizard().nextButton, page.next, "next");
        expectButton(*wizard().cancelButton, page.cancel, "cancel");
        for (int k = 1; k <= vq::kStepBoxCount; ++k) {
            const vq::ZQStepBox &box = *wizard().checkBoxes[k - 1];
            const std::string image = k <= page.lit ? "check_on" : "check_off";
            EXPECT_EQ(box.title(), flow.steps[k - 1]) << "box " << k;
            EXPECT_EQ(ui::nameOfImage(box.image().get()), image) << "box " << k;
            EXPECT_EQ(ui::nameOfImage(box.alternateImage().get()), image) << "box " << k;
            EXPECT_EQ(box.isEnabled(), k <= page.lit) << "box " << k;
            EXPECT_EQ(box.isHidden(), flow.steps[k - 1].empty()) << "box " << k;
        }
    }

    // The stub daemon's arguments, once it has run (nothing when it does not run within a
    // while); its first line is the count.
    std::optional<std::string> daemonRun(std::chrono::milliseconds within) {
        const std::string path = records + "/daemon.args";
        const auto end = std::chrono::steady_clock::now() + within;
        while (!setupfs::exists(path)) {
            if (std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return readFile(path);
    }

    // From the start to the device page of the install flow, with the agreement accepted
    // through its box.
    void walkToDevices() {
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(waitForPage(kInstallStart.page));
        next();
        click(*wizard().licenseAgreementViewController->acceptCheckBox);
        ASSERT_TRUE(wizard().licenseAgreementViewController->accept());
        next();
        ASSERT_EQ(currentPage(), kDevicesNoneTicked.page);
    }

    // From the device page, with the boxes ticked, to the complete page.
    void installWith(const std::vector<ui::Button *> &boxes) {
        for (ui::Button *box : boxes) click(*box);
        next();
        next();
        ASSERT_TRUE(waitForPage(kInstallComplete.page));
    }

    std::shared_ptr<ui::OffscreenBackend> backend;
    std::deque<int> answers;
    std::shared_ptr<ModelScript> script;
    std::shared_ptr<RecordingLauncher> launcher;
    std::unique_ptr<vq::ZQAppDelegate> delegate;
};

}  // namespace vqtest

#endif

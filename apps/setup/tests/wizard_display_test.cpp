// The installer under an X server: the wizard in this process walked through the install by
// simulated clicks (GDK's test utilities), its pixels read back through GDK; and VQ-3Setup
// itself started as a program, found on the screen and ended by a click on Cancel.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display_fixture.h"
#include "platform/app.h"
#include "platform/plist.h"
#include "platform/process.h"
#include "wizard_fixture.h"

// Checks the installer on a real display in two ways. One test builds the wizard in this process
// with a scripted model, sends button events at its views, and after each step compares the view
// tree and the pixels with the expected page. The other starts the built program with its own
// environment, finds its window with xdotool, reads the frame from the root window and clicks
// Cancel. Since clicks and drawing take effect later, the checks poll while the event loop runs.
// The resources, settings and model factory must be in place before the wizard is built.
extern char **environ;

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using namespace std::chrono_literals;
using vqtest::ButtonState;
using vqtest::PageState;

using Rgb = std::array<int, 3>;

// The fill of the step boxes' images ("check_on" blue, "check_off" grey), 4 pixels in.
const Rgb kLit{40, 120, 176}, kUnlit{72, 72, 72};

// Reads a single pixel, so the first three bytes are its red, green and blue and no row stride is
// involved. If nothing could be read, the result is -1 three times, which equals no real colour,
// and a polling caller simply tries again.
Rgb pixelOf(GdkWindow *window, int x, int y) {
    GdkPixbuf *pixbuf = gdk_pixbuf_get_from_window(window, x, y, 1, 1);
    Rgb rgb{-1, -1, -1};
    if (pixbuf != nullptr) {
        const guchar *p = gdk_pixbuf_read_pixels(pixbuf);
        rgb = {p[0], p[1], p[2]};
        g_object_unref(pixbuf);
    }
    return rgb;
}

// A home of the test's own with the built program's resources.
fs::path testHome(const std::string &name) {
    fs::path home = fs::path(std::getenv("HOME")) / name;
    fs::create_directories(home);
    // Overwriting lets a test run again over the home an earlier run left; without it the copy
    // throws at the first file that exists.
    fs::copy(VQ3_SETUP_SHARE, home / "resources",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return home;
}

// Owns the wizard of the in-process test and takes it down in a fixed order: release the script,
// destroy the delegate, wait for the workers, and only then reset the state they may still use.
class WizardDisplayTest : public vqtest::DisplayTest {
protected:
    void TearDown() override {
        // A test that fails between hold(true) and hold(false) would otherwise leave a held worker
        // behind, and the wait below would run to its limit. The program test has no script, hence
        // the check.
        if (script) script->hold(false);
        delegate.reset();
        // Waits at most 1000 times 10 ms, about ten seconds, for workers to finish before the
        // factory and the settings change under them.
        for (int i = 0; i < 1000 && vq::setupWorkersRunning() > 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        vq::setInstallModelFactory({});
        platform::process::setApplicationLauncher(nullptr);
        vq::ZQSetupSettings::reset();
        vqtest::DisplayTest::TearDown();
        platform::app::clearImages();
        ui::clearImageCache();
        unsetenv("VQ3_RESOURCES");
    }

    // A click of the left button at the middle of the view, through the server.
    void click(ui::View &view) {
        // The null target asks for window coordinates, which is what the simulated events take.
        // For a view of 100 x 30 the point converted is (50, 15).
        ui::Point middle =
            view.convertPointToView({view.bounds().width / 2, view.bounds().height / 2}, nullptr);
        // Press and release together make one click. The wizard reacts only when the event loop
        // runs, so callers follow a click with pumpUntil or expectPage.
        gdk_test_simulate_button(area, int(middle.x), int(middle.y), 1, GdkModifierType(0),
                                 GDK_BUTTON_PRESS);
        gdk_test_simulate_button(area, int(middle.x), int(middle.y), 1, GdkModifierType(0),
                                 GDK_BUTTON_RELEASE);
    }

    // Gives an empty string while there is no page, so polling can compare names without touching
    // a null controller.
    std::string currentPage() const {
        const auto &page = delegate->mainWindowController()->currentViewController();
        return page ? page->nibName() : std::string();
    }

    // After a click: the page, its title and buttons in the view tree, the step boxes' images
    // on the screen, and a screenshot for a person to look at.
    void expectPage(const PageState &page, int number) {
        SCOPED_TRACE(page.page);
        // A failed ASSERT leaves this helper only; the calling test carries on with its next step.
        ASSERT_TRUE(pumpUntil([&] { return currentPage() == page.page; }));
        vq::ZQSetupWindowController &wizard = *delegate->mainWindowController();
        EXPECT_EQ(wizard.titleLabel->stringValue(), page.title);
        for (auto [button, state] : {std::pair{wizard.prevButton.get(), page.prev},
                                     std::pair{wizard.nextButton.get(), page.next},
                                     std::pair{wizard.cancelButton.get(), page.cancel}}) {
            EXPECT_EQ(button->title(), state.caption);
            EXPECT_EQ(button->isEnabled(), state.enabled) << state.caption;
            EXPECT_EQ(button->isHidden(), !state.shown) << state.caption;
        }
        // The condition stays false, so the 150 ms limit ends this wait. It gives redraws time to
        // happen before the render sync and the pixel checks.
        app().runUntil([] { return false; }, 150ms);
        gdk_test_render_sync(area);
        // Counts from 1 to match page.lit, while the container counts from 0. With lit at 3, boxes
        // 1 to 3 must show the blue fill and 4 to 6 the grey one.
        for (int k = 1; k <= 6; ++k) {
            const ui::View &box = *wizard.checkBoxes[k - 1];
            // The image is 18 high and centred in the box, so its top is half of what remains. In
            // a box 30 high that is 6, and 4 more pixels reach the fill at y = 10.
            ui::Point inside =
                box.convertPointToView({4, (box.bounds().height - 18) / 2 + 4}, nullptr);
            const Rgb expected = k <= page.lit ? kLit : kUnlit;
            EXPECT_TRUE(pumpUntil([&] {
                return pixelOf(area, int(inside.x), int(inside.y)) == expected;
            })) << "box "
                << k;
        }
        fs::create_directories("wizard-screens");
        const ui::Rect frame = delegate->window()->frame();
        // The screenshot is an extra: a failed capture or save does not fail the test. The number
        // in front of the page name keeps the files in the order of the walk.
        if (GdkPixbuf *shot =
                gdk_pixbuf_get_from_window(area, 0, 0, int(frame.width), int(frame.height))) {
            const std::string path =
                "wizard-screens/" + std::to_string(number) + "-" + page.page + ".png";
            gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr);
            g_object_unref(shot);
        }
    }

    std::shared_ptr<vqtest::ModelScript> script;
    std::unique_ptr<vq::ZQAppDelegate> delegate;
    // The window that click() and pixelOf() measure from; null until showAndWait() has returned
    // it.
    GdkWindow *area = nullptr;
};

TEST_F(WizardDisplayTest, TheInstallWalkedByClicksUntilItsRunLoopEnds) {
    const fs::path home = testHome("wizard-display");
    setenv("VQ3_RESOURCES", (home / "resources").c_str(), 1);
    // At least one image must be registered, since the step boxes are judged by the colour of
    // theirs.
    ASSERT_GT(platform::app::registerImagesIn((home / "resources").string()), 0);
    vq::ZQSetupSettings settings;
    // Keeps the finish short and harmless: a brief wait, a daemon that exits at once with success,
    // and an applications folder inside the test's home.
    settings.launchWait = 10ms;
    settings.daemonPath = "/bin/true";
    settings.applicationsFolder = (home / "Applications").string();
    vq::ZQSetupSettings::set(settings);
    script = std::make_shared<vqtest::ModelScript>();
    // The lambda captures this local copy, so the factory shares ownership of the script instead
    // of depending on the fixture object.
    std::shared_ptr<vqtest::ModelScript> shared = script;
    vq::setInstallModelFactory(
        [shared] { return std::make_unique<vqtest::ScriptedModel>(shared); });

    delegate = std::make_unique<vq::ZQAppDelegate>();
    area = showAndWait(*delegate->window());
    ASSERT_NE(area, nullptr);
    vq::ZQSetupWindowController &wizard = *delegate->mainWindowController();
    delegate->applicationDidFinishLaunching();
    int number = 1;
    expectPage(vqtest::kInstallStart, number++);
    click(*wizard.nextButton);
    expectPage(vqtest::kLicense, number++);
    click(*wizard.licenseAgreementViewController->acceptCheckBox);
    // The tick has to arrive before Next is clicked, because the click on the box is handled only
    // while the loop runs.
    ASSERT_TRUE(pumpUntil([&] { return wizard.licenseAgreementViewController->accept(); }));
    click(*wizard.nextButton);
    expectPage(vqtest::kDevicesNoneTicked, number++);
    click(*wizard.selectDeviceViewController->olmera3CheckBox);
    ASSERT_TRUE(pumpUntil([&] { return wizard.nextButton->isEnabled(); }));
    click(*wizard.nextButton);
    expectPage(vqtest::kReadyToInstall, number++);
    // Held before the click, so the model cannot finish and replace the installing page while
    // expectPage is still looking at it.
    script->hold(true);
    click(*wizard.nextButton);
    expectPage(vqtest::kInstalling, number++);
    script->hold(false);
    expectPage(vqtest::kInstallComplete, number++);
    click(*wizard.nextButton);
    EXPECT_TRUE(pumpUntil([&] { return app().hasEnded(); }));
}

// The program as a process of its own.
class SetupProcess {
public:
    // Starts the program with a copy of this process's environment plus the given "NAME=value"
    // entries.
    explicit SetupProcess(const std::vector<std::string> &variables) {
        std::vector<std::string> environment;
        for (char **entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
        environment.insert(environment.end(), variables.begin(), variables.end());
        // These pointers lead into the strings of environment, so they are collected after the
        // last insertion; a vector that grows later could move the strings and leave the pointers
        // dangling.
        std::vector<char *> envp;
        for (auto &entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = VQ3_SETUP_PROGRAM;
        char *argv[] = {program.data(), nullptr};
        // posix_spawn returns an error number instead of setting errno. On failure pid_ goes back
        // to -1, which the destructor and the test both take as "no process".
        if (posix_spawn(&pid_, VQ3_SETUP_PROGRAM, nullptr, nullptr, argv, envp.data()) != 0) {
            pid_ = -1;
        }
    }
    // Ends and reaps a child that is still unaccounted for, for example after a failed ASSERT.
    // Once status_ is set the child has been reaped and its number may belong to another process,
    // so it must not be signalled.
    ~SetupProcess() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // Polls every 50 ms without blocking. The result is the exit code, or 128 plus the signal
    // number (SIGKILL, 9, gives 137), or nothing when the limit passes. A status once collected is
    // kept and returned by later calls.
    std::optional<int> waitForExit(std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!status_ && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Strips line ends from the tail only, so several lines of output stay separate. The exit status
// is not looked at: a failed command shows up as missing output.
std::string commandOutput(const std::string &program, const std::vector<std::string> &arguments) {
    platform::process::CapturedRun run = platform::process::runAndCapture(program, arguments, "");
    std::string text(run.output.begin(), run.output.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TEST_F(WizardDisplayTest, TheProgramShowsItsWindowAndEndsOnCancel) {
    const fs::path home = testHome("setup-program");
    const fs::path settingsFile = home / "settings.plist";
    // The launch wait of 600000 ms is ten minutes, so an exit within the 30 seconds allowed at the
    // end cannot have sat through it.
    ASSERT_TRUE(
        plist::writeFile(settingsFile.string(),
                         plist::Value(plist::Dict{
                             {"launchWait", plist::Value(600000)},
                             {"applicationsFolder", plist::Value((home / "Applications").string())},
                             {"daemonPath", plist::Value(std::string("/bin/true"))}}),
                         plist::Format::Xml));
    // The sanitizer's options are split at blanks: a path without any.
    const fs::path suppressions = home / "lsan.supp";
    // One pattern per line for leaks with a frame in these libraries. The temporary stream closes
    // at the end of the statement, so the file is complete before the program starts.
    std::ofstream(suppressions) << "leak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
                                   "leak:libgio-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n"
                                   "leak:libpango-1.0.so\nleak:libpangocairo-1.0.so\n"
                                   "leak:libpangoft2-1.0.so\nleak:libfontconfig.so\n";
    SetupProcess setup({"VQ3_SETUP_SETTINGS=" + settingsFile.string(),
                        "VQ3_RESOURCES=" + (home / "resources").string(),
                        "LSAN_OPTIONS=suppressions=" + suppressions.string()});
    ASSERT_GT(setup.pid(), 0);
    // The search waits until a visible window of this process exists; timeout ends it after 30
    // seconds, and the output is then empty.
    std::string window =
        commandOutput("/usr/bin/timeout", {"30", "xdotool", "search", "--sync", "--onlyvisible",
                                           "--pid", std::to_string(setup.pid())});
    // Keeps the first match if there are several. With a single line find() gives npos and
    // substr() keeps it whole.
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window of the installer appeared";
    std::string shell = commandOutput("/usr/bin/xdotool", {"getwindowgeometry", "--shell", window});
    // Picks a number out of "KEY=number" lines, so "WIDTH=640" gives 640. A missing width or
    // height becomes -1 and fails the size checks.
    auto value = [&](const std::string &key) {
        size_t at = shell.find(key + "=");
        return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + key.size() + 1);
    };
    const int left = value("X"), top = value("Y"), width = value("WIDTH"), height = value("HEIGHT");
    ASSERT_EQ(width, int(vq::kSetupWindowWidth)) << shell;
    ASSERT_EQ(height, int(vq::kSetupWindowHeight)) << shell;

    // The window belongs to another process, so its pixels are read from the screen, with its left
    // and top added to each point.
    GdkWindow *root = gdk_get_default_root_window();
    const Rgb ring{120, 120, 120}, base{48, 48, 48};
    // Waits for the window's first drawing. The ring checks after it read each pixel once, without
    // polling, and would otherwise see whatever was there before.
    ASSERT_TRUE(pumpUntil([&] { return pixelOf(root, left + width / 2, top + 6) == base; }));
    // The four corners and the middle of each side. Coordinates start at 0, so the last column is
    // width - 1 and the last row height - 1.
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1},
          std::pair{width - 1, height - 1}, std::pair{width / 2, 0}, std::pair{0, height / 2},
          std::pair{width - 1, height / 2}, std::pair{width / 2, height - 1}}) {
        EXPECT_EQ(pixelOf(root, left + x, top + y), ring) << x << "," << y;
    }

    // Cancel: the base view's (190, 390) button of 100 x 30, inside the two-line frame.
    const int cancelX = left + 2 + 190 + 50,
              cancelY = top + 2 + 56 + int(vq::kPageHeight) + 14 + 15;
    // The target is the button's middle: 2 + 190 + 50 = 242 from the window's left, and 2 + 56 +
    // 14 + 15 = 87 plus the page height from its top.
    commandOutput("/usr/bin/xdotool",
                  {"mousemove", std::to_string(cancelX), std::to_string(cancelY)});
    std::this_thread::sleep_for(200ms);
    commandOutput("/usr/bin/xdotool", {"click", "1"});
    // Exit code 0 rules out both a crash, which would read 128 or more, and a timeout, which would
    // give no value.
    EXPECT_EQ(setup.waitForExit(30s), std::optional<int>(0));
}

}  // namespace

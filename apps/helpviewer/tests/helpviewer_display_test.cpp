// The help viewer on WebKitGTK under an X server: the page opened at its anchor, a new-window
// link handed to the desktop's opener, and the program itself shown and closed with a click.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <webkit2/webkit2.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_delegate.h"
#include "display_fixture.h"
#include "platform/process.h"
#include "platform/ui_webkit.h"

// After the ui headers: Xlib's macros (None, Success, ...) would clash with their names.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

// Runs the viewer against a real X server, in two ways. The first two tests drive an AppDelegate
// inside the test process, ask the page for its state by script and record the links it hands out.
// The last one spawns the program itself and sees it only from outside, through xdotool, screen
// pixels and its exit status. WebKit and GTK answer asynchronously, so results are awaited by
// pumping the main loop, and the spawned program is polled with time limits.
extern char **environ;

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using namespace std::chrono_literals;

// Stands in for the desktop's handler, so that a followed link is noted here and no browser
// starts.
class RecordingOpener : public platform::process::UrlOpener {
public:
    void open(const std::string &url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// A help page with the anchor sec3 far down and, at its top left, a large link that opens a
// new window on a loopback address.
constexpr const char *kPage = R"(<!DOCTYPE html>
<html><body style="margin:0" onmousedown="window.seen=(window.seen||'')+'d'" onmouseup="window.seen+='u'" onclick="window.seen+='c'+event.target.tagName+event.clientX+','+event.clientY">
<a id="out" href="http://127.0.0.1:8765/outside.html" target="_blank"
   style="display:block;width:300px;height:150px;background:#ccc">outside</a>
<div style="height:3000px"></div>
<h2 id="sec3">Section 3</h2>
<div style="height:3000px"></div>
</body></html>
)";

// The folder's name has a blank, so the page opens only if its address is escaped. The temporary
// stream closes at the end of its statement, which puts the page on disk before the folder is
// returned.
fs::path writeResources() {
    fs::path folder = fs::path(std::getenv("HOME")) / "viewer resources";
    fs::create_directories(folder / "help");
    std::ofstream(folder / "help" / "index.html") << kPage;
    return folder;
}

class HelpViewerDisplayTest : public vqtest::DisplayTest {
protected:
    void SetUp() override {
        // A container or a root user may not start WebKit's web-process sandbox.
        setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
        // Set before the base class's set-up and before a web view exists, as WebKit reads its
        // environment when it starts.
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        DisplayTest::SetUp();
        // A skip or a fatal failure in the base class only returns from its own SetUp, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        ui::gtk::useWebKit();
        resources = writeResources();
        // The viewer finds its help page through this variable, so it must be set before a test
        // launches the delegate.
        setenv("VQ3_RESOURCES", resources.c_str(), 1);
        opener = std::make_shared<RecordingOpener>();
        platform::process::setUrlOpener(opener);
    }
    // GoogleTest calls this even when SetUp ended early, so each reset also has to work when
    // nothing was set. The opener and the web view maker are process-wide and would otherwise
    // carry over into the next test.
    void TearDown() override {
        platform::process::setUrlOpener(nullptr);
        ui::gtk::setWebViewMaker(nullptr);
        unsetenv("VQ3_RESOURCES");
        DisplayTest::TearDown();
    }

    static WebKitWebView *webKit(ui::WebView &view) {
        return WEBKIT_WEB_VIEW(ui::gtk::webKitView(view));
    }
    // The page's answer to a script, as text; nothing when it fails or times out.
    static std::optional<std::string> evaluate(WebKitWebView *view, const char *script) {
        struct Answer {
            bool done = false;
            std::optional<std::string> text;
        } answer;
        // The call returns at once. The answer comes through the callback, which runs from the
        // main loop.
        webkit_web_view_evaluate_javascript(
            view, script, -1, nullptr, nullptr, nullptr,
            [](GObject *source, GAsyncResult *result, gpointer data) {
                auto *answer = static_cast<Answer *>(data);
                GError *error = nullptr;
                JSCValue *value = webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(source), result, &error);
                if (value != nullptr) {
                    // Both the text and the value belong to the caller: the text is copied into
                    // the answer, then each is released in its own way.
                    gchar *text = jsc_value_to_string(value);
                    answer->text = text;
                    g_free(text);
                    g_object_unref(value);
                }
                if (error != nullptr) g_error_free(error);
                answer->done = true;
            },
            &answer);
        // Without pumping the loop here the callback would not get to run.
        if (!pumpUntil([&] { return answer.done; })) return std::nullopt;
        return answer.text;
    }
    static bool loaded(WebKitWebView *view) {
        return pumpUntil([&] {
            // A view that has not begun to load is not loading either, so the address is checked
            // too.
            return !webkit_web_view_is_loading(view) && webkit_web_view_get_uri(view) != nullptr;
        });
    }

    fs::path resources;
    std::shared_ptr<RecordingOpener> opener;
};

TEST_F(HelpViewerDisplayTest, ThePageOpensAtTheAnchor) {
    helpviewer::AppDelegate delegate;
    showAndWait(*delegate.window());
    delegate.applicationDidFinishLaunching({"VQ-3HelpViewer", "/Fragment:sec3"});
    auto view = delegate.windowController()->webView.lock();
    ASSERT_TRUE(view);
    WebKitWebView *page = webKit(*view);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(loaded(page));
    // The hash shows that the fragment reached the page; the next check shows that the element it
    // names is there.
    EXPECT_EQ(evaluate(page, "location.hash"), std::string("#sec3"));
    EXPECT_EQ(evaluate(page, "document.getElementById('sec3').textContent"),
              std::string("Section 3"));
    delegate.window()->close();
}

TEST_F(HelpViewerDisplayTest, ANewWindowLinkGoesToTheOpenerAndThePageStays) {
    helpviewer::AppDelegate delegate;
    GdkWindow *area = showAndWait(*delegate.window());
    ASSERT_NE(area, nullptr);
    delegate.applicationDidFinishLaunching({"VQ-3HelpViewer"});
    auto view = delegate.windowController()->webView.lock();
    WebKitWebView *page = webKit(*view);
    ASSERT_TRUE(loaded(page));
    // The page must have laid out its link before the click.
    ASSERT_EQ(evaluate(page, "document.readyState"), std::string("complete"));
    // Kept from before the click, to be compared once the link has been handled.
    const std::string address = view->url();

    // A real click of the X server on the link, inside the web view.
    int originX = 0, originY = 0;
    // The X server takes the pointer's position in root window coordinates, so the window's origin
    // is added to the web view's place within it.
    gdk_window_get_origin(area, &originX, &originY);
    ui::Rect frame = view->convertRectToView(view->bounds(), nullptr);
    Display *x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // The link fills the page's top left corner, 300 by 150 with no margin, so 40 points in and
    // down is well inside it.
    XTestFakeMotionEvent(x, -1, originX + int(frame.x) + 40, originY + int(frame.y) + 40,
                         CurrentTime);
    XFlush(x);
    // The condition is never true, so this runs the loop for the full 300 ms and lets the page
    // handle the motion before the press arrives.
    app().runUntil([] { return false; }, 300ms);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XFlush(x);
    // Press and release are kept apart so that the page handles them as two events.
    app().runUntil([] { return false; }, 100ms);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    ASSERT_TRUE(pumpUntil([&] { return !opener->opened.empty(); }))
        << "what the page saw of the click: "
        << evaluate(page, "String(window.seen)").value_or("?");
    EXPECT_EQ(opener->opened, std::vector<std::string>{"http://127.0.0.1:8765/outside.html"});
    // Gives a wrong navigation time to show before the address is compared.
    app().runUntil([] { return false; }, 300ms);
    EXPECT_EQ(view->url(), address);
    delegate.window()->close();
}

// The program as a process of its own.
class ViewerProcess {
public:
    // Builds the argument and environment arrays that posix_spawn takes. The strings stay in local
    // vectors, which live until the call has returned.
    ViewerProcess(const std::vector<std::string> &arguments, const fs::path &resources,
                  const fs::path &suppressions) {
        std::vector<std::string> environment;
        for (char **entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
        environment.push_back("VQ3_RESOURCES=" + resources.string());
        environment.push_back("LSAN_OPTIONS=suppressions=" + suppressions.string());
        std::vector<char *> envp, argv;
        // The pointers are taken only after the last string is in: a later push_back could move
        // the strings and leave these dangling.
        for (auto &entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> all = arguments;
        // By convention argv[0] is the program itself, so callers pass only the real arguments.
        all.insert(all.begin(), VQ3_HELPVIEWER_PROGRAM);
        for (auto &argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // posix_spawn reports failure by a non-zero return value, not by -1. The pid is then put
        // back to -1, which the destructor and the test check.
        if (posix_spawn(&pid_, VQ3_HELPVIEWER_PROGRAM, nullptr, nullptr, argv.data(),
                        envp.data()) != 0) {
            pid_ = -1;
        }
    }
    ~ViewerProcess() {
        // Once the status has been collected the pid may belong to another process, so only a
        // child not yet waited for is killed. The waitpid after it leaves no zombie behind.
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // The exit status once the program has ended within the time; nothing before.
    std::optional<int> waitForExit(std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!status_ && std::chrono::steady_clock::now() < end) {
            int status = 0;
            // With WNOHANG the call returns 0 while the child still runs, so the loop can keep to
            // its limit.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // An end by a signal is told as a shell does it: SIGKILL, 9, gives 137, which
                // cannot pass for a clean 0.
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

// The standard output of a short command, without its last line end.
std::string commandOutput(const std::string &program, const std::vector<std::string> &arguments) {
    platform::process::CapturedRun run = platform::process::runAndCapture(program, arguments, "");
    std::string text(run.output.begin(), run.output.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TEST_F(HelpViewerDisplayTest, TheProgramShowsItsWindowAndEndsOnItsCloseButton) {
    // The window's images have to be in the resources before the viewer starts; output from this
    // program counts as a failure.
    ASSERT_EQ(commandOutput(VQ3_SKIN_PROGRAM, {(resources / "images").string()}), "");
    // The sanitizer's options are split at blanks: a path without any.
    fs::path suppressions = fs::path(std::getenv("HOME")) / "viewer-lsan.supp";
    // Each "leak:" line makes LeakSanitizer pass over leaks whose stack goes through that library,
    // so that they do not change the viewer's exit status.
    std::ofstream(suppressions) << "leak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
                                   "leak:libgio-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n"
                                   "leak:libpango-1.0.so\nleak:libpangocairo-1.0.so\n"
                                   "leak:libpangoft2-1.0.so\nleak:libfontconfig.so\n"
                                   "leak:libwebkit2gtk-4.1.so\n"
                                   "leak:libjavascriptcoregtk-4.1.so\n";
    ViewerProcess viewer({"/Fragment:sec3"}, resources, suppressions);
    ASSERT_GT(viewer.pid(), 0);
    // With --sync xdotool waits until a visible window of this process exists; timeout ends the
    // wait after 30 seconds, which leaves the output empty.
    std::string window =
        commandOutput("/usr/bin/timeout", {"30", "xdotool", "search", "--sync", "--onlyvisible",
                                           "--pid", std::to_string(viewer.pid())});
    // Several windows may match, one id to a line, and the first is used.
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window of the viewer appeared";
    // Its geometry as the server has it.
    std::string shell = commandOutput("/usr/bin/xdotool", {"getwindowgeometry", "--shell", window});
    // The output has lines such as "WIDTH=800"; atoi stops at the line's end. A missing key gives
    // -1, which fails the size checks.
    auto value = [&](const std::string &key) {
        size_t at = shell.find(key + "=");
        return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + key.size() + 1);
    };
    const int left = value("X"), top = value("Y"), width = value("WIDTH"), height = value("HEIGHT");
    ASSERT_EQ(width, int(helpviewer::kWindowWidth)) << shell;
    ASSERT_EQ(height, int(helpviewer::kWindowHeight)) << shell;

    // The screen read through GDK: the frame's outer ring, then grey 48 in the title strip.
    auto pixelAt = [&](int x, int y) {
        // Reads a single pixel of the root window. If that fails the -1 values stay, and they
        // equal no real colour.
        GdkPixbuf *pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
        std::array<int, 3> rgb{-1, -1, -1};
        if (pixbuf != nullptr) {
            const guchar *p = gdk_pixbuf_read_pixels(pixbuf);
            rgb = {p[0], p[1], p[2]};
            g_object_unref(pixbuf);
        }
        return rgb;
    };
    const std::array<int, 3> ring{120, 120, 120}, base{48, 48, 48};
    // A mapped window may not be painted yet, so the first look at the title strip is repeated
    // until it has its colour.
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(left + width / 2, top + 10) == base; }));
    // The four corners and the middles of the top and left edges.
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1},
          std::pair{width - 1, height - 1}, std::pair{width / 2, 0}, std::pair{0, height / 2}}) {
        EXPECT_EQ(pixelAt(left + x, top + y), ring) << x << "," << y;
    }
    EXPECT_EQ(pixelAt(left + 200, top + 14), base);

    // A click on the close button (20 x 20, 26 points from the base view's right edge, 4 down).
    const int buttonX = left + 2 + int(helpviewer::kWindowWidth - 4) - 26 + 10;
    const int buttonY = top + 2 + 4 + 10;
    commandOutput("/usr/bin/xdotool",
                  {"mousemove", std::to_string(buttonX), std::to_string(buttonY)});
    // Lets the viewer take in the pointer's move before the click.
    std::this_thread::sleep_for(200ms);
    commandOutput("/usr/bin/xdotool", {"click", "1"});
    // A status of 0 shows that the click closed the window and the run loop returned, since the
    // program has no other way to end here than a kill or a crash.
    EXPECT_EQ(viewer.waitForExit(30s), std::optional<int>(0));
}

}  // namespace

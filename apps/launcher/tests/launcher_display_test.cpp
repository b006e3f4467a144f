// VQ-3DaemonHelper under an X server: no window of its process appears and the screen is the
// same before and after its run.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "display_fixture.h"
#include "launcher_run.h"
#include "platform/process.h"

namespace {

using namespace launchertest;

// The whole screen, read through GDK.
std::vector<guchar> screen() {
    GdkWindow *root = gdk_get_default_root_window();
    int width = gdk_window_get_width(root), height = gdk_window_get_height(root);
    GdkPixbuf *pixbuf = gdk_pixbuf_get_from_window(root, 0, 0, width, height);
    // An empty result stands for a failed capture, which the test rules out before comparing.
    if (pixbuf == nullptr) return {};
    const guchar *pixels = gdk_pixbuf_read_pixels(pixbuf);
    // The pixels belong to the pixbuf, so they are copied before it is released.
    std::vector<guchar> copy(pixels, pixels + gdk_pixbuf_get_byte_length(pixbuf));
    g_object_unref(pixbuf);
    return copy;
}

class LauncherDisplayTest : public vqtest::DisplayTest {};

TEST_F(LauncherDisplayTest, ShowsNoWindowAndLeavesTheScreenAsItWas) {
    fs::path home = std::getenv("HOME");
    // Twenty seconds keep the stub asleep, and so running, while the screen is examined.
    StubDaemon stub(home / "stub-display", 20);
    std::vector<guchar> before = screen();
    ASSERT_FALSE(before.empty());
    LauncherRun run =
        runLauncher({{"VQ3_LAUNCHER_DAEMON", stub.path().string()}}, home / "out-display");
    EXPECT_EQ(run.status, 0);
    // The second capture must come after the daemon has really started, or it would prove nothing
    // about it.
    EXPECT_TRUE(stub.waitForRuns(1));
    platform::process::CapturedRun search = platform::process::runAndCapture(
        "/usr/bin/xdotool", {"search", "--pid", std::to_string(run.pid)}, "");
    EXPECT_TRUE(search.output.empty());
    // The condition is never true, so the time limit ends this wait; a window that appears late
    // can still show up in the second capture.
    app().runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(screen() == before);
}

}  // namespace

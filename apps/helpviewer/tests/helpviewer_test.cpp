// The help viewer on the offscreen backend: the start with its arguments, the page's address,
// the new-window policy, the window and its controllers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_delegate.h"
#include "help_address.h"
#include "offscreen_fixture.h"
#include "platform/process.h"
#include "vq/zq_color.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using helpviewer::AppDelegate;

// Checks the viewer without a display: web views get a recording part that notes the addresses
// they are told to load, and an opener that notes the links sent to the desktop. Most tests build
// a fresh AppDelegate over a small help page in a temporary resources folder, launch it with
// arguments and compare those records. Others look at rendered pixels, closing, titles set from a
// worker thread and modal dialogs. The fixture points VQ3_RESOURCES and the process-wide opener at
// its own objects and resets both afterwards.
class RecordingOpener : public platform::process::UrlOpener {
public:
    void open(const std::string &url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

class HelpViewerTest : public vqtest::OffscreenTest {
protected:
    // The resources must be written and named before a test launches a delegate, because the page
    // is looked up at that point.
    void SetUp() override {
        OffscreenTest::SetUp();
        resources = fs::path(std::getenv("HOME")) / "resources";
        writeHelp(resources);
        setenv("VQ3_RESOURCES", resources.c_str(), 1);
        opener = std::make_shared<RecordingOpener>();
        platform::process::setUrlOpener(opener);
    }
    void TearDown() override {
        platform::process::setUrlOpener(nullptr);
        unsetenv("VQ3_RESOURCES");
        std::error_code ignored;
        // The form with an error code does not throw, so a folder that a test has already changed
        // cannot break the clean-up.
        fs::remove_all(resources, ignored);
        OffscreenTest::TearDown();
    }

    static void writeHelp(const fs::path &folder) {
        fs::create_directories(folder / "help");
        std::ofstream(folder / "help" / "index.html") << "<h1 id=sec3>Help</h1>\n";
    }
    // The reference outlives the local lock because the delegate's view tree holds the view, so it
    // is good only while the delegate lives. A part of another kind makes the cast throw and fails
    // the test.
    static ui::RecordingWebViewPart &recorder(AppDelegate &delegate) {
        auto view = delegate.windowController()->webView.lock();
        return dynamic_cast<ui::RecordingWebViewPart &>(view->part());
    }
    // Uses the same fileUrl as the viewer, so these expectations do not test the escaping; the
    // tests with literal addresses do.
    std::string page() const {
        return helpviewer::fileUrl((resources / "help/index.html").string());
    }

    fs::path resources;
    std::shared_ptr<RecordingOpener> opener;
};

TEST_F(HelpViewerTest, TheFirstFragmentArgumentGivesTheAnchor) {
    struct Case {
        std::vector<std::string> arguments;
        std::string anchor;  // what follows the file address
    };
    // Two matches take the first; an empty anchor adds no "#"; another lead or another case does
    // not match; no arguments at all is allowed; a blank in the anchor stays as it is.
    const Case cases[] = {
        {{"VQ-3HelpViewer", "/Fragment:sec3", "/Fragment:sec4"}, "#sec3"},
        {{"VQ-3HelpViewer", "/Fragment:"}, ""},
        {{"VQ-3HelpViewer", "-Fragment:x"}, ""},
        {{"VQ-3HelpViewer", "/fragment:x"}, ""},
        {{"VQ-3HelpViewer"}, ""},
        {{}, ""},
        {{"VQ-3HelpViewer", "x", "/Fragment:a b"}, "#a b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : "(none)");
        // A new delegate for each case, since a controller loads its page once.
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching(c.arguments);
        // Comparing the whole list also shows that there was exactly one load.
        EXPECT_EQ(recorder(delegate).loads(), std::vector<std::string>{page() + c.anchor});
    }
}

TEST_F(HelpViewerTest, AFolderWithABlankAndJapaneseGivesAnEscapedFileAddress) {
    fs::path folder = fs::path(std::getenv("HOME")) / "ヘルプ 資料";
    writeHelp(folder);
    // Replaces the folder from SetUp for this test; TearDown unsets the variable either way.
    setenv("VQ3_RESOURCES", folder.c_str(), 1);
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching({"VQ-3HelpViewer", "/Fragment:sec3"});
    const std::string home = std::getenv("HOME");
    // Only the home folder goes through fileUrl. The rest is spelled out: each Japanese character
    // is three UTF-8 bytes and so three escapes, and the blank is %20.
    EXPECT_EQ(recorder(delegate).loads(),
              std::vector<std::string>{helpviewer::fileUrl(home) +
                                       "/%E3%83%98%E3%83%AB%E3%83%97%20%E8%B3%87%E6%96%99"
                                       "/help/index.html#sec3"});
    fs::remove_all(folder);
}

TEST_F(HelpViewerTest, WithoutAPlainHelpFileNothingIsLoaded) {
    fs::remove(resources / "help" / "index.html");
    {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching({"VQ-3HelpViewer", "/Fragment:sec3"});
        EXPECT_TRUE(recorder(delegate).loads().empty());
    }
    // A folder now has the page's name: the path exists but is not a plain file, so again nothing
    // may be loaded.
    fs::create_directories(resources / "help" / "index.html");
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching({"VQ-3HelpViewer"});
    EXPECT_TRUE(recorder(delegate).loads().empty());
}

TEST_F(HelpViewerTest, FileAddressesEscapeEverythingButUnreservedCharactersAndSlashes) {
    EXPECT_EQ(helpviewer::fileUrl("/a/b-c_d.e~f/G9"), "file:///a/b-c_d.e~f/G9");
    // The é is two bytes in UTF-8, C3 and A9, and each is escaped by itself.
    EXPECT_EQ(helpviewer::fileUrl("/a b/#?%&+é"), "file:///a%20b/%23%3F%25%26%2B%C3%A9");
}

TEST_F(HelpViewerTest, NewWindowLinksLeaveOnlyForTheWebAndMail) {
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching({"VQ-3HelpViewer"});
    auto view = delegate.windowController()->webView.lock();
    ASSERT_TRUE(view);
    // Without the controller as policy delegate the decisions below would not be its own.
    ASSERT_EQ(view->policyDelegate(), delegate.windowController().get());
    const std::vector<std::string> outside = {"http://127.0.0.1:8080/a", "https://example.com/b?c",
                                              "mailto:help@example.com", "HTTPS://example.com/"};
    for (const std::string &url : outside) {
        // The web view is told to ignore even the links that may leave: they go to the opener, not
        // into a window of the viewer.
        EXPECT_EQ(view->newWindowAction(url), ui::PolicyDecision::Ignore) << url;
    }
    // The addresses arrive in order and unchanged, the upper-case scheme included.
    EXPECT_EQ(opener->opened, outside);

    // Three schemes outside the list and one text without a colon, which has no scheme at all.
    for (const std::string &url : std::vector<std::string>{
             "file:///etc/passwd", "javascript:alert(1)", "vq3x:run", "nothing"}) {
        // Captured anew for each address, so one message cannot stand for another.
        testing::internal::CaptureStderr();
        EXPECT_EQ(view->newWindowAction(url), ui::PolicyDecision::Ignore) << url;
        std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find("is not opened"), std::string::npos) << url << ": " << logged;
    }
    // Still the earlier list, so none of the refused links reached the opener.
    EXPECT_EQ(opener->opened, outside);
    // The help window keeps its page.
    EXPECT_EQ(recorder(delegate).loads(), std::vector<std::string>{page()});
}

TEST_F(HelpViewerTest, TheWindowIsSkinned) {
    AppDelegate delegate;
    auto controller = delegate.windowController();
    ui::Window &window = *delegate.window();
    EXPECT_TRUE(window.isBorderless());
    EXPECT_EQ(window.backgroundColor(), ui::Color::black());
    EXPECT_EQ(window.backgroundColor(), vq::ZQColor::windowFrameColor());
    auto base = controller->baseView.lock();
    ASSERT_TRUE(base);
    EXPECT_EQ(base->backgroundColor(), ui::Color::deviceRGB(48 / 255.0, 48 / 255.0, 48 / 255.0, 1));
    auto close = controller->closeButton.lock();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->normalImageName(), "icon_window_close_normal");
    EXPECT_EQ(close->alternateImageName(), "icon_window_close_pressed");
    EXPECT_EQ(close->hoverImageName(), "icon_window_close_focused");

    window.orderFront();
    platform::raster::Image pixels = backend->render(window);
    using Pixel = platform::raster::Pixel;
    // The frame's outer line is grey 120 at opposite corners, and the inner line, one point in, is
    // grey 32.
    EXPECT_EQ(pixels.pixel(0, 0), (Pixel{120, 120, 120, 255}));
    EXPECT_EQ(pixels.pixel(pixels.width() - 1, pixels.height() - 1), (Pixel{120, 120, 120, 255}));
    EXPECT_EQ(pixels.pixel(1, 1), (Pixel{32, 32, 32, 255}));
    // This point lies within the title label, to the right of its short text. The base view's grey
    // 48 shows there because the label draws no background.
    EXPECT_EQ(pixels.pixel(300, 10), (Pixel{48, 48, 48, 255}));
}

TEST_F(HelpViewerTest, TheCloseButtonClosesAtOnceAndEndsTheRunLoop) {
    AppDelegate delegate;
    auto controller = delegate.windowController();
    delegate.window()->orderFront();
    auto close = controller->closeButton.lock();
    // Sends the button's own action to its own target, so the wiring done in makeHelpWindow is
    // tested too.
    ASSERT_TRUE(close->sendAction(close->action(), close->target()));
    EXPECT_TRUE(delegate.window()->isClosed());
    EXPECT_TRUE(controller->isClosed());
    // For the help window, closing also ends the application, unlike the plain dialog in the last
    // test.
    EXPECT_TRUE(app().hasEnded());
    // A second close changes nothing.
    delegate.window()->close();
    // Called directly, as if the window had reported its closing twice; the closed flag makes the
    // controller return at once.
    controller->windowWillClose(*delegate.window());
    EXPECT_TRUE(controller->isClosed());
}

TEST_F(HelpViewerTest, ATitleSetFromAWorkerShowsOnceTheMainThreadHasRun) {
    AppDelegate delegate;
    auto controller = delegate.windowController();
    auto label = controller->windowTitleLabel.lock();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), "VQ-3 Help");
    // The join makes sure the worker has finished, but its title is only posted: the main loop has
    // not run, so the label still has the old text.
    std::thread([&] { controller->setWindowTitle(std::string("Card &Help && Tips")); }).join();
    EXPECT_EQ(label->stringValue(), "VQ-3 Help");
    // The single mark before "Help" goes and the doubled one becomes one "&".
    ASSERT_TRUE(pumpUntil([&] { return label->stringValue() == "Card Help & Tips"; }));
    // The controller keeps the title as it was given; only the label gets the shortened form.
    EXPECT_EQ(controller->windowTitle(), std::string("Card &Help && Tips"));
}

TEST(TitleWithMnemonic, TheFirstSingleAmpersandIsTheMark) {
    EXPECT_EQ(helpviewer::titleWithoutMnemonic("&File"), "File");
    // The first mark is dropped, the second stays as text.
    EXPECT_EQ(helpviewer::titleWithoutMnemonic("A&B&C"), "AB&C");
    EXPECT_EQ(helpviewer::titleWithoutMnemonic("Q&&A"), "Q&A");
    EXPECT_EQ(helpviewer::titleWithoutMnemonic("plain"), "plain");
    // A mark at the very end has no partner to form a pair, so it is dropped like any other first
    // mark.
    EXPECT_EQ(helpviewer::titleWithoutMnemonic("end&"), "end");
}

// A dialog controller that counts its onWindowClose calls.
class CountingController : public helpviewer::ZQBaseDialogWindowController {
public:
    // Overrides the closing hook, so the count shows how often a close really got through to it.
    void onWindowClose() override { ++closes; }
    int closes = 0;
};

TEST_F(HelpViewerTest, ClosingWithADialogCodeEndsTheModalRunWithIt) {
    auto window = std::make_shared<vq::ZQWindow>(ui::Rect{0, 0, 200, 100}, ui::Window::kBorderless);
    auto controller = std::make_shared<CountingController>();
    controller->setWindow(window);
    EXPECT_FALSE(controller->isClosed());
    // The code is -1 until closeWithDialogCode sets another.
    EXPECT_EQ(controller->dialogCode(), -1);
    EXPECT_FALSE(controller->windowTitle());
    controller->windowDidLoad();
    window->orderFront();
    // Posted beforehand because the modal run blocks: the close is carried out by the loop inside
    // it, which then returns the 5.
    app().post([&] { controller->closeWithDialogCode(5); });
    EXPECT_EQ(app().runModalForWindow(*window), 5);
    EXPECT_TRUE(window->isClosed());
    EXPECT_TRUE(controller->isClosed());
    // Both repeated notices must leave the count at one.
    controller->windowWillClose(*window);
    window->close();
    EXPECT_EQ(controller->closes, 1);
    // The base controller stops only the modal run and leaves the application running.
    EXPECT_FALSE(app().hasEnded());
}

}  // namespace

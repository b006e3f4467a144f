// Alerts and sheets: answers from the main thread and from workers, styles, buttons, the
// informative text, and the sheet's modal loop, on the offscreen backend.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/app.h"
#include "offscreen_fixture.h"
#include "vq/zq_alert.h"
#include "vq/zq_app.h"

namespace {

using namespace vqtest;
using ui::Rect;
using namespace std::chrono_literals;

using AlertsTest = OffscreenTest;

// Selects which class ask() calls. The two take nearly the same arguments, so one test body can
// cover both.
enum class QuestionForm { Alert, Sheet };

// Asks one question of the kind on the calling thread (the sheet on the window).
int32_t ask(QuestionForm kind, ui::Window *window, const vq::ZQButtonTitle &defaultButton = "Yes",
            const vq::ZQButtonTitle &alternateButton = "No",
            const vq::ZQButtonTitle &otherButton = "Later") {
    // The window is used by the sheet form only. Both forms pass the arguments "3" and "5", so the
    // informative text must come out as "3 of 5 done".
    if (kind == QuestionForm::Alert) {
        return vq::ZQAlert::question("VQ-3", "Proceed?", defaultButton, alternateButton,
                                     otherButton, "%@ of %@ done", {"3", "5"});
    }
    return vq::ZQSheet::question("VQ-3", "Proceed?", window, defaultButton, alternateButton,
                                 otherButton, "%@ of %@ done", {"3", "5"});
}

// Runs the call on a worker while the main thread serves the loop; the worker's result.
int32_t onWorker(const std::function<int32_t()> &call) {
    // The question needs the main thread to show its box, so the main thread must run the loop
    // while it waits; blocking on the future here would leave both threads waiting for each other.
    std::promise<int32_t> result;
    std::future<int32_t> answer = result.get_future();
    std::thread worker([&] { result.set_value(call()); });
    bool done = ui::Application::shared().runUntil(
        [&] { return answer.wait_for(0s) == std::future_status::ready; }, 10s);
    // The future becomes ready inside set_value, slightly before the thread function returns, so
    // the thread still has to be joined before the locals it refers to go out of scope.
    worker.join();
    EXPECT_TRUE(done);
    return answer.get();
}

// Runs 2 forms on 2 kinds of thread with 3 answers, 12 questions in all, and expects the same
// titles and text each time; only the answer and the parent differ.
TEST_F(AlertsTest, EachButtonAnswersFromTheMainThreadAndFromAWorker) {
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 300, 200}, ui::Window::kTitled);
    for (QuestionForm kind : {QuestionForm::Alert, QuestionForm::Sheet}) {
        for (bool worker : {false, true}) {
            for (int button : {1, 0, -1}) {
                SCOPED_TRACE(std::string(kind == QuestionForm::Alert ? "alert" : "sheet") +
                             (worker ? " on a worker, button " : " on main, button ") +
                             std::to_string(button));
                // The responder stands in for the user and its number becomes the answer: 1 for
                // the default button, 0 for the alternate and -1 for the other.
                backend->setAlertResponder(
                    [button](const ui::AlertRecord &) { return std::optional<int>(button); });
                // The backend's record grows through all the rounds, so each round checks for
                // exactly one more entry rather than a fixed count.
                size_t before = backend->alerts().size();
                int32_t answer = worker ? onWorker([&] { return ask(kind, window.get()); })
                                        : ask(kind, window.get());
                EXPECT_EQ(answer, button);
                // The list is held in a local because the reference taken from it below must stay
                // valid until the end of the round.
                auto alerts = backend->alerts();
                ASSERT_EQ(alerts.size(), before + 1);
                const ui::AlertRecord &shown = alerts.back();
                EXPECT_EQ(shown.windowTitle, "VQ-3");
                EXPECT_EQ(shown.message, "Proceed?");
                EXPECT_EQ(shown.informativeText, "3 of 5 done");
                EXPECT_EQ(shown.buttonTitles, (std::vector<std::string>{"Yes", "No", "Later"}));
                // The alert form must report no parent although a window exists and was handed to
                // ask().
                EXPECT_EQ(shown.parent, kind == QuestionForm::Sheet ? window.get() : nullptr);
            }
        }
    }
}

// Each row wraps one call in a lambda without captures, so all of them fit one plain function
// pointer type; the alert rows ignore the window. Question and warn share the Warning style, while
// error alone is Critical.
TEST_F(AlertsTest, StylesFollowTheOperation) {
    using Ask = int32_t (*)(ui::Window *);
    struct Row {
        const char *name;
        Ask ask;
        ui::AlertStyle style;
    } rows[] = {
        {"ZQAlert information",
         [](ui::Window *) { return vq::ZQAlert::information("t", "m", {}, {}, {}, ""); },
         ui::AlertStyle::Informational},
        {"ZQAlert question",
         [](ui::Window *) { return vq::ZQAlert::question("t", "m", {}, {}, {}, ""); },
         ui::AlertStyle::Warning},
        {"ZQAlert warn", [](ui::Window *) { return vq::ZQAlert::warn("t", "m", {}, {}, {}, ""); },
         ui::AlertStyle::Warning},
        {"ZQAlert error", [](ui::Window *) { return vq::ZQAlert::error("t", "m", {}, {}, {}, ""); },
         ui::AlertStyle::Critical},
        {"ZQSheet information",
         [](ui::Window *w) { return vq::ZQSheet::information("t", "m", w, {}, {}, {}, ""); },
         ui::AlertStyle::Informational},
        {"ZQSheet question",
         [](ui::Window *w) { return vq::ZQSheet::question("t", "m", w, {}, {}, {}, ""); },
         ui::AlertStyle::Warning},
        {"ZQSheet error",
         [](ui::Window *w) { return vq::ZQSheet::error("t", "m", w, {}, {}, {}, ""); },
         ui::AlertStyle::Critical},
    };
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 300, 200}, ui::Window::kTitled);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // This test sets no responder of its own and expects 1, the default button's answer.
        EXPECT_EQ(row.ask(window.get()), 1);
        ui::AlertRecord shown = backend->alerts().back();
        EXPECT_EQ(shown.style, row.style);
        // An absent default title shows "OK"; absent alternate and other titles leave them out.
        EXPECT_EQ(shown.buttonTitles, std::vector<std::string>{"OK"});
        EXPECT_EQ(shown.windowTitle, "t");
    }
}

// The answer names the button's role, not its position: with the alternate left out, "Other" is
// the second button shown but still answers -1.
TEST_F(AlertsTest, AbsentAlternateOrOtherTitlesLeaveThoseButtonsOut) {
    backend->setAlertResponder([](const ui::AlertRecord &) { return std::optional<int>(-1); });
    EXPECT_EQ(vq::ZQAlert::warn("t", "m", "Go", std::nullopt, "Other", ""), -1);
    EXPECT_EQ(backend->alerts().back().buttonTitles, (std::vector<std::string>{"Go", "Other"}));
    backend->setAlertResponder([](const ui::AlertRecord &) { return std::optional<int>(0); });
    EXPECT_EQ(vq::ZQAlert::warn("t", "m", std::nullopt, "No", std::nullopt, ""), 0);
    EXPECT_EQ(backend->alerts().back().buttonTitles, (std::vector<std::string>{"OK", "No"}));
}

// Percent signs inside an argument are plain text. A second formatting pass would read "50%" or
// "%d%n" as directives and alter them.
TEST_F(AlertsTest, TheInformativeTextIsFormattedOnce) {
    vq::ZQAlert::information("t", "m", {}, {}, {}, "%@", {"50%"});
    EXPECT_EQ(backend->alerts().back().informativeText, "50%");
    vq::ZQAlert::information("t", "m", {}, {}, {}, "%@", {"%d%n"});
    EXPECT_EQ(backend->alerts().back().informativeText, "%d%n");
    // Traced: "%%" gives "%", the first "%@" takes "a%@" whole without expanding the "%@" inside
    // it, "%s" and "%d" stay as written and use up no argument, so the last "%@" takes "b".
    EXPECT_EQ(vq::formatInformativeText("100%% of %@, %s %d %@", {"a%@", "b"}),
              "100% of a%@, %s %d b");
    // A "%@" with no argument left becomes empty text, and a lone "%" at the end is kept.
    EXPECT_EQ(vq::formatInformativeText("%@ and %@", {"one"}), "one and ");
    EXPECT_EQ(vq::formatInformativeText("trailing %", {}), "trailing %");
}

// While a sheet is up the main thread is inside the sheet's modal loop; the test acts there
// through a timer, step by step.
TEST_F(AlertsTest, ASheetCallWaitsWhileItsSheetIsUpAndTheMainThreadServesOtherWork) {
    // An empty answer leaves the box up, so it stays until pressButton is called on it.
    backend->setAlertResponder([](const ui::AlertRecord &) { return std::nullopt; });
    auto parent = std::make_shared<ui::Window>(Rect{0, 0, 300, 200}, ui::Window::kTitled);
    ASSERT_FALSE(parent->isVisible());
    std::promise<int32_t> result;
    std::future<int32_t> answer = result.get_future();
    std::atomic<bool> served{false};
    std::thread other;
    std::weak_ptr<ui::Window> sheetWindow;
    // The script's position: 0 waits for the sheet, 1 waits for the posted work to be served, 2
    // means the button has been pressed.
    int step = 0;
    // The timer repeats because a tick may come before the sheet is up or before the other
    // thread's work has run; such a tick does nothing.
    uint64_t script = app().addTimer(1ms, true, [&] {
        ui::Alert *sheet = backend->shownAlert();
        if (step == 0 && sheet != nullptr) {
            EXPECT_TRUE(parent->isVisible());  // ordered front for the sheet
            EXPECT_EQ(parent->attachedSheet(), sheet);
            EXPECT_TRUE(sheet->window()->isVisible());
            // Held weakly, so the test itself does not keep the sheet's window alive for the check
            // at the end.
            sheetWindow = sheet->window();
            // Other work posted meanwhile is served inside the sheet's loop.
            other =
                std::thread([&] { ui::Application::shared().postAndWait([&] { served = true; }); });
            step = 1;
        } else if (step == 1 && served) {
            EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout);  // the asker still waits
            sheet->pressButton(0);
            step = 2;
        }
    });
    std::thread worker([&] {
        result.set_value(vq::ZQSheet::error("t", "m", parent.get(), "OK", "Cancel", {}, ""));
    });
    EXPECT_TRUE(pumpUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
    // The timer's function refers to locals of this test, so it is cancelled before they go out of
    // scope.
    app().cancelTimer(script);
    worker.join();
    if (other.joinable()) other.join();
    // The checks inside the script run only if its steps are reached; this one fails the test if
    // they were not.
    EXPECT_EQ(step, 2);
    EXPECT_EQ(answer.get(), 0);
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    // The alert's window is gone.
    std::shared_ptr<ui::Window> gone = sheetWindow.lock();
    EXPECT_TRUE(!gone || gone->isClosed());
    EXPECT_EQ(app().windows(), std::vector<ui::Window *>{parent.get()});
}

// A null parent gives neither a failure nor a missing answer: the box is shown with no parent,
// keeps the question's Warning style and returns the pressed button as usual.
TEST_F(AlertsTest, WithoutAParentWindowTheSheetIsAnApplicationModalAlert) {
    backend->setAlertResponder([](const ui::AlertRecord &) { return std::optional<int>(0); });
    EXPECT_EQ(vq::ZQSheet::question("t", "m", nullptr, "OK", "Cancel", {}, ""), 0);
    EXPECT_EQ(backend->alerts().back().parent, nullptr);
    EXPECT_EQ(backend->alerts().back().style, ui::AlertStyle::Warning);
}

TEST_F(AlertsTest, TwoSheetsOnOneWindowComeOneAfterTheOther) {
    backend->setAlertResponder([](const ui::AlertRecord &) { return std::nullopt; });
    auto parent = std::make_shared<ui::Window>(Rect{0, 0, 300, 200}, ui::Window::kTitled);
    std::promise<int32_t> firstResult, secondResult;
    auto first = firstResult.get_future(), second = secondResult.get_future();
    std::thread b;
    int step = 0, ticks = 0;
    uint64_t script = app().addTimer(1ms, true, [&] {
        ui::Alert *sheet = backend->shownAlert();
        if (step == 0 && sheet != nullptr) {
            EXPECT_EQ(sheet->messageText(), "first");
            // The second question is asked only once the first sheet is seen up, which fixes their
            // order.
            b = std::thread([&] {
                secondResult.set_value(
                    vq::ZQSheet::question("t", "second", parent.get(), {}, {}, {}, ""));
            });
            // The ticks are counted only in this step, so the second sheet gets 30 of them, about
            // 30 ms or more, in which it would show itself if it did not wait.
            step = 1;
        } else if (step == 1 && ++ticks == 30) {
            // The second waits: only the first has been shown.
            EXPECT_EQ(backend->alerts().size(), 1u);
            sheet->pressButton(0);
            step = 2;
        } else if (step == 2 && sheet != nullptr) {
            // The script presses nothing between the two sheets; the second must come up by itself
            // once the first has been answered.
            EXPECT_EQ(sheet->messageText(), "second");
            sheet->pressButton(1);
            step = 3;
        }
    });
    std::thread a([&] {
        firstResult.set_value(vq::ZQSheet::question("t", "first", parent.get(), {}, "No", {}, ""));
    });
    EXPECT_TRUE(pumpUntil([&] {
        return first.wait_for(0s) == std::future_status::ready &&
               second.wait_for(0s) == std::future_status::ready;
    }));
    // Cancelled before the joins and checks, since the script captures step, ticks and the second
    // thread by reference.
    app().cancelTimer(script);
    a.join();
    if (b.joinable()) b.join();
    EXPECT_EQ(step, 3);
    // The differing answers, 0 and 1, show that each caller gets the answer of its own sheet.
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(second.get(), 1);
    EXPECT_EQ(backend->alerts().size(), 2u);
}

// Once the loop has ended no one could press a button, so both forms must return kNoAnswer at
// once, on the main thread and on a worker, and record no box.
TEST_F(AlertsTest, AfterTheLoopHasEndedNoBoxIsShown) {
    std::thread stopper([] { vq::ZQApp::terminate(); });
    stopper.join();
    EXPECT_TRUE(app().hasEnded());
    EXPECT_EQ(vq::ZQAlert::information("t", "m", {}, {}, {}, ""), vq::ZQAlert::kNoAnswer);
    // A plain integer is enough: the worker writes it and the main thread reads it only after the
    // join.
    int32_t fromWorker = 0;
    std::thread worker(
        [&] { fromWorker = vq::ZQSheet::information("t", "m", nullptr, {}, {}, {}, ""); });
    // Unlike in onWorker, a bare join is right here, because the call must return without the main
    // thread serving anything.
    worker.join();
    EXPECT_EQ(fromWorker, vq::ZQSheet::kNoAnswer);
    EXPECT_TRUE(backend->alerts().empty());
}

TEST_F(AlertsTest, ZQAppTerminateEndsARunningLoop) {
    std::thread stopper([] {
        // The pause gives the main thread time to enter run(), so that terminate meets a loop
        // already running.
        std::this_thread::sleep_for(20ms);
        vq::ZQApp::terminate();
    });
    app().run();  // returns only when the loop has ended
    stopper.join();
    EXPECT_TRUE(app().hasEnded());
}

}  // namespace

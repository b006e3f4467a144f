// The offscreen application of the ui tests: started before each test, reset after it.
#ifndef VQ_UI_FIXTURE_H
#define VQ_UI_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui.h"

namespace uitest {

namespace ui = platform::ui;

class OffscreenTest : public testing::Test {
protected:
    void SetUp() override {
        backend = ui::OffscreenBackend::create();
        app().start(backend);
    }
    void TearDown() override { app().reset(); }

    static ui::Application &app() { return ui::Application::shared(); }

    // Passes of the run loop until the condition holds, at most five seconds.
    static bool pumpUntil(const std::function<bool()> &condition) {
        return app().runUntil(condition, std::chrono::seconds(5));
    }

    std::shared_ptr<ui::OffscreenBackend> backend;
};

}  // namespace uitest

#endif

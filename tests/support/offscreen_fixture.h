// The offscreen application of the ui layer's and the widgets' tests: started before each
// test, reset after it. Text is laid out with the tests' fixed font configuration, so text
// positions repeat.
#ifndef VQ_OFFSCREEN_FIXTURE_H
#define VQ_OFFSCREEN_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/ui.h"

namespace vqtest {

namespace ui = platform::ui;

class OffscreenTest : public testing::Test {
protected:
    void SetUp() override {
#ifdef VQ_TEST_FONTS_CONF
        setenv("FONTCONFIG_FILE", VQ_TEST_FONTS_CONF, 1);
#endif
        backend = ui::OffscreenBackend::create();
        app().start(backend);
    }
    void TearDown() override {
        app().reset();
    }

    static ui::Application &app() {
        return ui::Application::shared();
    }

    // Passes of the run loop until the condition holds, at most ten seconds.
    static bool pumpUntil(const std::function<bool()> &condition) {
        return app().runUntil(condition, std::chrono::seconds(10));
    }

    std::shared_ptr<ui::OffscreenBackend> backend;
};

}  // namespace vqtest

#endif

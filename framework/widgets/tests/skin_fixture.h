// The offscreen application of the skinned-window and alert tests: started before each test,
// reset after it.
#ifndef VQ_SKIN_FIXTURE_H
#define VQ_SKIN_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/ui.h"

namespace skintest {

namespace ui = platform::ui;

class SkinTest : public testing::Test {
protected:
    void SetUp() override {
        backend = ui::OffscreenBackend::create();
        app().start(backend);
    }
    void TearDown() override { app().reset(); }

    static ui::Application &app() { return ui::Application::shared(); }
    static bool pumpUntil(const std::function<bool()> &condition) {
        return app().runUntil(condition, std::chrono::seconds(10));
    }

    std::shared_ptr<ui::OffscreenBackend> backend;
};

}  // namespace skintest

#endif

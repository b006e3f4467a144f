/*
 * tables_bench.cpp: one frame of the visible part (the header over 40 rows x 8 columns) of a
 * 100,000-row ZQTableView2 with a check-all header, drawn offscreen, against plain cairo fills
 * and Pango text of the same rectangles.
 *
 * Before timing, the benchmark's first frame is checked to equal the table drawn by the
 * offscreen backend in a scroll view, as the widgets' tests draw it.
 */
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>

#include "bench_ratio.h"
#include "table_scene.h"

namespace {

namespace ui = platform::ui;
using vqtest::TableScene;
namespace scene = vqtest::scene;

constexpr int kRowCount = 100000;

struct Surface {
    cairo_surface_t *surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(scene::kWidth), int(scene::kHeader + scene::kRows));
    cairo_t *cairo = cairo_create(surface);
    ~Surface() {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
};

// The check: the first frame drawn the benchmark's way equals the offscreen window's drawing.
std::string checkFirstFrame() {
    auto backend = ui::OffscreenBackend::create();
    ui::Application &application = ui::Application::shared();
    application.start(backend);
    std::string verdict;
    {
        TableScene direct(kRowCount);
        platform::raster::Image first = vqtest::drawVisibleImage(direct);
        TableScene windowed(kRowCount);
        platform::raster::Image shown = vqtest::drawInWindow(windowed, *backend);
        if (!(first == shown)) verdict = "the first frame differs from the window's drawing";
    }
    application.reset();
    return verdict;
}

void SkinnedTable(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "table", checkFirstFrame)) return;
    TableScene table(kRowCount);
    Surface surface;
    for (auto _ : state) {
        vqtest::drawVisible(table, surface.cairo);
        cairo_surface_flush(surface.surface);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SkinnedTable)->Unit(benchmark::kMillisecond);

// The same rectangles filled and the same texts laid out and drawn with cairo and Pango alone.
void CairoCells(benchmark::State &state) {
    Surface surface;
    PangoLayout *layout = pango_cairo_create_layout(surface.cairo);
    PangoFontDescription *font = pango_font_description_from_string("DejaVu Sans 13px");
    pango_layout_set_font_description(layout, font);
    auto text = [&](const std::string &what, double x, double y) {
        cairo_move_to(surface.cairo, x, y);
        pango_layout_set_text(layout, what.c_str(), int(what.size()));
        pango_cairo_show_layout(surface.cairo, layout);
    };
    for (auto _ : state) {
        cairo_t *cr = surface.cairo;
        double x = 0;
        for (int c = 0; c < scene::kColumns; ++c) {
            const double w = (c == 0 ? scene::kCheckWidth : scene::kTextWidth) + 4;
            cairo_set_source_rgb(cr, 200 / 255.0, 200 / 255.0, 200 / 255.0);
            cairo_rectangle(cr, x, 0, w, scene::kHeader);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 40 / 255.0, 40 / 255.0, 40 / 255.0);
            if (c > 0) text(scene::cellText(c, -1), x + 4, 4);
            for (int r = 0; r < scene::kVisibleRows; ++r) {
                const double y = scene::kHeader + r * 25.0;
                cairo_set_source_rgb(cr, 48 / 255.0, 48 / 255.0, 48 / 255.0);
                cairo_rectangle(cr, x, y, w, 25);
                cairo_fill(cr);
                cairo_set_source_rgb(cr, 1, 1, 1);
                if (c > 0) text(scene::cellText(c, r), x + 4, y + 4);
            }
            x += w;
        }
        cairo_surface_flush(surface.surface);
        benchmark::ClobberMemory();
    }
    pango_font_description_free(font);
    g_object_unref(layout);
}
BENCHMARK(CairoCells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    std::printf("table: %d rows x %d columns, %d rows visible, check-all header\n", kRowCount,
                scene::kColumns, scene::kVisibleRows);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("skinned table frame / cairo fills and text", "SkinnedTable",
                        "CairoCells", "the table adds grid, selection, cells and the header");
    benchmark::Shutdown();
    return reporter.exitStatus();
}

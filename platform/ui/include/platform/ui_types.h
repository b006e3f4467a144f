/*
 * platform/ui_types.h: the values of the ui layer: geometry, colours and events.
 *
 *   Geometry          Point, Size, Rect (platform/raster.h); rectContains, rectIntersection,
 *                     rectIsEmpty, rectOffset
 *   Colours           Color and its kinds
 *   Events            EventType, ModifierFlag, KeyCode, Event
 *
 * Geometry is in points, one point one pixel. Every view is flipped: the origin is at the top
 * left and y grows downwards, in windows and on the screen alike.
 */
#ifndef PLATFORM_UI_TYPES_H
#define PLATFORM_UI_TYPES_H

#include <cstdint>
#include <string>
#include <utility>

#include "platform/export.h"
#include "platform/raster.h"

namespace platform::ui {

using Point = raster::Point;
using Size = raster::Size;
using Rect = raster::Rect;

/* rectContains: the point lies in [x, x + width) x [y, y + height). */
VQ_PLATFORM_API bool rectContains(const Rect &rect, Point point);
/* rectIsEmpty: no width or no height. */
VQ_PLATFORM_API bool rectIsEmpty(const Rect &rect);
/* rectIntersection: the common part; the empty rectangle at (0, 0) when there is none. */
VQ_PLATFORM_API Rect rectIntersection(const Rect &a, const Rect &b);
/* rectOffset: the rectangle moved by (dx, dy). */
VQ_PLATFORM_API Rect rectOffset(const Rect &rect, double dx, double dy);

/*
 * Color: red, green, blue and alpha (0.0 to 1.0) and the kind of colour. The named kinds are
 * the platform's own colours with fixed components (black, white, dark grey 1/3, grey 1/2,
 * light grey 2/3, clear: black with alpha 0); device RGB and calibrated white are made from
 * components. Two colours are equal when their kinds and their components are.
 */
struct VQ_PLATFORM_API Color {
    enum class Kind { Black, White, DarkGray, Gray, LightGray, Clear, DeviceRGB, CalibratedWhite };

    Kind kind = Kind::Black;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    static Color black();
    static Color white();
    static Color darkGray();
    static Color gray();
    static Color lightGray();
    static Color clear();
    static Color deviceRGB(double red, double green, double blue, double alpha);
    /* calibratedWhite: a grey of that white level (red, green and blue all white). */
    static Color calibratedWhite(double white, double alpha);

    bool operator==(const Color &) const = default;
};

/* The event types, numbered as the platform numbers them. */
enum class EventType {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    ScrollWheel = 22,
};

/* Modifier flags of an event, as the platform's bits. */
namespace ModifierFlag {
inline constexpr unsigned kShift = 1u << 17;
inline constexpr unsigned kControl = 1u << 18;
inline constexpr unsigned kOption = 1u << 19;
inline constexpr unsigned kCommand = 1u << 20;
}  // namespace ModifierFlag

/*
 * Virtual key codes: the platform's numbers of the keys (by their place on the keyboard, not
 * by the character typed), which the suite's controls test.
 */
namespace KeyCode {
inline constexpr uint16_t kReturn = 36;
inline constexpr uint16_t kTab = 48;
inline constexpr uint16_t kSpace = 49;
inline constexpr uint16_t kDelete = 51;
inline constexpr uint16_t kEscape = 53;
inline constexpr uint16_t kKeypadEnter = 76;
inline constexpr uint16_t kF5 = 96;
inline constexpr uint16_t kF6 = 97;
inline constexpr uint16_t kF7 = 98;
inline constexpr uint16_t kF3 = 99;
inline constexpr uint16_t kF8 = 100;
inline constexpr uint16_t kF9 = 101;
inline constexpr uint16_t kF11 = 103;
inline constexpr uint16_t kF10 = 109;
inline constexpr uint16_t kF12 = 111;
inline constexpr uint16_t kHome = 115;
inline constexpr uint16_t kPageUp = 116;
inline constexpr uint16_t kForwardDelete = 117;
inline constexpr uint16_t kF4 = 118;
inline constexpr uint16_t kEnd = 119;
inline constexpr uint16_t kF2 = 120;
inline constexpr uint16_t kPageDown = 121;
inline constexpr uint16_t kF1 = 122;
inline constexpr uint16_t kLeftArrow = 123;
inline constexpr uint16_t kRightArrow = 124;
inline constexpr uint16_t kDownArrow = 125;
inline constexpr uint16_t kUpArrow = 126;
/* A key that has no virtual key code. */
inline constexpr uint16_t kUnknown = 0xFFFF;
}  // namespace KeyCode

class Window;

/*
 * Event: one mouse, key or scroll-wheel event.
 *   locationInWindow  the pointer in the window's content (flipped, top left origin);
 *   clickCount        1 for a single click, 2 for a double click, ... (mouse down and up);
 *   characters        the text the key types (UTF-8), empty for keys that type none;
 *   keyCode           the virtual key code (KeyCode), key events only;
 *   deltaX, deltaY    the scroll wheel's turn; a wheel turned away from the user gives a
 *                     positive deltaY;
 *   window            the window the event belongs to (null until it is sent).
 */
struct Event {
    EventType type = EventType::LeftMouseDown;
    Point locationInWindow;
    int clickCount = 0;
    unsigned modifierFlags = 0;
    std::string characters;
    uint16_t keyCode = KeyCode::kUnknown;
    double deltaX = 0.0;
    double deltaY = 0.0;
    Window *window = nullptr;

    static Event mouse(EventType type, Point location, int clickCount = 1,
                       unsigned modifierFlags = 0) {
        Event event;
        event.type = type;
        event.locationInWindow = location;
        event.clickCount = clickCount;
        event.modifierFlags = modifierFlags;
        return event;
    }
    static Event key(EventType type, uint16_t keyCode, std::string characters,
                     unsigned modifierFlags = 0) {
        Event event;
        event.type = type;
        event.keyCode = keyCode;
        event.characters = std::move(characters);
        event.modifierFlags = modifierFlags;
        return event;
    }
    static Event scroll(Point location, double deltaX, double deltaY) {
        Event event;
        event.type = EventType::ScrollWheel;
        event.locationInWindow = location;
        event.deltaX = deltaX;
        event.deltaY = deltaY;
        return event;
    }
};

}  // namespace platform::ui

#endif

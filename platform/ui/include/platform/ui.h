/*
 * platform/ui.h: the ui layer, a small toolkit of views, windows and alerts on cairo.
 *
 *   Values            Point, Size, Rect, Color, Event, KeyCode (platform/ui_types.h)
 *   Drawing           GraphicsContext, DrawRecording, imageNamed (platform/ui_drawing.h)
 *   Text              Font, TextAttributes, sizeWithAttributes (platform/ui_text.h)
 *   Views             Responder, View, TrackingArea, Cursor (platform/ui_view.h)
 *   Controls          Control, Button, PopUpButton, TextField, ImageView and their cells
 *                     (platform/ui_controls.h); the text fields' Formatter
 *                     (platform/ui/formatter.h)
 *   Labels, progress  Label (wrapped text), ProgressIndicator (platform/ui_label.h)
 *   Scrolling         ScrollView, ClipView, Scroller (platform/ui_scroll_view.h)
 *   Tables            TableView, TableColumn, TableHeaderCell, TableHeaderView,
 *                     TableRowView, TableLayout (platform/ui_table_view.h)
 *   Windows           Window, Panel, WindowDelegate, WindowBackend (platform/ui_window.h)
 *   The application   Application, Backend: main thread, run loop, modal loops
 *                     (platform/ui_application.h)
 *   Alerts            Alert, AlertStyle (platform/ui_alert.h)
 *   Web pages         WebView, WebPolicyDelegate (platform/ui_web_view.h)
 *   Offscreen         OffscreenBackend (platform/ui_offscreen.h)
 *
 * The GTK backend is in platform/ui_gtk.h (library vq_platform_ui_gtk); nothing here includes
 * a toolkit header.
 */
#ifndef PLATFORM_UI_H
#define PLATFORM_UI_H

#include "platform/ui_alert.h"
#include "platform/ui_application.h"
#include "platform/ui_controls.h"
#include "platform/ui_drawing.h"
#include "platform/ui_label.h"
#include "platform/ui_offscreen.h"
#include "platform/ui_scroll_view.h"
#include "platform/ui_table_view.h"
#include "platform/ui_text.h"
#include "platform/ui_types.h"
#include "platform/ui_view.h"
#include "platform/ui_web_view.h"
#include "platform/ui_window.h"

#endif

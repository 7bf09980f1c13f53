/*
 * Loads a small style sheet into GTK and applies it to the whole default screen, at most once per
 * run.
 */
#include "compact_style.h"

#include <gtk/gtk.h>

namespace {

const char kCompactCss[] = R"css(
* { font-size: 9pt; }
button, entry, combobox button, spinbutton {
  min-height: 18px;
  padding-top: 1px;
  padding-bottom: 1px;
}
button { padding-left: 6px; padding-right: 6px; }
combobox button { padding-left: 4px; padding-right: 2px; }
combobox arrow { min-width: 10px; min-height: 10px; }
entry { padding-left: 3px; padding-right: 3px; }
check, radio { min-width: 12px; min-height: 12px; margin: 1px 4px 1px 0; }
spinbutton.vertical button { min-height: 8px; padding: 0 2px; }
)css";

}  // namespace

void ApplyCompactStyle() {
    static bool applied = false;
    GdkScreen* screen = gdk_screen_get_default();
    // Without a screen nothing is marked as applied, so a later call can still install the sheet.
    if (applied || !screen) return;
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, kCompactCss, -1, nullptr))
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference to an added provider, so this one can go.
    g_object_unref(provider);
    applied = true;
}

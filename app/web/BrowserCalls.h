#pragma once
// The browser services of web/library_web.js, called from C++. Only the web build has them.

extern "C" {
// Prints one trace record (JSON text) to the console as "TRACE <json>".
void web_trace_line(const char* json);
// Vibrates for this long where the browser can; nothing otherwise.
void web_vibrate(int milliseconds);
// Writes the data folder back to IndexedDB; `why` goes into the console report.
void web_storage_flush(const char* why);
// Whether this tab owns the stores (a link page, or one another tab took them from, does not).
int web_storage_owned();
// Whether the browser draws WebGL in software (asked of a throwaway context): 1 when it does.
int web_software_renderer();
// POSTs JSON text; the answer arrives later through web_http_done with the same id.
void web_http_post(int id, const char* url, const char* body);
// Shows a full-screen advertisement over the canvas; web_ad_ended(id, outcome) reports its end.
void web_ad_show(int id, int rewarded, int seconds);
// Takes the advertisement off the screen without reporting an end.
void web_ad_hide();
// Shows (1) or hides (0) the banner strip (the canvas makes room for it).
void web_ad_banner(int visible);
// The safe-area insets over the canvas, CSS pixels: left, right, top, bottom.
void web_safe_insets(float* out);
// The browser's language tag ("zh-CN", "en-US"), allocated with malloc: the caller frees it.
char* web_browser_language();
// Tells the page the language the game speaks ("zh" or "en"), for the page's own messages.
void web_page_language(const char* language);
// The page's query string ("" or "?level=3"), allocated with malloc: the caller frees it.
char* web_query_string();
}

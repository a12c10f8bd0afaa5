#pragma once
// The browser services of web/library_web.js, called from C++. Only the web build has them.

extern "C" {
// Prints one trace record (JSON text) to the console as "TRACE <json>".
void web_trace_line(const char* json);
// Vibrates for this long where the browser can; nothing otherwise.
void web_vibrate(int milliseconds);
// Writes the data folder back to IndexedDB; `why` goes into the console report.
void web_storage_flush(const char* why);
// POSTs JSON text; the answer arrives later through web_http_done with the same id.
void web_http_post(int id, const char* url, const char* body);
// Shows a full-screen advertisement over the canvas; web_ad_ended(id, outcome) reports its end.
void web_ad_show(int id, int rewarded, int seconds);
// Takes the advertisement off the screen without reporting an end.
void web_ad_hide();
// Shows (1) or hides (0) the banner strip.
void web_ad_banner(int visible);
// The page's query string ("" or "?level=3"), allocated with malloc: the caller frees it.
char* web_query_string();
}

#pragma once
#include <string>

// Parses "WxH" (16..16384 each); false leaves width and height as they were.
bool parseScreenSize(const std::string& text, int& width, int& height);

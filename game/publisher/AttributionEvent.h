#pragma once
#include <string>

// One attribution event, named by its token (six lower-case letters or digits from the settings).
class AttributionEvent {
public:
    explicit AttributionEvent(std::string token) : token_(std::move(token)) {}
    const std::string& token() const { return token_; }

private:
    std::string token_;
};

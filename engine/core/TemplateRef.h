#pragma once
#include <string>

namespace eng {

// Names a template (an entity prepared in advance) by its asset path, e.g. "Templates/Stackman".
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace eng
